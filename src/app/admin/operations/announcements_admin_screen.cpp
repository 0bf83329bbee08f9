/*
 * Builds the announcements page and keeps it in step with its controller. User input goes to the
 * controller, whose changed() signal brings render() to copy the whole state back into the
 * widgets; the rows are rebuilt only when the list differs from the one shown. Widgets are created
 * once in build(), while texts are set in retranslate(), which runs at the start and again on each
 * language change. Programmatic updates of the slider and the message field block their signals,
 * as these would otherwise feed back into the handlers.
 */
#include "admin/operations/announcements_admin_screen.h"

#include <cmath>

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/operations/announcements_admin_controller.h"
#include "admin/operations/display_setting_values.h"
#include "admin/operations/form_dialog.h"
#include "admin/operations/operations_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/form_page.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The slider counts in steps of this many speed units, so build() and render() must both convert
// with it.
constexpr int kSpeedStep = 5;
constexpr int kMinLines = 4;
constexpr int kMaxLines = 8;
} // namespace

// Plain pointers to widgets that their Qt parents own; the struct itself deletes none of them.
// Everything but shownList is filled in by the constructor and build(), so no method may use it
// earlier.
struct AnnouncementsAdminScreen::Parts
{
    AnnouncementsAdminController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QLabel *heading = nullptr;
    QLabel *hint = nullptr;
    QStackedWidget *speedArea = nullptr;
    QSlider *slider = nullptr;
    QLabel *speedText = nullptr;
    QPushButton *save = nullptr;
    QLabel *messageCaption = nullptr;
    QPlainTextEdit *message = nullptr;
    QLabel *counter = nullptr;
    QPushButton *share = nullptr;
    QStackedWidget *listArea = nullptr;
    QWidget *rows = nullptr;
    QVBoxLayout *rowsLayout = nullptr;
    QJsonArray shownList; // what the rows show, so a slider move does not rebuild them
};

AnnouncementsAdminScreen::AnnouncementsAdminScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->controller = new AnnouncementsAdminController(services.session, this);
    // The sink captures this, which holds because the controller is a child of the screen and its
    // coroutines stop reporting once it is gone.
    d->controller->setFailureSink(
        [this](const QString &prefix, const std::exception &error) { showErrorSnack(this, prefix, error); });
    d->controller->setNoticeSink([](const QString &text) { Messenger::tellCurrent(text); });
    // The widgets must exist before the connections below, which use d->message, and before
    // retranslate(), which writes to nearly all of them.
    build();
    connect(d->controller, &AnnouncementsAdminController::changed, this, &AnnouncementsAdminScreen::render);
    // Clearing the field fires its textChanged handler, which brings the counter back to 0/500.
    connect(d->controller, &AnnouncementsAdminController::shared, d->message, &QPlainTextEdit::clear);
    connect(&services.locale, &LocaleSettings::changed, this, &AnnouncementsAdminScreen::retranslate);
    retranslate();
    // Started last because a load can emit changed() before it first suspends, as the list load
    // does without a token; render() has to be connected by then.
    d->controller->loadAnnouncements();
    d->controller->loadTickerSpeed();
}

// Defined here, where Parts is complete, since unique_ptr needs the full type to delete it.
AnnouncementsAdminScreen::~AnnouncementsAdminScreen() = default;

AnnouncementsAdminController &AnnouncementsAdminScreen::controller() const
{
    return *d->controller;
}

