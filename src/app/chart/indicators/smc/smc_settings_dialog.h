#pragma once

#include <optional>

#include <QCoroTask>
#include <QDialog>

#include "foundation/net/api_client.h"

class QScrollArea;
class QStackedWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

class SessionStore;
class SmcSettingsController;
class SmcSetupsList;

// The SMC settings: server alerts, the rule's settings and events with their explanations, and
// all coins' setups. Cancel answers false, a successful Save true, any other close none.
class SmcSettingsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmcSettingsDialog)
public:
    SmcSettingsDialog(ApiClient api, const SessionStore &session, QWidget *parent = nullptr);
    ~SmcSettingsDialog() override;

    SmcSettingsController &controller() { return *m_controller; }
    const std::optional<bool> &answer() const { return m_answer; }

private:
    void render();
    void renderSettings();
    void save();
    QWidget *ruleSettings(QWidget *parent);

    std::unique_ptr<SmcSettingsController> m_controller;
    std::optional<bool> m_answer;
    bool m_guideExpanded = false;
    QToolButton *m_settingsTab = nullptr;
    QToolButton *m_allTab = nullptr;
    QStackedWidget *m_pages = nullptr;
    QScrollArea *m_settingsScroll = nullptr;
    SmcSetupsList *m_all = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Shows the dialog over the window: true after a save, false after Cancel, none otherwise.
QCoro::Task<std::optional<bool>> showSmcSettingsDialog(QWidget *parent, ApiClient api, const SessionStore &session);

} // namespace vantorel
