/*
 * Loads the brief's answers from the backend and keeps them in one state object, which views read
 * again on each changed(). loadMarketBrief() turns away overlapping calls and hands over to
 * runLoad(), which reads the stored preferences once, starts its requests together, and then
 * either replaces the answers or records an error. The timeframe and window setters change the
 * state first and then ask for a silent load. If a load is already running, it notices the new
 * choice at its end and starts another.
 */
#include "alerts/brief/market_brief_controller.h"

#include <exception>

#include <QPointer>

#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/date_parsing.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kTimeframeKey = u"dashboard_market_brief_timeframe"_s;
const QString kLastVisitKey = u"dashboard_market_brief_last_visit"_s;
const QString kBenchmark = u"BTC/USDT"_s;

// An answer or the failure that took its place; the loads are started together, so none of them
// may throw past the others.
struct Answer
{
    std::optional<QJsonObject> value;
    std::exception_ptr failure;
};

// Taking start by value keeps the callable and its captures in the coroutine frame until the
// request ends; a reference would dangle as soon as the caller's temporary was gone.
QCoro::Task<Answer> caught(std::function<QCoro::Task<QJsonObject>()> start)
{
    try {
        // An operation the dashboard left unset becomes a failed Answer like any other, so a
        // missing candles operation costs only the price.
        if (!start)
            throw GeneralFailure(u"No request"_s);
        QCoro::Task<QJsonObject> request = start();
        QJsonObject value = co_await request;
        Answer answer;
        answer.value = std::move(value);
        co_return answer;
    } catch (...) {
        Answer failed;
        failed.failure = std::current_exception();
        co_return failed;
    }
}

// An exception_ptr can be looked into only by rethrowing it. It must not be null, so callers test
// the failure first.
QString failureTextOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return failureText(error);
    } catch (...) {
        return u"Unknown failure"_s;
    }
}

bool isBriefTimeframe(const QString &value)
{
    return value == u"15m" || value == u"1h" || value == u"4h";
}
} // namespace

// The Z is true only because of toUTC(), which also lets callers pass a local time.
QString briefVisitStamp(const QDateTime &utc)
{
    // QDateTime keeps milliseconds, so the microsecond part is always zero and never written.
    return utc.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u'Z';
}

