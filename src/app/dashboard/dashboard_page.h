#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace vantorel {

class AgreementController;
class AppLocalizations;
struct AppServices;

// The signed-in main page. Its identity names the preference-sync revision it was built for: a
// new identity is a new page that reads all its preferences again.
class DashboardPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPage)
public:
    DashboardPage(AppServices &services, QString identity, bool showFirstLoginTips,
                  std::optional<QString> supportEmail, QWidget *parent = nullptr);
    ~DashboardPage() override;

    const QString &identity() const { return m_identity; }
    bool showFirstLoginTips() const { return m_showFirstLoginTips; }

    // Runs once when the page starts: asks for the agreement status and opens the first-login
    // dialog when the agreement is required or the tips were asked for.
    QCoro::Task<> showFirstLoginDialogIfNeeded();
    // Signs out and, while the page is still shown, returns to the sign-in screen.
    QCoro::Task<> logoutToSignIn();
    // Hides the message bar, opens My Coins and refreshes the page when the user comes back to it.
    QCoro::Task<> openMyCoinsFromDashboard();
    // The refresh after My Coins closed.
    void refreshDashboard();
    // Opens the coin in the chart section; until the chart lands the page names the coin.
    void openInMyChart(const QString &symbol);
    const QString &chartSymbol() const { return m_chartSymbol; }

private:
    QWidget *buildMeEntries(const AppLocalizations &l10n);
    QCoro::Task<> openFirstLoginDialog(bool requiresAgreement);

    AppServices &m_services;
    const QString m_identity;
    const bool m_showFirstLoginTips;
    const std::optional<QString> m_supportEmail;
    AgreementController *m_agreement = nullptr;
    QString m_chartSymbol;
    static int s_livePages;
    class QLabel *m_chartLabel = nullptr;
};

} // namespace vantorel
