/*
 * Stands in for the forecast backend and the session so that a test decides when and how a request
 * ends. Each fetch becomes a PendingForecast that suspends its coroutine until reply or fail is
 * called. ForecastStateFixture wires this to real session and activity objects and holds back the
 * after-frame steps until runAfterFrame.
 */
#pragma once

#include <memory>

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
#include "panels/forecast/market_forecast_state.h"

namespace vantorel::test {

// One request of the fake API, answered when the test says so.
class PendingForecast final : public QObject
{
    Q_OBJECT
public:
    ForecastFetch fetch;
    QJsonObject answer;
    bool fails = false;
    bool answered = false;
    void reply(QJsonObject value)
    {
        // The answer and flags are set before the signal, because the coroutine reads them as soon
        // as it resumes.
        answer = std::move(value);
        answered = true;
        Q_EMIT ready();
    }
    void fail()
    {
        fails = true;
        answered = true;
        Q_EMIT ready();
    }
Q_SIGNALS:
    void ready();
};

// The backend as the state sees it: every request waits until the test answers it.
class FakeForecastApi final
{
public:
    QList<std::shared_ptr<PendingForecast>> requests;

    // The function keeps a pointer to this object, so the fake must outlive whoever fetches
    // through it.
    std::function<QCoro::Task<QJsonObject>(ForecastFetch)> fetcher()
    {
        return [this](ForecastFetch fetch) -> QCoro::Task<QJsonObject> {
            auto pending = std::make_shared<PendingForecast>();
            pending->fetch = std::move(fetch);
            // Listed before the wait begins, so that the test can find the request and answer it.
            requests.append(pending);
            co_await qCoro(pending.get(), &PendingForecast::ready);
            if (pending->fails)
                throw GeneralFailure(QStringLiteral("fake failure"));
            co_return pending->answer;
        };
    }
    // Needs at least one request.
    PendingForecast &last() { return *requests.last(); }
};

// A session, an activity tracker, the fake API and the steps queued for after the frame.
struct ForecastStateFixture
{
    // Declared first because the preferences path is taken from it.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    FakeForecastApi api;
    bool visible = true;
    QList<std::function<void()>> afterFrame;

    MarketForecastState::Inputs inputs()
    {
        return {.session = &session,
                .activity = &activity,
                .fetch = api.fetcher(),
                .visible = [this] { return visible; },
                .afterFrame = [this](std::function<void()> step) { afterFrame.append(std::move(step)); }};
    }
    void signIn(const QString &token, bool admin, bool subadmin = false)
    {
        runTask(session.signInSession({.token = token, .email = QStringLiteral("user@vantorel.local"),
                                       .isAdmin = admin, .isSubadmin = subadmin}));
    }
    void runAfterFrame()
    {
        // Emptying the list first leaves steps queued by a running step for the next call.
        const QList<std::function<void()>> steps = std::exchange(afterFrame, {});
        for (const auto &step : steps)
            step();
    }
};

} // namespace vantorel::test
