/*
 * Supplies what a MarketConfirmationState needs, with the network, the random source and the frame
 * timing replaced by parts a test controls. Each fetch adds a PendingAnswer to a list and suspends
 * in waitForAnswer until the test calls answer or fail, which resumes it with a body or an
 * ApiError. The callbacks record what they receive in lists that tests can read.
 */
#pragma once

#include <memory>

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>

#include "await.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/evidence/confirmation/market_confirmation_state.h"

namespace vantorel::test {

// One request of the fake backend: it waits until the test answers or fails it.
class PendingAnswer final : public QObject
{
    Q_OBJECT
public:
    PendingAnswer(int minimum, QString zone)
        : minimum(minimum)
        , zone(std::move(zone))
    {
    }
    // The body is stored before the signal, because settled resumes the waiting coroutine, which
    // reads it. The same order holds in fail.
    void answer(QJsonObject value)
    {
        body = std::move(value);
        Q_EMIT settled();
    }
    // The code must not be empty: waitForAnswer tells failure from success by this text alone.
    void fail(QString code)
    {
        failure = std::move(code);
        Q_EMIT settled();
    }
    int minimum;
    QString zone;
    QJsonObject body;
    QString failure;

Q_SIGNALS:
    void settled();
};

// A QCoro task starts running when called, so the wait is in place once fetch returns. A settled
// signal sent before that would be missed.
inline QCoro::Task<QJsonObject> waitForAnswer(PendingAnswer *pending)
{
    co_await qCoro(pending, &PendingAnswer::settled);
    if (!pending->failure.isEmpty())
        throw ApiError(pending->failure);
    co_return pending->body;
}

// Symbols run C0USDT, C1USDT and so on, so no two rows share a symbol and timeframe.
inline QJsonObject answerWithRows(int rows)
{
    QJsonArray data;
    for (int i = 0; i < rows; ++i)
        data.append(QJsonObject{{QStringLiteral("symbol"), QStringLiteral("C%1USDT").arg(i)},
                                {QStringLiteral("timeframe"), QStringLiteral("1h")},
                                {QStringLiteral("direction"), QStringLiteral("BULLISH")},
                                {QStringLiteral("status"), QStringLiteral("WATCH")}});
    return {{QStringLiteral("data"), data}};
}

// What a Market Confirmation state needs around it: a fresh preferences file, a signed-in
// session, an activity tracker, the shared selection and a fake backend with a fixed draw.
struct ConfirmationStores
{
    // Order matters: preferences takes its path from dir, and session is built from secure and
    // preferences.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    SharedSymbolSelection selection;
    // Settled requests stay in the list, so its size is the number of fetches so far. The
    // unique_ptr keeps each address valid for its coroutine while the vector grows.
    std::vector<std::unique_ptr<PendingAnswer>> requests;
    QList<bool> refreshingReports;
    QStringList picked;
    double draw = 0.5;
    int draws = 0;

    ConfirmationStores()
    {
        runTask(session.signInSession({.token = QStringLiteral("t"), .email = QStringLiteral(" User@Vantorel.local "),
                                       .timezone = QStringLiteral("Asia/Kuala_Lumpur")}));
    }
    MarketConfirmationState::Inputs inputs()
    {
        // The lambdas hold this, so the stores must outlive the state. afterFrame runs its step at
        // once, which spares tests from waiting for a painted frame.
        return {.session = &session,
                .preferences = &preferences,
                .activity = &activity,
                .fetch = [this](QString, int minimum, QString zone) {
                    requests.push_back(std::make_unique<PendingAnswer>(minimum, zone));
                    return waitForAnswer(requests.back().get());
                },
                .random = [this] {
                    ++draws;
                    return draw;
                },
                .afterFrame = [](std::function<void()> step) { step(); },
                .pickCoin = [this](const QString &symbol) { picked.append(symbol); }};
    }
    PanelHostInputs host(std::optional<MarketConfirmationFilter> filter = MarketConfirmationFilter{})
    {
        PanelHostInputs host;
        host.confirmationFilter = filter;
        host.symbolSelection = &selection;
        host.onRefreshingChanged = [this](bool on) { refreshingReports.append(on); };
        return host;
    }
    // Needs at least one request; back() on an empty vector is undefined.
    PendingAnswer &last() { return *requests.back(); }
    // Calls the idle timer's handler directly, so no test has to wait for the real timeout.
    void goIdle()
    {
        activity.setActive(false);
        activity.onIdleTimer();
    }
};

} // namespace vantorel::test
