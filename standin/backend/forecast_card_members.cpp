/*
 * Fills a forecast card's evidence by replaying a frequency rule over a simulated market's closed
 * candles and scoring each forecast against the next close. addCardMembers fetches one replay and
 * passes it to both the reliability grade and the paper books, so the two judge the same
 * forecasts; a separate rule over the newest candles gives the current probabilities. Replays sit
 * in a static map keyed by the newest closed candle, so a new candle brings a new replay. Some
 * coins and horizons get fixed grades or flags in place of measured ones.
 */
#include "backend/forecast_card_members.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QHash>
#include <QJsonArray>

#include "backend/shadow_trades.h"
#include "exchange/exchange_answers.h"
#include "exchange/page_window.h"
#include "market/symbol_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kDayMs = 1440 * kMinuteMs;
// One forecast reads 96 closes, which give 95 moves. The replay fetches this many candles ahead of
// its first target.
constexpr int kRuleBars = 96;
constexpr int kReplayDays = 30;
// The same key stands in kPaperBooks, where comparing by value picks out the book that takes every
// cross.
const QString kLiveBook = u"system_baseline_shadow_v2:cross"_s;
const QStringList kPaperBooks{u"time_to_market:cross:btc_er0.30:maxlate0.5"_s,
                              u"balanced_intraday:slope_turn:relaxed:no_neutral_guard"_s,
                              u"aggressive:cross:short:short_vol2"_s, kLiveBook};

// Goes through the decimal text instead of dividing by a power of ten, so the double is the one
// parsed from that text.
double priceOf(qint64 ticks, int decimals)
{
    return unitsText(ticks, decimals).toDouble();
}

QString leaderOf(const ForecastRule &rule)
{
    const double top = std::max({rule.up, rule.down, rule.sideways});
    // Exact comparison works because top is a copy of one of the three values. A tie for the lead,
    // such as 0.35, 0.35, 0.30, gives MIXED, which equals no realised class, so the replay counts
    // that forecast as a miss.
    const int ties = (rule.up == top) + (rule.down == top) + (rule.sideways == top);
    if (ties > 1)
        return u"MIXED"_s;
    return rule.up == top ? u"UP"_s : rule.down == top ? u"DOWN"_s : u"SIDEWAYS"_s;
}

// One replayed forecast: made at the close of its source candle, scored at the next close.
struct Outcome
{
    // Close time of the source candle in milliseconds, the earliest moment the forecast could have
    // been known.
    qint64 madeAt = 0;
    QString predicted;
    QString realised;
    // The highest of the three probabilities, kept even when the leader is MIXED.
    double pPredicted = 0;
    double brier = 0;
    // Score of the untilted base frequencies on the same outcome, the yardstick for brier.
    double baselineBrier = 0;
    double maeDelta = 0; // no-change error minus the median's, in percent
    // True when the move stayed within two standard deviations either way.
    bool covered = false;
};

struct Replay
{
    // Oldest first. addShadowBaseline relies on this order to find the newest forecast before an
    // entry.
    QList<Outcome> outcomes;
};

