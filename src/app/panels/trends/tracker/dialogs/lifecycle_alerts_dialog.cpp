/*
 * Lets the user edit the lifecycle alert settings and saves them with one request. The view keeps
 * the settings it opened with beside a draft of the switch, lifecycles and cooldown; the controls
 * change the draft and render() brings the widgets in line with it. The dialog function builds the
 * view first, then takes over the standard buttons and passes them to attach(), which wires them
 * up. Saving locks the controls, awaits the service and, on success, writes the result into the
 * panel's payload and closes the dialog; a failure unlocks the controls with the draft intact.
 */
#include "panels/trends/tracker/dialogs/lifecycle_alerts_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/debug_log.h"
#include "foundation/navigation/messenger.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/switch_row.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/dialogs/alert_history_dialog.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_parts.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_texts.h"
#include "panels/trends/tracker/trend_code_icons.h"
#include "panels/trends/tracker/trend_tracker_controller.h"
#include "panels/trends/tracker/trend_tracker_requests.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"
#include "panels/trends/tracker/trend_vocabulary.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = trackerDialogText;
constexpr int kContentWidth = 460;
constexpr int kContentHeight = 300;
constexpr int kRing = 16;
const QString kKey = u"trend-tracker-alert-settings-dialog"_s;
} // namespace

