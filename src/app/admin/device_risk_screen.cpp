/*
 * Shows one user's device risk report as a title bar over a two-page stack: a busy page and a
 * scrolling list. The constructor wires up a controller that loads the report; its changed signal,
 * a language change or a toggled card header leads to render(). That method reads the controller's
 * state and builds the whole list anew, so which cards are open is kept in the controller under
 * the card key, not in the widgets. Scroll position and keyboard focus are carried over by hand
 * from the old list to the new one.
 */
#include "admin/device_risk_screen.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_report_texts.h"
#include "admin/device_risk_controller.h"
#include "foundation/app_services.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Fixed width of the label column, so the values line up from row to row and from card to card.
constexpr int kLabelColumn = 150;

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &role = {})
{
    auto *label = new QLabel(text, parent);
    // The text can come from the report or the caller; as plain text, characters such as "<b>"
    // show as typed instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Without a role the property stays unset, so property("role") is invalid rather than an empty
    // string.
    if (!role.isEmpty())
        label->setProperty("role", role);
    return label;
}

QLabel *iconLabel(Glyph glyph, const QColor &color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    // The pixel ratio keeps the icon sharp: at ratio 2 the pixmap holds 48 by 48 pixels but still
    // takes up 24 by 24 in the layout.
    icon->setPixmap(glyphIcon(glyph, color).pixmap(QSize(24, 24), parent->devicePixelRatioF()));
    return icon;
}

// A card in the theme's low container colour with a soft edge, painted rather than styled so
// that nothing inside inherits its look.
class RiskCard final : public QFrame
{
public:
    RiskCard(const QString &key, QWidget *parent)
        : QFrame(parent)
    {
        // For a device card this key is also the stem of the names inside it: ":header",
        // ":details" and ":event-0" are appended to it.
        setObjectName(key);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &theme = appliedTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.outlineVariant, 1));
        painter.setBrush(theme.surfaceContainerLow);
        // A one-pixel pen is centred on its path. Moving the path in by half a pixel keeps the
        // whole stroke inside the widget: at width 200 the path runs from 0.5 to 199.5 and the
        // stroke covers 0 to 200.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

QFrame *cardFrame(const QString &key, QWidget *parent)
{
    return new RiskCard(key, parent);
}
} // namespace

// The screen's private state. The pointers own nothing: the objects are in the screen's QObject
// tree and are deleted with it.
struct DeviceRiskScreen::Parts
{
    DeviceRiskController *controller = nullptr;
    QString email;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QStackedWidget *stack = nullptr;
    QScrollArea *scroll = nullptr;
};

DeviceRiskScreen::DeviceRiskScreen(AppServices &services, qint64 userId, const QString &email, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->email = email;
    d->controller = new DeviceRiskController(services.session, userId, this);
    // Set before the load starts, so a failure of the first load already has somewhere to go.
    d->controller->setFailureSink([this](const QString &prefix, const std::exception &error) {
        showErrorSnack(this, prefix, error);
    });
    // The widgets must exist before the first retranslate(), which writes to the title bar and
    // calls render().
    build();
    connect(d->controller, &DeviceRiskController::changed, this, &DeviceRiskScreen::render);
    connect(&services.locale, &LocaleSettings::changed, this, &DeviceRiskScreen::retranslate);
    retranslate();
    // Started last, once the sink, the signal and the widgets are in place. A QCoro task starts
    // running at the call and goes on after the returned object is dropped, so nothing has to hold
    // it.
    d->controller->loadUserDeviceRisk();
}

// Defined here because the unique_ptr needs the complete type of Parts to delete it, and the
// header only declares that type.
DeviceRiskScreen::~DeviceRiskScreen() = default;

DeviceRiskController &DeviceRiskScreen::controller() const
{
    return *d->controller;
}

void DeviceRiskScreen::build()
{
    setObjectName(u"device_risk_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->refresh = d->titleBar->addRefreshButton(u"device-risk-refresh"_s, [this] {
        // A press during a load is dropped, not queued. render() also disables the button while
        // loading.
        if (!d->controller->isLoading())
            d->controller->loadUserDeviceRisk();
    });
    layout->addWidget(d->titleBar);
    d->stack = new QStackedWidget(this);
    auto *progress = new QWidget(d->stack);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new BusyIndicator(28, 3, progress), 0, Qt::AlignCenter);
    progress->setObjectName(u"device-risk-progress"_s);
    // The order of the two addWidget calls on the stack matters: render() picks the busy page as
    // index 0 and the list as index 1.
    d->stack->addWidget(progress);
    d->scroll = new QScrollArea(d->stack);
    d->scroll->setObjectName(u"device-risk-list"_s);
    d->scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, so long labels wrap; that is why no horizontal
    // scroll bar is needed.
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->stack->addWidget(d->scroll);
    layout->addWidget(d->stack, 1);
}

