#pragma once

#include <memory>

#include <QWidget>

#include "panels/macd/shadow/macd_profile_settings_controller.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class ScreenFrame;

// The MACD Profile Settings screen: the managed presets, the chosen one's periods, the state of
// the personal history preparation and Save.
class MacdProfileSettingsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MacdProfileSettingsScreen)
public:
    explicit MacdProfileSettingsScreen(AppServices &services, QWidget *parent = nullptr);
    // Tests hand the controller its services themselves.
    explicit MacdProfileSettingsScreen(MacdProfileSettingsController::Services services, QWidget *parent = nullptr);
    ~MacdProfileSettingsScreen() override;

    MacdProfileSettingsController &controller() { return *m_controller; }
    QComboBox *presetField() const { return m_presets; }
    QPushButton *saveButton() const { return m_save; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QWidget *statusCard();
    QWidget *roleCard(const QString &role, const QJsonObject &profile);

    std::unique_ptr<MacdProfileSettingsController> m_controller;
    ScreenFrame *m_frame = nullptr;
    QWidget *m_content = nullptr;
    QComboBox *m_presets = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace vantorel