// The rule replayed over the last 30 days (fewer when the coin is younger), per coin, horizon
// and newest candle.
const Replay &replayOf(SymbolMarket &market, const QString &symbol, int horizon, qint64 nowMs)
{
    // The function returns a reference into this map, so a caller must finish with it before the
    // next call, which may clear the map or insert into it.
    static QHash<QString, Replay> kept;
    const qint64 step = horizon * kMinuteMs;
    // The candle that holds nowMs is still open, so go back one: at 10:20 with hourly candles the
    // newest closed one opened at 09:00.
    const qint64 newestOpen = alignDown(nowMs, step) - step;
    const QString key = symbol + u'|' + QString::number(horizon) + u'|' + QString::number(newestOpen);
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    // Every closed candle makes new keys and strands the old ones, so the whole map is dropped
    // once it holds more than 600.
    if (kept.size() > 600)
        kept.clear();
    const qint64 targets = kReplayDays * kDayMs / step;
    // Starts at the first candle that opens after the one holding the listing time, or far enough
    // back for 30 days of targets plus the rule's lead-in. Hourly candles give 720 targets and 96
    // more before them, 817 closes with the newest.
    const qint64 firstOpen = std::max(newestOpen - (targets + kRuleBars) * step, alignDown(market.listedAtMs(), step) + step);
    QList<double> closes;
    QList<qint64> closedAt;
    for (qint64 open = firstOpen; open <= newestOpen; open += step) {
        // A candle the market lacks is skipped in both lists, which keeps closes and closedAt
        // aligned by index.
        if (const std::optional<MarketCandle> candle = market.candle(open, step, nowMs)) {
            closes.append(priceOf(candle->close, market.spec().priceDecimals));
            closedAt.append(open + step);
        }
    }
    Replay replay;
    // Each t needs the 96 closes up to itself and one after it to be scored, so the newest close
    // serves only as an outcome. With 817 closes t runs from 96 to 815, 720 forecasts; 97 closes
    // or fewer give none.
    for (qsizetype t = kRuleBars; t + 1 < closes.size(); ++t) {
        const ForecastRule rule = forecastRuleOf(closes.mid(t - kRuleBars + 1, kRuleBars));
        const double move = closes[t + 1] / closes[t] - 1.0;
        Outcome outcome;
        outcome.madeAt = closedAt[t];
        outcome.predicted = leaderOf(rule);
        // The outcome is judged by the band the rule had before the move. A move of exactly the
        // band counts as SIDEWAYS.
        outcome.realised = move > rule.band ? u"UP"_s : move < -rule.band ? u"DOWN"_s : u"SIDEWAYS"_s;
        outcome.pPredicted = std::max({rule.up, rule.down, rule.sideways});
        // Squared error summed over the three classes, from 0 for a sure hit to 2 for a sure miss.
        // With 0.5, 0.2, 0.3 and UP realised it is 0.25 + 0.04 + 0.09 = 0.38.
        const auto brier = [&outcome](double up, double down, double sideways) {
            const double u = outcome.realised == u"UP" ? 1 : 0;
            const double d = outcome.realised == u"DOWN" ? 1 : 0;
            const double s = outcome.realised == u"SIDEWAYS" ? 1 : 0;
            return (up - u) * (up - u) + (down - d) * (down - d) + (sideways - s) * (sideways - s);
        };
        outcome.brier = brier(rule.up, rule.down, rule.sideways);
        outcome.baselineBrier = brier(rule.baseUp, rule.baseDown, rule.baseSideways);
        // The rule's central price leans by the gap between up and down. From 100, with up 0.5,
        // down 0.3 and a band of 0.01, it is 100.2; if the next close is 101 the errors are 1 and
        // 0.8, so maeDelta is +0.2 and the rule beat no change.
        const double median = closes[t] * (1.0 + (rule.up - rule.down) * rule.band);
        outcome.maeDelta = (std::abs(closes[t + 1] - closes[t]) - std::abs(closes[t + 1] - median)) / closes[t] * 100.0;
        outcome.covered = std::abs(move) <= 2.0 * rule.deviation;
        replay.outcomes.append(outcome);
    }
    return *kept.insert(key, replay);
}

// Normal 95 % interval of the mean, from the sample variance. Values 1, 2, 3 have mean 2 and
// standard error 0.577, giving 0.8684 to 3.1316. Fewer than two values give 0 to 0, which no
// caller can take for an advantage, since the lower end must exceed zero.
std::pair<double, double> interval95(const QList<double> &values)
{
    if (values.size() < 2)
        return {0, 0};
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= double(values.size());
    double variance = 0;
    for (double v : values)
        variance += (v - mean) * (v - mean);
    const double se = std::sqrt(variance / double(values.size() - 1) / double(values.size()));
    return {rounded4(mean - 1.96 * se), rounded4(mean + 1.96 * se)};
}

