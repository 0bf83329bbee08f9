/*
 * Adds validation, forward and trade-risk evidence to a forecast row, and builds a separate
 * research report for two coins. Both entry points score the same short replay, cut it into
 * held-out, fold, recent or rolling parts and pass these through metricsOf. Past trades come from
 * the market's crosses, dealt out between two books. addEvidenceMembers reads the reference price
 * and move threshold from the row, so they must be set before it is called. Replays and hourly
 * coverage audits are kept in static maps that are emptied when they grow too large.
 */
#include "backend/forecast_evidence_members.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QJsonArray>

#include "backend/forecast_card_members.h"
#include "backend/shadow_trades.h"
#include "exchange/page_window.h"
#include "market/symbol_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kDayMs = 1440 * kMinuteMs;
// Shorter than the window behind the card's reliability grade, so the two replays give different
// figures for the same coin.
constexpr int kRuleBars = 32;
// The most targets a replay can hold; the splits and sample thresholds further down work on this
// number.
constexpr int kTargets = 90;

// One replayed target: the rule's forecast against what followed.
struct Scored
{
    // Close time of the source candle; the target closes one horizon later.
    qint64 sourceMs = 0;
    double up = 0, down = 0, sideways = 0;
    double baseUp = 0, baseDown = 0, baseSideways = 0;
    QString realised;
    // The rule's central move in percent, to be compared with actualPct.
    double predictedPct = 0;
    double actualPct = 0;
    bool covered = false;
    // Full width of the interval, two standard deviations on each side.
    double widthPct = 0;
    // Set when the last three moves were far out of line with the window, beyond 2.5 in z.
    bool unfamiliar = false;
};

QList<Scored> replayed(SymbolMarket &market, const QString &symbol, int horizon, qint64 nowMs)
{
    // Callers receive their own list, not a reference, so a later clear of this map does not touch
    // what they hold.
    static QHash<QString, QList<Scored>> kept;
    const qint64 step = horizon * kMinuteMs;
    const qint64 newestOpen = alignDown(nowMs, step) - step;
    const QString key = symbol + u'|' + QString::number(horizon) + u'|' + QString::number(newestOpen);
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    if (kept.size() > 600)
        kept.clear();
    // The range covers 123 candles: 32 of lead-in, 90 sources and the newest close, which only
    // scores the last source. A young coin has fewer, and with 33 closes or fewer the result is
    // empty.
    const QList<double> closes = closesOf(market, step, newestOpen - (kTargets + kRuleBars) * step, newestOpen, nowMs);
    QList<Scored> out;
    for (qsizetype t = kRuleBars; t + 1 < closes.size(); ++t) {
        const ForecastRule rule = forecastRuleOf(closes.mid(t - kRuleBars + 1, kRuleBars));
        const double move = closes[t + 1] / closes[t] - 1.0;
        Scored s;
        // Time is counted back from the newest candle, which holds as long as the closes after the
        // first have no gaps. With 123 closes the last source, t = 121, gets newestOpen, the
        // moment its candle closed.
        s.sourceMs = newestOpen - (closes.size() - 1 - t) * step + step;
        s.up = rule.up, s.down = rule.down, s.sideways = rule.sideways;
        s.baseUp = rule.baseUp, s.baseDown = rule.baseDown, s.baseSideways = rule.baseSideways;
        s.realised = move > rule.band ? u"UP"_s : move < -rule.band ? u"DOWN"_s : u"SIDEWAYS"_s;
        // With up 0.45, down 0.30 and a band of 0.005 the central move is 0.15 * 0.005 * 100 =
        // 0.075 %.
        s.predictedPct = (rule.up - rule.down) * rule.band * 100.0;
        s.actualPct = move * 100.0;
        s.covered = std::abs(move) <= 2.0 * rule.deviation;
        s.widthPct = 4.0 * rule.deviation * 100.0;
        s.unfamiliar = std::abs(rule.z) > 2.5;
        out.append(s);
    }
    kept.insert(key, out);
    return out;
}