// The draft starts from m_settings, not from the parameter, which has been moved from by then, so
// m_settings must be initialized before the draft members. The chips are created muted and get
// their selected look only from the render() at the end of attach().
LifecycleAlertsView::LifecycleAlertsView(LifecycleAlertSettings settings, LifecycleAlertsServices services,
                                         QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_services(std::move(services))
    , m_enabled(m_settings.enabled)
    , m_selected(m_settings.selected)
    , m_cooldown(m_settings.cooldown)
{
    setObjectName(u"trend-tracker-alert-settings-view"_s);
    const AppLocalizations &l = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel *note = trackerNote(text::alertsNote(), this);
    column->addWidget(note);
    m_switch = new SwitchRow(Glyph::NotificationsActive, text::enableAlerts(), this);
    m_switch->setObjectName(u"trend-tracker-alert-enabled"_s);
    m_switch->setChecked(m_enabled);
    connect(m_switch, &SwitchRow::clicked, this, [this](bool on) { setEnabledAlerts(on); });
    column->addWidget(m_switch);
    auto *heading = new QLabel(text::alertWhenEntering(), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto *chips = new QWidget(this);
    chips->setObjectName(u"trend-tracker-alert-lifecycles"_s);
    auto *wrap = new WrapRowLayout(chips, 6, 6);
    for (const QString &code : m_settings.lifecycleChoices) {
        auto *chip = new AppChip(trendLifecycleLabel(code, l), trendMutedColor(), chips);
        chip->setObjectName(u"trend-tracker-alert-lifecycle:"_s + code);
        // render() reads the code back from this property to tell which lifecycle a chip stands
        // for.
        chip->setProperty("code", code);
        chip->setChipSize(AppChipSize::Small);
        chip->setSemanticLabel(trendLifecycleLabel(code, l));
        chip->setOnTap([this, code] { toggleLifecycle(code); });
        wrap->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(chips);
    auto *cooldownRow = new QHBoxLayout();
    cooldownRow->setSpacing(12);
    auto *cooldownLabel = new QLabel(text::cooldown(), this);
    cooldownRow->addWidget(cooldownLabel);
    m_cooldownBox = new QComboBox(this);
    m_cooldownBox->setObjectName(u"trend-tracker-alert-cooldown"_s);
    // Each item carries its minutes as data, so the choice is found by value and does not depend
    // on the wording of the label.
    for (const qint64 minutes : cooldownEntries(m_settings))
        m_cooldownBox->addItem(text::minutes(minutes), minutes);
    m_cooldownBox->setCurrentIndex(m_cooldownBox->findData(m_cooldown));
    cooldownLabel->setBuddy(m_cooldownBox);
    // activated is emitted for the user's choices only, so the setCurrentIndex() in render() does
    // not come back here as a new choice.
    connect(m_cooldownBox, &QComboBox::activated, this,
            [this](int index) { chooseCooldown(m_cooldownBox->itemData(index).toLongLong()); });
    cooldownRow->addWidget(m_cooldownBox);
    cooldownRow->addStretch(1);
    column->addLayout(cooldownRow);
    column->addStretch(1);
}

LifecycleAlertsView::~LifecycleAlertsView() = default;

// To be called once, after construction, with buttons that live as long as the view uses them.
// Until then m_save is unset and render() stops before the buttons.
void LifecycleAlertsView::attach(QDialog *dialog, QPushButton *history, QPushButton *cancel, QPushButton *save)
{
    m_dialog = dialog;
    m_history = history;
    m_cancel = cancel;
    m_save = save;
    // The m_saving checks in these handlers back up the disabled buttons: neither the history nor
    // Cancel acts while a save is under way.
    connect(m_history, &QPushButton::clicked, this, [this] {
        if (!m_saving && m_services.openHistory)
            m_services.openHistory(m_dialog);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_dialog && !m_saving)
            m_dialog->reject();
    });
    // The task object is dropped at once, but the coroutine runs on by itself; it catches what the
    // save request throws and reports it.
    connect(m_save, &QPushButton::clicked, this, [this] { QCoro::Task<> run = saveLifecycleAlerts(); });
    // The ring stands in for the label while saving, at the button's size.
    auto *ringRow = new QHBoxLayout(m_save);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new BusyIndicator(kRing, 2, m_save);
    m_ring->setObjectName(u"trend-tracker-alert-save-ring"_s);
    ringRow->addWidget(m_ring, 0, Qt::AlignCenter);
    m_ring->hide();
    // The ring must exist before this call, because render() sets its visibility as soon as m_save
    // is set.
    render();
}

void LifecycleAlertsView::setEnabledAlerts(bool on)
{
    m_enabled = on;
    render();
}

void LifecycleAlertsView::toggleLifecycle(const QString &code)
{
    // remove() tells whether the code was in the set. If it was, the toggle is done; if not, it is
    // inserted.
    if (!m_selected.remove(code))
        m_selected.insert(code);
    render();
}

void LifecycleAlertsView::chooseCooldown(qint64 minutes)
{
    m_cooldown = minutes;
    render();
}

void LifecycleAlertsView::render()
{
    const TrendTone tone = trendTone();
    m_switch->setChecked(m_enabled);
    m_switch->setEnabled(!m_saving);
    for (AppChip *chip : std::as_const(m_chips)) {
        const QString code = chip->property("code").toString();
        const bool selected = m_selected.contains(code);
        const QColor color = selected ? trendLifecycleColor(code, tone) : trendMutedColor();
        chip->setTone(color);
        chip->setTinted(selected);
        chip->setProperty("selected", selected);
        chip->setLeadingIcon(selected ? glyphIcon(Glyph::Check, color)
                                      : trendCodeIcon(trendLifecycleIcon(code), trendLifecycleColor(code, tone)));
        chip->setEnabled(!m_saving);
    }
    // A cooldown that is not among the entries gives -1 and leaves the box as it is, where setting
    // -1 would blank it.
    const int index = m_cooldownBox->findData(m_cooldown);
    if (index >= 0 && index != m_cooldownBox->currentIndex())
        m_cooldownBox->setCurrentIndex(index);
    m_cooldownBox->setEnabled(!m_saving);
    if (!m_save)
        return;
    m_history->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    // Saving depends on the draft as it would be sent, so the button can change with every toggle
    // of a switch or chip.
    const bool canSave = canSaveLifecycleAlerts(m_enabled, lifecyclesToSend(m_settings.lifecycleChoices, m_selected));
    m_save->setEnabled(!m_saving && canSave);
    // The label itself records which state the button is in. The first render of a save pins the
    // current width, so the button does not shrink, and clears the text; further renders find it
    // empty and leave it. After a failure the empty text brings the label back.
    if (m_saving && m_save->text().size()) {
        m_save->setMinimumWidth(m_save->width());
        m_save->setText(QString());
    } else if (!m_saving && m_save->text().isEmpty()) {
        m_save->setText(text::save());
    }
    m_ring->setVisible(m_saving);
}

// The view may be destroyed while the request runs. What is needed afterwards is therefore copied
// before the await, and after it the view is reached only through the guarded pointer.
QCoro::Task<> LifecycleAlertsView::saveLifecycleAlerts()
{
    // The token is asked for at each save, so one renewed while the dialog is open is used.
    // Without a token, or during another save, the call ends with no message.
    const std::optional<QString> token = m_services.token ? m_services.token() : std::nullopt;
    if (m_saving || !token || token->isEmpty())
        co_return;
    QPointer<LifecycleAlertsView> self(this);
    m_saving = true;
    render();
    const LifecycleAlertSettings opened = m_settings;
    // The same copies go into the request and later into the panel, so both hold the same values.
    const bool enabled = m_enabled;
    const QStringList lifecycles = lifecyclesToSend(m_settings.lifecycleChoices, m_selected);
    const qint64 cooldown = m_cooldown;
    const QPointer<TrendTrackerController> panel = m_services.panel;
    const QPointer<QDialog> dialog = m_dialog;
    std::optional<QJsonObject> answer;
    QString failure;
    try {
        answer = co_await m_services.save(*token, enabled, lifecycles, int(cooldown));
    } catch (const std::exception &error) {
        failure = failureText(error);
    } catch (...) {
        failure = u"unknown failure"_s;
    }
    if (!answer) {
        // Only the unlocking needs the view; the log entry and the message follow even when it is
        // gone.
        if (self) {
            self->m_saving = false;
            self->render();
        }
        debugLog(u"Error saving Trend Tracker alert settings: "_s + failure);
        Messenger::tellCurrent(text::saveFailed());
        co_return;
    }
    if (panel && panel->shown()) {
        // The payload is read after the await, so changes the panel received in the meantime are
        // kept and only alert_settings is replaced. Without a payload, it starts from an empty
        // object.
        QJsonObject payload = panel->fields().payload.value_or(QJsonObject());
        payload.insert(u"alert_settings"_s, savedAlertSettings(opened, enabled, lifecycles, cooldown, *answer));
        panel->replacePayload(std::move(payload));
        Messenger::tellCurrent(text::saved());
    }
    // A dialog whose panel has gone would otherwise stay with every control disabled.
    if (dialog && dialog->isVisible())
        dialog->accept();
}

QDialog *lifecycleAlertsDialog(const std::optional<QJsonObject> &payload, LifecycleAlertsServices services)
{
    auto *view = new LifecycleAlertsView(readLifecycleAlertSettings(payload), std::move(services));
    auto *scroll = new QScrollArea();
    scroll->setObjectName(kKey + u"-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(view);
    // setWidget() turns on background filling for the view, so both calls have to follow it to let
    // the dialog's own background show through.
    scroll->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    // The height follows the view up to the limit: a hint of 240 gives 240, while 420 gives 300
    // and the rest scrolls.
    QDialog *dialog = trackerDialog({.key = kKey,
                                     .title = trendText::lifecycleAlerts(),
                                     .body = scroll,
                                     .mainAction = text::save(),
                                     .dismissAction = text::cancel()},
                                    kContentWidth, std::min(kContentHeight, view->sizeHint().height()));
    // The buttons are found by names derived from the dialog's key and used without a null check,
    // so trackerDialog() must create them under exactly these names. The lookups of save and
    // cancel have to come before their renaming.
    auto *buttons = dialog->findChild<QDialogButtonBox *>(kKey + u"_buttons"_s);
    // Save runs the request first; only its success closes the dialog.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // Cancel goes through the view's handler instead, which refuses while a save is running.
    QObject::disconnect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *save = dialog->findChild<QPushButton *>(kKey + u"_main"_s);
    save->setObjectName(u"trend-tracker-alert-save"_s);
    auto *cancel = dialog->findChild<QPushButton *>(kKey + u"_dismiss"_s);
    cancel->setObjectName(u"trend-tracker-alert-cancel"_s);
    auto *history = new QPushButton(glyphIcon(Glyph::History, appliedTheme().primary), text::alertHistory());
    history->setObjectName(u"trend-tracker-alert-history"_s);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise open the history.
    history->setAutoDefault(false);
    // Alert history leads the actions, apart from Cancel and Save, which keep the platform's order.
    auto *column = qobject_cast<QVBoxLayout *>(dialog->layout());
    // The position is taken before the removal, which frees that very slot for the new row. This
    // needs the dialog's layout to be a QVBoxLayout with the button box directly in it.
    const int at = column->indexOf(buttons);
    column->removeWidget(buttons);
    auto *actions = new QHBoxLayout();
    actions->addWidget(history);
    actions->addStretch(1);
    actions->addWidget(buttons);
    column->insertLayout(at, actions);
    view->attach(dialog, history, cancel, save);
    return dialog;
}

// Opens with or without a token, unlike the history dialog.
QDialog *openLifecycleAlerts(TrendTrackerController &panel, const SessionStore &session, const ApiClient &api)
{
    // The callbacks may be called after the session store is gone. The guarded pointer then gives
    // no token, which ends a save early, and the history does not open.
    QPointer<const SessionStore> store(&session);
    LifecycleAlertsServices services{
        .panel = &panel,
        .token = [store]() -> std::optional<QString> { return store ? store->token() : std::nullopt; },
        .save = [api](QString token, bool enabled, QStringList lifecycles, int cooldown) {
            return saveTrendTrackerAlertSettings(api, std::move(token), enabled, std::move(lifecycles), cooldown);
        },
        .openHistory = [store, api](QWidget *above) {
            if (store)
                openAlertHistory(*store, above, api);
        }};
    QDialog *dialog = lifecycleAlertsDialog(panel.fields().payload, std::move(services));
    showTrackerDialog(dialog);
    return dialog;
}

} // namespace vantorel
