#pragma once

#include <memory>

#include <QCoreApplication>
#include <QCoroSignal>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include "await.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

namespace vantorel::test {

// One request of a fake backend, answered when the test says so.
class PendingAnswer final : public QObject
{
    Q_OBJECT
public:
    QStringList arguments;
    QJsonObject answer;
    bool fails = false;
    bool answered = false;
    void reply(QJsonObject value)
    {
        answer = std::move(value);
        answered = true;
        Q_EMIT ready();
        settle();
    }
    void fail()
    {
        fails = true;
        answered = true;
        Q_EMIT ready();
        settle();
    }
    // The awaiting coroutines resume through the event loop.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
Q_SIGNALS:
    void ready();
};

// Requests that wait for the test's answer, in the order they were sent.
class FakeChannel final
{
public:
    QList<std::shared_ptr<PendingAnswer>> requests;

    QCoro::Task<QJsonObject> wait(QStringList arguments)
    {
        auto pending = std::make_shared<PendingAnswer>();
        pending->arguments = std::move(arguments);
        requests.append(pending);
        co_await qCoro(pending.get(), &PendingAnswer::ready);
        if (pending->fails)
            throw ApiError(QStringLiteral("request_timeout"));
        co_return pending->answer;
    }
    PendingAnswer &last() { return *requests.last(); }
};

// A signed-in session over a fresh preferences file.
struct SessionFixture
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;

    explicit SessionFixture(bool admin = true)
    {
        runTask(session.signInSession({.token = QStringLiteral("token"), .email = QStringLiteral("a@b.c"),
                                       .isAdmin = admin, .timezone = QStringLiteral("Asia/Kuala_Lumpur")}));
    }
};

} // namespace vantorel::test