// The same three-class score as in the card's replay, 0 at best and 2 at worst.
double brierOf(double up, double down, double sideways, const QString &realised)
{
    const double u = realised == u"UP" ? 1 : 0;
    const double d = realised == u"DOWN" ? 1 : 0;
    const double s = realised == u"SIDEWAYS" ? 1 : 0;
    return (up - u) * (up - u) + (down - d) * (down - d) + (sideways - s) * (sideways - s);
}

// Calibration error of one class: five bins of the predicted probability, each weighed by its
// share of the targets.
double classCalibration(const QList<Scored> &set, const QString &cls)
{
    double error = 0;
    for (int bin = 0; bin < 5; ++bin) {
        double predicted = 0;
        double observed = 0;
        int count = 0;
        for (const Scored &s : set) {
            const double p = cls == u"UP" ? s.up : cls == u"DOWN" ? s.down : s.sideways;
            // The bins are a fifth wide. The min puts a probability of 1 into the last bin instead
            // of a sixth one.
            if (std::min(4, int(p * 5)) != bin)
                continue;
            predicted += p;
            observed += s.realised == cls ? 1 : 0;
            ++count;
        }
        // Empty bins add nothing, which also avoids dividing by zero. In a set of ten, a bin of
        // five with mean probability 0.46 and two hits adds |0.46 - 0.40| * 5 / 10 = 0.03.
        if (count > 0)
            error += std::abs(predicted / count - observed / count) * count / set.size();
    }
    return error;
}

// The block's figures over the targets.
QJsonObject metricsOf(const QList<Scored> &set)
{
    // An empty set yields only these two members, so readers of the result must cope with the
    // missing figures.
    if (set.isEmpty())
        return QJsonObject{{u"n"_s, 0}, {u"calibration_status"_s, u"INSUFFICIENT_EVIDENCE"_s}};
    double brier = 0, base = 0, mae = 0, noChange = 0, covered = 0, width = 0, unfamiliar = 0;
    for (const Scored &s : set) {
        brier += brierOf(s.up, s.down, s.sideways, s.realised);
        base += brierOf(s.baseUp, s.baseDown, s.baseSideways, s.realised);
        mae += std::abs(s.actualPct - s.predictedPct);
        // The error of forecasting no change is the size of the move itself.
        noChange += std::abs(s.actualPct);
        covered += s.covered ? 1 : 0;
        width += s.widthPct;
        unfamiliar += s.unfamiliar ? 1 : 0;
    }
    const double n = set.size();
    // Only these four sums become means here; coverage, width and the unfamiliar count are divided
    // where they are written out.
    brier /= n, base /= n, mae /= n, noChange /= n;
    const double up = classCalibration(set, u"UP"_s);
    const double sideways = classCalibration(set, u"SIDEWAYS"_s);
    const double down = classCalibration(set, u"DOWN"_s);
    // Both skills are one minus the ratio to the baseline, so they are positive when the rule does
    // better: 0.60 against 0.64 gives 0.0625. A baseline of zero gives skill 0 instead of a
    // division by zero.
    return QJsonObject{
        {u"brier"_s, rounded4(brier)},
        {u"baseline_brier"_s, rounded4(base)},
        {u"brier_skill"_s, base > 0 ? rounded4(1.0 - brier / base) : 0.0},
        {u"return_mae_pct"_s, rounded4(mae)},
        {u"no_change_mae_pct"_s, rounded4(noChange)},
        {u"mae_skill"_s, noChange > 0 ? rounded4(1.0 - mae / noChange) : 0.0},
        {u"interval_coverage"_s, rounded4(covered / n)},
        {u"ood_fraction"_s, rounded4(unfamiliar / n)},
        {u"mean_interval_width_pct"_s, rounded4(width / n)},
        {u"n"_s, set.size()},
        {u"calibration_status"_s, set.size() >= 40 ? u"MEASURED"_s : u"INSUFFICIENT_EVIDENCE"_s},
        {u"calibration_error"_s, rounded4((up + sideways + down) / 3.0)},
        {u"max_class_calibration_error"_s, rounded4(std::max({up, sideways, down}))},
        {u"classwise_calibration_error"_s,
         QJsonObject{{u"UP"_s, rounded4(up)}, {u"SIDEWAYS"_s, rounded4(sideways)}, {u"DOWN"_s, rounded4(down)}}},
        {u"calibration_n"_s, set.size()},
        {u"calibration_missing_n"_s, 0},
    };
}