void AnnouncementsAdminScreen::build()
{
    setObjectName(u"announcements_admin_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->titleBar->addRefreshButton(u"announcements-refresh"_s, [this] { d->controller->loadAnnouncements(); });
    // The desktop's pull to refresh: the list only, as the refresh button.
    auto *refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // Limits the key to times when the focus is on this screen or one of its children, so other
    // pages in the window keep their own refresh.
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] { d->controller->loadAnnouncements(); });
    layout->addWidget(d->titleBar);
    auto *page = new FormPage(FormPage::kReadableWidth, this);
    page->setObjectName(u"announcements-page"_s);
    layout->addWidget(page, 1);
    QWidget *column = page->column();
    QVBoxLayout *col = page->columnLayout();
    col->setSpacing(12);

    d->heading = new QLabel(column);
    d->heading->setObjectName(u"announcements-speed-heading"_s);
    QFont heading = d->heading->font();
    heading.setWeight(QFont::DemiBold);
    d->heading->setFont(heading);
    d->hint = new QLabel(column);
    d->hint->setWordWrap(true);
    col->addWidget(d->heading);
    col->addWidget(d->hint);

    d->speedArea = new QStackedWidget(column);
    // The busy indicator is added first and gets index 0, the controls get index 1; render() picks
    // the page by these numbers, and listArea below follows the same order.
    d->speedArea->addWidget(new BusyIndicator(28, 3, d->speedArea));
    auto *speed = new QWidget(d->speedArea);
    auto *speedColumn = new QVBoxLayout(speed);
    speedColumn->setContentsMargins(0, 0, 0, 0);
    d->slider = new QSlider(Qt::Horizontal, speed);
    d->slider->setObjectName(u"announcement-speed-slider"_s);
    // Positions are steps and not speeds: position 0 is the minimum and position 3 is the minimum
    // plus 15.
    d->slider->setRange(0, int((kMaxTickerSpeed - kMinTickerSpeed) / kSpeedStep));
    d->slider->setPageStep(1);
    d->slider->setTickPosition(QSlider::NoTicks);
    connect(d->slider, &QSlider::valueChanged, this,
            [this](int step) { d->controller->setSpeed(kMinTickerSpeed + step * kSpeedStep); });
    speedColumn->addWidget(d->slider);
    auto *saveRow = new QHBoxLayout;
    d->speedText = new QLabel(speed);
    d->speedText->setObjectName(u"announcement-speed-text"_s);
    d->save = new QPushButton(speed);
    d->save->setObjectName(u"announcement-speed-save"_s);
    connect(d->save, &QPushButton::clicked, this, [this] { d->controller->saveTickerSpeed(); });
    saveRow->addWidget(d->speedText, 1);
    saveRow->addWidget(d->save);
    speedColumn->addLayout(saveRow);
    d->speedArea->addWidget(speed);
    col->addWidget(d->speedArea);

    d->messageCaption = fieldCaption(column);
    d->message = new QPlainTextEdit(column);
    d->message->setObjectName(u"announcement-message"_s);
    // Tab moves on to the next control instead of putting a tab character into the message.
    d->message->setTabChangesFocus(true);
    const int line = d->message->fontMetrics().lineSpacing();
    // Adds the frame and document margin on both sides plus 4 spare pixels. With a line spacing of
    // 17, a frame of 1 and a margin of 4 this is 2 * 5 + 4 = 14, so the field ranges from 4 * 17 +
    // 14 = 82 to 8 * 17 + 14 = 150 pixels.
    const int frame = 2 * (d->message->frameWidth() + int(d->message->document()->documentMargin())) + 4;
    d->message->setMinimumHeight(kMinLines * line + frame);
    d->message->setMaximumHeight(kMaxLines * line + frame);
    d->messageCaption->setBuddy(d->message);
    d->counter = new QLabel(column);
    d->counter->setObjectName(u"announcement-message-counter"_s);
    d->counter->setAlignment(Qt::AlignRight);
    connect(d->message, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = d->message->toPlainText();
        // QString sizes are UTF-16 units, so a character outside the basic plane counts as two. A
        // paste that brings the text to 520 is cut to its first 500 units.
        if (text.size() > kMaxMessageLength) {
            // Without the blocker setPlainText() would run this handler again from within itself.
            // It also resets the cursor to the start, hence the move to the end.
            const QSignalBlocker blocker(d->message);
            d->message->setPlainText(text.left(kMaxMessageLength));
            d->message->moveCursor(QTextCursor::End);
        }
        // The field is read again because text still holds the uncut version after a cut.
        d->counter->setText(u"%1/%2"_s.arg(d->message->toPlainText().size()).arg(kMaxMessageLength));
    });
    col->addWidget(d->messageCaption);
    col->addWidget(d->message);
    col->addWidget(d->counter);
    auto *shareRow = new QHBoxLayout;
    shareRow->addStretch(1);
    d->share = new QPushButton(column);
    d->share->setObjectName(u"announcement-share"_s);
    d->share->setProperty("role", u"primary"_s);
    // The text goes over as typed; trimming and the check for an empty message are left to the
    // controller.
    connect(d->share, &QPushButton::clicked, this,
            [this] { d->controller->shareAnnouncement(d->message->toPlainText()); });
    shareRow->addWidget(d->share);
    col->addLayout(shareRow);

    d->listArea = new QStackedWidget(column);
    d->listArea->addWidget(new BusyIndicator(28, 3, d->listArea));
    d->rows = new QWidget(d->listArea);
    d->rows->setObjectName(u"announcement-rows"_s);
    d->rowsLayout = new QVBoxLayout(d->rows);
    d->rowsLayout->setContentsMargins(0, 0, 0, 0);
    d->rowsLayout->setSpacing(0);
    d->listArea->addWidget(d->rows);
    col->addWidget(d->listArea);
    col->addStretch(1);
}

void AnnouncementsAdminScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    d->titleBar->setTitle(opsText(l, OpsText::AnnouncementsTitle));
    d->heading->setText(opsText(l, OpsText::ScrollSpeed));
    d->hint->setText(opsText(l, OpsText::ScrollSpeedHint));
    d->save->setText(opsText(l, OpsText::Save));
    d->messageCaption->setText(opsText(l, OpsText::AnnouncementMessage));
    d->message->setAccessibleName(opsText(l, OpsText::AnnouncementMessage));
    d->share->setText(opsText(l, OpsText::Share));
    d->share->setIcon(glyphIcon(Glyph::CampaignOutlined, theme.onPrimary));
    // The counter is otherwise written only when the text changes, so this gives it its first
    // value, 0/500.
    d->counter->setText(u"%1/%2"_s.arg(d->message->toPlainText().size()).arg(kMaxMessageLength));
    // Called outright because render() skips the rows while the list is unchanged, and the rows
    // take their divider colour from the theme at the time they are built.
    renderRows();
    render();
}

// Safe to repeat at any time: it reads the controller's getters and sends nothing back. Every
// change runs all of it, whichever part of the state moved.
void AnnouncementsAdminScreen::render()
{
    const AnnouncementsAdminController &state = *d->controller;
    const AppLocalizations &l = AppLocalizations::current();
    d->speedArea->setCurrentIndex(state.isSpeedLoading() ? 0 : 1);
    {
        // Without the blocker a speed between two steps would be overwritten. A speed of minimum +
        // 13 gives 13 / 5 = 2.6 and shows as step 3; the valueChanged handler would then set
        // minimum + 15 in the controller.
        const QSignalBlocker blocker(d->slider);
        d->slider->setValue(int(std::lround((state.speed() - kMinTickerSpeed) / kSpeedStep)));
    }
    // Taken from the controller's speed and not from the slider, so the text is right for a speed
    // that falls between steps.
    const QString speed = tickerSpeedText(l, state.speed());
    d->speedText->setText(speed);
    d->slider->setToolTip(speed);
    d->slider->setAccessibleName(opsText(l, OpsText::ScrollSpeed) + u" "_s + speed);
    setButtonBusy(d->save, state.isSaving(), saveIcon(appliedTheme().onSurface));
    setButtonBusy(d->share, state.isSharing(), glyphIcon(Glyph::CampaignOutlined, appliedTheme().onPrimary));
    d->listArea->setCurrentIndex(state.isListLoading() ? 0 : 1);
    // Compared by value, so a reload that brings the same records leaves the rows and any text
    // selection in them alone.
    if (!state.isListLoading() && state.announcements() != d->shownList)
        renderRows();
}

void AnnouncementsAdminScreen::renderRows()
{
    // takeAt() returns null once the layout is empty, which ends the loop. The layout item does
    // not own its widget, so both are deleted; a row takes its label and switch with it.
    while (QLayoutItem *item = d->rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ThemeTokens &theme = appliedTheme();
    const QJsonArray &list = d->controller->announcements();
    // Recorded together with the rebuild, as render() relies on it matching what the rows show.
    d->shownList = list;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject())
            continue;
        const QJsonObject record = list.at(i).toObject();
        // Numbered by position in the list, not by row: if entry 1 is not an object, the rows are
        // announcement-0 and announcement-2.
        const QString key = u"announcement-%1"_s.arg(i);
        auto *row = new QWidget(d->rows);
        row->setObjectName(key);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        // Staff text is shown as written: never read as markup.
        auto *message = new QLabel(jsonTextForm(record.value(u"message"_s)).value_or(QString()), row);
        message->setObjectName(key + u"-message"_s);
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(message, 1);
        auto *toggle = new SwitchRow(Glyph::CampaignOutlined, QString(), row);
        toggle->setObjectName(key + u"-switch"_s);
        toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        toggle->setFixedWidth(toggle->minimumSizeHint().width());
        // A value that is not a JSON boolean, such as 1 or "true", reads as off.
        const bool on = record.value(u"is_enabled"_s).toBool(false);
        toggle->setChecked(on);
        toggle->setAccessibleName(message->text());
        // The switch shows the record's state; only the answer moves it.
        connect(toggle, &QAbstractButton::clicked, this, [this, toggle, record, on](bool wanted) {
            // The click has already flipped the switch, so it is put back first. For a record that
            // is off, wanted is true and the switch returns to off; a successful answer replaces
            // the record and the rows are rebuilt with it on. setChecked() does not emit clicked,
            // so this handler is not entered again.
            toggle->setChecked(on);
            // The record is captured by value, so the call does not depend on the list still
            // holding it at this position.
            d->controller->toggleAnnouncement(record, wanted);
        });
        line->addWidget(toggle);
        d->rowsLayout->addWidget(row);
        auto *divider = new QFrame(d->rows);
        divider->setFrameShape(QFrame::HLine);
        QPalette muted = divider->palette();
        muted.setColor(QPalette::WindowText, theme.outlineVariant);
        divider->setPalette(muted);
        d->rowsLayout->addWidget(divider);
    }
}

} // namespace vantorel