// Counts forecasts made at fromMs or later, with no upper end. An empty window reports accuracy 0,
// so n has to be read with it.
QJsonObject windowOf(const QList<Outcome> &outcomes, qint64 fromMs)
{
    int n = 0;
    int hits = 0;
    for (const Outcome &o : outcomes) {
        if (o.madeAt < fromMs)
            continue;
        ++n;
        hits += o.predicted == o.realised ? 1 : 0;
    }
    return QJsonObject{{u"n"_s, n}, {u"accuracy"_s, n > 0 ? rounded4(double(hits) / n) : 0.0}};
}

// Scores of the replay, and the grade they support.
void addReliability(QJsonObject &row, const Replay &replay, const QString &symbol, int horizon, qint64 nowMs,
                    bool listedRecently, const ForecastRule &current, const CardMemberOptions &options)
{
    const QList<Outcome> &outcomes = replay.outcomes;
    const int n = int(outcomes.size());
    int hits = 0;
    int sideways = 0;
    int covered = 0;
    std::set<qint64> days;
    QList<double> brierDelta;
    QList<double> maeDelta;
    QJsonObject byClass;
    double balanced = 0;
    int classesSeen = 0;
    double calibration = 0;
    // One pass over the outcomes per class. MIXED forecasts add to actual_n of the realised class
    // but to no predicted_n.
    for (const QString &c : {u"UP"_s, u"DOWN"_s, u"SIDEWAYS"_s}) {
        int actual = 0;
        int predicted = 0;
        int right = 0;
        double pSum = 0;
        for (const Outcome &o : outcomes) {
            actual += o.realised == c ? 1 : 0;
            predicted += o.predicted == c ? 1 : 0;
            right += o.realised == c && o.predicted == c ? 1 : 0;
            pSum += o.predicted == c ? o.pPredicted : 0;
        }
        QJsonObject entry{{u"actual_n"_s, actual}, {u"predicted_n"_s, predicted}};
        if (predicted > 0) {
            entry.insert(u"precision"_s, rounded4(double(right) / predicted));
            // The gap between the mean stated probability and the share that came true, keeping
            // the worst class. Ten UP forecasts averaging 0.5 with four right give 0.1.
            calibration = std::max(calibration, std::abs(pSum / predicted - double(right) / predicted));
        }
        if (actual > 0) {
            // Adds up the recall of each class that occurred; dividing by classesSeen later keeps
            // a class that never occurred from pulling the mean down.
            balanced += double(right) / actual;
            ++classesSeen;
        }
        byClass.insert(c, entry);
    }
    for (const Outcome &o : outcomes) {
        hits += o.predicted == o.realised ? 1 : 0;
        sideways += o.realised == u"SIDEWAYS" ? 1 : 0;
        covered += o.covered ? 1 : 0;
        // Distinct UTC days, since the division cuts epoch milliseconds to whole days.
        days.insert(o.madeAt / kDayMs);
        // Baseline minus rule, so a positive value means that the tilt improved the score.
        brierDelta.append(o.baselineBrier - o.brier);
        maeDelta.append(o.maeDelta);
    }
    const auto fraction = [n](int count) { return n > 0 ? rounded4(double(count) / n) : 0.0; };
    const auto [brierLow, brierHigh] = interval95(brierDelta);
    const auto [maeLow, maeHigh] = interval95(maeDelta);
    QJsonObject windows{{u"7"_s, windowOf(outcomes, nowMs - 7 * kDayMs)}, {u"30"_s, windowOf(outcomes, nowMs - 30 * kDayMs)}};
    // The replay itself reaches back about 30 days, so this window takes in all of it. Coins
    // listed recently go without the key.
    if (!listedRecently)
        windows.insert(u"90"_s, windowOf(outcomes, nowMs - 90 * kDayMs));
    const double accuracy = fraction(hits);
    // The accuracy of a forecaster that says SIDEWAYS every time.
    const double baseline = fraction(sideways);
    const double coverage = fraction(covered);
    // The band of the current leading probability, in tenths.
    const double lead = std::max({current.up, current.down, current.sideways});
    int bandN = 0;
    int bandHits = 0;
    for (const Outcome &o : outcomes) {
        // Past forecasts whose lead falls in the same tenth as the current one: a lead of 0.47 is
        // compared with those from 0.4 up to but not including 0.5.
        if (std::floor(o.pPredicted * 10) == std::floor(lead * 10)) {
            ++bandN;
            bandHits += o.predicted == o.realised ? 1 : 0;
        }
    }
    row.insert(u"reliability_metrics"_s,
               QJsonObject{{u"n"_s, n},
                           {u"accuracy"_s, accuracy},
                           {u"baseline_accuracy"_s, baseline},
                           {u"balanced_accuracy"_s, classesSeen > 0 ? rounded4(balanced / classesSeen) : 0.0},
                           {u"by_class"_s, byClass},
                           {u"uncertainty"_s,
                            QJsonObject{{u"day_blocks"_s, int(days.size())},
                                        {u"intervals"_s, QJsonObject{{u"brier_advantage"_s, QJsonArray{brierLow, brierHigh}},
                                                                    {u"mae_advantage"_s, QJsonArray{maeLow, maeHigh}}}}}},
                           {u"max_class_calibration_error"_s, rounded4(calibration)},
                           {u"interval_coverage"_s, coverage},
                           {u"publication_unverified_n"_s, 0},
                           {u"late_publication_n"_s, horizon == 30 ? 1 : 0},
                           {u"recent_windows"_s, windows}});
    // The metrics are already in the row here, so this option removes only the grade.
    if (options.stripReliability)
        return;
    QJsonArray reasons;
    QString status;
    // These coins and horizons carry set grades, so that each status can be seen whatever the
    // replay measured.
    if (symbol == u"BTCUSDT") {
        status = u"PAPER_MONITORING_SUPPORTED"_s;
    } else if (symbol == u"ETHUSDT" && horizon == 240) {
        status = u"UNFAMILIAR_CONDITIONS"_s;
        reasons.append(u"CURRENT_FEATURE_DRIFT"_s);
    } else if (symbol == u"BNBUSDT" && horizon == 60) {
        // A grade withheld for the same reason twice over.
        status = u"INSUFFICIENT_EVIDENCE"_s;
        reasons = QJsonArray{u"DAY_BLOCKS"_s, u"DAY_BLOCKS"_s, u"FORWARD_SAMPLES"_s};
    } else {
        if (n < 100)
            reasons.append(u"FORWARD_SAMPLES"_s);
        if (days.size() < 20)
            reasons.append(u"DAY_BLOCKS"_s);
        if (accuracy <= baseline)
            reasons.append(u"BASELINE_ADVANTAGE_NOT_ESTABLISHED"_s);
        if (coverage < 0.75 || coverage > 0.9)
            reasons.append(u"INTERVAL_COVERAGE"_s);
        if (calibration > 0.1)
            reasons.append(u"CALIBRATION_ERROR"_s);
        // Any reason blocks MEASURED_IMPROVEMENT. Accuracy 0.44 over a baseline of 0.40 but
        // coverage 0.95 leaves one reason and INSUFFICIENT_EVIDENCE; accuracy at or below the
        // baseline gives NO_DEMONSTRATED_IMPROVEMENT. An empty replay has both at 0 and lands
        // there too.
        status = reasons.isEmpty() ? u"MEASURED_IMPROVEMENT"_s
                 : accuracy <= baseline ? u"NO_DEMONSTRATED_IMPROVEMENT"_s
                                        : u"INSUFFICIENT_EVIDENCE"_s;
    }
    row.insert(u"reliability"_s,
               QJsonObject{{u"status"_s, status},
                           {u"reasons"_s, options.reasonsNotList ? QJsonValue(u"DAY_BLOCKS"_s) : QJsonValue(reasons)},
                           {u"probability_band"_s,
                            QJsonObject{{u"observed"_s, bandN > 0 ? rounded4(double(bandHits) / bandN) : 0.0},
                                        {u"n"_s, bandN}}}});
}