// BTCUSDT at 240 minutes has more folds than the other rows, and one of those folds is reported as
// failed.
int foldCountOf(const QString &symbol, int horizon)
{
    return symbol == u"BTCUSDT" && horizon == 240 ? 5 : 3;
}

struct OpenTrade
{
    QString book;
    // A JSON value, since some ids are numbers and others text.
    QJsonValue id;
    bool isLong = true;
};

// The newest four crosses are open; the older ones are the books' past trades.
struct BookTrades
{
    QList<OpenTrade> open;
    QHash<QString, QList<ShadowTrade>> past;
};

BookTrades bookTradesOf(SymbolMarket &market, const QString &symbol, qint64 nowMs, const QString &bookA,
                        const QString &bookB)
{
    const QList<ShadowTrade> trades = macdCrossTrades(market, symbol, nowMs);
    BookTrades out;
    // The last four crosses, or all of them when there are fewer. Of ten, numbers 6 to 9 are open,
    // 0, 2 and 4 go to book A's past and 1, 3 and 5 to book B's.
    const qsizetype openFrom = std::max<qsizetype>(0, trades.size() - 4);
    for (qsizetype i = 0; i < openFrom; ++i)
        out.past[i % 2 == 0 ? bookA : bookB].append(trades[i]);
    // Four ids for at most four open trades, so k stays in range. Book A's trades get numbers and
    // book B's the same digits as text, so an id identifies a trade only together with its book
    // and its type.
    static const QJsonValue ids[] = {QJsonValue(10), QJsonValue(9), QJsonValue(u"10"_s), QJsonValue(u"9"_s)};
    for (qsizetype i = openFrom, k = 0; i < trades.size(); ++i, ++k)
        out.open.append({k < 2 ? bookA : bookB, ids[k], trades[i].isLong});
    return out;
}

// Past trades' first touch: the stop at -1 R, the target at +1.5 R, else neither.
struct Touches
{
    int stop = 0, target = 0, neither = 0;
    int n() const { return stop + target + neither; }
};
// Sorts by the final R of closed trades; those still running are left out of n(). A result of
// exactly -1 counts as a stop and exactly 1.5 as a target.
Touches touchesOf(const QList<ShadowTrade> &trades)
{
    Touches t;
    for (const ShadowTrade &trade : trades) {
        if (!trade.closed)
            continue;
        if (trade.r <= -1.0)
            ++t.stop;
        else if (trade.r >= 1.5)
            ++t.target;
        else
            ++t.neither;
    }
    return t;
}

