/*
 * Builds the report's widgets once and redraws them from UserDevicesController, which holds the
 * filters and data. Taps, typing and paging call the controller; its changed() signal comes back
 * to render(), which rebuilds the summary block and the rows unless a load is running. The search
 * field and the controller feed each other: typing goes to onDeviceSearchChanged, and
 * searchFieldCleared empties the field. Summary and rows are thrown away and made anew each time,
 * so the code restores keyboard focus by object name.
 */
#include "admin/user_devices_screen.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_report_texts.h"
#include "admin/user_devices_controller.h"
#include "admin/users_admin_texts.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/list_pager.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A missing or non-numeric count is shown as 0.
qint64 countOf(const QJsonObject &summary, QStringView key)
{
    return qint64(summary.value(key).toDouble(0));
}

// A summary tile: the bold number above its label; filled and outlined in the primary colours
// while selected.
QPushButton *tile(const QString &key, qint64 number, const QString &label, bool selected, QWidget *parent)
{
    // The number comes first on screen, as in "12" above its label, so the accessible name below
    // gives the same facts in reading order, label then number.
    auto *button = new QPushButton(QString::number(number) + u'\n' + label, parent);
    button->setObjectName(key);
    button->setCheckable(true);
    // A click flips the button's own checked state, but that does not last: the tile is replaced
    // on the next rebuild, and the new one takes its state from the controller's filters.
    button->setChecked(selected);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(140);
    button->setAccessibleName(label + u": "_s + QString::number(number));
    const ThemeTokens &theme = appliedTheme();
    const QColor fill = selected ? theme.primaryContainer : theme.surfaceContainerLow;
    const QColor border = selected ? theme.primary : theme.outlineVariant;
    const QColor text = selected ? theme.onPrimaryContainer : theme.onSurface;
    // The colours are written into the style sheet as fixed values, so a tile keeps the theme it
    // was built with until renderSummary makes a new one.
    button->setStyleSheet(u"QPushButton { background: %1; border: 1px solid %2; border-radius: 10px; color: %3;"
                          " padding: 10px 14px; font-weight: 600; text-align: left; }"
                          " QPushButton:focus { border: 2px solid %4; }"_s
                              .arg(fill.name(), border.name(), text.name(), theme.primary.name()));
    return button;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", u"title"_s);
    return label;
}

QWidget *installationRow(const InstallationRowView &view, int index, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(u"user-devices-row-"_s + QString::number(index));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(16);
    auto *icon = new QLabel(row);
    // The pixmap is drawn for the row's device pixel ratio, so the 24 by 24 icon stays sharp on
    // scaled displays.
    icon->setPixmap(
        glyphIcon(Glyph::Smartphone, appliedTheme().onSurfaceVariant).pixmap(QSize(24, 24), row->devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(view.title, row);
    title->setObjectName(u"user-devices-row-title"_s);
    // A QLabel guesses the format by default and would render a value that looks like markup; the
    // texts here come from the server and must appear letter for letter.
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", u"title"_s);
    title->setWordWrap(true);
    auto *subtitle = new QLabel(view.lines.join(u'\n'), row);
    subtitle->setObjectName(u"user-devices-row-subtitle"_s);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setProperty("role", u"muted"_s);
    subtitle->setWordWrap(true);
    subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto *reference = new QLabel(view.reference, row);
    reference->setObjectName(u"user-devices-row-reference"_s);
    reference->setTextFormat(Qt::PlainText);
    reference->setProperty("role", u"muted"_s);
    reference->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = reference->font();
    // The reference is set smaller than the row's other texts: a 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    reference->setFont(small);
    line->addWidget(reference, 0, Qt::AlignTop);
    return row;
}
} // namespace

// Plain pointers without ownership: the Qt parents delete the widgets and the controller. summary
// is the one that changes after build(), and it is null whenever the controller has no summary to
// show.
struct UserDevicesScreen::Parts
{
    UserDevicesController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QWidget *summaryHolder = nullptr;
    QVBoxLayout *summaryLayout = nullptr;
    QWidget *summary = nullptr;
    QLineEdit *search = nullptr;
    QAction *searchIcon = nullptr;
    QToolButton *clear = nullptr;
    ListBody *body = nullptr;
    QScrollArea *scroll = nullptr;
    ListPager *pager = nullptr;
};

// The order matters. build() must run before the connections because they use d->search, and
// retranslate() fills in the texts and draws the first state. The load comes last: it can emit
// changed() before it first waits, and render() then needs the finished widgets.
UserDevicesScreen::UserDevicesScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->controller = new UserDevicesController(services.session, this);
    d->controller->setFailureSink([this](const QString &prefix, const std::exception &error) {
        showErrorSnack(this, prefix, error);
    });
    build();
    connect(d->controller, &UserDevicesController::changed, this, &UserDevicesScreen::render);
    connect(d->controller, &UserDevicesController::searchFieldCleared, d->search, &QLineEdit::clear);
    connect(&services.locale, &LocaleSettings::changed, this, &UserDevicesScreen::retranslate);
    retranslate();
    d->controller->loadDeviceInstallations();
}

