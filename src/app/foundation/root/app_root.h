#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vantorel {

struct AppServices;
class RootView;
class UpdateChecker;

// The top of the user interface: applies language, theme and text scale, keeps the sign-in
// screen or the home shell at the base of the stack as the session says, keeps the price alerts
// on the current token, runs the update check for each new session, shows the slow-server
// notice and handles the window's close.
class AppRoot final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppRoot)
public:
    static constexpr qint64 kSlowNoticeSpacingMs = 60000;
    static constexpr int kCloseWaitMs = 250;

    AppRoot(AppServices &services, RootView &root, std::unique_ptr<UpdateChecker> updateChecker);
    ~AppRoot() override;

    // The first build; later builds follow the services' changes.
    void start();

    // The request layer's slow-server notifier while the root exists.
    void maybeShowSlowServerNotice();
    // Named so that a test can drive a close without a window system.
    QCoro::Task<> handleWindowClose();
    // A tap on a desktop notification: back to the first screen and, for a price alert, its coin.
    QCoro::Task<> onNotificationTapped();
    bool isClosingWindow() const { return m_closingWindow; }
    const std::optional<QString> &lastScheduledToken() const { return m_lastScheduledToken; }

    // The effective text scale: the app's scale times the system's, clamped to 0.8..2.0.
    double effectiveTextScale() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void applyLanguage();
    void applyAppearance();
    void showBaseScreen(bool signedIn);
    QCoro::Task<> triggerUpdateCheck();
    void showSlowServerNotice();

    AppServices &m_services;
    QPointer<RootView> m_root;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    QPointer<QWidget> m_window;
    bool m_closingWindow = false;
    bool m_allowClose = false;
    bool m_checkingForUpdate = false;
    std::optional<QString> m_lastScheduledToken;
    std::optional<QDateTime> m_lastUpdateCheckAt;
    std::optional<qint64> m_lastSlowServerNoticeAtMs;
};

} // namespace vantorel
