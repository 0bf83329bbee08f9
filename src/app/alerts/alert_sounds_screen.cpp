/*
 * Shows the alert sound settings as a column of rows and passes each user action to an
 * AlertSoundsController. build() creates all widgets once; render() then copies the controller's
 * whole state into them whenever the controller or the player's playing value reports a change.
 * Handlers never update widgets themselves: they call the controller, whose changed() signal leads
 * back to render(). That loop also puts a control back when a save fails. The three pages of the
 * stack (spinner, error, list) are chosen by index, so build() and render() have to agree on their
 * order.
 */
#include "alerts/alert_sounds_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/alert_settings_entry.h"
#include "alerts/alert_sound_files.h"
#include "alerts/alert_sound_icons.h"
#include "alerts/alert_sound_player.h"
#include "alerts/alert_sound_settings.h"
#include "alerts/alert_sounds_controller.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Picks the text for the app's current language. Texts set in build() are picked once, those in
// render() again at every refresh.
QString t(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}
} // namespace

// Supplies the shared store, the one player and the default folder; the other constructor takes
// them as arguments, so a caller can pass its own.
AlertSoundsScreen::AlertSoundsScreen(AppServices &services, QWidget *parent)
    : AlertSoundsScreen(services, PreferencesStore::shared(), AlertSoundPlayer::instance(), alertSoundFolder(), parent)
{
}

