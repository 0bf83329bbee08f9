#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

class AlertSettingsEntry;
class AlertSoundsController;
class PreferencesStore;
class AlertSoundPlayer;
class ScreenFrame;
struct AppServices;

// "Alert Sounds": the user's alert sound on this device. Every change is saved at once; leaving
// stops the preview started here, never an alert that plays.
class AlertSoundsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSoundsScreen)
public:
    explicit AlertSoundsScreen(AppServices &services, QWidget *parent = nullptr);
    // Tests hand in the store, the player and the sound folder.
    AlertSoundsScreen(AppServices &services, PreferencesStore &store, AlertSoundPlayer &player, const QString &folder,
                      QWidget *parent = nullptr);
    ~AlertSoundsScreen() override;

    AlertSoundsController &controller() const { return *m_controller; }

private:
    void build();
    void render();

    AlertSoundPlayer &m_player;
    AlertSoundsController *m_controller = nullptr;
    ScreenFrame *m_frame = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_errorView = nullptr;
    AlertSettingsEntry *m_enabled = nullptr;
    QCheckBox *m_enabledSwitch = nullptr;
    AlertSettingsEntry *m_mute = nullptr;
    QToolButton *m_muteMenu = nullptr;
    AlertSettingsEntry *m_resume = nullptr;
    AlertSettingsEntry *m_stopActive = nullptr;
    AlertSettingsEntry *m_current = nullptr;
    AlertSettingsEntry *m_beeps = nullptr;
    QComboBox *m_beepChoice = nullptr;
    AlertSettingsEntry *m_preview = nullptr;
    AlertSettingsEntry *m_useDefault = nullptr;
    class QLabel *m_errorText = nullptr;
};

} // namespace vantorel