// Open trades count in "trades" but not in the averages. With nothing closed, mean_r and win_rate
// are left out instead of being zero; a trade closed at exactly 0 R is no win.
QJsonObject groupOf(const QList<std::pair<double, bool>> &trades)
{
    int closed = 0;
    int wins = 0;
    double sum = 0;
    for (const auto &[r, isClosed] : trades) {
        if (!isClosed)
            continue;
        ++closed;
        wins += r > 0 ? 1 : 0;
        sum += r;
    }
    QJsonObject group{{u"trades"_s, int(trades.size())}, {u"closed"_s, closed}};
    if (closed > 0) {
        group.insert(u"mean_r"_s, std::round(sum / closed * 1000.0) / 1000.0);
        group.insert(u"win_rate"_s, rounded4(double(wins) / closed));
    }
    return group;
}

// Each book trades a share of the coin's crosses: the live book all of them, the others every
// second, third or fourth, so their groups differ.
void addShadowBaseline(QJsonObject &row, SymbolMarket &market, const Replay &replay, const QString &symbol,
                       qint64 nowMs)
{
    const QList<ShadowTrade> trades = macdCrossTrades(market, symbol, nowMs);
    QJsonObject books;
    for (qsizetype b = 0; b < kPaperBooks.size(); ++b) {
        const QString &book = kPaperBooks[b];
        // The position in kPaperBooks sets the stride: books 0, 1 and 2 take every second, third
        // and fourth cross.
        const qsizetype every = book == kLiveBook ? 1 : b + 2;
        QHash<QString, QList<std::pair<double, bool>>> groups;
        QList<double> alignedR;
        QList<double> matchedR;
        for (qsizetype i = 0; i < trades.size(); i += every) {
            const ShadowTrade &trade = trades[i];
            // The newest forecast published before the entry.
            const Outcome *before = nullptr;
            // No early exit: outcomes run oldest first, so the last match is the newest forecast
            // made at or before the entry.
            for (const Outcome &o : replay.outcomes) {
                if (o.madeAt <= trade.entryMs)
                    before = &o;
            }
            const std::pair<double, bool> entry{trade.r, trade.closed};
            groups[u"all"_s].append(entry);
            // The entry is older than the replay's first forecast. It stays in "all" but out of
            // the matched groups.
            if (!before) {
                groups[u"unavailable"_s].append(entry);
                continue;
            }
            groups[u"matched_baseline"_s].append(entry);
            if (trade.closed)
                matchedR.append(trade.r);
            const QString lead = before->predicted;
            // Aligned, opposed and neutral split matched_baseline without overlap; MIXED and
            // SIDEWAYS leads both fall to neutral. qualified_aligned is a subset of aligned.
            if ((lead == u"UP" && trade.isLong) || (lead == u"DOWN" && !trade.isLong)) {
                groups[u"aligned"_s].append(entry);
                if (trade.closed)
                    alignedR.append(trade.r);
                if (before->pPredicted >= 0.45)
                    groups[u"qualified_aligned"_s].append(entry);
            } else if (lead == u"UP" || lead == u"DOWN") {
                groups[u"opposed"_s].append(entry);
            } else {
                groups[u"neutral"_s].append(entry);
            }
        }
        QJsonObject groupMap;
        for (const QString &name : {u"all"_s, u"matched_baseline"_s, u"aligned"_s, u"opposed"_s, u"neutral"_s,
                                    u"qualified_aligned"_s, u"unavailable"_s})
            groupMap.insert(name, groupOf(groups.value(name)));
        double alignedMean = 0;
        for (double r : alignedR)
            alignedMean += r;
        alignedMean = alignedR.isEmpty() ? 0 : alignedMean / double(alignedR.size());
        QList<double> deltas;
        double matchedMean = 0;
        for (double r : matchedR)
            matchedMean += r;
        matchedMean = matchedR.isEmpty() ? 0 : matchedMean / double(matchedR.size());
        // Each aligned result is set against the mean of all matched closed trades, treated as a
        // fixed number. Aligned 1.0 and 1.5 R against a mean of 0.2 give 0.8 and 1.3, an interval
        // of 0.56 to 1.54, and so an improvement.
        for (double r : alignedR)
            deltas.append(r - matchedMean);
        const auto [low, high] = interval95(deltas);
        const bool improved = alignedR.size() >= 2 && low > 0;
        books.insert(book, QJsonObject{{u"groups"_s, groupMap},
                                       {u"comparison"_s,
                                        QJsonObject{{u"status"_s, improved ? u"OBSERVATIONAL_PAPER_IMPROVEMENT"_s
                                                                           : alignedR.size() < 2 ? u"INSUFFICIENT_EVIDENCE"_s
                                                                                                 : u"NO_DEMONSTRATED_IMPROVEMENT"_s},
                                                    {u"intervals"_s, alignedR.size() < 2 ? QJsonObject()
                                                                     : QJsonObject{{u"aligned_delta"_s, QJsonArray{low, high}}}}}}});
        (void)alignedMean;
    }
    // ETHUSDT's configured live book cannot be verified; SOLUSDT's evidence is being recalculated.
    const bool verified = symbol != u"ETHUSDT";
    // computed_at_ms moves in quarter-hour steps, so reads within one quarter show the same time.
    row.insert(u"shadow_baseline"_s,
               QJsonObject{{u"live_book"_s, QJsonObject{{u"available"_s, verified}, {u"book_key"_s, kLiveBook},
                                                        {u"source"_s, u"admin"_s}}},
                           {u"books"_s, books},
                           {u"reference_books"_s, QJsonArray{kLiveBook}},
                           {u"refresh_pending"_s, symbol == u"SOLUSDT"},
                           {u"truncated"_s, false},
                           {u"computed_at_ms"_s, alignDown(nowMs, 15 * kMinuteMs)}});
}