AlertSoundsScreen::AlertSoundsScreen(AppServices &services, PreferencesStore &store, AlertSoundPlayer &player,
                                     const QString &folder, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
    , m_controller(new AlertSoundsController(services.session, store, player, folder, this))
{
    setObjectName(u"alert_sounds_screen"_s);
    // Has to come before the connections and render(), which use the widgets created here without
    // a null check.
    build();
    connect(m_controller, &AlertSoundsController::changed, this, &AlertSoundsScreen::render);
    connect(m_controller, &AlertSoundsController::message, this, [](const QString &text) { Messenger::tellCurrent(text); });
    // An alert can start or end without any action on this screen, so the controller's signal
    // alone would leave the stop row out of date.
    connect(m_player.playing().notifier(), &Notifier::changed, this, &AlertSoundsScreen::render);
    // Shows the spinner page, as a new controller starts out loading. load() then emits changed()
    // before it returns, so the connections above must already exist for its result to appear.
    render();
    m_controller->load();
}

AlertSoundsScreen::~AlertSoundsScreen()
{
    // Ends only the preview; an alert that is playing goes on after the screen closes. The task is
    // not awaited, as a destructor cannot suspend. The controller is a child of this widget and is
    // deleted after this body has run.
    QCoro::Task<> stopping = m_player.stopAlertSoundPreview();
}

void AlertSoundsScreen::build()
{
    m_frame = new ScreenFrame(this);
    m_frame->setTitle(t(u"Alert Sounds", u"Bunyi Amaran", u"提示音", u"提示音"));
    auto *holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    auto *loading = new QWidget(holder);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new BusyIndicator(28, 3, loading), 0, Qt::AlignCenter);
    // Becomes page 0. The error view is added next as page 1 and the list last as page 2; render()
    // uses these numbers, so a page inserted between them would shift its choices.
    m_stack->addWidget(loading);

    m_errorView = new QWidget(holder);
    auto *errorColumn = new QVBoxLayout(m_errorView);
    m_errorText = new QLabel(m_errorView);
    m_errorText->setObjectName(u"alert_sounds_error"_s);
    // Without this, QLabel guesses the format and could read an error text containing tags as rich
    // text.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    auto *retry = new QPushButton(t(u"Retry", u"Cuba lagi", u"重试", u"重試"), m_errorView);
    retry->setObjectName(u"alert_sounds_retry"_s);
    // A retry needs no further code here: load() emits changed(), and render() moves to the list
    // or shows the new error.
    connect(retry, &QPushButton::clicked, this, [this] { m_controller->load(); });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    m_stack->addWidget(m_errorView);

    auto *list = new QWidget(holder);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    m_enabled = new AlertSettingsEntry(u"alert_sounds_enabled"_s, list);
    m_enabled->setTitle(t(u"Alert sound", u"Bunyi amaran", u"提示音", u"提示音"));
    m_enabledSwitch = new QCheckBox();
    m_enabledSwitch->setObjectName(u"alert_sounds_enabled_switch"_s);
    m_enabledSwitch->setAccessibleName(m_enabled->title());
    // clicked() comes only from the user, while toggled() would also follow the setChecked() in
    // render() and start another save. The Task is dropped at the end of the lambda, but the
    // coroutine runs on.
    connect(m_enabledSwitch, &QCheckBox::clicked, this,
            [this](bool on) { QCoro::Task<> saving = m_controller->setSoundEnabled(on); });
    m_enabled->setTrailing(m_enabledSwitch);
    column->addWidget(m_enabled);

    m_mute = new AlertSettingsEntry(u"alert_sounds_mute"_s, list);
    m_mute->setTitle(t(u"Temporarily mute alerts", u"Senyapkan amaran sementara", u"暂时静音提醒", u"暫時靜音提醒"));
    m_muteMenu = new QToolButton();
    m_muteMenu->setObjectName(u"alert_sounds_mute_menu"_s);
    // The button has no action of its own, so a press opens the menu at once.
    m_muteMenu->setPopupMode(QToolButton::InstantPopup);
    m_muteMenu->setAccessibleName(m_mute->title());
    // The button is made the parent because setMenu() does not take ownership of the menu.
    auto *menu = new QMenu(m_muteMenu);
    // The first string of each pair goes to muteEnd() and also ends the action's object name. "1h"
    // and "8h" are compared there; "tomorrow" matches neither and takes the path for the next
    // local midnight. A new choice therefore needs its own test in muteEnd().
    const QList<std::pair<QString, QString>> choices{
        {u"1h"_s, t(u"Mute for 1 hour", u"Senyapkan selama 1 jam", u"静音 1 小时", u"靜音 1 小時")},
        {u"8h"_s, t(u"Mute for 8 hours", u"Senyapkan selama 8 jam", u"静音 8 小时", u"靜音 8 小時")},
        {u"tomorrow"_s, t(u"Mute until tomorrow", u"Senyapkan sehingga esok", u"静音至明天", u"靜音至明天")}};
    for (const auto &[value, label] : choices) {
        QAction *action = menu->addAction(label);
        action->setObjectName(u"alert_sounds_mute_"_s + value);
        // The value is captured by copy, since the list it comes from is gone when build()
        // returns.
        connect(action, &QAction::triggered, this,
                [this, value] { QCoro::Task<> saving = m_controller->chooseMute(value); });
    }
    m_muteMenu->setMenu(menu);
    m_mute->setTrailing(m_muteMenu);
    column->addWidget(m_mute);

    m_resume = new AlertSettingsEntry(u"alert_sounds_resume"_s, list);
    m_resume->setTitle(t(u"Resume alert sound now", u"Sambung bunyi amaran sekarang", u"立即恢复提示音", u"立即恢復提示音"));
    m_resume->setClickable(true);
    connect(m_resume, &AlertSettingsEntry::clicked, this, [this] { m_controller->resumeSound(); });
    column->addWidget(m_resume);

    m_stopActive = new AlertSettingsEntry(u"alert_sounds_stop_active"_s, list);
    m_stopActive->setTitle(t(u"Stop active alert sound", u"Hentikan bunyi amaran aktif", u"停止当前提示音", u"停止目前提示音"));
    m_stopActive->setClickable(true);
    connect(m_stopActive, &AlertSettingsEntry::clicked, this, [this] { m_controller->stopActiveSound(); });
    column->addWidget(m_stopActive);
    column->addWidget(divider(list));

    m_current = new AlertSettingsEntry(u"alert_sounds_current"_s, list);
    m_current->setTitle(t(u"Current Sound", u"Bunyi Semasa", u"当前提示音", u"目前提示音"));
    m_current->setClickable(true);
    // No member points to this label; render() finds it again through trailing() and gives it its
    // picture.
    auto *chevron = new QLabel();
    m_current->setTrailing(chevron);
    connect(m_current, &AlertSettingsEntry::clicked, this,
            [this] { QCoro::Task<> picking = m_controller->chooseCustomSound(); });
    column->addWidget(m_current);
    column->addWidget(divider(list));

    m_beeps = new AlertSettingsEntry(u"alert_sounds_beeps"_s, list);
    m_beeps->setTitle(t(u"Default beep count", u"Bilangan bip lalai", u"默认提示音次数", u"預設提示音次數"));
    m_beepChoice = new QComboBox();
    m_beepChoice->setObjectName(u"alert_sounds_beep_count"_s);
    m_beepChoice->setAccessibleName(m_beeps->title());
    // The item for a count sits at index count - 1, for example 3 at index 2. render() relies on
    // this when it selects an item.
    for (int count = 1; count <= 5; ++count)
        m_beepChoice->addItem(QString::number(count), count);
    // activated() follows a choice by the user and not the setCurrentIndex() in render(), so a
    // refresh does not save the count again.
    connect(m_beepChoice, &QComboBox::activated, this,
            [this](int index) { m_controller->setBeepCount(m_beepChoice->itemData(index).toInt()); });
    m_beeps->setTrailing(m_beepChoice);
    column->addWidget(m_beeps);
    column->addWidget(divider(list));

    m_preview = new AlertSettingsEntry(u"alert_sounds_preview"_s, list);
    m_preview->setClickable(true);
    // One row serves for start and stop: togglePreview() decides by its own flag, and render()
    // changes the icon and title to match.
    connect(m_preview, &AlertSettingsEntry::clicked, this,
            [this] { QCoro::Task<> previewing = m_controller->togglePreview(); });
    column->addWidget(m_preview);

    m_useDefault = new AlertSettingsEntry(u"alert_sounds_use_default"_s, list);
    m_useDefault->setTitle(t(u"Use default sound", u"Gunakan bunyi lalai", u"使用默认提示音", u"使用預設提示音"));
    m_useDefault->setClickable(true);
    connect(m_useDefault, &AlertSettingsEntry::clicked, this, [this] { m_controller->useDefaultSound(); });
    column->addWidget(m_useDefault);
    // Takes up the height left over, so the rows stay together at the top.
    column->addStretch(1);
    m_stack->addWidget(list);
    m_frame->body()->addWidget(holder);
}