QJsonArray tradeRisksOf(const QJsonObject &row, const BookTrades &trades, const QString &bookA, int horizon)
{
    // Both come from the row, and a missing member reads as 0, which would put stop and target on
    // a zero price.
    const double reference = row.value(u"reference_price"_s).toDouble();
    const double band = row.value(u"meaningful_move_threshold_pct"_s).toDouble();
    static const QString timeframes[] = {u"15m"_s, u"1h"_s, u"4h"_s, u"15m"_s};
    QJsonArray risks;
    for (qsizetype i = 0; i < trades.open.size(); ++i) {
        // The index runs on past the skipped trade, so each trade keeps its timeframe and its
        // special cases at every horizon.
        const OpenTrade &trade = trades.open[i];
        // Book A's first trade is at 60 minutes only.
        if (i == 0 && horizon != 60)
            continue;
        // The target lies 1.5 times as far away as the stop, matching the +1.5 R and -1 R used for
        // past trades. With a reference of 100 and a band of 0.4 %, a long gets 99.2 and 101.2, a
        // short 100.8 and 98.8.
        const double stopPct = rounded4(2.0 * band);
        const double targetPct = rounded4(3.0 * band);
        const double sign = trade.isLong ? 1 : -1;
        QJsonObject entry{{u"book_key"_s, trade.book},
                          {u"trade_id"_s, trade.id},
                          {u"timeframe"_s, timeframes[i % 4]},
                          {u"direction"_s, trade.isLong ? u"LONG"_s : u"SHORT"_s},
                          {u"status"_s, u"SHADOW"_s},
                          {u"active_stop"_s, reference * (1 - sign * stopPct / 100)},
                          {u"target"_s, reference * (1 + sign * targetPct / 100)},
                          {u"stop_distance_pct"_s, stopPct},
                          {u"target_distance_pct"_s, targetPct}};
        // The second open trade goes without its reference price, so readers meet an entry where
        // it is absent.
        if (i != 1)
            entry.insert(u"reference_price"_s, reference);
        const Touches touches = touchesOf(trades.past.value(trade.book));
        // Rates are the shares of the book's own closed past trades. Without any, the status set
        // above is replaced and neither rates nor n appears.
        if (touches.n() > 0) {
            const double n = touches.n();
            QJsonObject rates{{u"stop_first"_s, rounded4(touches.stop / n)}, {u"target_first"_s, rounded4(touches.target / n)}};
            // Book B's first trade lacks the share of neither.
            if (!(trade.book != bookA && i == 2))
                rates.insert(u"unresolved"_s, rounded4(touches.neither / n));
            entry.insert(u"rates"_s, rates);
            entry.insert(u"n"_s, touches.n());
        } else {
            entry.insert(u"status"_s, u"INSUFFICIENT_HISTORY"_s);
        }
        risks.append(entry);
    }
    return risks;
}

QJsonObject riskByBook(const BookTrades &trades)
{
    QJsonObject books;
    for (auto it = trades.past.cbegin(); it != trades.past.cend(); ++it) {
        const Touches t = touchesOf(*it);
        // A book whose past trades are all still running has no shares to score and gets no entry.
        if (t.n() == 0)
            continue;
        const double n = t.n();
        // Scoring a book by its own shares comes to 1 minus the sum of their squares. Five stops,
        // three targets and two neither give 1 - (0.25 + 0.09 + 0.04) = 0.62.
        const double ps = t.stop / n, pt = t.target / n, pn = t.neither / n;
        // The book's own shares as the forecast, against always predicting neither.
        const double brier = (t.stop * ((1 - ps) * (1 - ps) + pt * pt + pn * pn) + t.target * (ps * ps + (1 - pt) * (1 - pt) + pn * pn)
                              + t.neither * (ps * ps + pt * pt + (1 - pn) * (1 - pn))) / n;
        // Always saying neither scores 2 on each stop or target and 0 otherwise, so the same ten
        // trades give 8 * 2 / 10 = 1.6.
        const double neither = (t.stop + t.target) * 2.0 / n;
        QJsonObject counts{{u"stop_first"_s, t.stop}, {u"target_first"_s, t.target}};
        // A zero count is left out, so a missing "unresolved" stands for none.
        if (t.neither > 0)
            counts.insert(u"unresolved"_s, t.neither);
        books.insert(it.key(), QJsonObject{{u"brier"_s, rounded4(brier)},
                                           {u"neither_baseline_brier"_s, rounded4(neither)},
                                           {u"counts"_s, counts},
                                           {u"n"_s, t.n()}});
    }
    return books;
}
} // namespace

