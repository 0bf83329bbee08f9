/*
 * Registers handlers that answer with simulated MACD shadow-trading statistics, the choice of live
 * book and per-user preset profiles, plus a control route that lets tests switch what these
 * answers carry. A books request replays synthetic candles into paper trades, deals them to the
 * active books, sorts them by entry time and sums them up per book. Nothing of that replay is
 * stored. What lasts between requests is the one shared MacdShadowState: the live book, the users'
 * choices and the test switches. A profile save begins a preparation there, and the reads that
 * follow carry it forward, so polling takes the place of a clock.
 */
#include "backend/macd_shadow_routes.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/macd_presets.h"
#include "backend/role_gate.h"
#include "backend/staff_access.h"
#include "exchange/exchange_answers.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kDayMs = 24 * 60 * kMinuteMs;
// With this cap a 1h series reaches back at most 15 days and a 4h series at most 60, however long
// the window asked for.
constexpr int kMaxBars = 360;
constexpr int kWarmUp = 40;
// Counted in bars after the entry, so the same limit means 6 hours on 15m but 4 days on 4h.
constexpr int kTimeLimitBars = 24;
constexpr int kNewestTrades = 100;
const QString kDefaultBook = u"system_baseline:cross"_s;

// The colon-separated key is the source of most answer fields: preset, then trigger, then optional
// flags. The two switches are independent, so a book may take no trades and still be selectable as
// the live book.
struct BookSpec
{
    QString key;
    QString confirm;
    QString trend;
    // An inactive book is dealt no trades but still appears in the answer, with zero counts.
    bool active = true;
    // Checked when an administrator sets the live book; an unavailable one is still listed among
    // the choices.
    bool available = true;
};

// The order matters: a book's id is its position plus one, the first entry is the one that can
// carry the odd blocker codes, and trades are dealt to the active books in this sequence. Being a
// static list, it gives the same iterators on each call, which the search in the live-book PUT
// relies on.
const QList<BookSpec> &bookSpecs()
{
    static const QList<BookSpec> specs{
        {kDefaultBook, u"confirm_12_26_9"_s, u"trend_24_52_18"_s},
        {u"balanced_intraday:cross"_s, u"confirm_12_26_9"_s, u"trend_24_52_9"_s},
        {u"balanced_intraday:slope_turn:relaxed"_s, u"confirm_12_26_9"_s, u"trend_24_52_9"_s},
        {u"time_to_market:cross:maxlate0.5"_s, u"confirm_8_21_5"_s, u"trend_12_26_9"_s},
        {u"volatility_controlled:cross:btc_er0.35:btc_dir"_s, u"confirm_19_39_9"_s, u"trend_34_72_12"_s},
        {u"aggressive:slope_turn:relaxed:maxlate0.5:trail1.5atr:daystop2"_s, u"confirm_6_13_5"_s,
         u"trend_8_21_5"_s},
        {u"system_baseline:cross:short_vol1.5:no_neutral_guard"_s, u"confirm_12_26_9"_s, u"trend_24_52_18"_s},
        {u"system_baseline:slope_turn:beardiv30m:ctx:trail2r"_s, u"confirm_12_26_9"_s, QString(), false, false},
        {u"smc_bos_ob:cross"_s, QString(), QString(), false, true},
    };
    return specs;
}

