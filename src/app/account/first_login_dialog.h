#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QString>

namespace vantorel {

// The first-login tips and, when the account must accept it, the user agreement. A tap outside
// does not close it.
class FirstLoginDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstLoginDialog)
public:
    struct Actions
    {
        std::optional<QString> supportEmail;
        bool requiresAgreement = false;
        std::function<QCoro::Task<>()> onAcceptAgreement;
        std::function<void()> onDisagree;
    };

    explicit FirstLoginDialog(Actions actions, QWidget *parent = nullptr);

private:
    QCoro::Task<> accept_();

    Actions m_actions;
};

} // namespace vantorel