void addEvidenceMembers(QJsonObject &row, SymbolMarket &market, const QString &symbol, int horizon, qint64 nowMs,
                        const QString &bookA, const QString &bookB)
{
    const QList<Scored> all = replayed(market, symbol, horizon, nowMs);
    // The oldest six tenths feed the folds and the rest is held out. Ninety targets split at 54
    // and leave 36, below the 40 that metricsOf asks for before it calls calibration measured.
    const qsizetype split = all.size() * 6 / 10;
    QJsonObject validation = row.value(u"validation"_s).toObject();
    const QJsonObject heldOut = metricsOf(all.mid(split));
    // Merged into the validation object already in the row: equal keys are replaced and other
    // members stay.
    for (auto it = heldOut.begin(); it != heldOut.end(); ++it)
        validation.insert(it.key(), it.value());
    validation.insert(u"effective_test_n"_s, heldOut.value(u"n"_s));
    // Has to come after the merge, which would otherwise write the measured calibration values
    // over these.
    if (symbol == u"ETHUSDT") {
        validation.insert(u"validation_scope"_s, u"PRE_REFIT_RESEARCH"_s);
        validation.insert(u"calibration_missing_n"_s, 3);
        validation.insert(u"calibration_status"_s, u"PARTIAL_INPUTS"_s);
    }
    QJsonArray folds;
    const int count = foldCountOf(symbol, horizon);
    for (int f = 0; f < count; ++f) {
        // Taking both ends from the same integer formula leaves no gap or overlap. With 54
        // targets, three folds hold 18 each; five start at 0, 10, 21, 32 and 43.
        const QList<Scored> part = all.mid(split * f / count, split * (f + 1) / count - split * f / count);
        if (symbol == u"BTCUSDT" && horizon == 240 && f == 1)
            folds.append(QJsonObject{{u"n"_s, part.size()}, {u"failure_code"_s, u"FOLD_CLASS_OR_SAMPLE_SHORTAGE"_s}});
        else
            folds.append(metricsOf(part));
    }
    validation.insert(u"walk_forward"_s, folds);
    row.insert(u"model_version"_s, QString(u"standin-"_s + QString::number(horizon) + u"m-v3"_s));
    row.insert(u"validation"_s, validation);

    // The newest twelve targets, also part of the held-out share in a full replay. Twelve can
    // never meet the minimum of 30 reported below, so the status is fixed.
    const QList<Scored> recent = all.mid(std::max<qsizetype>(0, all.size() - 12));
    QJsonObject forward = metricsOf(recent);
    forward.insert(u"status"_s, u"INSUFFICIENT_EVIDENCE"_s);
    forward.insert(u"evidence_failures"_s, QJsonArray{QJsonObject{{u"code"_s, u"FORWARD_SAMPLES"_s},
                                                                  {u"actual"_s, recent.size()},
                                                                  {u"minimum"_s, 30}}});
    forward.insert(u"truncated"_s, false);
    forward.insert(u"max_records"_s, 5000);
    forward.insert(u"resolved_n"_s, recent.size() + 2);
    forward.insert(u"computed_at_ms"_s, alignDown(nowMs, 5 * kMinuteMs));
    // An empty list has no first or last element, so the two times are left out then.
    if (!recent.isEmpty()) {
        forward.insert(u"source_start_ms"_s, recent.first().sourceMs);
        forward.insert(u"target_end_ms"_s, recent.last().sourceMs + horizon * kMinuteMs);
    }
    row.insert(u"forward_validation"_s, forward);

    // The product is a double cut to whole milliseconds. At 60 minutes the 90 targets span under
    // four days, so both windows take them all; at longer horizons the window starts to cut.
    const qint64 windowMs = (symbol == u"BTCUSDT" ? 7.9 : 14.0) * kDayMs;
    QList<Scored> rolling;
    for (const Scored &s : all) {
        if (s.sourceMs >= nowMs - windowMs)
            rolling.append(s);
    }
    QJsonObject policy = metricsOf(rolling);
    // This asks for 30 targets and calibration_status for 40, so with 30 to 39 the two disagree.
    policy.insert(u"status"_s, rolling.size() >= 30 ? u"MEASURED"_s : u"INSUFFICIENT_EVIDENCE"_s);
    policy.insert(u"version_count"_s, 2);
    policy.insert(u"truncated"_s, symbol == u"SOLUSDT");
    policy.insert(u"max_records"_s, 5000);
    if (symbol == u"BTCUSDT")
        policy.insert(u"window_days"_s, 7.9);
    if (symbol == u"ETHUSDT")
        policy.insert(u"refresh_pending"_s, true);
    const BookTrades trades = bookTradesOf(market, symbol, nowMs, bookA, bookB);
    policy.insert(u"risk_by_book"_s, riskByBook(trades));
    row.insert(u"forward_policy_validation"_s, policy);
    // Called with the row itself, because the prices it needs are members there.
    row.insert(u"trade_risks"_s, tradeRisksOf(row, trades, bookA, horizon));
}