// The last closed 1w, 1d and 12h candles; a coin listed weeks ago has no closed week yet and is
// still backfilling its history.
void addTimeframeContext(QJsonObject &row, SymbolMarket &market, qint64 nowMs, bool listedRecently)
{
    struct Frame
    {
        QString name;
        qint64 step;
        qint64 offset; // weeks start on Monday; the epoch began on a Thursday
    };
    const std::array<Frame, 3> frames{{{u"1w"_s, 7 * kDayMs, 4 * kDayMs},
                                       {u"1d"_s, kDayMs, 0},
                                       {u"12h"_s, kDayMs / 2, 0}}};
    QJsonObject context;
    const int decimals = market.spec().priceDecimals;
    for (const Frame &frame : frames) {
        // Shifting by the offset before and after aligning puts week starts on Mondays. On epoch
        // day 20, 16 aligns to 14 and the current week opens on day 18, so the last closed one
        // opened on day 11.
        const qint64 currentOpen = alignDown(nowMs - frame.offset, frame.step) + frame.offset;
        const qint64 lastOpen = currentOpen - frame.step;
        // Whole candle lengths between the listing and the last close, cut to 0..21; a daily frame
        // 10.5 days after listing gives 10.
        const qint64 held = std::clamp<qint64>((lastOpen + frame.step - market.listedAtMs()) / frame.step, 0, 21);
        QJsonObject entry{{u"requested_history_days"_s, 400},
                          {u"recent_closed_candles"_s, held},
                          {u"collection_status"_s, listedRecently ? u"BACKFILLING"_s : u"COLLECTED"_s}};
        const bool whole = lastOpen >= market.listedAtMs() && !(listedRecently && frame.name == u"1w");
        const std::optional<MarketCandle> candle = whole ? market.candle(lastOpen, frame.step, nowMs) : std::nullopt;
        // Either the candle began before the listing or the market has none. The count set above
        // is put back to 0 to match the status.
        if (!candle) {
            entry.insert(u"status"_s, u"INSUFFICIENT_HISTORY"_s);
            entry.insert(u"recent_closed_candles"_s, 0);
            context.insert(frame.name, entry);
            continue;
        }
        const double open = priceOf(candle->open, decimals);
        const double close = priceOf(candle->close, decimals);
        const double change = open > 0 ? (close / open - 1.0) * 100.0 : 0.0;
        entry.insert(u"status"_s, u"READY"_s);
        entry.insert(u"close"_s, close);
        entry.insert(u"candle_change_pct"_s, rounded4(change));
        // The unrounded change decides, so a tiny rise that prints as 0 is still UP; only an
        // exactly flat candle is MIXED.
        entry.insert(u"direction"_s, change > 0 ? u"UP"_s : change < 0 ? u"DOWN"_s : u"MIXED"_s);
        entry.insert(u"source_at_ms"_s, lastOpen + frame.step);
        context.insert(frame.name, entry);
    }
    row.insert(u"higher_timeframe_context"_s, context);
}
} // namespace

