#pragma once

#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "admin/user_card_list.h"
#include "admin/users_admin_controller.h"
#include "admin/users_admin_screen.h"
#include "auth_fixture.h"
#include "foundation/session/session_values.h"
#include "standin_process.h"

namespace vantorel::test {

inline const QString kAdminEmail = QStringLiteral("admin@vantorel.local");

// The application's services signed in as the stand-in's administrator, with the Users screen.
struct UsersAdminFixture
{
    std::unique_ptr<AuthFixture> app;
    // Turns null when the screen is destroyed, so settled() can keep polling without touching a
    // dead object.
    QPointer<UsersAdminScreen> screen;

    explicit UsersAdminFixture(StandinProcess &standin)
        : app(std::make_unique<AuthFixture>(standin.backendUrl()))
    {
        app->signInAs(standin, kAdminEmail, {.isAdmin = true});
    }

    UsersAdminScreen *show(const QString &initialSearch = {})
    {
        screen = new UsersAdminScreen(app->services, initialSearch);
        app->navigator().push(screen.data());
        settled();
        return screen.data();
    }

    UsersAdminController &controller() const { return screen->controller(); }

    // Runs the event loop until loading ends; false after 15 seconds, which is also the answer
    // when there is no screen.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return screen && !screen->controller().isLoading(); }, 15000);
    }

    template <typename T>
    T *find(const QString &key) const
    {
        return screen->findChild<T *>(key);
    }

    // The e-mails of the list, in its order.
    QStringList emails() const
    {
        QStringList out;
        for (const QJsonValue &user : controller().users())
            out.append(user.toObject().value(QStringLiteral("email")).toString());
        return out;
    }

    QJsonObject user(const QString &email) const
    {
        for (const QJsonValue &user : controller().users()) {
            if (user.toObject().value(QStringLiteral("email")).toString() == email)
                return user.toObject();
        }
        return {};
    }

    // Picks the dropdown's entry for a value as a user would.
    void choose(const QString &key, const QString &value) const
    {
        auto *combo = find<QComboBox>(key);
        const int index = combo->findData(value);
        combo->setCurrentIndex(index);
        // Qt sends activated only for a user's choice, not for setCurrentIndex(), so handlers on
        // that signal need it emitted by hand.
        Q_EMIT combo->activated(index);
    }

    // The confirmation dialog of that key once it shows.
    QDialog *dialog(const QString &key) const
    {
        QDialog *found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            // Searched anew on each poll, since the dialog may be created during the wait; one
            // that stays hidden ends as null.
            found = app->root->window()->findChild<QDialog *>(key);
            return found && found->isVisible();
        }, 10000);
        return shown ? found : nullptr;
    }
};

} // namespace vantorel::test