UserDevicesScreen::~UserDevicesScreen()
{
    // Done here because d and the controller still exist in the destructor body. The controller is
    // a child object and is deleted later by the base class, when d is already gone, so a waiting
    // search must not fire in between.
    d->controller->searchDelay().cancel();
}

UserDevicesController &UserDevicesScreen::controller() const
{
    return *d->controller;
}

void UserDevicesScreen::build()
{
    setObjectName(u"user_devices_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->refresh =
        d->titleBar->addRefreshButton(u"user-devices-refresh"_s, [this] { d->controller->loadDeviceInstallations(); });
    layout->addWidget(d->titleBar);

    // The holder stays in the layout for good and marks the place above the search row;
    // renderSummary() swaps only the block inside it.
    d->summaryHolder = new QWidget(this);
    d->summaryLayout = new QVBoxLayout(d->summaryHolder);
    d->summaryLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->summaryHolder);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 12);
    searchRow->setSpacing(4);
    d->search = new QLineEdit(this);
    d->search->setObjectName(u"user-devices-search"_s);
    d->searchIcon = d->search->addAction(QIcon(), QLineEdit::LeadingPosition);
    // textChanged also fires when the program clears the field, not just on typing. The clear
    // button relies on this to start the delayed search, and clearDeviceFilters has to suppress
    // it.
    connect(d->search, &QLineEdit::textChanged, d->controller, &UserDevicesController::onDeviceSearchChanged);
    d->clear = new QToolButton(this);
    d->clear->setObjectName(u"user-devices-clear"_s);
    d->clear->setAutoRaise(true);
    d->clear->setCursor(Qt::PointingHandCursor);
    d->clear->setIconSize(QSize(18, 18));
    // Only the search text: the tiles and chips keep their filters.
    connect(d->clear, &QToolButton::clicked, d->search, &QLineEdit::clear);
    searchRow->addWidget(d->search, 1);
    searchRow->addWidget(d->clear);
    layout->addLayout(searchRow);

    d->scroll = new QScrollArea(this);
    d->scroll->setObjectName(u"user-devices-rows"_s);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->body = new ListBody(u"user-devices-body"_s, d->scroll, this);
    d->body->setOnRefresh(this, [this] { d->controller->loadDeviceInstallations(); }, false);
    layout->addWidget(d->body, 1);

    // The pager only reports taps; which page comes next is worked out by the controller from its
    // own page number.
    d->pager = new ListPager(u"user-devices-pager"_s, [this] { d->controller->previousPage(); },
                             [this] { d->controller->nextPage(); }, this);
    layout->addWidget(d->pager);
}