// The book fields that say what the key says.
QJsonObject bookFields(const BookSpec &spec)
{
    // Reads "aggressive:slope_turn:relaxed:maxlate0.5:trail1.5atr:daystop2" as preset aggressive,
    // trigger slope_turn, scanner mode not_opposed, lateness limit 0.5, trailing "1.5atr" and day
    // stop 2.
    const QStringList parts = spec.key.split(u':');
    QJsonObject book{{u"book_key"_s, spec.key},
                     {u"preset_key"_s, parts.value(0)},
                     {u"preset_name"_s, macdPresetOf(parts.value(0)).name},
                     {u"trigger"_s, parts.value(1)},
                     {u"scanner_mode"_s, parts.contains(u"relaxed"_s) ? u"not_opposed"_s : u"agree"_s},
                     {u"active"_s, spec.active},
                     {u"is_control"_s, false}};
    // A book without a confirm or trend profile lacks the member altogether rather than carrying
    // an empty text.
    if (!spec.confirm.isEmpty())
        book.insert(u"confirm_profile"_s, spec.confirm);
    if (!spec.trend.isEmpty())
        book.insert(u"trend_profile"_s, spec.trend);
    // Flags start at the third part. The number passed to mid() is the length of the flag's prefix
    // and must change with it: "short_vol1.5" cut at 9 leaves 1.5. A flag that matches no branch
    // adds nothing; "relaxed" is such a one, because the scanner mode above has already used it.
    for (const QString &part : parts.mid(2)) {
        if (part == u"no_neutral_guard")
            book.insert(u"skips_neutral_guard"_s, true);
        else if (part.startsWith(u"short")) {
            // The volume form is also a short-only book, so "short_vol1.5" sets both the direction
            // filter and the minimum volume ratio.
            book.insert(u"direction_filter"_s, u"SHORT"_s);
            if (part.startsWith(u"short_vol"))
                book.insert(u"min_volume_ratio"_s, part.mid(9).toDouble());
        } else if (part.startsWith(u"maxlate"))
            book.insert(u"max_lateness_atr"_s, part.mid(7).toDouble());
        else if (part.startsWith(u"trail"))
            book.insert(u"trailing"_s, part == u"trail" ? u"live"_s : part.mid(5));
        else if (part.startsWith(u"btc_er"))
            book.insert(u"min_market_er"_s, part.mid(6).toDouble());
        else if (part == u"btc_dir")
            book.insert(u"market_direction"_s, true);
        else if (part == u"beardiv30m")
            book.insert(u"bear_divergence"_s, true);
        else if (part == u"ctx")
            book.insert(u"trend_split"_s, true);
        else if (part.startsWith(u"daystop"))
            book.insert(u"day_stop_r"_s, part.mid(7).toDouble());
    }
    return book;
}

// One simulated position. The exit reason and result have meaning once the trade is closed; an
// open trade keeps their defaults.
struct PaperTrade
{
    qint64 entryMs = 0;
    QString symbol;
    QString timeframe;
    QString direction;
    QString book;
    double entryPrice = 0;
    bool open = false;
    QString exitReason;
    // Result in multiples of the ATR at entry, which is also the distance to the stop, so a
    // stopped trade is -1.
    double r = 0;
    double latenessAtr = 0;
    double latenessPct = 0;
};