void DeviceRiskScreen::retranslate()
{
    // The title is the one text kept across renders; the texts in the list are made again by
    // render(). During a load only the title changes, and the next render after it uses the
    // language current by then.
    d->titleBar->setTitle(reportText::deviceRiskTitle(AppLocalizations::current()));
    render();
}

// Rebuilds the list from the controller's state. It deletes the previous list and the headers in
// it, so it must not run directly from a header's own signal.
void DeviceRiskScreen::render()
{
    const DeviceRiskController &state = *d->controller;
    d->refresh->setEnabled(!state.isLoading());
    // The old list stays in place behind the busy page, so its scroll position can still be read
    // when the load is over.
    if (state.isLoading()) {
        d->stack->setCurrentIndex(0);
        return;
    }
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    // Focus and scroll position have to be read before setWidget() below deletes the old list.
    // With no focus widget, isAncestorOf() gets null and answers false, so the key stays empty.
    const QString focusedKey = d->scroll->isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    const int scrolled = d->scroll->verticalScrollBar()->value();

    // Has no parent yet; the scroll area takes ownership in setWidget().
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    QLabel *email = plainLabel(d->email, list, u"title"_s);
    email->setObjectName(u"device-risk-email"_s);
    column->addWidget(email);

    if (state.firstFailure()) {
        QLabel *failure = plainLabel(*state.firstFailure(), list);
        failure->setObjectName(u"device-risk-error"_s);
        failure->setStyleSheet(u"color: %1;"_s.arg(theme.error.name()));
        column->addWidget(failure);
    } else {
        // Without a report an empty object stands in, which gives the level "NONE", the score 0
        // and no devices.
        const QJsonObject report = state.report().value_or(QJsonObject());
        const QString level = reportRiskLevel(report);
        QFrame *summary = cardFrame(u"device-risk-summary"_s, list);
        auto *summaryRow = new QHBoxLayout(summary);
        summaryRow->setContentsMargins(14, 12, 14, 12);
        summaryRow->setSpacing(14);
        summaryRow->addWidget(iconLabel(Glyph::Shield, riskLevelColor(level, theme), summary), 0, Qt::AlignTop);
        auto *summaryTexts = new QVBoxLayout;
        QLabel *title = plainLabel(reportText::deviceRisk(l) + words::kPrefixSeparator + riskLevelLabel(l, level),
                                   summary, u"title"_s);
        title->setObjectName(u"device-risk-level"_s);
        QLabel *subtitle = plainLabel(reportText::riskScore(l) + words::kPrefixSeparator + reportRiskScore(report)
                                          + u'\n' + reportText::advisory(l),
                                      summary, u"muted"_s);
        subtitle->setObjectName(u"device-risk-score"_s);
        summaryTexts->addWidget(title);
        summaryTexts->addWidget(subtitle);
        summaryRow->addLayout(summaryTexts, 1);
        column->addWidget(summary);

        const QList<QJsonObject> devices = reportDevices(report);
        if (devices.isEmpty()) {
            QLabel *none = plainLabel(reportText::noDeviceActivity(l), list, u"muted"_s);
            none->setObjectName(u"device-risk-empty"_s);
            none->setAlignment(Qt::AlignCenter);
            column->addWidget(none);
        }
        for (const QJsonObject &device : devices) {
            const QString key = deviceCardKey(device);
            // Open cards are remembered by key, so a card stays open across a reload as long as
            // its device keeps the same reference.
            const bool expanded = state.isExpanded(key);
            QFrame *card = cardFrame(key, list);
            auto *cardColumn = new QVBoxLayout(card);
            cardColumn->setContentsMargins(6, 6, 6, 10);
            auto *header = new QToolButton(card);
            header->setObjectName(key + u":header"_s);
            header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            header->setAutoRaise(true);
            header->setIcon(glyphIcon(Glyph::Devices, theme.onSurfaceVariant));
            header->setIconSize(QSize(24, 24));
            header->setCheckable(true);
            header->setChecked(expanded);
            header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            // A missing, null or unprintable value falls back to "-" for the reference and "0" for
            // the linked accounts, so the header has two lines in every case.
            const QJsonValue reference = device.value(u"installation_reference"_s);
            const QJsonValue linked = device.value(u"linked_accounts_30d"_s);
            header->setText(reportText::installationReference(l) + words::kPrefixSeparator
                            + (reference.isUndefined() || reference.isNull()
                                   ? u"-"_s
                                   : jsonTextForm(reference).value_or(u"-"_s))
                            + u'\n' + reportText::linkedAccounts30days(l) + words::kPrefixSeparator
                            + (linked.isUndefined() || linked.isNull() ? u"0"_s : jsonTextForm(linked).value_or(u"0"_s)));
            header->setStyleSheet(u"QToolButton { text-align: left; padding: 6px; }"_s);
            DeviceRiskController *controller = d->controller;
            // Connected after setChecked() above, so restoring an open card does not fire this
            // slot and start another render. The key is captured by value because the loop
            // variable is gone by the time of a click.
            connect(header, &QToolButton::toggled, this, [this, controller, key](bool open) {
                controller->setExpanded(key, open);
                // After the click is over: the header is rebuilt with the list.
                QMetaObject::invokeMethod(this, &DeviceRiskScreen::render, Qt::QueuedConnection);
            });
            cardColumn->addWidget(header);
            // A closed card gets its header only; the details are built by the render that follows
            // opening it.
            if (expanded) {
                auto *details = new QWidget(card);
                details->setObjectName(key + u":details"_s);
                auto *grid = new QGridLayout(details);
                grid->setContentsMargins(12, 4, 12, 4);
                grid->setHorizontalSpacing(12);
                int rowIndex = 0;
                for (const DeviceValueRow &row : deviceValueRows(l, device)) {
                    QLabel *label = plainLabel(row.label, details, u"muted"_s);
                    label->setFixedWidth(kLabelColumn);
                    QLabel *value = plainLabel(row.value, details);
                    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                    grid->addWidget(label, rowIndex, 0, Qt::AlignTop);
                    grid->addWidget(value, rowIndex, 1);
                    ++rowIndex;
                }
                // The value column takes the width left over by the fixed labels.
                grid->setColumnStretch(1, 1);
                cardColumn->addWidget(details);
                auto *divider = new QFrame(card);
                divider->setFrameShape(QFrame::HLine);
                divider->setProperty("role", u"divider"_s);
                cardColumn->addWidget(divider);
                QLabel *eventsHeading = plainLabel(reportText::securityEvents(l), card, u"title"_s);
                eventsHeading->setContentsMargins(12, 4, 12, 0);
                cardColumn->addWidget(eventsHeading);
                int eventIndex = 0;
                // A missing "events" or one that is not an array reads as empty, leaving the
                // heading with no lines below it.
                for (const QJsonValue &item : device.value(u"events"_s).toArray()) {
                    if (!item.isObject())
                        continue;
                    const DeviceEventView view = deviceEventView(l, item.toObject());
                    auto *line = new QWidget(card);
                    // The index counts the lines shown, not the array positions: for object, null,
                    // object the names end in "event-0" and "event-1".
                    line->setObjectName(key + u":event-"_s + QString::number(eventIndex++));
                    auto *lineRow = new QHBoxLayout(line);
                    lineRow->setContentsMargins(12, 4, 12, 4);
                    lineRow->setSpacing(12);
                    lineRow->addWidget(iconLabel(Glyph::ShieldOutlined, riskLevelColor(view.level, theme), line), 0,
                                       Qt::AlignTop);
                    auto *texts = new QVBoxLayout;
                    texts->setSpacing(2);
                    QLabel *eventTitle = plainLabel(view.title, line);
                    // This name is the same on every event line; to find a particular one, start
                    // from the line's own numbered name.
                    eventTitle->setObjectName(u"device-risk-event-title"_s);
                    QLabel *eventLines = plainLabel(view.lines.join(u'\n'), line, u"muted"_s);
                    eventLines->setObjectName(u"device-risk-event-subtitle"_s);
                    eventLines->setTextInteractionFlags(Qt::TextSelectableByMouse);
                    texts->addWidget(eventTitle);
                    texts->addWidget(eventLines);
                    lineRow->addLayout(texts, 1);
                    cardColumn->addWidget(line);
                }
            }
            column->addWidget(card);
        }
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    // Deletes the previous list; pointers into it are invalid from here on.
    d->scroll->setWidget(list);
    d->stack->setCurrentIndex(1);
    // The scroll bar limits the value to its range, so an old position past the end is cut back.
    d->scroll->verticalScrollBar()->setValue(scrolled);
    if (!focusedKey.isEmpty()) {
        // Finds the successor of the focused widget by name, so a header toggled from the keyboard
        // can be toggled again at once. If its device has left the report nothing is found and
        // focus is not set; a widget without a name, such as a selected value, is not restored
        // either.
        if (auto *again = list->findChild<QWidget *>(focusedKey))
            again->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace vantorel