// Also draws the screen for the first time, called from the constructor. Icons are set here too,
// since they take their colour from the theme applied at that moment.
void UserDevicesScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    d->titleBar->setTitle(reportText::devicesTitle(l));
    d->search->setPlaceholderText(reportText::devicesSearchHint(l));
    d->search->setAccessibleName(reportText::devicesSearchHint(l));
    d->searchIcon->setIcon(glyphIcon(Glyph::Search, theme.onSurfaceVariant));
    d->clear->setIcon(glyphIcon(Glyph::Close, theme.onSurfaceVariant));
    d->clear->setToolTip(usersAdminText::clearFilters(l));
    d->clear->setAccessibleName(usersAdminText::clearFilters(l));
    d->body->setEmptyText(reportText::noInstallations(l));
    // Called directly because render() leaves the summary and rows alone during a load, and they
    // would keep the old language until it ended.
    renderSummary();
    renderRows();
    render();
}

// Runs on each changed() signal, including the one sent for every edit of the search text, so it
// must cope with any state: loading or not, with or without a summary, with or without rows.
void UserDevicesScreen::render()
{
    const UserDevicesController &state = *d->controller;
    d->refresh->setEnabled(!state.isLoading());
    d->clear->setVisible(!d->search->text().isEmpty());
    // Counts only JSON objects, the same test renderRows() uses, so an array holding nothing else
    // is treated as empty and not as a list with blank space.
    bool hasRows = false;
    for (const QJsonValue &row : state.rows())
        hasRows = hasRows || row.isObject();
    // At the start of a load the data are still the old ones, so a rebuild would gain nothing; the
    // signal at the end of the load brings the new state.
    if (!state.isLoading()) {
        renderSummary();
        renderRows();
    }
    // Rows stay in view while another page loads.
    d->body->render(state.isLoading() && !hasRows, hasRows);
    d->pager->render(state.page(), state.total());
}