MarketBriefController::MarketBriefController(SessionStore &session, PreferencesStore &preferences,
                                             MarketBriefRequests requests, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_preferences(preferences)
    , m_requests(std::move(requests))
{
}

// An empty token counts as none, so callers have only the optional to test.
std::optional<QString> MarketBriefController::token() const
{
    const std::optional<QString> &value = m_session.token();
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

QString MarketBriefController::email() const
{
    return m_session.email().value_or(QString());
}

QCoro::Task<> MarketBriefController::loadMarketBrief(bool silent)
{
    // The two flags act as the lock: runLoad() raises one of them before it first suspends, so the
    // next call already sees it.
    if (m_disposed || m_state.loading || m_state.refreshing || !token())
        co_return;
    ++m_loadsStarted;
    QCoro::Task<> load = runLoad(silent);
    co_await load;
}

// Runs once per controller. The visit read here therefore stays the previous one, even though
// every successful load stores a newer stamp.
void MarketBriefController::readPreferences()
{
    m_state.prefsRead = true;
    const QString mail = email();
    const std::optional<QString> stored = m_preferences.getString(scopedPreferenceKey(kTimeframeKey, mail));
    if (stored && isBriefTimeframe(*stored))
        m_state.timeframe = *stored;
    const QString visit = m_preferences.getString(scopedPreferenceKey(kLastVisitKey, mail)).value_or(QString());
    const std::optional<QDateTime> parsed = tryParseDateTime(visit);
    // A stamp that does not parse leaves lastVisit empty; runLoad() then makes no since request
    // and sinceItems stays empty.
    m_state.lastVisit = parsed ? std::optional(parsed->toUTC()) : std::nullopt;
}

QCoro::Task<> MarketBriefController::runLoad(bool silent)
{
    // The controller can be deleted while the coroutine is suspended. The QPointer turns null then
    // and has to be tested before a member is touched again.
    QPointer self(this);
    // A silent load with nothing on screen yet still counts as loading; only one that has earlier
    // answers to keep showing is a refresh.
    const bool hasData = m_state.marketPulse || m_state.coinStatus;
    (silent && hasData ? m_state.refreshing : m_state.loading) = true;
    m_state.error.reset();
    redraw();

    // Token and time zone are copied once, so every request of this load carries the same pair
    // even if the session changes meanwhile.
    const QString bearer = *token();
    const QString tz = m_session.timezone();
    if (!m_state.prefsRead)
        readPreferences();
    // Remembered for the comparison at the end. This must come after readPreferences(), or a
    // stored "4h" would make the first load ask for "1h" and then run again.
    const QString requested = m_state.timeframe;
    const int window = m_state.alertWindowMinutes;
    try {
        std::optional<int> sinceMinutes;
        if (m_state.lastVisit) {
            const qint64 ms = m_state.lastVisit->msecsTo(Clock::now().toUTC());
            sinceMinutes = announcementsSinceMinutes(std::chrono::milliseconds(ms));
        }
        const MarketBriefRequests &r = m_requests;
        std::optional<QCoro::Task<Answer>> since;
        // When both windows are equal the second request would only repeat the feed. A visit 29.5
        // minutes ago rounds up to 30, the default window, so the feed's answer is used for both.
        if (sinceMinutes && *sinceMinutes != window) {
            since.emplace(caught([&r, bearer, tz, minutes = *sinceMinutes] {
                return r.announcements(bearer, tz, minutes);
            }));
        }
        // A QCoro task starts when it is created, so the requests are all under way before the
        // first co_await, and the order of waiting does not add their times up.
        QCoro::Task<Answer> price = caught([&r, bearer, tz] { return r.candles(bearer, kBenchmark, u"1h"_s, kBenchmarkBars, tz); });
        QCoro::Task<Answer> pulse = caught([&r, bearer, tz] { return r.marketPulse(bearer, tz); });
        QCoro::Task<Answer> status = caught([&r, bearer, requested, tz] { return r.coinStatus(bearer, requested, tz); });
        QCoro::Task<Answer> feed = caught([&r, bearer, tz, window] { return r.announcements(bearer, tz, window); });

        // Plain statements around each co_await: GCC 12 mishandles it inside ?: and braces.
        const Answer pulseAnswer = co_await pulse;
        const Answer statusAnswer = co_await status;
        const Answer feedAnswer = co_await feed;
        const Answer priceAnswer = co_await price;
        std::optional<Answer> sinceAnswer;
        if (since) {
            Answer answer = co_await *since;
            sinceAnswer = std::move(answer);
        }
        if (!self || m_disposed)
            co_return;
        // Pulse, status and feed are required: the first failure in this order becomes the error.
        // It is thrown before the state is touched, so the earlier answers stay on screen.
        for (const Answer *required : {&pulseAnswer, &statusAnswer, &feedAnswer}) {
            if (required->failure)
                std::rethrow_exception(required->failure);
        }
        const QList<QJsonObject> announcements = announcementItems(feedAnswer.value);
        std::optional<MarketBriefPrice> benchmark;
        // A failed price is only logged, but the empty benchmark still replaces the earlier price
        // below.
        if (priceAnswer.failure)
            debugLog(u"Unable to load the Market Brief price: "_s + failureTextOf(priceAnswer.failure));
        else
            benchmark = parseMarketBriefPrice(priceAnswer.value, kBenchmark);
        QList<QJsonObject> sinceItems;
        if (sinceAnswer) {
            if (sinceAnswer->failure)
                debugLog(u"Unable to load alerts since the last visit: "_s + failureTextOf(sinceAnswer->failure));
            else
                sinceItems = announcementItems(sinceAnswer->value);
        } else if (sinceMinutes) {
            sinceItems = announcements;
        }

        // Nothing suspends between these assignments and redraw(), so a view cannot see answers of
        // two different loads mixed.
        m_state.marketPulse = pulseAnswer.value;
        m_state.coinStatus = statusAnswer.value;
        m_state.announcements = announcements;
        m_state.price = benchmark;
        m_state.sinceItems = sinceItems;
        ++m_state.coinStatusGeneration;
        redraw();
        // Only a load that succeeded counts as a visit. m_state.lastVisit is not moved, so the
        // since list keeps its starting point for as long as this controller lives.
        if (!m_preferences.setString(scopedPreferenceKey(kLastVisitKey, email()), briefVisitStamp(Clock::now())))
            debugLog(u"Unable to store the Market Brief visit"_s);
    } catch (const std::exception &error) {
        debugLog(u"Unable to load Market Brief: "_s + failureText(error));
        if (self && !m_disposed) {
            m_state.error = failureText(error);
            redraw();
        }
    }
    if (!self || m_disposed)
        co_return;
    // Both flags must be down before the follow-up load, which would otherwise be turned away by
    // the check in loadMarketBrief().
    m_state.loading = false;
    m_state.refreshing = false;
    redraw();
    // A choice made while this load ran is loaded now, the timeframe and the window alike.
    if (m_state.timeframe != requested || m_state.alertWindowMinutes != window)
        loadMarketBrief(true);
}

// The choice is kept and stored even when a running load makes loadMarketBrief() return at once.
// The awaited task then ends before the new answers are there.
QCoro::Task<> MarketBriefController::setBriefTimeframe(QString timeframe)
{
    if (m_disposed || timeframe == m_state.timeframe)
        co_return;
    m_state.timeframe = timeframe;
    redraw();
    if (!m_preferences.setString(scopedPreferenceKey(kTimeframeKey, email()), timeframe))
        debugLog(u"Unable to store the Market Brief timeframe"_s);
    QCoro::Task<> load = loadMarketBrief(true);
    co_await load;
}

// Unlike the timeframe, the window is not stored, so a new controller starts from the default of
// 30 again.
void MarketBriefController::setBriefAlertWindow(int minutes)
{
    if (m_disposed || minutes == m_state.alertWindowMinutes)
        return;
    m_state.alertWindowMinutes = minutes;
    redraw();
    loadMarketBrief(true);
}

// Leaves the state and its flags alone, so it can run beside a load. Failures are not caught here
// and reach whoever awaits the task.
QCoro::Task<QJsonObject> MarketBriefController::loadMarketBriefCandles(QString symbol, QString timeframe)
{
    const std::optional<QString> bearer = token();
    if (!bearer || !m_requests.candles)
        co_return QJsonObject();
    QCoro::Task<QJsonObject> request =
        m_requests.candles(*bearer, symbol, timeframe, kCoinCandles, m_session.timezone());
    co_return co_await request;
}

} // namespace vantorel
