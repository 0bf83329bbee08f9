// The chart's candle loads: the full load, the older pages at the left edge, the live refresh.
#include <QLoggingCategory>

#include "chart/candles/candle_limits.h"
#include "chart/candles/candle_payload.h"
#include "chart/candles/candle_row.h"
#include "chart/candles/candle_timestamp.h"
#include "chart/candles/chart_timeframes.h"
#include "chart/candles/live_rows_merge.h"
#include "chart/candles/older_page_merge.h"
#include "chart/base/chart_window.h"
#include "chart/chart_candle_requests.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "chart/my_chart_screen_state.h"
#include "dashboard/page/dashboard_requests.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/values/off_thread.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {

Q_LOGGING_CATEGORY(lcCandles, "vantorel.chart.candles")

const QString kBinance = u"binance"_s;

// A live refresh's merge, made on its worker thread.
struct MergedLiveRows
{
    // The candles and payload below are filled only when this is Changed; for the other kinds they
    // stay null and must not be put on the chart.
    LiveMergeOutcome::Kind kind = LiveMergeOutcome::Kind::Unchanged;
    std::shared_ptr<const ChartCandles> candles;
    CandlePayload payload;
};

// Not a coroutine itself: GCC 12 mishandles a lambda that a coroutine moves its locals into.
QCoro::Task<std::shared_ptr<const MergedLiveRows>> mergeOffThread(std::shared_ptr<const ChartCandles> held,
                                                                  QList<ExchangeKline> klines, qint64 step,
                                                                  CandlePayload payload, QDateTime now,
                                                                  LiveRowsWork::Run run)
{
    // The work owns or shares its inputs, so it stays valid if the screen goes away meanwhile. The
    // held candles are const and can still be drawn from while the worker merges.
    return runOffThread<std::shared_ptr<const MergedLiveRows>>(
        [held = std::move(held), klines = std::move(klines), step, payload = std::move(payload), now = std::move(now),
         run = std::move(run)] {
            auto out = std::make_shared<MergedLiveRows>();
            LiveCandlesOutcome outcome = mergeLiveKlines(*held, klines, step);
            out->kind = outcome.kind;
            if (outcome.kind == LiveMergeOutcome::Kind::Changed) {
                out->candles = std::make_shared<const ChartCandles>(std::move(outcome.candles));
                // The new stamp goes into a new object, so the payload's pointer changes along
                // with the rows. The other loads compare that pointer to notice that the rows they
                // started from were replaced.
                out->payload =
                    std::make_shared<const QJsonObject>(withLiveStamp(*payload, out->candles->newestStamp(), now));
                // Runs on the same worker thread, after the merged rows and payload are complete
                // and before the chart's thread gets them.
                if (run)
                    run(out->payload, out->candles);
            }
            return std::shared_ptr<const MergedLiveRows>(std::move(out));
        });
}

} // namespace

// Answers nullopt when the exchange reports its rate limit; other exceptions pass through to the
// caller. The texts are taken by value because the coroutine outlives the call that started it.
QCoro::Task<std::optional<QList<ExchangeKline>>> MyChartScreenState::exchangeKlines(QString symbol, QString timeframe,
                                                                                    int limit,
                                                                                    std::optional<qint64> endTime,
                                                                                    bool coolDownOnLimit)
{
    QPointer self(this);
    try {
        auto request = exchangeClient().fetchFuturesKlines(std::move(symbol), std::move(timeframe), limit, endTime);
        auto klines = co_await request;
        co_return klines;
    } catch (const ExchangeRateLimitError &limitError) {
        // The screen may have been destroyed while the request was out, so the member is touched
        // only after self is checked.
        if (self && coolDownOnLimit)
            m_cooldown.recordRateLimit(limitError.retryAfter());
    }
    co_return std::nullopt;
}