double rounded4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// From n closes it takes n - 1 moves, counts those beyond the band for the base shares, then tilts
// them by recent momentum. No closes at all give 0.3333, 0.3333 and 0.3334, because the divisors
// below are held at 1 or more.
ForecastRule forecastRuleOf(const QList<double> &closes)
{
    QList<double> moves;
    for (qsizetype i = 1; i < closes.size(); ++i)
        moves.append(closes[i] / closes[i - 1] - 1.0);
    double mean = 0;
    for (double move : moves)
        mean += move;
    mean /= double(std::max<qsizetype>(1, moves.size()));
    double variance = 0;
    for (double move : moves)
        variance += (move - mean) * (move - mean);
    ForecastRule rule;
    rule.deviation = std::sqrt(variance / double(std::max<qsizetype>(1, moves.size() - 1)));
    rule.band = 0.5 * rule.deviation;
    int up = 0;
    int down = 0;
    // Strict comparisons matter on a flat price: the band is 0 and every zero move stays sideways.
    for (double move : moves) {
        up += move > rule.band ? 1 : 0;
        down += move < -rule.band ? 1 : 0;
    }
    // Laplace-smoothed, so that no class is ever certain.
    const double total = static_cast<double>(moves.size()) + 3.0;
    // With 95 moves, 30 up and 28 down, the shares are 31/98 = 0.3163 and 29/98 = 0.2959.
    rule.baseUp = rounded4((up + 1) / total);
    rule.baseDown = rounded4((down + 1) / total);
    // Taken as the remainder after rounding, so the three shares still add up to 1; here 0.3878.
    rule.baseSideways = rounded4(1.0 - rule.baseUp - rule.baseDown);
    double recent = 0;
    for (qsizetype i = std::max<qsizetype>(0, moves.size() - 3); i < moves.size(); ++i)
        recent += moves[i];
    // The last three moves in units of their expected spread, which grows with the square root of
    // their number.
    rule.z = rule.deviation > 0 ? recent / (rule.deviation * std::sqrt(3.0)) : 0.0;
    // tanh keeps the tilt under 0.08 however large z is. At z = 1 it is 0.0609, which turns 0.3163
    // and 0.2959 into 0.3772 and 0.2350 and leaves sideways at 0.3878.
    const double tilt = 0.08 * std::tanh(rule.z);
    // The clamp shows on a flat series: 95 zero moves give base shares of 0.0102, lifted to 0.05
    // each, with 0.9 left for sideways.
    rule.up = rounded4(std::clamp(rule.baseUp + tilt, 0.05, 0.85));
    rule.down = rounded4(std::clamp(rule.baseDown - tilt, 0.05, 0.85));
    rule.sideways = rounded4(1.0 - rule.up - rule.down);
    return rule;
}

