#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "account/browser_sign_in/browser_callback_relay.h"
#include "account/browser_sign_in/browser_sign_in_system_window.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/net/api_client.h"
#include "foundation/session/session_store.h"
#include "standin_process.h"
#include "account/sign_in/account_requests.h"

namespace vantorel::test {

inline const QString kIdentityTestPassword = QStringLiteral("Sturdy-Password-42");

// Plays the browser for every window: the identity page answers as `identityEmail` (empty: the
// page's default) and its redirect goes to the relay.
inline void playBrowserAs(const QString &identityEmail, QStringList *opened = nullptr)
{
    SystemBrowserSignInWindow::setDefaultLauncher([identityEmail, opened](const QUrl &url) {
        if (opened)
            opened->append(url.toString());
        QTimer::singleShot(0, [url, identityEmail] {
            QList<std::pair<QString, QString>> extra;
            if (!identityEmail.isEmpty())
                extra.append({QStringLiteral("email"), identityEmail});
            BrowserCallbackRelay::instance().deliver(identityPageRedirect(url, extra));
        });
        return true;
    });
}

// A fresh account with the test password, signed in on the fixture's session.
inline QString signInNewAccount(AuthFixture &fixture, const QString &email)
{
    runTask(requestRegistration(ApiClient(), email, kIdentityTestPassword, QStringLiteral("en"),
                                            QStringLiteral("Identity Test"), QStringLiteral("UTC")));
    const QJsonObject answer = runTask(requestSignIn(ApiClient(), email, kIdentityTestPassword, QStringLiteral("en")));
    const QString token = answer.value(QStringLiteral("access_token")).toString();
    runTask(fixture.session.signInSession(SessionSignIn{.token = token, .email = email}));
    return token;
}

// A fresh account without a password, linked to the provider, signed in on the fixture's session.
inline QString signInProviderAccount(AuthFixture &fixture, StandinProcess &standin, const QString &email,
                                     const QString &provider = QStringLiteral("demo_id"))
{
    standin.control("POST", QStringLiteral("/control/identity-accounts"),
                    {{QStringLiteral("email"), email}, {QStringLiteral("provider"), provider}});
    return fixture.signInAs(standin, email);
}

} // namespace vantorel::test