QCoro::Task<> MyChartScreenState::loadChartCandles()
{
    QPointer self(this);
    if (!m_attached)
        co_return;
    // A later load (another symbol or timeframe) supersedes this one: its answer is dropped and
    // the loading flag is the later load's to clear.
    const quint64 generation = ++m_loadGeneration;
    // The check of self must come first: after the screen is gone, the members behind the other
    // two tests no longer exist. It is asked after each wait, since anything may have changed by
    // then.
    const auto superseded = [&] { return !self || !m_attached || generation != m_loadGeneration; };
    const CandleChoice asked{m_chartSymbol, m_chartTimeframe};
    m_loadRetry->cancel();
    setCandlesLoading(true);
    // Read before the waits, so that the new candles are shown with the count that was on screen
    // when the load began.
    const std::optional<double> keep = visibleCandleCount();
    const QTimeZone zone = candleTimeZone(sessionTimeZone());
    try {
        if (m_inputs.publicLive) {
            const QString symbol = publicLiveSymbol(m_chartSymbol.value_or(QString()));
            const QString timeframe = publicLiveTimeframe(m_chartTimeframe.value_or(QString()));
            auto request = exchangeKlines(symbol, timeframe, kExchangePageLimit, std::nullopt, true);
            const auto klines = co_await request;
            if (superseded())
                co_return;
            // Klines may be nullopt here, after a rate limit; the payload is built and applied all
            // the same.
            applyChartPayload(exchangeCandlePayload(symbol, timeframe, klines, zone), keep);
            onFullLoadAnswered(std::nullopt);
        } else if (const QString token = sessionToken(); !token.isEmpty()) {
            const QString timeframe = m_chartTimeframe.value_or(QString());
            // The list comes from an earlier answer. While it is still empty, as before the first
            // answer, this is false and the full number of rows is asked for with the timeframe.
            const bool exchangeOnly = !m_availableTimeframes.isEmpty()
                                      && timeframeNeedsExchange(timeframe, m_availableTimeframes, false);
            PriceCandlesOptions options{.limit = exchangeOnly ? kBackendExchangeOnlyLimit : kBackendFullLoadLimit,
                                        .timeframe = exchangeOnly ? std::nullopt : std::optional(timeframe)};
            auto first = fetchPriceCandleAnswer(m_inputs.api, token, m_chartSymbol, sessionTimeZone(), options);
            std::shared_ptr<DecodedCandleAnswer> answer = co_await first;
            if (superseded())
                co_return;
            // The fresh list replaces the one exchangeOnly was judged by, so the next test may
            // come out differently from it.
            m_availableTimeframes = readTextList(answer->fields.value(u"available_timeframes"_s));
            if (timeframeNeedsExchange(timeframe, m_availableTimeframes, false)) {
                const QString answerSymbol = answer->fields.value(u"symbol"_s).isString()
                                                 ? answer->fields.value(u"symbol"_s).toString()
                                                 : m_chartSymbol.value_or(QString());
                auto request = exchangeKlines(answerSymbol, timeframe, kExchangePageLimit, std::nullopt, true);
                std::optional<QList<ExchangeKline>> klines;
                try {
                    klines = co_await request;
                } catch (const std::exception &error) {
                    // A broken exchange answer counts as none: the backend's candles stand in.
                    qCWarning(lcCandles).noquote()
                        << u"Error loading exchange candles: "_s + QString::fromUtf8(error.what());
                }
                if (superseded())
                    co_return;
                if (klines && !klines->isEmpty()) {
                    applyChartPayload(withOfferedTimeframes(withExchangeRows(answer->fields, timeframe, *klines, zone)),
                                      keep);
                    // The chart already shows the exchange's rows; the empty answer keeps the
                    // block below from putting the backend's candles over them.
                    answer.reset();
                } else if (exchangeOnly) {
                    // The 20 rows only carried the lists: ask again for the backend's own candles.
                    auto again = fetchPriceCandleAnswer(m_inputs.api, token, answerSymbol, sessionTimeZone(),
                                                        PriceCandlesOptions{.limit = kBackendFullLoadLimit});
                    // This request names no timeframe, so the backend chooses which candles to
                    // send; the fallback below records the one it reports.
                    answer = co_await again;
                    if (superseded())
                        co_return;
                }
            }
            std::optional<CandleFallback> fallback;
            if (answer) {
                // The fields are copied out before the answer is moved into the candles, and the
                // fallback is read from them before they are moved in turn.
                QJsonObject fields = withOfferedTimeframes(answer->fields);
                if (timeframeNeedsExchange(timeframe, m_availableTimeframes, false))
                    fallback = CandleFallback{timeframe, fields.value(u"timeframe"_s).toString()};
                applyChartAnswer(std::move(fields), ChartCandles::fromAnswer(std::move(*answer)), keep);
            }
            // Reached with either source. The fallback is set only when the backend's candles
            // stand in for a timeframe that needs the exchange.
            onFullLoadAnswered(std::move(fallback));
        }
    } catch (const std::exception &error) {
        // A superseded load drops its failure as it drops its answer, so an old symbol's error
        // does not disturb the newer load.
        if (superseded())
            co_return;
        qCWarning(lcCandles).noquote() << u"Error loading price candles: "_s + QString::fromUtf8(error.what());
        onFullLoadFailed(std::current_exception(), asked);
    }
    // With neither public data nor a session token nothing was requested, and the load just ends
    // here by clearing its flag.
    if (!superseded())
        setCandlesLoading(false);
}