// Replaces the whole block of tiles and chips. Without a summary the old block still goes and
// nothing takes its place.
void UserDevicesScreen::renderSummary()
{
    // focusWidget() may be null; isAncestorOf then answers false and no key is remembered. The
    // name has to be read now, before the old block is dismissed.
    const bool focused = d->summary && d->summary->isAncestorOf(focusWidget());
    const QString focusedKey = focused ? focusWidget()->objectName() : QString();
    // Later, not now: the tile or chip being tapped may be inside it.
    if (d->summary) {
        // Deletion waits for the event loop, so the old block is hidden at once; otherwise it
        // would share the holder with its successor for a moment.
        d->summary->hide();
        d->summary->deleteLater();
    }
    // Reset before the early return below, so that a later call does not reach for a block that
    // has been deleted by then.
    d->summary = nullptr;
    const UserDevicesController &state = *d->controller;
    if (!state.summary())
        return;
    const AppLocalizations &l = AppLocalizations::current();
    const QJsonObject &summary = *state.summary();
    d->summary = new QWidget(d->summaryHolder);
    d->summary->setObjectName(u"user-devices-summary"_s);
    auto *column = new QVBoxLayout(d->summary);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);

    auto *tiles = new QWidget(d->summary);
    auto *tileFlow = new CenteredFlowLayout(tiles, 8, 8);
    UserDevicesController *controller = d->controller;
    QPushButton *total = tile(u"user-devices-tile-total"_s, countOf(summary, u"total_installations"),
                              reportText::totalInstallations(l), state.isTileSelected(DeviceTile::Total), tiles);
    // The total tile is no toggle: it drops the search text and the other filters, and is drawn as
    // selected once none is left.
    connect(total, &QPushButton::clicked, controller, &UserDevicesController::clearDeviceFilters);
    QPushButton *day = tile(u"user-devices-tile-24h"_s, countOf(summary, u"new_installations_24h"),
                            reportText::newIn24h(l), state.isTileSelected(DeviceTile::New24h), tiles);
    connect(day, &QPushButton::clicked, controller, [controller] { controller->toggleNewWithinFilter(u"24h"_s); });
    QPushButton *week = tile(u"user-devices-tile-7d"_s, countOf(summary, u"new_installations_7d"),
                             reportText::newIn7d(l), state.isTileSelected(DeviceTile::New7d), tiles);
    connect(week, &QPushButton::clicked, controller, [controller] { controller->toggleNewWithinFilter(u"7d"_s); });
    tileFlow->addWidget(total);
    tileFlow->addWidget(day);
    tileFlow->addWidget(week);
    column->addWidget(tiles);

    const ThemeTokens &theme = appliedTheme();
    // Adds a heading and its chips, or nothing when the map has no entries. The lambda captures by
    // reference, which holds because it is called only within this method.
    const auto chipGroup = [&](const QString &title, const QString &keyPrefix, const QJsonValue &counts,
                               const std::optional<QString> &selected, bool platform) {
        const QList<CountChip> chips = sortedCountChips(counts);
        if (chips.isEmpty())
            return;
        column->addWidget(heading(title, d->summary));
        auto *holder = new QWidget(d->summary);
        auto *flow = new CenteredFlowLayout(holder, 6, 6);
        for (const CountChip &chip : chips) {
            // An unset filter is an empty optional, which equals no value, so no chip of the group
            // is marked then.
            const bool isSelected = selected == chip.value;
            auto *widget = new AppChip(chip.value + u": "_s + QString::number(chip.count),
                                       isSelected ? theme.primary : theme.outline, holder);
            // The name is built from the value and not from the position, so the same chip can be
            // found again when new counts change the order.
            widget->setObjectName(keyPrefix + chip.value);
            widget->setTinted(isSelected);
            widget->setSemanticLabel(chip.value + u": "_s + QString::number(chip.count));
            const std::optional<QString> next = isSelected ? std::nullopt : std::optional(chip.value);
            // The handler outlives this method and therefore captures by value. next is settled
            // when the chip is built: with "a" selected, tapping "a" passes none and clears the
            // filter, while tapping "b" passes "b".
            widget->setOnTap([controller, next, platform] {
                if (platform)
                    controller->setPlatformFilter(next);
                else
                    controller->setAppVersionFilter(next);
            });
            flow->addWidget(widget);
        }
        column->addWidget(holder);
    };
    chipGroup(reportText::byPlatform(l), u"user-devices-platform-"_s, summary.value(u"by_platform"_s),
              state.platformFilter(), true);
    chipGroup(reportText::byAppVersion(l), u"user-devices-version-"_s, summary.value(u"by_app_version"_s),
              state.appVersionFilter(), false);
    auto *divider = new QFrame(d->summary);
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("role", u"divider"_s);
    column->addWidget(divider);
    d->summaryLayout->addWidget(d->summary);
    // A child created under a parent that is already visible starts hidden; showing it here lets
    // it take the focus straight away.
    d->summary->show();
    // A tap rebuilds the tiles and chips: the keyboard stays on the one that was tapped.
    if (!focusedKey.isEmpty()) {
        // The chip may be missing from the new counts, for example when its value no longer
        // occurs; the focus is then not restored.
        if (auto *again = d->summary->findChild<QWidget *>(focusedKey))
            again->setFocus(Qt::OtherFocusReason);
    }
}

void UserDevicesScreen::renderRows()
{
    const UserDevicesController &state = *d->controller;
    const AppLocalizations &l = AppLocalizations::current();
    // Built without a parent because setWidget() at the end takes ownership, and it deletes the
    // widget shown before.
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    // The index is the position in the array, and skipped entries use one up: with an object, a
    // null and an object, the rows are named 0 and 2.
    for (qsizetype i = 0; i < state.rows().size(); ++i) {
        const QJsonValue row = state.rows().at(i);
        if (!row.isObject())
            continue;
        // The line goes before each row but the first one shown, so skipped entries leave no
        // double or leading divider.
        if (!first) {
            auto *divider = new QFrame(rows);
            divider->setFrameShape(QFrame::HLine);
            divider->setProperty("role", u"divider"_s);
            column->addWidget(divider);
        }
        first = false;
        column->addWidget(installationRow(installationRowView(l, row.toObject()), int(i), rows));
    }
    // The scroll area stretches its widget to the full height, so without this a short list would
    // be spread over it instead of staying at the top.
    column->addStretch(1);
    d->scroll->setWidget(rows);
}

} // namespace vantorel
