/*
 * Gives tests of the MACD insights controller a backend they answer by hand and the stores the
 * controller runs on. A fetch records its query and suspends; the test then inspects it by index,
 * in the order of sending, and calls answer() or fail(), which lets the suspended coroutine go on
 * to return or throw. servedAnswer() builds a reply that matches a recorded query. The inputs hold
 * pointers into the fixture, so it must outlive the controller and stay where it is.
 */
#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include "await.h"
#include "chart/drawings/pending_write.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/macd/insights/macd_signal_insights_controller.h"

namespace vantorel::test {

// The backend as the controller sees it: every request waits until the test answers it.
class FakeSignalHistoryChannel final
{
public:
    struct Call
    {
        SignalHistoryQuery query;
        std::shared_ptr<PendingWrite> done = std::make_shared<PendingWrite>();
        QJsonObject answer;
        bool fail = false;
    };

    MacdSignalInsightsController::Fetch fetch()
    {
        // Captures the channel itself, so the returned function must not be called after the
        // channel is gone.
        return [this](SignalHistoryQuery query) {
            auto call = std::make_shared<Call>();
            call->query = std::move(query);
            m_calls.append(call);
            // The coroutine shares ownership of the call with the list, so the call stays valid
            // while it is suspended.
            return wait(call);
        };
    }
    qsizetype count() const { return m_calls.size(); }
    const SignalHistoryQuery &query(qsizetype i) const { return m_calls[i]->query; }
    bool pending(qsizetype i) const { return !m_calls[i]->done->isFinished(); }
    void answer(qsizetype i, QJsonObject answer)
    {
        // The answer is stored before finish(), because the waiting coroutine reads it once it
        // resumes. fail() sets its flag first for the same reason.
        m_calls[i]->answer = std::move(answer);
        m_calls[i]->done->finish();
    }
    void fail(qsizetype i)
    {
        m_calls[i]->fail = true;
        m_calls[i]->done->finish();
    }

private:
    static QCoro::Task<QJsonObject> wait(std::shared_ptr<Call> call)
    {
        co_await waitForWrite(call->done);
        if (call->fail)
            throw GeneralFailure(QStringLiteral("Connection refused"));
        co_return call->answer;
    }

    QList<std::shared_ptr<Call>> m_calls;
};

// An answer that serves what was asked: `rows` samples one candle apart ending at endMs.
inline QJsonObject servedAnswer(const SignalHistoryQuery &query, int rows, qint64 endMs = 1'780'000'000'000,
                                QJsonObject extra = {})
{
    QJsonArray data;
    const qint64 step = 15 * 60000;
    for (int i = 0; i < rows; ++i) {
        // Oldest first: with rows = 3 the samples lie 30, 15 and 0 minutes before endMs. The cast
        // makes the product 64-bit; an int would overflow after a few thousand rows.
        const qint64 ms = endMs - qint64(rows - 1 - i) * step;
        data.append(QJsonObject{
            {QStringLiteral("timestamp"), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate)},
            {QStringLiteral("timestamp_ms"), double(ms)}});
    }
    QJsonObject answer{{QStringLiteral("data"), data},
                       {QStringLiteral("symbol"), query.symbol},
                       {QStringLiteral("timeframe"), query.timeframe},
                       {QStringLiteral("has_more_history"), true},
                       {QStringLiteral("last_updated"), QStringLiteral("2026-03-01 10:00:00")},
                       {QStringLiteral("available_timeframes"),
                        QJsonArray{QStringLiteral("5m"), QStringLiteral("15m"), QStringLiteral("1h"),
                                   QStringLiteral("4h")}}};
    // Runs last, so a key in extra replaces the default of the same name; a test can turn
    // has_more_history off this way.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// What the controller needs around it: preferences, a session, an activity tracker, the Market
// Pulse coin and the fake backend; charts 600 wide; "after the frame" at once.
struct MacdInsightsStores
{
    // The order of these members matters: preferences needs the directory's path, and session
    // needs secure and preferences already built.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    SharedSymbolSelection selection;
    FakeSignalHistoryChannel channel;
    QList<bool> refreshing;

    MacdInsightsStores()
    {
        runTask(session.signInSession({.token = QStringLiteral("token-1"), .email = QStringLiteral("user@vantorel.local")}));
    }
    MacdSignalInsightsController::Inputs inputs()
    {
        return {.session = &session,
                .preferences = &preferences,
                .activity = &activity,
                .fetch = channel.fetch(),
                .chartWidth = [](MacdInsightsChart) { return 600.0; },
                .afterFrame = [](std::function<void()> step) { step(); }};
    }
    PanelHostInputs host(bool fullScreen = false)
    {
        // The callback appends to this fixture's refreshing list, so a test can check the whole
        // sequence of changes and not just the latest state.
        PanelHostInputs host;
        host.fullScreen = fullScreen;
        host.symbolSelection = &selection;
        host.onRefreshingChanged = [this](bool value) { refreshing.append(value); };
        return host;
    }
};

} // namespace vantorel::test