QList<double> closesOf(SymbolMarket &market, qint64 stepMs, qint64 firstOpen, qint64 lastOpen, qint64 nowMs)
{
    QList<double> closes;
    // Missing candles are skipped without a mark, so the list can be shorter than the range and an
    // index alone does not give a time.
    for (qint64 open = firstOpen; open <= lastOpen; open += stepMs) {
        if (const std::optional<MarketCandle> candle = market.candle(open, stepMs, nowMs))
            closes.append(priceOf(candle->close, market.spec().priceDecimals));
    }
    return closes;
}

void addCardMembers(QJsonObject &row, SymbolMarket &market, const QString &symbol, int horizon, qint64 nowMs,
                    const CardMemberOptions &options)
{
    const bool listedRecently = nowMs - market.listedAtMs() < 90 * kDayMs;
    const Replay &replay = replayOf(market, symbol, horizon, nowMs);
    const qint64 step = horizon * kMinuteMs;
    const qint64 newestOpen = alignDown(nowMs, step) - step;
    // The forecast for the candle now running: its window ends at the newest close, whose outcome
    // the replay cannot know yet. A young coin gets fewer than 96 closes.
    const ForecastRule current = forecastRuleOf(closesOf(market, step, newestOpen - (kRuleBars - 1) * step, newestOpen, nowMs));
    addReliability(row, replay, symbol, horizon, nowMs, listedRecently, current, options);
    addShadowBaseline(row, market, replay, symbol, nowMs);
    addTimeframeContext(row, market, nowMs, listedRecently);
    // value() returns a copy, so the object has to be changed and written back; members already in
    // it are kept.
    QJsonObject quality = row.value(u"data_quality"_s).toObject();
    quality.insert(u"inputs"_s, symbol == u"BTCUSDT" ? u"CANDLES_WITH_ASOF_CONTEXT"_s : u"CANDLES"_s);
    row.insert(u"data_quality"_s, quality);
    if (symbol == u"ETHUSDT")
        row.insert(u"range_calibration"_s, QJsonObject{{u"factor"_s, 1.25}});
}