double round3(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

// Walks one series: an entry at every MACD (12, 26, 9) cross, the book chosen in turn.
void tradeSeries(SymbolMarket &market, const QString &symbol, const QString &timeframe, qint64 stepMs, qint64 fromMs,
                 qint64 nowMs, const QStringList &books, QList<PaperTrade> &out)
{
    // Opening time of the newest bar that has fully closed. With 15m bars at 10:07, rounding down
    // gives 10:00, whose bar is still forming, and one step back gives 09:45.
    const qint64 newestOpen = (nowMs / stepMs) * stepMs - stepMs;
    const qint64 bars = std::min<qint64>(kMaxBars, (newestOpen - fromMs) / stepMs + 1);
    const int decimals = market.spec().priceDecimals;
    struct Bar { qint64 open; double high, low, close; };
    QList<Bar> series;
    // Starts kWarmUp bars before the counted ones so that the averages can settle before entries
    // are taken. A missing candle is skipped, so later indexes count the bars present, not elapsed
    // time.
    for (qint64 open = newestOpen - (bars + kWarmUp - 1) * stepMs; open <= newestOpen; open += stepMs) {
        if (const std::optional<MarketCandle> c = market.candle(open, stepMs, nowMs))
            series.append({open, unitsText(c->high, decimals).toDouble(), unitsText(c->low, decimals).toDouble(),
                           unitsText(c->close, decimals).toDouble()});
    }
    // Too few bars to settle the averages means no trades; this also keeps series[0] below from
    // being read on an empty list.
    if (series.size() < kWarmUp)
        return;
    // Both averages start at the first close, which makes the first MACD and its signal zero, and
    // the ATR starts at the first bar's range.
    double fast = series[0].close, slow = fast, signal = 0, atr = series[0].high - series[0].low;
    double previousGap = 0;
    // Hashing the series name lets different series begin at different books instead of favouring
    // the first one. The max keeps the modulus from being zero.
    int turn = int(qHash(symbol + timeframe) % std::max<qsizetype>(1, books.size()));
    for (qsizetype i = 1; i < series.size(); ++i) {
        const Bar &bar = series[i];
        // An exponential average of n bars weights the new value by 2 / (n + 1), hence 13, 27 and
        // 10 for periods 12, 26 and 9. The ATR below instead moves by 1/14 of the difference, and
        // its range is widened to the previous close so that price gaps count.
        fast += (bar.close - fast) * 2.0 / 13.0;
        slow += (bar.close - slow) * 2.0 / 27.0;
        const double macd = fast - slow;
        signal += (macd - signal) * 2.0 / 10.0;
        atr += (std::max(bar.high, series[i - 1].close) - std::min(bar.low, series[i - 1].close) - atr) / 14.0;
        const double gap = macd - signal;
        // A cross is a change of sign between MACD minus signal on this bar and on the last one. A
        // previous gap of exactly zero has no side to change from and is ruled out.
        const bool cross = i > kWarmUp && previousGap != 0 && (gap > 0) != (previousGap > 0);
        // Must be updated before the continue below, or the next bar would be compared with an
        // outdated gap.
        previousGap = gap;
        // Bars before the window feed the averages but open no trades. The ATR check protects the
        // divisions that follow.
        if (!cross || bar.open < fromMs || atr <= 0)
            continue;
        // The cross is known once its bar has closed, so the entry is at that close and is timed
        // one step after the bar's open. Books take the crosses in rotation, counted from the
        // start of the window, so a different window length can give the same cross to another
        // book. The list of books must not be empty, as its size is the divisor.
        PaperTrade trade{.entryMs = bar.open + stepMs, .symbol = symbol, .timeframe = timeframe,
                         .direction = gap > 0 ? u"LONG"_s : u"SHORT"_s, .book = books[turn++ % books.size()],
                         .entryPrice = bar.close};
        // Lateness is four times the gap in ATRs: a gap of 0.5 with an ATR of 10 gives 0.2. The
        // percentage restates that distance against the price, so at a close of 2000 it is 100 *
        // 0.2 * 10 / 2000 = 0.1.
        trade.latenessAtr = round3(std::abs(gap) / atr * 4.0);
        trade.latenessPct = round3(100.0 * trade.latenessAtr * atr / bar.close);
        const double side = gap > 0 ? 1.0 : -1.0;
        const bool trailing = trade.book.contains(u":trail"_s);
        double best = 0;
        trade.open = true;
        // Looks for the exit from the bar after the entry. Multiplying by side turns prices into
        // gain or loss for either direction: a short from 100 with an ATR of 2 that meets a bar
        // from 95 to 101 has against = -0.5 and with = 2.5.
        for (qsizetype j = i + 1; j < series.size(); ++j) {
            const double up = (series[j].high - bar.close) / atr * side;
            const double down = (series[j].low - bar.close) / atr * side;
            const double against = std::min(up, down);
            const double with = std::max(up, down);
            best = std::max(best, with);
            trade.open = false;
            // The stop is tested first, so a bar that reaches both the stop and the target counts
            // as the loss.
            if (against <= -1.0) {
                trade.exitReason = u"SL"_s;
                trade.r = -1.0;
            } else if (trailing && best >= 1.0 && against <= best - 1.5) {
                trade.exitReason = u"TRAIL"_s;
                trade.r = round3(best - 1.5);
            } else if (!trailing && with >= 2.0) {
                trade.exitReason = u"TP"_s;
                trade.r = 2.0;
            } else if (j - i >= kTimeLimitBars) {
                // The 24th bar after the entry ends the trade at its close, unless one of the
                // exits above came first.
                trade.exitReason = u"TIME_LIMIT"_s;
                trade.r = round3((series[j].close - bar.close) / atr * side);
            } else {
                // Undoes the closed mark set at the top of the pass, so a trade whose bars run out
                // without an exit stays open.
                trade.open = true;
                continue;
            }
            break;
        }
        // The outer walk goes on with the next bar and not after the exit, so trades of one series
        // may overlap in time.
        out.append(trade);
    }
}

QJsonObject tradeJson(const PaperTrade &trade, qint64 id, const QTimeZone &zone)
{
    QJsonObject json{{u"id"_s, id},
                     {u"symbol"_s, trade.symbol},
                     {u"timeframe"_s, trade.timeframe},
                     {u"direction"_s, trade.direction},
                     {u"book_key"_s, trade.book},
                     {u"book_label"_s, macdPresetOf(trade.book.section(u':', 0, 0)).name},
                     {u"entry_time"_s, QDateTime::fromMSecsSinceEpoch(trade.entryMs, zone).toString(u"yyyy-MM-dd HH:mm"_s)},
                     {u"entry_price"_s, trade.entryPrice},
                     {u"status"_s, trade.open ? u"open"_s : u"closed"_s},
                     {u"lateness_atr"_s, trade.latenessAtr},
                     {u"lateness_pct"_s, trade.latenessPct}};
    // An open trade leaves both members out, so a reader does not mistake the default 0 for a
    // result.
    if (!trade.open) {
        json.insert(u"exit_reason"_s, trade.exitReason);
        json.insert(u"r_multiple"_s, trade.r);
    }
    return json;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: 1, 2, 4, 9 gives
// 3. An empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Sums up the trades that carry this book's key. Open trades count towards the total and the
// lateness medians, but not towards the win rate, the results or the guard split, which need a
// finished trade.
QJsonObject bookJson(const BookSpec &spec, qint64 id, const QList<PaperTrade> &trades, const QString &liveKey,
                     bool oddCodes)
{
    QJsonObject book = bookFields(spec);
    book.insert(u"id"_s, id);
    // Replaces the false that bookFields put there, so it has to come after that call.
    book.insert(u"is_control"_s, spec.key == liveKey);
    int open = 0, wins = 0, closed = 0, blockTrades = 0, allowTrades = 0;
    double net = 0, blockR = 0, allowR = 0;
    QList<double> lateness, latenessPct;
    for (const PaperTrade &trade : trades) {
        if (trade.book != spec.key)
            continue;
        lateness.append(trade.latenessAtr);
        latenessPct.append(trade.latenessPct);
        if (trade.open) {
            ++open;
            continue;
        }
        ++closed;
        // A result of exactly 0 is not a win.
        wins += trade.r > 0 ? 1 : 0;
        net += trade.r;
        // The guard stops late entries.
        (trade.latenessAtr > 0.3 ? blockTrades : allowTrades) += 1;
        (trade.latenessAtr > 0.3 ? blockR : allowR) += trade.r;
    }
    const int count = open + closed;
    book.insert(u"trades"_s, count);
    book.insert(u"open"_s, open);
    book.insert(u"closed"_s, closed);
    // Without a closed trade the rates are left out, which also avoids dividing by zero. Costs are
    // taken as 0.05 per closed trade: a net of 3.0 over 10 trades becomes 2.5.
    if (closed > 0) {
        book.insert(u"win_rate_pct"_s, round3(100.0 * wins / closed));
        book.insert(u"net_r"_s, round3(net));
        book.insert(u"avg_r"_s, round3(net / closed));
        book.insert(u"net_r_after_costs"_s, round3(net - 0.05 * closed));
    }
    if (!lateness.isEmpty()) {
        book.insert(u"median_lateness_atr"_s, round3(median(lateness)));
        book.insert(u"median_lateness_pct"_s, round3(median(latenessPct)));
    }
    book.insert(u"guard_split"_s,
                QJsonObject{{u"would_block"_s, QJsonObject{{u"trades"_s, blockTrades},
                                                           {u"avg_r"_s, blockTrades ? round3(blockR / blockTrades) : 0.0}}},
                            {u"would_allow"_s, QJsonObject{{u"trades"_s, allowTrades},
                                                           {u"avg_r"_s, allowTrades ? round3(allowR / allowTrades) : 0.0}}}});
    QJsonArray blockers;
    if (oddCodes) {
        blockers = {QJsonObject{{u"code"_s, u"score_diff: 0.4"_s}, {u"count"_s, 5}},
                    QJsonObject{{u"code"_s, u"NEW_GUARD(x)"_s}, {u"count"_s, 2}}};
    } else if (count > 0) {
        // Invented from the trade count so that the funnel adds up: 7 trades give blockers of 14,
        // 4 and 2, hence 27 candidates of which 7 opened.
        blockers = {QJsonObject{{u"code"_s, u"NO_TRIGGER"_s}, {u"count"_s, count * 2}},
                    QJsonObject{{u"code"_s, u"SCORE_DIFF"_s}, {u"count"_s, count / 2 + 1}},
                    QJsonObject{{u"code"_s, u"LIVE_DIRECTION_MISMATCH"_s}, {u"count"_s, count / 3}}};
    }
    int blocked = 0;
    for (const QJsonValue &blocker : blockers)
        blocked += blocker[u"count"_s].toInt();
    book.insert(u"funnel"_s, QJsonObject{{u"candidates"_s, count + blocked}, {u"opened"_s, count},
                                         {u"blockers"_s, blockers}});
    // The live book is the control and is not compared with itself. The figures are derived, not
    // measured: 7 trades give 3 pairs with 1 entered first, and the key's hash gives a lead from
    // -15.0 to 14.9 minutes.
    if (spec.key != liveKey && count > 0) {
        const int pairs = std::max(1, count / 2);
        book.insert(u"versus_control"_s,
                    QJsonObject{{u"pairs"_s, pairs},
                                {u"entered_first"_s, (pairs * 3) / 5},
                                {u"median_lead_minutes"_s, round3(double(qHash(spec.key) % 300) / 10.0 - 15.0)}});
    }
    return book;
}

QString currentLiveKey(const MacdShadowState &state)
{
    return state.liveBookKey.isEmpty() ? kDefaultBook : state.liveBookKey;
}

HttpResponse shadowBooksAnswer(const HttpRequest &request, SyntheticMarket &market, const MacdShadowState &state)
{
    const QString daysText = request.query.queryItemValue(u"window_days"_s, QUrl::FullyDecoded);
    // Starts true because the default of 14 days does no conversion that would set it.
    bool ok = true;
    const int days = daysText.isEmpty() ? 14 : daysText.toInt(&ok);
    if (!ok || days < 1 || days > 90)
        return HttpResponse::detail(422, u"window_days must be a whole number from 1 to 90"_s);
    const QString zoneName = request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded);
    // A name that yields no valid zone falls back to UTC instead of failing the request. The zone
    // affects how times are written, not which trades fall in the window.
    QTimeZone zone(zoneName.toUtf8());
    if (!zone.isValid())
        zone = QTimeZone::utc();
    const QString bookFilter = request.query.queryItemValue(u"book"_s, QUrl::FullyDecoded);

    QStringList running;
    for (const BookSpec &spec : bookSpecs()) {
        if (spec.active)
            running.append(spec.key);
    }
    // Read once, so that the series, the window's start and last_updated agree on the same moment.
    const qint64 now = market.nowMs();
    const qint64 from = now - days * kDayMs;
    QList<PaperTrade> trades;
    for (const QString &symbol : {u"BTCUSDT"_s, u"ETHUSDT"_s, u"SOLUSDT"_s}) {
        SymbolMarket *series = market.futures(symbol);
        if (!series)
            continue;
        // The 15m series is held to three days, at most 288 bars, which stays under kMaxBars.
        tradeSeries(*series, symbol, u"15m"_s, 15 * kMinuteMs, std::max(from, now - 3 * kDayMs), now, running, trades);
        tradeSeries(*series, symbol, u"1h"_s, 60 * kMinuteMs, from, now, running, trades);
        tradeSeries(*series, symbol, u"4h"_s, 240 * kMinuteMs, from, now, running, trades);
    }
    // Stable, so trades entered at the same moment keep the order they were generated in, and with
    // it their ids.
    std::stable_sort(trades.begin(), trades.end(),
                     [](const PaperTrade &a, const PaperTrade &b) { return a.entryMs < b.entryMs; });

    const QString liveKey = currentLiveKey(state);
    QJsonArray books;
    qint64 bookId = 1;
    for (const BookSpec &spec : bookSpecs()) {
        books.append(bookJson(spec, bookId, trades, liveKey, state.oddBlockerCodes && bookId == 1));
        ++bookId;
    }
    QJsonArray recent;
    int kept = 0;
    // Walks back from the newest trade. The filter narrows this list alone and the book statistics
    // stay complete. Ids come from the position in the unfiltered list, so filtering does not
    // renumber the trades.
    for (qsizetype i = trades.size() - 1; i >= 0 && kept < kNewestTrades; --i) {
        if (!bookFilter.isEmpty() && trades[i].book != bookFilter)
            continue;
        recent.append(tradeJson(trades[i], i + 1, zone));
        ++kept;
    }
    QJsonObject answer{{u"books"_s, books},
                       {u"recent_trades"_s, recent},
                       {u"window_days"_s, days},
                       {u"timezone"_s, zone.id().isEmpty() ? u"UTC"_s : QString::fromUtf8(zone.id())},
                       {u"last_updated"_s, QDateTime::fromMSecsSinceEpoch(now, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
    answer.insert(u"window_choices"_s, state.windowChoices.isUndefined() ? QJsonValue(QJsonArray{7, 14, 30})
                                                                          : state.windowChoices);
    if (!bookFilter.isEmpty())
        answer.insert(u"book"_s, bookFilter);
    return HttpResponse::json(200, answer);
}

QString labelOfBook(const QString &key)
{
    const QStringList parts = key.split(u':');
    QString label = macdPresetOf(parts.value(0)).name;
    // The preset lookup returns the default preset for a key it does not know, so this prefix
    // needs its own name.
    if (parts.value(0) == u"smc_bos_ob")
        label = u"SMC"_s;
    return label + u" · "_s + parts.mid(1).join(u" · "_s);
}

QJsonObject liveBookAnswer(const MacdShadowState &state)
{
    QJsonArray choices;
    for (const BookSpec &spec : bookSpecs())
        choices.append(QJsonObject{{u"book_key"_s, spec.key}, {u"label"_s, labelOfBook(spec.key)},
                                   {u"available"_s, spec.available}});
    // A stored key marks an administrator's choice, even when it equals the default book. A reset
    // to default also records who made it and when, but with the key empty those two are not
    // served.
    const bool admin = !state.liveBookKey.isEmpty();
    QJsonObject answer{{u"live_book_key"_s, currentLiveKey(state)},
                       {u"default_book_key"_s, kDefaultBook},
                       {u"choices"_s, choices},
                       {u"source"_s, admin ? u"admin"_s : u"default"_s}};
    if (admin) {
        answer.insert(u"updated_by"_s, state.updatedBy);
        answer.insert(u"updated_at"_s, state.updatedAt);
    }
    return answer;
}

// Stands in for a preset that has no noise_level of its own.
QString noiseLevelOf(const QString &key)
{
    if (key == u"aggressive")
        return u"HIGH"_s;
    if (key == u"time_to_market")
        return u"MEDIUM_HIGH"_s;
    if (key == u"volatility_controlled")
        return u"MEDIUM_LOW"_s;
    return u"MEDIUM"_s;
}

QJsonArray profilesJson(const MacdPreset &preset)
{
    QJsonArray profiles;
    for (const MacdProfileSpec &profile : preset.profiles)
        profiles.append(QJsonObject{{u"role"_s, profile.role}, {u"profile_key"_s, profile.key},
                                    {u"fast_period"_s, profile.fast}, {u"slow_period"_s, profile.slow},
                                    {u"signal_period"_s, profile.signal}});
    return profiles;
}

// A preset of the administrators' table as the profile settings read it; each profile is named
// by its built-in key where the preset is a built-in one, else by its role and periods.
QJsonObject presetAnswer(const QJsonObject &preset)
{
    const QString key = preset.value(u"preset_key"_s).toString();
    // An unknown key gets the default preset back, which is why the keys are compared before its
    // profile names are used.
    const MacdPreset &builtIn = macdPresetOf(key);
    QJsonArray profiles;
    for (const QJsonValue &item : preset.value(u"profiles"_s).toArray()) {
        const QJsonObject profile = item.toObject();
        // A profile is dropped only for an explicit false; a missing or non-boolean member counts
        // as enabled.
        if (profile.contains(u"enabled"_s) && !profile.value(u"enabled"_s).toBool(true))
            continue;
        const QString role = profile.value(u"role"_s).toString();
        const int fast = profile.value(u"fast_period"_s).toInt();
        const int slow = profile.value(u"slow_period"_s).toInt();
        const int signal = profile.value(u"signal_period"_s).toInt();
        // Role confirm with periods 12, 26 and 9 becomes "confirm_12_26_9". A built-in preset
        // whose periods were edited matches no built-in profile below and keeps this derived name.
        QString profileKey = role + u'_' + QString::number(fast) + u'_' + QString::number(slow) + u'_'
                             + QString::number(signal);
        if (builtIn.key == key) {
            for (const MacdProfileSpec &spec : builtIn.profiles) {
                if (spec.role == role && spec.fast == fast && spec.slow == slow && spec.signal == signal)
                    profileKey = spec.key;
            }
        }
        profiles.append(QJsonObject{{u"role"_s, role}, {u"profile_key"_s, profileKey}, {u"fast_period"_s, fast},
                                    {u"slow_period"_s, slow}, {u"signal_period"_s, signal}});
    }
    return {{u"preset_key"_s, key},
            {u"name"_s, preset.value(u"name"_s)},
            {u"description"_s, preset.value(u"description"_s)},
            {u"is_default"_s, preset.value(u"is_default"_s).toBool()},
            {u"noise_level"_s, preset.contains(u"noise_level"_s) ? preset.value(u"noise_level"_s)
                                                                : QJsonValue(noiseLevelOf(key))},
            {u"profiles"_s, profiles}};
}

QJsonObject profileAnswer(const MacdProfileChoice &choice, const MacdShadowState &state, const MacdPresetTable &table)
{
    QJsonArray presets;
    // Fallback for an active preset that is no longer among the enabled ones; otherwise the loop
    // replaces it with the table's current profiles.
    QJsonArray activeProfiles = profilesJson(macdPresetOf(choice.active));
    for (const QJsonValue &item : table.enabled()) {
        const QJsonObject preset = presetAnswer(item.toObject());
        if (preset.value(u"preset_key"_s).toString() == choice.active)
            activeProfiles = preset.value(u"profiles"_s).toArray();
        presets.append(preset);
    }
    // Indexed by the steps taken: 0, 35, 70, then 100 at the end, which a FAILED preparation shows
    // too. READY is handled apart because a user who never saved is READY at step 0. The clamp
    // keeps the index inside the array.
    static constexpr int kProgress[] = {0, 35, 70, 100};
    QJsonObject answer{{u"presets"_s, presets},
                       {u"selected_preset_key"_s, choice.selected},
                       {u"active_preset_key"_s, choice.active},
                       {u"pending_preset_key"_s, choice.pending.isEmpty() ? QJsonValue() : QJsonValue(choice.pending)},
                       {u"profiles"_s, activeProfiles},
                       {u"status"_s, choice.status},
                       {u"progress_pct"_s, choice.status == u"READY" ? 100 : kProgress[std::clamp(choice.step, 0, 3)]},
                       {u"retention_days"_s, 30},
                       {u"warmup_bars"_s, 200},
                       {u"error_code"_s, choice.errorCode.isEmpty() ? QJsonValue() : QJsonValue(choice.errorCode)}};
    // Overrides change the answer and not the stored choice, so a preparation keeps advancing
    // behind them. Null and undefined both mean no override.
    if (!state.statusOverride.isUndefined() && !state.statusOverride.isNull())
        answer.insert(u"status"_s, state.statusOverride);
    if (!state.progressOverride.isUndefined() && !state.progressOverride.isNull())
        answer.insert(u"progress_pct"_s, state.progressOverride);
    return answer;
}

// Each GET moves a preparation one step: PENDING, PROCESSING 35, PROCESSING 70, then its end.
void advance(MacdProfileChoice &choice, MacdShadowState &state)
{
    // READY and FAILED are final until the next save, so further reads change nothing.
    if (choice.status != u"PENDING" && choice.status != u"PROCESSING")
        return;
    ++choice.step;
    if (choice.step < 3) {
        choice.status = u"PROCESSING"_s;
        return;
    }
    // The failure code is shared by all users and used up once, by whichever preparation ends
    // first. A failed one leaves active alone, so the previous preset stays in force.
    if (!state.nextFailure.isEmpty()) {
        choice.status = u"FAILED"_s;
        choice.errorCode = state.nextFailure;
        state.nextFailure.clear();
    } else {
        choice.status = u"READY"_s;
        choice.active = choice.pending;
    }
    // Cleared last, since the READY branch copies it into active.
    choice.pending.clear();
}

// Creates the user's entry on first use, with the default preset selected and active. The
// reference points into the hash, so do not keep it across another insertion or a reset of the
// state.
MacdProfileChoice &choiceOf(MacdShadowState &state, const QString &email)
{
    auto it = state.choices.find(email);
    if (it == state.choices.end()) {
        const QString preset = QString::fromUtf16(kDefaultMacdPreset);
        it = state.choices.insert(email, MacdProfileChoice{.selected = preset, .active = preset});
    }
    return *it;
}
} // namespace

// The handlers hold the session table, the user table and the market by reference, so these must
// outlive the routes. The state is shared by pointer, which is how a change made by the control
// route reaches them.
void registerMacdShadowRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                              std::shared_ptr<MacdShadowState> state, std::shared_ptr<const MacdPresetTable> presets)
{
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    routes.add("GET", u"/dashboard/macd-shadow-books"_s, [&sessions, &users, &market, state](const HttpRequest &request) {
        const GateOutcome gate = requireStaff(request, sessions, users);
        if (!gate)
            return gate.refusal;
        return shadowBooksAnswer(request, market, *state);
    });
    routes.add("GET", u"/admin/strategy/live-book"_s, [&sessions, &users, state](const HttpRequest &request) {
        const GateOutcome gate = requireAdmin(request, sessions, users);
        if (!gate)
            return gate.refusal;
        return HttpResponse::json(200, liveBookAnswer(*state));
    });
    routes.add("PUT", u"/admin/strategy/live-book"_s, [&sessions, &users, state](const HttpRequest &request) {
        const GateOutcome gate = requireAdmin(request, sessions, users);
        if (!gate)
            return gate.refusal;
        QJsonObject body;
        // A missing book_key is refused, whereas an explicit null is valid and returns to the
        // default book.
        if (!request.jsonObject(body) || !body.contains(u"book_key"_s))
            return HttpResponse::error(400, u"invalid_request"_s, u"book_key is required"_s);
        const QJsonValue key = body.value(u"book_key"_s);
        if (!key.isNull()) {
            const auto match = std::find_if(bookSpecs().begin(), bookSpecs().end(), [&key](const BookSpec &spec) {
                return key.isString() && spec.key == key.toString();
            });
            if (match == bookSpecs().end() || !match->available)
                return HttpResponse::error(400, u"live_book_unavailable"_s, u"That book cannot be the live book."_s);
        }
        // Reached after the checks have passed, so a refused request leaves the previous choice
        // and its record untouched.
        state->liveBookKey = key.isNull() ? QString() : key.toString();
        state->updatedBy = gate.user->email;
        state->updatedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        return HttpResponse::json(200, liveBookAnswer(*state));
    });
    routes.add("GET", u"/profile/macd-profiles"_s, [&sessions, &users, state, presets](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        MacdProfileChoice &choice = choiceOf(*state, user->email);
        // Built before advancing, so the read shows the stage reached so far. After a save, four
        // reads show PENDING, PROCESSING 35, PROCESSING 70 and then the end.
        const HttpResponse answer = HttpResponse::json(200, profileAnswer(choice, *state, *presets));
        advance(choice, *state);
        return answer;
    });
    routes.add("PUT", u"/profile/macd-profiles"_s, [&sessions, &users, state, presets](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        QJsonObject body;
        // A body that is not an object, or a preset_key that is not text, becomes an empty key and
        // is left for refusePick to judge.
        const QString key = request.jsonObject(body) ? body.value(u"preset_key"_s).toString() : QString();
        if (const std::optional<HttpResponse> refusal = presets->refusePick(key))
            return *refusal;
        MacdProfileChoice &choice = choiceOf(*state, user->email);
        // The active preset is left as it is, so its profiles are served until the preparation
        // ends READY. Setting the step back to 0 makes a save during a running preparation start
        // over.
        choice.selected = key;
        choice.pending = key;
        choice.status = u"PENDING"_s;
        choice.step = 0;
        choice.errorCode.clear();
        return HttpResponse::json(200, profileAnswer(choice, *state, *presets));
    });
}

void registerMacdShadowControlRoutes(RouteTable &routes, std::shared_ptr<MacdShadowState> state)
{
    routes.add("POST", u"/control/macd-shadow"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        // Checks the members in a pass of their own before anything is written, so one bad member
        // means that no part of the request is applied.
        for (auto it = body.begin(); it != body.end(); ++it) {
            const QString &k = it.key();
            const QJsonValue v = it.value();
            if ((k == u"reset" || k == u"odd_blocker_codes") && !v.isBool())
                return HttpResponse::detail(400, k + u" must be true or false"_s);
            if (k == u"next_failure" && !v.isNull() && !v.isString())
                return HttpResponse::detail(400, k + u" must be a text or null"_s);
            if (k == u"window_choices" && !v.isNull() && !v.isArray())
                return HttpResponse::detail(400, k + u" must be a list or null"_s);
            if (k != u"reset" && k != u"odd_blocker_codes" && k != u"next_failure" && k != u"window_choices"
                && k != u"status" && k != u"progress_pct")
                return HttpResponse::detail(400, u"unknown member "_s + k);
        }
        // Comes before the other members, so a request can reset and set at once: reset with a
        // next_failure leaves a fresh state holding just that code. The reset also drops the live
        // book and the users' choices.
        if (body.value(u"reset"_s).toBool(false))
            *state = MacdShadowState{};
        // Null converts to an empty text, which cancels a failure that was waiting.
        if (body.contains(u"next_failure"_s))
            state->nextFailure = body.value(u"next_failure"_s).toString();
        if (body.contains(u"status"_s))
            state->statusOverride = body.value(u"status"_s);
        if (body.contains(u"progress_pct"_s))
            state->progressOverride = body.value(u"progress_pct"_s);
        if (body.contains(u"window_choices"_s)) {
            const QJsonValue choices = body.value(u"window_choices"_s);
            // Null is stored as undefined, the value the books answer takes as a sign to serve its
            // default choices.
            state->windowChoices = choices.isNull() ? QJsonValue(QJsonValue::Undefined) : choices;
        }
        // The current value is the fallback, so leaving the member out changes nothing.
        state->oddBlockerCodes = body.value(u"odd_blocker_codes"_s).toBool(state->oddBlockerCodes);
        return HttpResponse::json(200, QJsonObject{{u"next_failure"_s, state->nextFailure},
                                                   {u"odd_blocker_codes"_s, state->oddBlockerCodes},
                                                   {u"window_choices"_s, state->windowChoices.isUndefined()
                                                                             ? QJsonValue()
                                                                             : state->windowChoices}});
    });
}

} // namespace vantorel::standin
