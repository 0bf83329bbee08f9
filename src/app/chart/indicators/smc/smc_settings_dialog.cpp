/*
 * Builds a modal dialog with two pages, the settings form and the setups list, on top of an
 * SmcSettingsController. Data runs in a circle: a control calls the controller, its changed()
 * signal queues render(), and render() rebuilds the form from the controller's state, so the
 * record lives in the controller and not in the widgets. The constructor draws the loading state
 * first and then starts the load. showSmcSettingsDialog opens the dialog, waits until it is done
 * and returns the answer left by Cancel or Save.
 */
#include "chart/indicators/smc/smc_settings_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/indicators/smc/smc_info_panels.h"
#include "chart/indicators/smc/smc_settings_controller.h"
#include "chart/indicators/smc/smc_settings_model.h"
#include "chart/indicators/smc/smc_setups_list.h"
#include "chart/indicators/smc/smc_texts.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/dialog_title.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/switch_row.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kSettingsWidth = 460;
constexpr int kAllWidth = 640;

QLabel *textLabel(const QString &text, QWidget *parent, int pixelSize = 12, int weight = 400)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

// Tries the height of the widget's top-level window, then the available height of its screen, then
// 800, so the sizes derived from it stay usable for a null widget or a window without a height.
double windowHeightOf(const QWidget *widget)
{
    if (const QWidget *top = widget ? widget->window() : nullptr; top && top->height() > 0)
        return top->height();
    const QScreen *screen = widget ? widget->screen() : nullptr;
    return screen ? screen->availableGeometry().height() : 800;
}
} // namespace

SmcSettingsDialog::SmcSettingsDialog(ApiClient api, const SessionStore &session, QWidget *parent)
    : QDialog(parent), m_controller(std::make_unique<SmcSettingsController>(api, session))
{
    setObjectName(u"smc-settings-dialog"_s);
    setWindowTitle(smcText::title());
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    QLabel *title = dialogTitleLabel(smcText::title(), this);
    title->setObjectName(u"smc-settings-title"_s);
    layout->addWidget(title);

    const ThemeTokens &theme = appliedTheme();
    auto *selector = new QWidget(this);
    selector->setObjectName(u"smc-view"_s);
    auto *segments = new QHBoxLayout(selector);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto *group = new QButtonGroup(selector);
    group->setExclusive(true);
    const auto segment = [&](const QString &view, Glyph glyph, const QString &label) {
        auto *button = new QToolButton(selector);
        button->setObjectName(u"smc-view:"_s + view);
        button->setText(label);
        button->setIcon(glyphIcon(glyph, theme.onSurfaceVariant));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        group->addButton(button);
        segments->addWidget(button);
        // setChecked doesn't emit clicked, so render() can sync the buttons without calling
        // setView again.
        connect(button, &QToolButton::clicked, this, [this, view] { m_controller->setView(view); });
        return button;
    };
    m_settingsTab = segment(u"settings"_s, Glyph::Tune, smcText::settingsView());
    m_allTab = segment(u"all"_s, Glyph::SummarizeOutlined, smcText::allView());
    segments->addStretch(1);
    layout->addWidget(selector);

    m_pages = new QStackedWidget(this);
    m_settingsScroll = new QScrollArea(m_pages);
    m_settingsScroll->setObjectName(u"smc-settings-scroll"_s);
    m_settingsScroll->setWidgetResizable(true);
    m_settingsScroll->setFrameShape(QFrame::NoFrame);
    m_settingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pages->addWidget(m_settingsScroll);
    layout->addWidget(m_pages, 1);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    m_cancel = new QPushButton(smcText::cancel(), this);
    m_cancel->setObjectName(u"smc-cancel"_s);
    m_cancel->setFlat(true);
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter in another
    // control could then press Cancel. Save is set the same way.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Set before reject(), which emits finished(): a caller waiting on that signal then reads
        // false. Escape or closing the window skips this handler and leaves the answer empty.
        m_answer = false;
        reject();
    });
    actions->addWidget(m_cancel);
    m_save = new QPushButton(smcText::save(), this);
    m_save->setObjectName(u"smc-save"_s);
    m_save->setProperty("role", u"primary"_s);
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &SmcSettingsDialog::save);
    actions->addWidget(m_save);
    layout->addLayout(actions);

    // Queued: a change made from inside a control's signal must not delete that control.
    connect(m_controller.get(), &SmcSettingsController::changed, this, &SmcSettingsDialog::render, Qt::QueuedConnection);
    render();
    // A QCoro task starts running when called, and dropping its handle doesn't cancel it, so the
    // load goes on after the constructor returns.
    auto load = m_controller->loadSmcSettings();
    Q_UNUSED(load);
}