namespace {
// Short windows ask the market for every candle; long ones count the bars from the listing time
// (the market has no gaps after it), which is what asking would give without building a year.
QJsonObject coverageOf(SymbolMarket &market, qint64 stepMs, int days, qint64 nowMs, bool ask)
{
    const qint64 newestOpen = alignDown(nowMs, stepMs) - stepMs;
    // Five-minute bars over one day make 288, weekly bars over 364 days make 52.
    const qint64 expected = days * kDayMs / stepMs;
    const qint64 firstWanted = newestOpen - (expected - 1) * stepMs;
    qint64 leading = 0, internal = 0, valid = 0, gap = 0;
    std::optional<qint64> firstOpen, lastClose;
    for (qint64 open = firstWanted; open <= newestOpen; open += stepMs) {
        // Without asking, a bar exists if it closes after the listing time, so the bar in which
        // the coin was listed counts.
        const bool exists = ask ? market.candle(open, stepMs, nowMs).has_value() : open + stepMs > market.listedAtMs();
        if (exists) {
            // A gap becomes internal only when a later bar is found; one still open at the end is
            // trailing. Found, missing, missing, found, missing gives two internal and one
            // trailing. If nothing is found, each bar counts as leading.
            if (!firstOpen)
                firstOpen = open;
            else
                internal += gap;
            gap = 0;
            ++valid;
            lastClose = open + stepMs;
        } else if (!firstOpen) {
            ++leading;
        } else {
            ++gap;
        }
    }
    // Missing history at the start outranks gaps inside, and trailing gaps alone leave the status
    // COMPLETE.
    const QString status = leading > 0 ? u"PARTIAL_HISTORY"_s : internal > 0 ? u"GAPPED"_s : u"COMPLETE"_s;
    QJsonObject entry{{u"status"_s, status},
                      {u"requested_days"_s, days},
                      {u"coverage_fraction"_s, rounded4(double(valid) / expected)},
                      {u"valid_bars"_s, valid},
                      {u"expected_bars"_s, expected},
                      {u"leading_missing_bars"_s, leading},
                      {u"internal_missing_bars"_s, internal},
                      {u"trailing_missing_bars"_s, gap},
                      {u"invalid_bars"_s, 0},
                      {u"duplicate_bars"_s, 0}};
    // Absent when no bar exists at all, so a reader gets no made-up time.
    if (firstOpen)
        entry.insert(u"first_open_ms"_s, *firstOpen);
    if (lastClose)
        entry.insert(u"last_close_ms"_s, *lastClose);
    return entry;
}

QJsonObject variantOf(const QList<Scored> &set, QJsonArray qualityFailures, QJsonArray foldFailures)
{
    const QJsonObject m = metricsOf(set);
    QJsonObject variant;
    // For an empty set metricsOf has only n of these keys. The others read as undefined, and
    // inserting an undefined value adds no member.
    for (const QString &key : {u"n"_s, u"brier"_s, u"baseline_brier"_s, u"return_mae_pct"_s, u"no_change_mae_pct"_s,
                               u"interval_coverage"_s, u"calibration_error"_s})
        variant.insert(key, m.value(key));
    int unfamiliar = 0;
    for (const Scored &s : set)
        unfamiliar += s.unfamiliar ? 1 : 0;
    variant.insert(u"ood_excluded_n"_s, unfamiliar);
    variant.insert(u"quality_failures"_s, qualityFailures);
    variant.insert(u"fold_failures"_s, foldFailures);
    return variant;
}
} // namespace