// Sets every changing property anew from the current state, so it may run at any time after
// build() and as often as needed. It only reads from the controller and the player.
void AlertSoundsScreen::render()
{
    const AlertSoundsController &c = *m_controller;
    // Loading is tested before the error. Both early returns leave the list page as it was, which
    // does not matter while it is hidden.
    if (c.isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (c.loadError()) {
        m_errorText->setText(*c.loadError());
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
    const ThemeTokens &theme = appliedTheme();
    const QColor iconColor = theme.onSurfaceVariant;
    const bool busy = c.isBusy();
    const bool muted = c.isMuted();
    // isMuted() is true only when an end is set, so mutedUntil() may be dereferenced in this
    // branch and not outside it.
    const QString mutedText = muted ? t(u"Muted until ", u"Disenyapkan sehingga ", u"静音至 ", u"靜音至 ")
                                          + muteEndText(*c.mutedUntil())
                                    : QString();

    m_enabled->setIcon(soundIcon(c.soundEnabled() ? SoundIcon::VolumeUp : SoundIcon::VolumeOff, iconColor));
    // Sound off wins over muted, and muted over the normal text. With sound off and a mute still
    // running, this row says that visual alerts remain, while the mute row below still gives the
    // end time.
    m_enabled->setSubtitle(!c.soundEnabled() ? t(u"Visual alerts remain visible while sound is off.",
                                                 u"Amaran visual kekal kelihatan apabila bunyi dimatikan.",
                                                 u"关闭声音后仍会显示可视提醒。", u"關閉聲音後仍會顯示視覺提醒。")
                           : muted ? mutedText
                                   : t(u"Sound plays for new alerts.", u"Bunyi dimainkan untuk amaran baharu.",
                                       u"收到新提醒时播放声音。", u"收到新提醒時播放聲音。"));
    // A click has already flipped the box. When the save fails, the controller restores its old
    // value and this line flips the box back.
    m_enabledSwitch->setChecked(c.soundEnabled());
    m_enabled->setEnabled(!busy);

    m_mute->setIcon(soundIcon(SoundIcon::NotificationsPaused, iconColor));
    m_mute->setSubtitle(mutedText);
    m_muteMenu->setIcon(soundIcon(SoundIcon::Tune, iconColor));
    // With sound off there is nothing to mute, so the row needs sound on as well as no file choice
    // under way.
    m_mute->setEnabled(c.soundEnabled() && !busy);

    // Offered only during a mute that has not ended; a past end that is still stored does not
    // bring the row back.
    m_resume->setVisible(muted);
    m_resume->setIcon(soundIcon(SoundIcon::NotificationsActive, iconColor));
    m_resume->setEnabled(!busy);

    const bool playing = m_player.playing().value();
    m_stopActive->setIcon(soundIcon(SoundIcon::Stop, iconColor));
    m_stopActive->setSubtitle(playing ? t(u"Stops the alert currently playing.", u"Menghentikan amaran yang sedang dimainkan.",
                                          u"停止正在播放的提醒声音。", u"停止正在播放的提醒聲音。")
                                      : t(u"No alert sound is playing.", u"Tiada bunyi amaran sedang dimainkan.",
                                          u"当前没有播放提示音。", u"目前沒有播放提示音。"));
    // Depends on playback alone and not on busy, so an alert can be silenced while a file is being
    // chosen or copied.
    m_stopActive->setEnabled(playing);

    const std::optional<AlertSoundProfile> &profile = c.profile();
    QString current;
    // A ringtone is tested first and hides a custom sound if the profile has both.
    // adoptCustomAlertSound() removes the ringtone keys, so a newly chosen file is the one named
    // here. A missing name leaves just the label and its colon.
    if (profile && profile->hasRingtone())
        current = t(u"Device ringtone", u"Nada dering peranti", u"设备铃声", u"裝置鈴聲") + u": "_s
                  + profile->ringtoneName.value_or(QString());
    else if (profile && profile->hasCustomSound())
        current = t(u"Custom sound", u"Bunyi tersuai", u"自定义提示音", u"自訂提示音") + u": "_s
                  + profile->customSoundName.value_or(QString());
    else
        current = t(u"Default beep count: ", u"Bilangan bip lalai: ", u"默认提示音次数：", u"預設提示音次數：")
                  + QString::number(c.beepCount());
    m_current->setIcon(soundIcon(SoundIcon::MusicLibrary, iconColor));
    m_current->setSubtitle(current);
    // Drawn here rather than in build() so that the arrow takes the current theme's colour. The
    // cast gives null for any other kind of widget, and the picture is then skipped.
    if (auto *chevron = qobject_cast<QLabel *>(m_current->trailing()))
        chevron->setPixmap(soundIcon(SoundIcon::ChevronRight, iconColor).pixmap(20, 20));
    m_current->setEnabled(!busy);

    m_beeps->setIcon(soundIcon(SoundIcon::Repeat, iconColor));
    // Clamping keeps the index within the five items: 3 gives index 2, 0 gives 0 and 9 gives 4.
    // Without it a count of 0 would give -1, which clears the selection.
    m_beepChoice->setCurrentIndex(std::clamp(c.beepCount(), 1, 5) - 1);
    m_beepChoice->setEnabled(!busy);

    m_preview->setIcon(soundIcon(c.isPreviewing() ? SoundIcon::Stop : SoundIcon::Play, iconColor));
    m_preview->setTitle(c.isPreviewing() ? t(u"Stop sound", u"Hentikan bunyi", u"停止提示音", u"停止提示音")
                                         : t(u"Play sound", u"Mainkan bunyi", u"播放提示音", u"播放提示音"));
    m_preview->setEnabled(!busy);

    // Shown only when there is a custom sound or ringtone to drop. After useDefaultSound() the
    // profile is a fresh one, and the row goes away at the next refresh.
    m_useDefault->setVisible(profile && (profile->hasCustomSound() || profile->hasRingtone()));
    m_useDefault->setIcon(soundIcon(SoundIcon::Restart, iconColor));
    m_useDefault->setEnabled(!busy);
}

} // namespace vantorel
