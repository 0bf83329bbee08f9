/*
 * Provides the surroundings for testing the price / OI controller and chart without a backend. A
 * controller built from inputs() sends its queries to the fake channel, which records them in
 * order and leaves each one suspended. The test then picks a request by its index and answers or
 * fails it, usually with rows made by priceOiAnswer. What the controller reports back, refreshing
 * changes and picked coins, collects in lists the test can compare. The controller works through
 * pointers into the stores, so it must be destroyed before them.
 */
#pragma once

#include <memory>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include "await.h"
#include "chart/drawings/pending_write.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/evidence/price_oi/price_oi_controller.h"

namespace vantorel::test {

// The backend as the panel sees it: every request waits until the test answers it.
class FakePriceOiChannel final
{
public:
    // One request, shared by the channel's list and the coroutine waiting on it. The answer or the
    // fail flag must be set before done is finished, since the coroutine reads them when it
    // resumes.
    struct Call
    {
        PriceOiQuery query;
        std::shared_ptr<PendingWrite> done = std::make_shared<PendingWrite>();
        QJsonObject answer;
        bool fail = false;
    };

    // The returned function captures this channel, so the channel must outlive whoever calls it.
    // The lambda is no coroutine itself: wait() holds its own share of the call, and nothing
    // captured is needed once it is suspended.
    PriceOiController::Fetch fetch()
    {
        return [this](PriceOiQuery query) {
            auto call = std::make_shared<Call>();
            call->query = std::move(query);
            m_calls.append(call);
            return wait(call);
        };
    }
    // Counts answered requests too, so it never goes down and the index of a request stays valid.
    qsizetype count() const { return m_calls.size(); }
    const PriceOiQuery &query(qsizetype i) const { return m_calls[i]->query; }
    const PriceOiQuery &last() const { return m_calls.last()->query; }
    bool pending(qsizetype i) const { return !m_calls[i]->done->isFinished(); }
    // Returns after the event loop has run, so a test can check the outcome on the next line. The
    // index must be below count().
    void answer(qsizetype i, QJsonObject answer)
    {
        m_calls[i]->answer = std::move(answer);
        m_calls[i]->done->finish();
        settle();
    }
    // Ends the request with an exception instead of an answer, as a broken connection would.
    void fail(qsizetype i)
    {
        m_calls[i]->fail = true;
        m_calls[i]->done->finish();
        settle();
    }
    // The awaiting coroutines resume from the event loop.
    static void settle()
    {
        // One pass may only resume a coroutine that in turn queues further work, so several passes
        // are made.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

private:
    // Takes the shared pointer by value, because a coroutine keeps its parameters across the
    // suspension only as copies.
    static QCoro::Task<QJsonObject> wait(std::shared_ptr<Call> call)
    {
        co_await waitForWrite(call->done);
        if (call->fail)
            throw GeneralFailure(QStringLiteral("Connection refused"));
        co_return call->answer;
    }

    QList<std::shared_ptr<Call>> m_calls;
};

// An answer serving the query: `rows` candles of its timeframe ending one before endMs.
inline QJsonObject priceOiAnswer(const PriceOiQuery &query, int rows, qint64 endMs = 1'780'000'200'000,
                                 QJsonObject extra = {})
{
    // Any timeframe but 1h gets 5 minute steps, also 15m, 4h and an empty one.
    const qint64 step = (query.timeframe == QStringLiteral("1h") ? 60 : 5) * 60000;
    // An older page ends one step before the given time. It joins the rows already shown without a
    // gap or an overlap.
    const qint64 end = query.beforeTimeMs.value_or(endMs);
    QJsonArray data;
    for (int i = 0; i < rows; ++i) {
        // With 72 rows of 5m the first is 72 * 300,000 = 21,600,000 ms before the end and the last
        // 300,000 ms before it.
        const qint64 ms = end - qint64(rows - i) * step;
        data.append(QJsonObject{
            {QStringLiteral("timestamp_ms"), double(ms)},
            {QStringLiteral("timestamp"), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate)},
            {QStringLiteral("price_change_pct"), 0.1 * (i % 5) - 0.2},
            {QStringLiteral("oi_change_pct"), 0.05 * (i % 7) - 0.1},
            {QStringLiteral("market_action"), QStringLiteral("NEW_LONGS")}});
    }
    // An empty symbol or timeframe in the query is answered with BTCUSDT or 5m, as a choice made
    // by the backend.
    QJsonObject answer{{QStringLiteral("data"), data},
                       {QStringLiteral("symbol"), query.symbol.isEmpty() ? QStringLiteral("BTCUSDT") : query.symbol},
                       {QStringLiteral("timeframe"), query.timeframe.isEmpty() ? QStringLiteral("5m") : query.timeframe},
                       {QStringLiteral("has_more_history"), true},
                       {QStringLiteral("collection_health"), QJsonObject{{QStringLiteral("status"), QStringLiteral("CURRENT")}}},
                       {QStringLiteral("available_symbols"), QJsonArray{QStringLiteral("BTCUSDT"), QStringLiteral("ETHUSDT")}},
                       {QStringLiteral("available_timeframes"),
                        QJsonArray{QStringLiteral("5m"), QStringLiteral("15m"), QStringLiteral("1h"), QStringLiteral("4h")}}};
    // A key in extra replaces the default value as a whole; nested objects are not merged.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// What the panel needs around it: preferences, a session, an activity tracker and the fake
// backend; "after the frame" at once.
struct PriceOiStores
{
    // The order of the members matters: the preferences file lies in dir, and the session uses
    // secure and preferences. Destruction runs in reverse, so the directory goes after its users.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    FakePriceOiChannel channel;
    QList<bool> refreshing;
    QStringList picked;

    explicit PriceOiStores(bool signedIn = true)
    {
        // The email has capitals and a trailing space, while user() builds keys from the trimmed,
        // lower-case form. Tests that read such keys thus also check that normalizing.
        if (signedIn)
            runTask(session.signInSession({.token = QStringLiteral("token-1"), .email = QStringLiteral("User@Vantorel.local ")}));
    }
    // The per-user key of the signed-in user.
    static QString user(const QString &key) { return key + QStringLiteral("_user@vantorel.local"); }
    PriceOiController::Inputs inputs()
    {
        // afterFrame calls its step directly, so work put off until after a frame has already run
        // when the call that asked for it returns.
        return {.session = &session,
                .preferences = &preferences,
                .activity = &activity,
                .fetch = channel.fetch(),
                .afterFrame = [](std::function<void()> step) { step(); },
                .pickCoin = [this](const QString &coin) { picked.append(coin); }};
    }
    PanelHostInputs host(bool fullScreen = false)
    {
        PanelHostInputs host;
        host.fullScreen = fullScreen;
        host.onRefreshingChanged = [this](bool value) { refreshing.append(value); };
        return host;
    }
};

} // namespace vantorel::test