// Defined here because the unique_ptr member needs the full SmcSettingsController type to delete
// it, and the header only forward declares it.
SmcSettingsDialog::~SmcSettingsDialog() = default;

// Closes the dialog only after the backend has accepted the settings. When the request fails it
// stays open with the edits intact, and the controller's changed() brings up the error text.
void SmcSettingsDialog::save()
{
    QPointer self(this);
    // The guard is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures live in the closure, which is gone once save() returns with the request still
    // running.
    auto run = [](QPointer<SmcSettingsDialog> dialog) -> QCoro::Task<> {
        const bool saved = co_await dialog->m_controller->saveSmcSettings();
        // The dialog may have been deleted during the wait, so the guard is tested before a member
        // is touched. The answer precedes accept() for the same reason as in Cancel.
        if (dialog && saved) {
            dialog->m_answer = true;
            dialog->accept();
        }
    };
    auto saving = run(self);
    Q_UNUSED(saving);
}

// Brings the whole dialog in line with the controller. The order matters: the size policies depend
// on the page made current, and adjustSize() on everything set before it.
void SmcSettingsDialog::render()
{
    const SmcSettingsController &c = *m_controller;
    const bool all = c.view() == u"all"_s;
    m_settingsTab->setChecked(!all);
    m_allTab->setChecked(all);
    // A window narrower than the content gets a narrower dialog, not one that spills over it.
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    const int room = window && window->width() > 0 ? window->width() - 48 : kAllWidth;
    // The preferred width is cut to the parent window less 48, with a floor of 300. With a window
    // 500 wide the room is 452, so the form gets 452 instead of 460; with one 320 wide the room is
    // 272 and the floor gives 300.
    const int width = std::max(300, std::min(all ? kAllWidth : kSettingsWidth, room));
    m_pages->setFixedWidth(width);
    m_save->setVisible(!all);
    m_save->setEnabled(c.settings().has_value() && !c.saving());
    if (all) {
        // The list is built at the first visit to its view and then kept, so switching back and
        // forth doesn't create it again. Its height is fixed at that moment: 600 for a window 1000
        // high.
        if (!m_all) {
            m_all = new SmcSetupsList(c.api(), c.session(), m_pages);
            m_all->setFixedHeight(static_cast<int>(0.6 * windowHeightOf(parentWidget() ? parentWidget() : this)));
            m_pages->addWidget(m_all);
        }
        m_pages->setCurrentWidget(m_all);
    } else {
        renderSettings();
        m_pages->setCurrentWidget(m_settingsScroll);
    }
    // The stack sizes to the page shown, not to the tallest page: otherwise the shorter list
    // leaves an empty band above the buttons.
    for (int i = 0; i < m_pages->count(); ++i) {
        QWidget *page = m_pages->widget(i);
        const QSizePolicy::Policy policy = page == m_pages->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        page->setSizePolicy(policy, policy);
    }
    // The form's own minimum would still hold the stack open; it is set again when it shows.
    if (all)
        m_settingsScroll->setMinimumHeight(0);
    // A window smaller than the dialog scrolls its content instead.
    const int limit = static_cast<int>(0.9 * windowHeightOf(parentWidget() ? parentWidget() : this));
    // A window 800 high caps the dialog at 720, and 240 is the least the cap can be.
    setMaximumHeight(std::max(240, limit));
    // The new content's sizes reach the dialog now, not after the next layout pass.
    m_pages->layout()->invalidate();
    m_pages->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    adjustSize();
}

