#pragma once

#include <QAbstractButton>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QTest>

#include "account/sign_in/account_requests.h"
#include "await.h"
#include "foundation/net/api_client.h"
#include "standin_process.h"

// Accounts on the stand-in and the submit of a form screen, for the account tests.
namespace vantorel::test {

inline const QString kFreshAccountPassword = QStringLiteral("Fresh-Account-Password-61");

// An address no account of this test program has: the prefix, a running number and the domain.
inline QString freshAddress(const QString &prefix = QStringLiteral("account"))
{
    static int counter = 0;
    return prefix + u'-' + QString::number(++counter) + QStringLiteral("@vantorel.local");
}

// A new password account registered through the client's own request; its address. Throws what
// the registration raised, so a refusal fails the test where it happened.
inline QString freshAccount(const QString &password = kFreshAccountPassword,
                            const QString &prefix = QStringLiteral("account"))
{
    const QString email = freshAddress(prefix);
    runTask(requestRegistration(ApiClient(), email, password, QStringLiteral("en"), QStringLiteral("Fresh Account"),
                                QStringLiteral("UTC")));
    return email;
}

// The access token of a password sign-in; empty when the answer held none.
inline QString signInToken(const QString &email, const QString &password = kFreshAccountPassword)
{
    const QJsonObject answer = runTask(requestSignIn(ApiClient(), email, password, QStringLiteral("en")));
    return answer.value(QStringLiteral("access_token")).toString();
}

// A new account without a password whose identity at the provider is linked, as a browser
// sign-in makes it; its address, or empty when the control listener refused.
inline QString freshLinkedAccount(StandinProcess &standin, const QString &provider = QStringLiteral("demo_id"),
                                  const QString &prefix = QStringLiteral("linked"))
{
    const QString email = freshAddress(prefix);
    standin.control("POST", QStringLiteral("/control/identity-accounts"),
                    {{QStringLiteral("email"), email}, {QStringLiteral("provider"), provider}});
    return standin.lastControlStatus() == 200 ? email : QString();
}

// Clicks the screen's submit button and waits until its controller is no longer busy (or the
// screen went). False when the click started nothing.
template <typename Screen>
bool submitAndWait(Screen *screen, const QString &buttonKey, int timeoutMs = 20000)
{
    QPointer<Screen> guard(screen);
    auto *button = screen->template findChild<QAbstractButton *>(buttonKey);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    if (!guard || !guard->controller().isBusy())
        return false;
    return QTest::qWaitFor([&] { return !guard || !guard->controller().isBusy(); }, timeoutMs);
}

template <typename Screen>
bool submitAndWait(const QPointer<Screen> &screen, const QString &buttonKey, int timeoutMs = 20000)
{
    return screen && submitAndWait(screen.data(), buttonKey, timeoutMs);
}

} // namespace vantorel::test
