#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QString>

namespace vantorel {

// The dialog that greets a user on the dashboard: three tips (authenticator, My Coins, Contact
// Us) and, when the account has not accepted the user agreement, the agreement in front of them.
// While the agreement is shown only accepting or disagreeing leaves it; a tap outside never
// closes the dialog.
class FirstLoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstLoginDialog)
public:
    struct Actions
    {
        std::optional<QString> supportEmail;
        std::function<void()> onSetUpAuthenticator;
        std::function<void()> onConfigureMyCoins;
        std::function<void()> onContactUs;
        bool requiresAgreement = false;
        // Present only when the agreement is required.
        std::function<QCoro::Task<>()> onAcceptAgreement;
        std::function<void()> onDisagree;
    };

    static constexpr int kFadeMs = 180;

    explicit FirstLoginDialog(Actions actions, QWidget *parent = nullptr);
    ~FirstLoginDialog() override;

    int page() const;
    int pageCount() const;
    bool isAgreementPage() const;
    bool agreed() const;
    bool isAccepting() const;
    const std::optional<QString> &agreementError() const;

    // "Agree & Continue": records the acceptance, then shows the first tip; a failure stays on
    // the agreement with the error line.
    QCoro::Task<> acceptAgreement();

public Q_SLOTS:
    // Escape and the system's back gesture: they close tip pages only.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct State;
    void build();
    QWidget *buildAgreementPage();
    QWidget *buildTipPage(int page, int tip);
    void render();
    void goToPage(int page);
    void crossFade();
    void runTipAction(int tip);
    void disagree();

    std::unique_ptr<State> d;
};

} // namespace vantorel