void MyChartScreenState::loadOlderAfterPayload(const CandlePayload &payload)
{
    // Payloads are compared by pointer, so a call that comes late, for a payload since replaced,
    // starts nothing.
    if (m_attached && m_candlePayload == payload && !m_olderHistoryLoading && m_hasMoreHistory) {
        // The task is not awaited. It has already started and runs on after the handle is dropped,
        // handling its own failures inside.
        auto page = loadOlderCandles(true);
        Q_UNUSED(page);
    }
}

void MyChartScreenState::loadOlderCandlesAtLeftEdge(const ViewTransform &transform)
{
    // Only a view resting at the left edge pulls a page: an offset of -0.5 passes, one of -40
    // returns.
    if (m_pinchActive || m_olderHistoryLoading || !m_hasMoreHistory || std::abs(transform.tx()) > 1)
        return;
    // At most one page a second, and a failing source is waited for.
    if (!m_olderPacing.mayStart())
        return;
    auto page = loadOlderCandles(false);
    Q_UNUSED(page);
}

// Fetches one page of candles older than the held ones and puts it in front of them. With
// refitView the initial view is fitted again afterwards; without it the current view is rescaled
// to rest on the oldest candles.
QCoro::Task<> MyChartScreenState::loadOlderCandles(bool refitView)
{
    QPointer self(this);
    const double zoom = m_viewTransform.value().zoom();
    std::optional<double> keepCount;
    // Only a view that is already zoomed in has a candle count worth keeping; at a zoom of 1, or a
    // rounding error above it, the count stays empty.
    if (refitView && m_initialViewApplied && zoom > 1.0001)
        keepCount = visibleCandleCount();
    const CandlePayload payload = m_candlePayload;
    if (!payload)
        co_return;
    // This snapshot and the payload are what the page is merged into. Both are shared pointers, so
    // they survive a replacement of the members during the wait.
    const std::shared_ptr<const ChartCandles> held = m_candles;
    const std::optional<qint64> first = held->olderAnchor();
    if (held->isEmpty() || !first)
        co_return;
    const bool fromExchange = payload->value(u"_source"_s).toString() == kBinance;
    const QString token = sessionToken();
    // The session token is needed for the backend only; exchange pages load without one.
    if (!fromExchange && token.isEmpty())
        co_return;
    // The exchange's wait holds for older pages too: asking during a ban lengthens it.
    if (fromExchange && m_cooldown.isCoolingDown())
        co_return;

    // The ticket identifies this load after the wait. The early returns above come before it, so
    // they neither use up a start nor leave the loading flag set.
    const quint64 ticket = m_olderPacing.markStarted();
    m_olderHistoryLoading = true;
    redraw();
    const QTimeZone zone = candleTimeZone(sessionTimeZone());
    try {
        // The page's candles and whether more lie behind them; none when it got no answer.
        std::optional<std::pair<ChartCandles, bool>> page;
        if (fromExchange) {
            const QString symbol = payload->value(u"symbol"_s).toString(m_chartSymbol.value_or(QString()));
            const QString timeframe = payload->value(u"timeframe"_s).toString(m_chartTimeframe.value_or(QString()));
            // The end time lies one millisecond before the oldest candle, so that candle is not
            // fetched twice: from 1700000000000 the page ends at 1699999999999. The backend's
            // request below passes the anchor itself, as a before time.
            auto request = exchangeKlines(symbol, timeframe, kExchangePageLimit, *first - 1, true);
            const auto klines = co_await request;
            if (!self)
                co_return;
            // When no page can be made from the answer, page stays unset and is treated further
            // down as a failure, not as the end of the history.
            if (const std::optional<QJsonObject> rows = exchangeOlderPage(klines, zone))
                page.emplace(ChartCandles::fromRows(rows->value(u"data"_s).toArray()),
                             rows->value(u"has_more_history"_s).toBool());
        } else {
            auto request = fetchPriceCandleAnswer(m_inputs.api, token, m_chartSymbol, sessionTimeZone(),
                                                  PriceCandlesOptions{.limit = kBackendOlderPageLimit,
                                                                      .beforeTimeMs = *first,
                                                                      .timeframe = m_chartTimeframe});
            const std::shared_ptr<DecodedCandleAnswer> answer = co_await request;
            if (!self)
                co_return;
            // Read before the next line moves the answer away.
            const bool more = answer->fields.value(u"has_more_history"_s).toBool();
            page.emplace(ChartCandles::fromAnswer(std::move(*answer)), more);
        }
        // A new chart took over meanwhile: its loading flag and pacing are its own.
        if (!m_attached || !m_olderPacing.isCurrent(ticket))
            co_return;
        // A live refresh may have swapped in newer rows during the wait. Merging into the held
        // ones would undo it, so the page is dropped; the ticket is still current, so the loading
        // flag is this load's to clear.
        if (m_candlePayload != payload) {
            m_olderHistoryLoading = false;
            redraw();
            co_return;
        }
        if (!page) {
            // No answer is not the end of the history: the next pull retries after a wait.
            m_olderPacing.markFailed();
        } else if (page->first.isEmpty()) {
            // Only an answered empty page ends it.
            m_olderPacing.markAnswered();
            m_hasMoreHistory = false;
        } else {
            m_olderPacing.markAnswered();
            const qsizetype olderCount = page->first.size();
            auto merged = std::make_shared<const ChartCandles>(held->withOlder(page->first));
            const double currentZoom = m_viewTransform.value().zoom();
            // The zoom is relative to the number of candles, so the longer list needs a new one to
            // keep the candles on screen at a similar width.
            const double newZoom = rescaleZoomForCandleCount(static_cast<int>(held->size()),
                                                             static_cast<int>(merged->size()), currentZoom, 1.2);
            const double ratio = olderZoomRatio(newZoom, currentZoom);
            const ChartZoomBook book = olderPageBook(merged->size(), olderCount, newZoom, ratio,
                                                     ChartZoomBook{m_maxZoom, m_defaultZoom, m_selectedCandle});
            // A new payload for the new candles: whatever was computed from the old ones is dropped.
            m_candlePayload = std::make_shared<const QJsonObject>(*payload);
            m_candles = std::move(merged);
            m_hasMoreHistory = page->second;
            m_maxZoom = book.maxZoom;
            m_defaultZoom = book.defaultZoom;
            m_selectedCandle = book.selectedCandle;
            redraw();
            // A refit waits for the next frame and uses whatever payload is current by then.
            // Otherwise the columns are scaled by the ratio of the zooms, 1.5 when going from 2 to
            // 3, which is why a current zoom of zero is left out.
            if (refitView) {
                afterNextFrame([this, keepCount] {
                    if (m_candlePayload)
                        fitInitialView(m_candlePayload, keepCount);
                });
            } else if (differsBeyondEpsilon(newZoom, currentZoom) && currentZoom > 0) {
                // Rest on the oldest candles, with as many candles on screen as before.
                setApplyingView(m_viewTransform.value().scaledColumns(newZoom / currentZoom).withTx(0));
            }
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        qCWarning(lcCandles).noquote() << u"Error loading older price candles: "_s + QString::fromUtf8(error.what());
        // If a newer chart has taken over, its pacing and loading flag must not be marked by this
        // older failure.
        if (!m_olderPacing.isCurrent(ticket))
            co_return;
        m_olderPacing.markFailed();
    }
    // Both an answered page and a failed one end here, so the next pull at the edge is not blocked
    // by the flag.
    m_olderHistoryLoading = false;
    redraw();
}

void MyChartScreenState::onLiveRefreshTick()
{
    // Not awaited: a tick that comes while a refresh is running returns at once on the in-flight
    // flag, so slow answers do not pile up requests.
    auto refresh = refreshLatestCandles();
    Q_UNUSED(refresh);
}

// Fetches the latest few candles and merges them into the held ones in two waits, first for the
// exchange and then for the worker thread. The state is checked again after each, since the chart
// may have changed in between.
QCoro::Task<> MyChartScreenState::refreshLatestCandles()
{
    QPointer self(this);
    // A full load will replace the rows anyway, so a refresh during one would be wasted.
    if (!m_attached || m_liveRefreshInFlight || m_candlesLoading)
        co_return;
    if (m_inputs.activity && m_inputs.activity->idle())
        co_return;
    if (m_inputs.panelVisible && !m_inputs.panelVisible())
        co_return;
    if (m_cooldown.isCoolingDown())
        co_return;
    const CandlePayload payload = m_candlePayload;
    if (!payload)
        co_return;
    const QJsonValue symbol = payload->value(u"symbol"_s);
    const QJsonValue timeframe = payload->value(u"timeframe"_s);
    const std::shared_ptr<const ChartCandles> held = m_candles;
    // The distance between candles is worked out from the held rows, which takes at least two of
    // them.
    if (!symbol.isString() || !timeframe.isString() || held->size() < 2)
        co_return;
    const std::optional<qint64> step = liveRefreshStep(*held);
    if (!step)
        co_return;

    m_liveRefreshInFlight = true;
    std::optional<QList<ExchangeKline>> klines;
    try {
        auto request = exchangeClient().fetchFuturesKlines(symbol.toString(), timeframe.toString(), kLiveRefreshLimit);
        klines = co_await request;
    } catch (const ExchangeRateLimitError &limitError) {
        if (!self)
            co_return;
        // Cleared before returning so that ticks can refresh again; until the wait recorded next
        // is over, the cooldown test above holds them back.
        m_liveRefreshInFlight = false;
        m_cooldown.recordRateLimit(limitError.retryAfter());
        co_return;
    }
    if (!self)
        co_return;
    m_liveRefreshInFlight = false;
    // Recorded before the answer is judged, so that a missing answer and the used request weight
    // count even when the rows are not used.
    m_cooldown.recordRefresh(klines.has_value(), exchangeClient().lastUsedWeight());
    // Another symbol, a full load or an older page brings a new payload pointer, and these klines
    // may then not belong to the rows on the chart.
    if (!klines || klines->isEmpty() || !m_attached || m_candlePayload != payload)
        co_return;
    // The merge copies every column and what follows it recomputes the overlays' tails: over
    // 100k rows longer than a frame, so both run on a worker thread.
    LiveRowsWork work = m_inputs.liveRowsWork ? m_inputs.liveRowsWork() : LiveRowsWork{};
    const QDateTime now = Clock::now().toUTC();
    std::shared_ptr<const MergedLiveRows> merged;
    // Set again for the merge. Nothing is awaited between the clearing above and this line, and a
    // tick during the merge must not start a second one from the same rows.
    m_liveRefreshInFlight = true;
    try {
        merged = co_await mergeOffThread(held, std::move(*klines), *step, payload, now, std::move(work.run));
    } catch (const std::exception &error) {
        // The failure is only logged: merged stays null, the chart keeps its rows, and the
        // follow-up step below still runs.
        qCWarning(lcCandles).noquote() << u"Error merging live candles: "_s + QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    m_liveRefreshInFlight = false;
    // An older page or a load may have replaced the rows meanwhile: these were merged into the
    // rows before it and would drop what it brought.
    const bool current = merged && m_attached && m_candlePayload == payload && m_candles == held;
    if (current && merged->kind == LiveMergeOutcome::Kind::Changed) {
        // Rows and payload are replaced together, with no wait between, so other code on this
        // thread does not see one without the other.
        m_candles = merged->candles;
        m_candlePayload = merged->payload;
    }
    // Runs after the swap, so it finds the new rows in place. It also runs when the merge was
    // outdated, unchanged or failed, so it cannot assume that the rows changed.
    if (work.after)
        work.after();
    if (!current)
        co_return;
    // The fetched candles do not connect to the held ones, so a full load replaces the rows
    // instead of leaving a gap.
    if (merged->kind == LiveMergeOutcome::Kind::MissedCandles) {
        auto load = loadChartCandles();
        Q_UNUSED(load);
        co_return;
    }
    if (merged->kind != LiveMergeOutcome::Kind::Changed)
        co_return;
    // The visible range is an index range into the rows, so it is worked out again from the
    // unchanged view once the rows are replaced.
    const IndexRange window = visibleWindow(m_viewTransform.value());
    m_visibleStart = window.first;
    m_visibleEnd = window.last;
    redraw();
}

} // namespace vantorel