// Builds a new content widget on each call; setWidget() deletes the previous one along with its
// controls. State that must survive a rebuild is therefore kept outside the form, such as
// m_guideExpanded, or carried over, such as the scroll position read first.
void SmcSettingsDialog::renderSettings()
{
    const SmcSettingsController &c = *m_controller;
    const int scroll = m_settingsScroll->verticalScrollBar()->value();
    auto *content = new QWidget();
    content->setObjectName(u"smc-settings-content"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(0);
    const ThemeTokens &theme = appliedTheme();
    // Without a record the page shows the error if there is one, else the spinner. A failed save
    // doesn't end here, because the record is kept and its error goes below the form.
    if (!c.settings()) {
        if (c.error()) {
            QLabel *error = textLabel(*c.error(), content);
            error->setObjectName(u"smc-settings-error"_s);
            error->setAlignment(Qt::AlignCenter);
            error->setContentsMargins(24, 24, 24, 24);
            column->addWidget(error);
        } else {
            auto *spinner = new BusyIndicator(28, 3, content);
            spinner->setObjectName(u"smc-settings-loading"_s);
            spinner->setContentsMargins(24, 24, 24, 24);
            column->addWidget(spinner, 0, Qt::AlignCenter);
        }
        column->addStretch(1);
        m_settingsScroll->setWidget(content);
        return;
    }
    const QJsonObject &settings = *c.settings();
    QPointer<SmcSettingsDialog> self(this);
    // The expanded state belongs to the dialog, not the controller, so no changed() is emitted and
    // the callback asks for the render itself. It is queued, as the rebuild deletes the guide that
    // is calling.
    column->addWidget(smcReadingGuide(m_guideExpanded, [self](bool on) {
        if (!self)
            return;
        self->m_guideExpanded = on;
        QMetaObject::invokeMethod(self, &SmcSettingsDialog::render, Qt::QueuedConnection);
    }, content));
    column->addWidget(smcTestedResult(*m_controller, content));

    auto *alerts = new SwitchRow(Glyph::NotificationsNone, smcText::alerts(), content);
    alerts->setObjectName(u"smc-setting-enabled"_s);
    alerts->setChecked(settings.value(u"enabled"_s) == QJsonValue(true));
    connect(alerts, &SwitchRow::clicked, this, [this](bool on) { m_controller->setSmcSetting(u"enabled"_s, on); });
    column->addWidget(alerts);
    QLabel *subtitle = textLabel(smcText::alertsSubtitle(), content);
    subtitle->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
    subtitle->setContentsMargins(0, 0, 0, 6);
    column->addWidget(subtitle);
    column->addWidget(smcCheckStatus(c, content));

    // The rule controls are left out only for an explicit false; a record without custom_settings
    // shows them.
    if (settings.value(u"custom_settings"_s) != QJsonValue(false))
        column->addWidget(ruleSettings(content));

    QLabel *heading = textLabel(smcText::alertMeWhen(), content, 14, 600);
    heading->setContentsMargins(0, 8, 0, 4);
    column->addWidget(heading);
    auto *chips = new QWidget(content);
    chips->setObjectName(u"smc-events"_s);
    auto *flow = new CenteredFlowLayout(chips, 6, 6);
    const QStringList events = smcTextList(settings.value(u"events"_s));
    for (const QString &code : smcTextList(settings.value(u"event_choices"_s))) {
        const bool selected = events.contains(code);
        auto *chip = new AppChip(smcText::eventLabel(code), selected ? theme.primary : theme.onSurfaceVariant, chips);
        chip->setObjectName(u"smc-event-"_s + code);
        chip->setTinted(selected);
        chip->setProperty("selected", selected);
        // selected is the state drawn now, so a tap asks for the opposite.
        chip->setOnTap([this, code, selected] { m_controller->toggleEvent(code, !selected); });
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    column->addWidget(smcRecentAlerts(c, content));
    if (c.error()) {
        QLabel *error = textLabel(*c.error(), content);
        error->setObjectName(u"smc-settings-error"_s);
        error->setStyleSheet(u"color: %1;"_s.arg(theme.error.name()));
        error->setContentsMargins(0, 8, 0, 0);
        column->addWidget(error);
    }
    column->addStretch(1);
    m_settingsScroll->setWidget(content);
    m_settingsScroll->verticalScrollBar()->setValue(scroll);
    // As tall as the form, up to what the window leaves; the rest scrolls.
    const int room = static_cast<int>(0.9 * windowHeightOf(parentWidget() ? parentWidget() : this)) - 140;
    const int wanted = content->heightForWidth(kSettingsWidth - 8);
    // For a window 800 high room is 580: a form wanting 700 gets 580 and scrolls, one wanting 300
    // gets 300, and 160 is the minimum. The size hint steps in when the layout reports no height
    // for a width.
    m_settingsScroll->setMinimumHeight(std::max(160, std::min(room, wanted > 0 ? wanted : content->sizeHint().height())));
}

// Needs a loaded record, since it dereferences the optional; renderSettings returns earlier
// without one. The settings reference is used only while building: the handlers capture copies,
// because each edit replaces the record.
QWidget *SmcSettingsDialog::ruleSettings(QWidget *parent)
{
    const QJsonObject &settings = *m_controller->settings();
    auto *box = new QWidget(parent);
    box->setObjectName(u"smc-rule-settings"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::pair<QString, QString> dropdowns[] = {
        {u"timeframe"_s, smcText::timeframe()},        {u"ema_timeframe"_s, smcText::trendFilter()},
        {u"swing_bars"_s, smcText::swingSize()},       {u"sweep_lookback"_s, smcText::sweepWindow()},
        {u"min_stop_pct"_s, smcText::minimumStop()},   {u"target_r"_s, smcText::target()}};
    for (const auto &[key, label] : dropdowns) {
        QLabel *caption = textLabel(label, box);
        caption->setContentsMargins(0, 8, 0, 2);
        column->addWidget(caption);
        const SmcDropdown dropdown = smcDropdown(settings, key);
        auto *combo = new QComboBox(box);
        combo->setObjectName(u"smc-setting-"_s + key);
        combo->setAccessibleName(label);
        for (const SmcDropdown::Entry &entry : dropdown.entries)
            combo->addItem(entry.label, entry.value.toVariant());
        combo->setCurrentIndex(dropdown.selected);
        const QList<SmcDropdown::Entry> entries = dropdown.entries;
        // activated fires on a user's choice, not on setCurrentIndex, so building the form writes
        // nothing. The custom entry is skipped because it is the value already stored.
        connect(combo, &QComboBox::activated, this, [this, key, entries](int index) {
            if (index >= 0 && index < entries.size() && !entries.at(index).custom)
                m_controller->setSmcSetting(key, entries.at(index).value);
        });
        column->addWidget(combo);
    }
    column->addSpacing(4);
    const std::pair<QString, QString> switches[] = {{u"require_sweep"_s, smcText::requireSweep()},
                                                    {u"require_zone"_s, smcText::requireZone()},
                                                    {u"ema_filter"_s, smcText::emaFilter()}};
    for (const auto &[key, label] : switches) {
        auto *row = new SwitchRow(Glyph::Tune, label, box);
        row->setObjectName(u"smc-setting-"_s + key);
        row->setChecked(settings.value(key) == QJsonValue(true));
        connect(row, &SwitchRow::clicked, this, [this, key](bool on) { m_controller->setSmcSetting(key, on); });
        column->addWidget(row);
    }
    return box;
}

// The result arrives when the dialog closes. Without a navigator the dialog is opened here and
// deletes itself on close. The session must outlive the dialog, whose controller keeps a reference
// to it.
QCoro::Task<std::optional<bool>> showSmcSettingsDialog(QWidget *parent, ApiClient api, const SessionStore &session)
{
    QPointer<SmcSettingsDialog> dialog = new SmcSettingsDialog(std::move(api), session, parent);
    if (Navigator *navigator = Navigator::current()) {
        co_await navigator->showDialog(dialog);
    } else {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        co_await qCoro(dialog.data(), &QDialog::finished);
    }
    // The navigator or the close may already have deleted the dialog.
    co_return dialog ? dialog->answer() : std::nullopt;
}

} // namespace vantorel