QJsonObject historicalResearchOf(SymbolMarket &market, const QString &symbol, const QList<int> &horizons,
                                 qint64 nowMs, const QString &bookA, const QString &bookB,
                                 const EvidenceOptions &options)
{
    // Other coins get an empty object, as does any coin when the option switches research off.
    if (options.noResearch || (symbol != u"BTCUSDT" && symbol != u"ETHUSDT"))
        return {};
    // The audit looks from the start of the hour, not from nowMs, so its result does not depend on
    // which request in that hour came first.
    const qint64 audited = alignDown(nowMs, 60 * kMinuteMs);
    // Audited once an hour per coin.
    static QHash<QString, QJsonObject> audits;
    const QString auditKey = symbol + u'|' + QString::number(audited);
    if (!audits.contains(auditKey)) {
        // A new key appears each hour for each coin, so the map is emptied once it passes 50
        // entries.
        if (audits.size() > 50)
            audits.clear();
        audits.insert(auditKey, QJsonObject{{u"5m"_s, coverageOf(market, 5 * kMinuteMs, 1, audited, true)},
                                            {u"1w"_s, coverageOf(market, 7 * kDayMs, 364, audited, false)},
                                            {u"1d"_s, coverageOf(market, kDayMs, 365, audited, false)},
                                            {u"12h"_s, coverageOf(market, 720 * kMinuteMs, 365, audited, false)}});
    }
    const QJsonObject coverage = audits.value(auditKey);
    QJsonObject capacity;
    QJsonObject reportHorizons;
    for (int horizon : horizons) {
        const QList<Scored> all = replayed(market, symbol, horizon, nowMs);
        // Uses the same split as addEvidenceMembers. A full replay gives 36 held-out targets and
        // folds of 54 / 3 = 18, short of the required 40 and 20.
        const qsizetype heldOut = all.size() - all.size() * 6 / 10;
        QJsonArray foldTargets;
        for (int f = 0; f < 3; ++f)
            foldTargets.append(all.size() * 6 / 10 / 3);
        capacity.insert(QString::number(horizon), QJsonObject{{u"sample_capacity_sufficient"_s, heldOut >= 40},
                                                              {u"held_out_targets_upper_bound"_s, heldOut},
                                                              {u"held_out_required"_s, 40},
                                                              {u"fold_targets_upper_bound"_s, foldTargets},
                                                              {u"fold_required"_s, 20}});
        // The HTF inputs exist for the targets after the first tenth.
        const QList<Scored> matched = all.mid(all.size() / 10);
        QJsonObject candles = variantOf(all, QJsonArray(), QJsonArray());
        QJsonObject matchedVariant = variantOf(matched, QJsonArray(),
                                               QJsonArray{QJsonObject{{u"fold"_s, 2},
                                                                      {u"failure_code"_s, u"FOLD_CLASS_OR_SAMPLE_SHORTAGE"_s}}});
        QJsonObject htf = variantOf(matched, QJsonArray{QJsonObject{{u"code"_s, u"HELDOUT_SAMPLES"_s},
                                                                    {u"actual"_s, 35}, {u"minimum"_s, 40},
                                                                    {u"status"_s, u"FAIL"_s}}},
                                    QJsonArray());
        // The candidate is the matched baseline nudged: deterministic, never better than noise.
        const double delta = rounded4(0.002 - 0.004 * double(horizon % 7) / 7.0);
        // Replaces the copied score with the nudged one. At 60 minutes 60 % 7 is 4, so delta is
        // 0.002 - 0.0023, rounded to -0.0003; at 240 the remainder is 2 and delta is 0.0009.
        htf.insert(u"brier"_s, rounded4(matchedVariant.value(u"brier"_s).toDouble() + delta));
        QJsonArray foldList;
        for (int f = 0; f < 3; ++f)
            foldList.append(QJsonObject{{u"fold"_s, f + 1}});
        // Here delta lies between -0.0014 and 0.002, so the interval of 0.01 either way contains
        // zero at every horizon and shows no clear gain.
        reportHorizons.insert(QString::number(horizon),
                              QJsonObject{{u"comparison"_s, QJsonObject{{u"status"_s, delta < 0 ? u"QUALITY_CHECKS_FAILED"_s
                                                                                               : u"NO_DEMONSTRATED_IMPROVEMENT"_s},
                                                                        {u"n"_s, matched.size()},
                                                                        {u"brier_delta"_s, delta},
                                                                        {u"mae_delta_pct"_s, rounded4(delta * 10)},
                                                                        {u"brier_delta_ci95"_s,
                                                                         QJsonArray{rounded4(delta - 0.01), rounded4(delta + 0.01)}}}},
                                          {u"folds"_s, foldList},
                                          {u"missing_htf_targets"_s, all.size() - matched.size()},
                                          {u"variants"_s, QJsonObject{{u"candles"_s, candles},
                                                                      {u"matched_candles"_s, matchedVariant},
                                                                      {u"candles_htf"_s, htf}}}});
    }
    // The cost replay of the books' past trades: book A's newest twelve, book B none.
    const BookTrades trades = bookTradesOf(market, symbol, nowMs, bookA, bookB);
    // value() gives an empty list when book A has no past trades, and the replay below then
    // reports zeros.
    const QList<ShadowTrade> pastA = trades.past.value(bookA);
    const QList<ShadowTrade> twelve = pastA.mid(std::max<qsizetype>(0, pastA.size() - 12));
    const Touches t = touchesOf(twelve);
    double gross = 0;
    for (const ShadowTrade &trade : twelve)
        gross += std::clamp(trade.r, -1.0, 1.5);
    // A flat 0.02 R per closed trade: twelve closed trades cost 0.24, so a gross of 3.0 nets 2.76.
    // The basis points listed under "costs" do not enter this sum.
    const double costR = 0.02 * t.n();
    // Trades not yet closed make up excluded_n and its single reason. Book B's entry has no
    // gross_r or net_r, so readers must accept a book without them.
    QJsonArray books{QJsonObject{{u"book_key"_s, bookA},
                                 {u"n"_s, t.n()},
                                 {u"stop_first_n"_s, t.stop},
                                 {u"target_first_n"_s, t.target},
                                 {u"unresolved_n"_s, t.neither},
                                 {u"gross_r"_s, rounded4(gross)},
                                 {u"net_r"_s, rounded4(gross - costR)},
                                 {u"excluded_n"_s, twelve.size() - t.n()},
                                 {u"ambiguous_n"_s, 1},
                                 {u"exclusions"_s, QJsonObject{{u"IMMATURE_TRADE_WINDOW"_s, twelve.size() - t.n()}}}},
                     QJsonObject{{u"book_key"_s, bookB}, {u"n"_s, 0}, {u"stop_first_n"_s, 0}, {u"target_first_n"_s, 0},
                                 {u"unresolved_n"_s, 0}, {u"excluded_n"_s, 0}, {u"ambiguous_n"_s, 0}}};
    // The report's inputs end an hour before the coverage audit, and the outer object puts its
    // computation half an hour before it.
    QJsonObject report{{u"as_of_ms"_s, audited - 60 * kMinuteMs},
                       {u"horizons"_s, reportHorizons},
                       {u"trade_cost_replay"_s,
                        QJsonObject{{u"costs"_s, QJsonObject{{u"fee_bps_per_side"_s, 4}, {u"slippage_bps_per_side"_s, 2},
                                                             {u"funding_bps_per_8h"_s, 0}}},
                                    {u"books"_s, books}}},
                       {u"trade_rows_truncated"_s, options.tradeRowsTruncated}};
    // The hour of the audit anchors the times here, so they stay the same within an hour; the next
    // attempt is set six hours after it.
    return QJsonObject{{u"status"_s, symbol == u"BTCUSDT" ? u"COMPLETE"_s : u"RETRY"_s},
                       {u"coverage_at_ms"_s, audited},
                       {u"coverage_stale"_s, options.coverageStale},
                       {u"report_inputs_outdated"_s, options.reportInputsOutdated},
                       {u"computed_at_ms"_s, audited - 30 * kMinuteMs},
                       {u"next_attempt_at_ms"_s, audited + 6 * 60 * kMinuteMs},
                       {u"coverage"_s, coverage},
                       {u"training_readiness"_s, QJsonObject{{u"horizons"_s, capacity}}},
                       {u"report"_s, report}};
}

} // namespace vantorel::standin