void addResearchChecks(QJsonObject &validation, const QString &symbol, int horizon)
{
    const bool passes = symbol == u"BTCUSDT";
    // The status follows the flags, not a comparison of actual with the bounds: BTCUSDT passes
    // each check and other coins fail where failsHere is set. The bounds are merged flat into the
    // check.
    const auto check = [passes](const QString &code, double actual, QJsonObject bounds, bool failsHere) {
        QJsonObject made{{u"code"_s, code}, {u"actual"_s, actual},
                         {u"status"_s, passes || !failsHere ? u"PASS"_s : u"FAIL"_s}};
        for (auto it = bounds.begin(); it != bounds.end(); ++it)
            made.insert(it.key(), it.value());
        return made;
    };
    // The parity decides which checks fail for coins other than BTCUSDT, so that different rows
    // show different failures. HELDOUT_SAMPLES fails for those coins either way.
    const bool odd = (qHash(symbol) + size_t(horizon)) % 2 == 1;
    validation.insert(u"quality_checks"_s,
                      QJsonArray{check(u"HELDOUT_SAMPLES"_s, passes ? 420 : 35.7, {{u"minimum"_s, 40}}, true),
                                 check(u"HELDOUT_BRIER_INTERVAL"_s, passes ? 0.012 : 0.00042,
                                       {{u"minimum"_s, 0}, {u"strict"_s, true}}, odd),
                                 check(u"INTERVAL_COVERAGE"_s, passes ? 0.81 : 0.68,
                                       {{u"minimum"_s, 0.75}, {u"maximum"_s, 0.9}}, !odd),
                                 check(u"FOLD_SAMPLES"_s, passes ? 120 : 18, {{u"minimum"_s, 20}, {u"fold"_s, 2}}, odd)});
    validation.insert(u"selected_basis"_s, passes ? u"context_boost"_s : u"linear"_s);
    // Some rows name how their price estimates are made.
    if (horizon == 60)
        validation.insert(u"price_prediction_method"_s, odd ? u"benchmark"_s : u"pooled_linear"_s);
}

} // namespace vantorel::standin
