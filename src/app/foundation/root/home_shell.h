#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QWidget>

class QStackedLayout;

namespace vantorel {

struct AppServices;
class PreferenceSyncService;

// The signed-in user's first screen: starts the preference sync, waits at most 2 s for its first
// pull, then shows the dashboard and builds it afresh whenever synced preferences arrive.
class HomeShell final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeShell)
public:
    static constexpr int kFirstPullWaitMs = 2000;

    HomeShell(AppServices &services, bool showFirstLoginTips, std::optional<QString> supportEmail,
              QWidget *parent = nullptr);
    ~HomeShell() override;

    PreferenceSyncService &preferenceSync() const { return *m_sync; }
    QWidget *dashboard() const { return m_dashboard; }
    bool isStarting() const { return m_starting; }

private:
    QCoro::Task<> start();
    void showDashboard(int revision);
    void onActivityChanged();

    AppServices &m_services;
    const bool m_showFirstLoginTips;
    const std::optional<QString> m_supportEmail;
    std::unique_ptr<PreferenceSyncService> m_sync;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_dashboard = nullptr;
    bool m_starting = true;
    bool m_wasActive = true;
};

} // namespace vantorel
