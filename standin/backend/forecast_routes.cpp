/*
 * Serves the forecast summary, the staff view and the model registry over the synthetic market,
 * plus a control route that changes how the first two answer. A request is checked for access, its
 * paging and symbol are read, the symbols listed at the market's clock are collected, and rows are
 * computed anew from closed candles. The staff view also attaches evidence and filters rows before
 * it cuts the page, so its totals count matching symbols. A symbol's position in the listed order
 * selects its staff case, so that order must stay stable. The handlers share one ForecastControls
 * object, which the control route writes and the two forecast routes read.
 */
#include "backend/forecast_routes.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "backend/backend_context.h"
#include "backend/admin_times.h"
#include "backend/bearer_session.h"
#include "backend/forecast_card_members.h"
#include "backend/forecast_registry.h"
#include "backend/staff_access.h"
#include "exchange/exchange_answers.h"
#include "exchange/page_window.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
// The number of closed candles handed to the forecast rule, each as long as the horizon: 96
// candles at 240 minutes reach back 16 days.
constexpr int kHistoryBars = 96;
constexpr qint64 kDefaultPageSize = 10;
constexpr qint64 kMaxPageSize = 100;
const QString kQuote = u"USDT"_s;

struct ResearchOutcome
{
    QString quality = u"NO_EDGE"_s;
    bool driftWarning = false;
};

// The one table behind both the rows' model_quality and drift warning and the registry's outcomes,
// so a change here moves both answers together. Pairs not named here, such as ETHUSDT at 30
// minutes, get the defaults: NO_EDGE without a warning.
ResearchOutcome researchOutcome(const QString &symbol, int horizon)
{
    const ResearchOutcome promising{u"PROMISING"_s, false};
    if (symbol == u"BTCUSDT")
        return promising;
    if (symbol == u"ETHUSDT" && (horizon == 60 || horizon == 240))
        return promising;
    if (symbol == u"SOLUSDT" && horizon == 60)
        return {u"PROMISING"_s, true};
    return {};
}

// One symbol at one horizon, from its closed candles.
QJsonObject forecastRow(SymbolMarket &market, const QString &symbol, int horizon, qint64 now)
{
    const qint64 step = horizon * kMinuteMs;
    // The candle that contains now is still open, so the newest usable one starts a full step
    // earlier. At 14:25 with a 60-minute horizon it opens at 13:00 and closes at 14:00, which
    // becomes the source time, and the target is 15:00.
    const qint64 newestOpen = alignDown(now, step) - step;
    const QList<double> closes = closesOf(market, step, newestOpen - (kHistoryBars - 1) * step, newestOpen, now);
    const ForecastRule rule = forecastRuleOf(closes);
    const double deviation = rule.deviation;
    const double band = rule.band;
    const double pUp = rule.up;
    const double pDown = rule.down;
    const double pSideways = rule.sideways;
    const double baseUp = rule.baseUp;
    const double baseDown = rule.baseDown;
    const double baseSideways = rule.baseSideways;
    const double z = rule.z;

    const ResearchOutcome outcome = researchOutcome(symbol, horizon);
    // Without closes the reference is 0, and the median and both ends of the price range become 0
    // with it.
    const double reference = closes.isEmpty() ? 0.0 : closes.last();
    // The median leans towards the likelier direction by a share of the band. With reference 100,
    // up 0.5, down 0.3 and band 0.01 it is 100 * (1 + 0.2 * 0.01) = 100.2.
    const double median = reference * (1.0 + (pUp - pDown) * band);
    const qint64 sourceAt = newestOpen + step;
    // The low and high lie two deviations either side of the reference, not of the median. The
    // band is a fraction and is sent as a percentage, so 0.01 becomes 1. In the drift member the
    // size of z is capped at 2.5 unless the outcome carries a warning, so z = -3.1 is shown as 2.5
    // and only a warned row shows 4.2.
    return QJsonObject{
        {u"symbol"_s, symbol},
        {u"horizon_minutes"_s, horizon},
        {u"status"_s, u"SHADOW"_s},
        {u"forecast_contract"_s, u"candle-forecast-v2"_s},
        {u"model_quality"_s, outcome.quality},
        {u"probabilities"_s, QJsonObject{{u"UP"_s, pUp}, {u"DOWN"_s, pDown}, {u"SIDEWAYS"_s, pSideways}}},
        {u"baseline_probabilities"_s,
         QJsonObject{{u"UP"_s, baseUp}, {u"DOWN"_s, baseDown}, {u"SIDEWAYS"_s, baseSideways}}},
        {u"reference_price"_s, reference},
        {u"price_range"_s, QJsonObject{{u"low"_s, reference * (1.0 - 2.0 * deviation)},
                                       {u"median"_s, median},
                                       {u"high"_s, reference * (1.0 + 2.0 * deviation)}}},
        {u"meaningful_move_threshold_pct"_s, band * 100.0},
        {u"source_at_ms"_s, sourceAt},
        {u"target_at_ms"_s, sourceAt + step},
        {u"computed_at_ms"_s, now},
        {u"model_trained_at_ms"_s, alignDown(now, 1440 * kMinuteMs)},
        {u"data_quality"_s, QJsonObject{{u"inputs"_s, u"CANDLES_WITH_ASOF_CONTEXT"_s},
                                        {u"source_age_seconds"_s, (now - sourceAt) / 1000.0},
                                        {u"closed_candles"_s, closes.size()}}},
        {u"drift"_s, QJsonObject{{u"warning"_s, outcome.driftWarning},
                                 {u"max_abs_z"_s, outcome.driftWarning ? 4.2 : std::min(std::abs(z), 2.5)}}},
    };
}

// "btc/usdt", "BTCUSDT" -> "BTCUSDT"; none when the text is no symbol.
std::optional<QString> symbolFilter(const QString &asked)
{
    static const QRegularExpression form(u"^[A-Z0-9]{1,20}USDT$"_s);
    // Trimming, upper-casing and dropping slashes come before the match, because the pattern
    // accepts only capitals and digits. At least one character must precede USDT, so "usdt" alone
    // is refused.
    QString plain = asked.trimmed().toUpper().remove(u'/');
    if (!form.match(plain).hasMatch())
        return std::nullopt;
    return plain;
}

// The checked paging of a request. An unset `only` means that no single symbol was asked for.
struct PageAsk
{
    qint64 page = 1;
    qint64 size = kDefaultPageSize;
    std::optional<QString> only;
};

// Reads page, page_size and symbol; a refusal when one is malformed.
std::optional<HttpResponse> readPageAsk(const QUrlQuery &query, PageAsk &ask)
{
    // Takes the refusal that readIntParameter fills in, which is dropped in favour of one message
    // covering both parameters.
    HttpResponse refusal;
    std::optional<qint64> page;
    std::optional<qint64> pageSize;
    if (!readIntParameter(query, u"page"_s, page, refusal) || !readIntParameter(query, u"page_size"_s, pageSize, refusal))
        return HttpResponse::detail(422, u"page and page_size must be whole numbers"_s);
    // An absent parameter is tested as its default and so passes. Page numbers start at 1, which
    // the offset calculation (page - 1) * size relies on.
    if (page.value_or(1) < 1)
        return HttpResponse::detail(422, u"page must be at least 1"_s);
    if (pageSize.value_or(kDefaultPageSize) < 1 || pageSize.value_or(kDefaultPageSize) > kMaxPageSize)
        return HttpResponse::detail(422, u"page_size must be between 1 and 100"_s);
    ask.page = page.value_or(1);
    ask.size = pageSize.value_or(kDefaultPageSize);
    const QString asked = query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded).trimmed();
    // A blank symbol and "all" in any letter case leave the filter unset. Other text must have the
    // form of a symbol, but whether that symbol is listed is left to the caller.
    if (!asked.isEmpty() && asked.toUpper() != u"ALL") {
        ask.only = symbolFilter(asked);
        if (!ask.only)
            return HttpResponse::detail(422, u"symbol must be a coin followed by USDT"_s);
    }
    return std::nullopt;
}

QStringList listedSymbols(SyntheticMarket &market, qint64 now)
{
    QStringList listed;
    // Keeps the order of the specs, which the callers use as the symbol's index. Specs without a
    // futures market or with a listing time after now are skipped, so callers can dereference
    // market.futures for the names returned here.
    for (const MarketSymbolSpec &spec : marketSymbolSpecs()) {
        const QString name = QString::fromUtf16(spec.name);
        if (SymbolMarket *symbol = market.futures(name); symbol && symbol->listedAtMs() <= now)
            listed.append(name);
    }
    return listed;
}

QList<int> horizonsOf(const ForecastControls &controls)
{
    return controls.shortHorizons ? QList<int>{30, 60} : QList<int>{30, 60, 240};
}

QJsonArray horizonList(const QList<int> &horizons)
{
    QJsonArray list;
    for (int horizon : horizons)
        list.append(horizon);
    return list;
}

// The answer's frame around a page of rows, as the controls shape it.
QJsonObject answerOf(const ForecastControls &controls, const QJsonArray &rows, const QStringList &listed,
                     QJsonValue books, const QJsonArray &timeframes, const PageAsk &ask, qsizetype total)
{
    // Disabling empties the rows but keeps the facets and horizons, so the frame holds its shape.
    // The booksNotList control puts a plain string where a list belongs, to give a client a
    // malformed facet.
    QJsonObject answer{{u"status"_s, controls.disabled ? u"DISABLED"_s : u"SHADOW"_s},
                       {u"data"_s, controls.disabled ? QJsonArray() : rows},
                       {u"facets"_s, QJsonObject{{u"symbols"_s, QJsonArray::fromStringList(listed)},
                                                 {u"books"_s, controls.booksNotList ? QJsonValue(u"books"_s) : books},
                                                 {u"timeframes"_s, timeframes}}},
                       {u"horizons"_s, horizonList(horizonsOf(controls))},
                       {u"validation_window_days"_s, 30}};
    // Three shapes are possible: no pagination member at all, one without total_symbols, or the
    // full one. The total counts symbols rather than rows, since one symbol brings a row per
    // horizon.
    if (controls.pagination != ForecastControls::Pagination::None) {
        QJsonObject pagination{{u"page"_s, ask.page}, {u"page_size"_s, ask.size}};
        if (controls.pagination == ForecastControls::Pagination::Full)
            pagination.insert(u"total_symbols"_s, controls.disabled ? 0 : total);
        answer.insert(u"pagination"_s, pagination);
    }
    return answer;
}

CardMemberOptions cardOptionsOf(const ForecastControls &controls)
{
    return {.stripReliability = controls.stripReliability, .reasonsNotList = controls.reasonsNotList};
}

HttpResponse summaryAnswer(const HttpRequest &request, SyntheticMarket &market, const ForecastControls &controls)
{
    PageAsk ask;
    if (std::optional<HttpResponse> refusal = readPageAsk(request.query, ask))
        return *refusal;
    const qint64 now = market.nowMs();
    const QStringList listed = listedSymbols(market, now);
    // A well-formed symbol that is not listed gives an empty page with status 200, not a refusal.
    const QStringList chosen = ask.only ? (listed.contains(*ask.only) ? QStringList{*ask.only} : QStringList{}) : listed;
    // Paging is by symbol: page 2 of size 10 covers positions 10 to 19, each with all its
    // horizons. A page past the end leaves the loop without a pass and the data empty.
    const qint64 first = (ask.page - 1) * ask.size;
    QJsonArray rows;
    for (qint64 i = first; i < std::min<qint64>(chosen.size(), first + ask.size); ++i) {
        SymbolMarket *symbol = market.futures(chosen[i]);
        for (int horizon : horizonsOf(controls)) {
            QJsonObject row = forecastRow(*symbol, chosen[i], horizon, now);
            addCardMembers(row, *symbol, chosen[i], horizon, now, cardOptionsOf(controls));
            rows.append(row);
        }
    }
    return HttpResponse::json(200, answerOf(controls, rows, listed, QJsonArray(), QJsonArray(), ask, chosen.size()));
}

// The shadow books the staff answer names; a one-segment key carries its own label.
const QStringList &bookKeys()
{
    // The order matters. The first two keys are passed on as books A and B for the evidence and
    // the research, and the generated trade risks draw on the first four.
    static const QStringList keys{u"time_to_market:cross:btc_er0.30:maxlate0.5"_s,
                                  u"balanced_intraday:slope_turn:relaxed:no_neutral_guard"_s,
                                  u"aggressive:cross:short:short_vol2"_s, u"system_baseline_shadow_v2:cross"_s,
                                  u"smc_bos_ob:cross:relaxed"_s, u"custombook"_s};
    return keys;
}

QJsonArray bookFacets()
{
    QJsonArray books;
    for (const QString &key : bookKeys()) {
        QJsonObject book{{u"book_key"_s, key}};
        if (key == u"custombook")
            book.insert(u"book_label"_s, u"Custom research book"_s);
        books.append(book);
    }
    return books;
}

const QStringList kTimeframes{u"15m"_s, u"1h"_s, u"4h"_s};

// A steady number in [0, 1) for a symbol, a horizon and a salt.
double steady(const QString &symbol, int horizon, int salt)
{
    // Horizon and salt are combined into one hash seed. The salts in use run from 1 to 7, well
    // under 131, so no two pairs of horizon and salt share a seed and each measure varies on its
    // own. The remainder gives four decimals: 7321 becomes 0.7321.
    const size_t hash = qHash(symbol, static_cast<size_t>(horizon * 131 + salt));
    return static_cast<double>(hash % 10000) / 10000.0;
}

// Validation, open trade risks and the shadow baseline of a published row.
void addStaffEvidence(QJsonObject &row, const QString &symbol, int horizon, int index)
{
    // The baseline lies at most 0.04 either side of the model's score, so that some rows beat it
    // and some do not. A Brier score of 0.60 with a steady number of 0.25 gets the baseline 0.60 +
    // 0.04 - 0.02 = 0.62, which the brier filter accepts as better.
    const double brier = 0.55 + 0.1 * steady(symbol, horizon, 1);
    const double mae = 0.4 + 0.4 * steady(symbol, horizon, 2);
    row.insert(u"validation"_s, QJsonObject{{u"status"_s, u"MEASURED"_s},
                                            {u"brier"_s, rounded4(brier)},
                                            {u"baseline_brier"_s, rounded4(brier + 0.04 - 0.08 * steady(symbol, horizon, 3))},
                                            {u"return_mae_pct"_s, rounded4(mae)},
                                            {u"no_change_mae_pct"_s, rounded4(mae + 0.05 - 0.1 * steady(symbol, horizon, 4))},
                                            {u"interval_coverage"_s, rounded4(0.7 + 0.2 * steady(symbol, horizon, 5))}});
    // toObject returns a copy, so the object with the added checks has to be inserted again for
    // the row to carry them.
    QJsonObject validation = row.value(u"validation"_s).toObject();
    addResearchChecks(validation, symbol, horizon);
    row.insert(u"validation"_s, validation);
    QJsonArray risks;
    // Every third coin has no open shadow trade.
    if (index % 3 != 2) {
        for (int trade = 0; trade < 2; ++trade) {
            // Neighbouring coins share books: index 3 trades in the fourth and the first key. The
            // trade numbers follow the index too, here 1030 and 1031, and repeat at each horizon
            // of the coin.
            const QString book = bookKeys()[(index + trade) % 4];
            QJsonObject entry{{u"book_key"_s, book},
                              {u"trade_id"_s, 1000 + index * 10 + trade},
                              {u"timeframe"_s, kTimeframes[(index + trade) % kTimeframes.size()]},
                              {u"direction"_s, trade == 0 ? u"LONG"_s : u"SHORT"_s},
                              {u"status"_s, trade == 0 ? u"SHADOW"_s : u"UNCALIBRATED"_s}};
            // Only the first trade gets rates, so a row with trades offers one entry for each
            // value of the risk_availability filter. Stop and target are each below 0.5, which
            // keeps the unresolved share above zero: 0.35 and 0.41 leave 0.24.
            if (trade == 0) {
                const double stop = 0.2 + 0.3 * steady(symbol, horizon, 6);
                const double target = 0.2 + 0.3 * steady(symbol, horizon, 7);
                entry.insert(u"rates"_s, QJsonObject{{u"stop_first"_s, rounded4(stop)},
                                                     {u"target_first"_s, rounded4(target)},
                                                     {u"unresolved"_s, rounded4(1.0 - stop - target)}});
                entry.insert(u"n"_s, 40 + index);
            }
            risks.append(entry);
        }
    }
    row.insert(u"trade_risks"_s, risks);
}

// The staff rows of one symbol: published rows from the market, or one fixed status.
QList<QJsonObject> staffRows(SyntheticMarket &market, const QStringList &listed, qsizetype index, qint64 now,
                             const QList<int> &horizons, const CardMemberOptions &options)
{
    static const QStringList fixed{u"STALE_DATA"_s, u"MODEL_MISSING"_s, u"OUT_OF_DISTRIBUTION"_s,
                                   u"INSUFFICIENT_HISTORY"_s, u"SHADOW"_s};
    const QString &symbol = listed[index];
    QList<QJsonObject> rows;
    for (int horizon : horizons) {
        // Positions 4 to 8 of the listed order each show one entry of `fixed`, the same at every
        // horizon. The index must therefore come from the full list and not from a page or a
        // filtered list.
        if (index >= 4 && index < 4 + fixed.size()) {
            const QString status = fixed[index - 4];
            QJsonObject row{{u"symbol"_s, symbol}, {u"horizon_minutes"_s, horizon}, {u"status"_s, status}};
            // The last fixed case is a computed row relabelled with the older contract. It carries
            // no evidence or card members, and rowPasses treats it as not ready.
            if (status == u"SHADOW") {
                row = forecastRow(*market.futures(symbol), symbol, horizon, now);
                row.insert(u"forecast_contract"_s, u"candle-forecast-v1"_s);
            }
            rows.append(row);
            continue;
        }
        QJsonObject row = forecastRow(*market.futures(symbol), symbol, horizon, now);
        // The order of these steps matters. The evidence step also deals with trade_risks, so the
        // emptying for every third coin has to come last or those coins could show open trades
        // again.
        addStaffEvidence(row, symbol, horizon, static_cast<int>(index));
        addCardMembers(row, *market.futures(symbol), symbol, horizon, now, options);
        addEvidenceMembers(row, *market.futures(symbol), symbol, horizon, now, bookKeys()[0], bookKeys()[1]);
        // Every third coin has no open shadow trade.
        if (index % 3 == 2)
            row.insert(u"trade_risks"_s, QJsonArray());
        rows.append(row);
    }
    return rows;
}

// The device's own filter tests, as the backend applies them.
QString leadingOf(const QJsonObject &row)
{
    // Returns an empty string for rows that are not published under the current contract. The
    // callers use that as the sign that there is no direction to compare.
    if (row.value(u"status"_s).toString() != u"SHADOW" || row.value(u"forecast_contract"_s) != u"candle-forecast-v2"_s)
        return {};
    const QJsonObject p = row.value(u"probabilities"_s).toObject();
    const double up = p.value(u"UP"_s).toDouble();
    const double down = p.value(u"DOWN"_s).toDouble();
    const double side = p.value(u"SIDEWAYS"_s).toDouble();
    const double top = std::max({up, down, side});
    // Counts how many outcomes equal the highest one exactly. Probabilities of 0.4, 0.4 and 0.2
    // give two ties and so MIXED, while 0.41, 0.40 and 0.19 give UP.
    const int ties = (up == top) + (down == top) + (side == top);
    if (ties > 1)
        return u"MIXED"_s;
    return up == top ? u"UP"_s : (down == top ? u"DOWN"_s : u"SIDEWAYS"_s);
}

bool hasRates(const QJsonObject &entry)
{
    // A missing rates member reads as an empty object, whose values are not numbers, so an
    // uncalibrated trade counts as having none. All three rates must be present.
    const QJsonObject rates = entry.value(u"rates"_s).toObject();
    return rates.value(u"stop_first"_s).isDouble() && rates.value(u"target_first"_s).isDouble()
           && rates.value(u"unresolved"_s).isDouble();
}

bool rowPasses(const QJsonObject &sent, const QUrlQuery &query, const QString &view)
{
    // A published row of the older contract counts as a pending one, as the device reads it.
    const bool older = sent.value(u"status"_s).toString() == u"SHADOW"
                       && sent.value(u"forecast_contract"_s) != u"candle-forecast-v2"_s;
    // The substitute is used only for the tests below, and the caller still sends the original
    // row. Having dropped the quality and probabilities, an older row matches readiness other than
    // "ready" and the quality INSUFFICIENT_EVIDENCE.
    const QJsonObject row = older ? QJsonObject{{u"symbol"_s, sent.value(u"symbol"_s)},
                                                {u"horizon_minutes"_s, sent.value(u"horizon_minutes"_s)},
                                                {u"status"_s, u"V2_MODEL_PENDING"_s}}
                                  : sent;
    // An absent parameter and an empty one both read as an empty string, and each test below takes
    // that as no filter.
    const auto asked = [&query](const QString &key) { return query.queryItemValue(key, QUrl::FullyDecoded); };
    // Compared as text, so "60" matches and "060" does not.
    if (!asked(u"horizon"_s).isEmpty() && QString::number(row.value(u"horizon_minutes"_s).toInt()) != asked(u"horizon"_s))
        return false;
    // Rows without a model_quality, such as those with only a fixed status, are filed under
    // INSUFFICIENT_EVIDENCE, so asking for that quality returns them as well.
    if (!asked(u"quality"_s).isEmpty() && row.value(u"model_quality"_s).toString(u"INSUFFICIENT_EVIDENCE"_s) != asked(u"quality"_s))
        return false;
    const bool ready = row.value(u"status"_s).toString() == u"SHADOW";
    // Any value other than "ready" asks for the rows that are not ready.
    if (!asked(u"readiness"_s).isEmpty() && ready != (asked(u"readiness"_s) == u"ready"))
        return false;
    if (view == u"forecast") {
        if (!asked(u"direction"_s).isEmpty() && leadingOf(row) != asked(u"direction"_s))
            return false;
        if (!asked(u"minimum_probability"_s).isEmpty()) {
            // A row without a leading direction is dropped as soon as a minimum is asked for, even
            // a minimum of 0.
            if (leadingOf(row).isEmpty())
                return false;
            // Text that is no number reads as 0, which lets every published row through. One
            // outcome reaching the minimum is enough: with UP at 0.45 and DOWN at 0.30, a minimum
            // of 0.4 passes.
            const double minimum = asked(u"minimum_probability"_s).toDouble();
            const QJsonObject p = row.value(u"probabilities"_s).toObject();
            bool any = false;
            for (const QJsonValue &value : p)
                any = any || (value.isDouble() && value.toDouble() >= minimum);
            return any;
        }
        return true;
    }
    if (view == u"validation") {
        const QString metric = asked(u"validation_metric"_s);
        if (metric.isEmpty())
            return true;
        // Once a metric is asked for, only published rows with a validation object can match.
        // Without a metric, rows of every status are kept.
        if (!ready || !row.value(u"validation"_s).isObject())
            return false;
        const QJsonObject v = row.value(u"validation"_s).toObject();
        // Lower errors are better and the comparison is strict, so a model equal to its baseline
        // fails. Two missing values both read as 0 and fail as well.
        if (metric == u"brier")
            return v.value(u"brier"_s).toDouble() < v.value(u"baseline_brier"_s).toDouble();
        if (metric == u"mae")
            return v.value(u"return_mae_pct"_s).toDouble() < v.value(u"no_change_mae_pct"_s).toDouble();
        if (metric == u"coverage_high")
            return v.value(u"interval_coverage"_s).toDouble() >= 0.8;
        // The check for a number is needed here because a missing coverage would read as 0 and
        // pass as low. Exactly 0.8 counts as high. An unknown metric falls through and matches no
        // row.
        if (metric == u"coverage_low")
            return v.value(u"interval_coverage"_s).isDouble() && v.value(u"interval_coverage"_s).toDouble() < 0.8;
        return false;
    }
    const QString book = asked(u"book"_s);
    const QString direction = asked(u"trade_direction"_s);
    const QString timeframe = asked(u"trade_timeframe"_s);
    const QString availability = asked(u"risk_availability"_s);
    if (book.isEmpty() && direction.isEmpty() && timeframe.isEmpty() && availability.isEmpty())
        return true;
    // One and the same trade has to meet every condition. A LONG in one book and a SHORT in
    // another do not satisfy a request for the first book with SHORT.
    for (const QJsonValue &value : row.value(u"trade_risks"_s).toArray()) {
        const QJsonObject entry = value.toObject();
        if ((book.isEmpty() || entry.value(u"book_key"_s).toString() == book)
            && (direction.isEmpty() || entry.value(u"direction"_s).toString() == direction)
            && (timeframe.isEmpty() || entry.value(u"timeframe"_s).toString() == timeframe)
            && (availability.isEmpty() || hasRates(entry) == (availability == u"available")))
            return true;
    }
    // With the book as the only filter, a row may also match through its shadow baseline without
    // an open trade. Any further trade filter rules this out, because the baseline test knows only
    // the book.
    if (!book.isEmpty() && direction.isEmpty() && timeframe.isEmpty() && availability.isEmpty()) {
        // The books that traded the coin, and the live book when it is verified.
        const QJsonObject baseline = row.value(u"shadow_baseline"_s).toObject();
        const QJsonObject live = baseline.value(u"live_book"_s).toObject();
        if (live.value(u"available"_s) == QJsonValue(true) && live.value(u"book_key"_s) == QJsonValue(book))
            return true;
        // Each missing level reads as an empty object, so a book without a record ends at 0 trades
        // and does not match.
        const QJsonObject all = baseline.value(u"books"_s).toObject().value(book).toObject().value(u"groups"_s)
                                    .toObject().value(u"all"_s).toObject();
        return all.value(u"trades"_s).toDouble() > 0;
    }
    return false;
}

HttpResponse staffAnswer(const HttpRequest &request, SyntheticMarket &market, const ForecastControls &controls)
{
    const QString view = request.query.queryItemValue(u"view"_s, QUrl::FullyDecoded);
    // The view is required: an absent one reads as an empty string and is refused here too.
    if (view != u"forecast" && view != u"trade-risk" && view != u"validation")
        return HttpResponse::detail(422, u"view must be forecast, trade-risk or validation"_s);
    PageAsk ask;
    if (std::optional<HttpResponse> refusal = readPageAsk(request.query, ask))
        return *refusal;
    const qint64 now = market.nowMs();
    const QStringList listed = listedSymbols(market, now);
    const QList<int> horizons = horizonsOf(controls);
    QStringList matching;
    QHash<QString, QList<QJsonObject>> rowsBySymbol;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        // Skips symbols inside the loop instead of shortening the list first, so that `i` stays
        // the position in the full list and a symbol shows the same case with or without the
        // filter.
        if (ask.only && listed[i] != *ask.only)
            continue;
        QList<QJsonObject> kept;
        // All rows are built and filtered before the page is cut, because the total and the page
        // borders depend on which symbols match. A symbol stays if at least one of its horizons
        // passes, and only the passing rows are sent.
        for (const QJsonObject &row : staffRows(market, listed, i, now, horizons, cardOptionsOf(controls))) {
            if (rowPasses(row, request.query, view))
                kept.append(row);
        }
        if (!kept.isEmpty()) {
            matching.append(listed[i]);
            rowsBySymbol.insert(listed[i], kept);
        }
    }
    const qint64 first = (ask.page - 1) * ask.size;
    QJsonArray rows;
    // `matching` supplies the order and the hash only the rows, since a QHash does not keep the
    // order of insertion.
    for (qint64 i = first; i < std::min<qint64>(matching.size(), first + ask.size); ++i) {
        for (const QJsonObject &row : rowsBySymbol.value(matching[i]))
            rows.append(row);
    }
    QJsonObject answer = answerOf(controls, rows, listed, bookFacets(), QJsonArray::fromStringList(kTimeframes), ask,
                                  matching.size());
    QJsonObject research;
    // Research is computed only for the symbols on this page, a second pass over the same range as
    // the rows.
    for (qint64 i = first; i < std::min<qint64>(matching.size(), first + ask.size); ++i) {
        const QJsonObject one = historicalResearchOf(*market.futures(matching[i]), matching[i], horizons, now,
                                                     bookKeys()[0], bookKeys()[1], controls.evidence);
        if (!one.isEmpty())
            research.insert(matching[i], one);
    }
    // When research is switched off or the answer is disabled, the member is left out altogether.
    // An empty object means instead that no symbol on the page has any.
    if (!controls.disabled && !controls.evidence.noResearch)
        answer.insert(u"historical_research"_s, research);
    return HttpResponse::json(200, answer);
}
} // namespace

void registerForecastRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                            std::shared_ptr<const ForecastControls> controls)
{
    // The handlers keep references to the sessions, the users and the market, which must therefore
    // outlive the route table. The controls are held by shared pointer and read at each request,
    // so a change applies from the next one.
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    routes.add("GET", u"/dashboard/market-forecast/summary"_s,
               [&sessions, &market, controls](const HttpRequest &request) {
                   if (!authenticate(request, sessions))
                       return notAuthenticated();
                   return summaryAnswer(request, market, *controls);
               });
    routes.add("GET", u"/dashboard/market-forecast"_s, [&sessions, &users, &market, controls](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        // Sign-in is tested before the staff role, so a request without a session gets the
        // unauthenticated answer rather than the staff-only one.
        if (!isStaff(*user))
            return staffOnly();
        return staffAnswer(request, market, *controls);
    });
    routes.add("GET", u"/dashboard/market-forecast/registry"_s, [&sessions, &users, &market](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        if (!isStaff(*user))
            return staffOnly();
        const std::optional<QTimeZone> zone = zoneOf(request.query);
        if (!zone)
            return HttpResponse::error(400, u"invalid_timezone"_s, u"Invalid timezone"_s);
        // The clock is read once, so the listing test and the training times rest on the same
        // moment.
        const qint64 now = market.nowMs();
        return HttpResponse::json(200, forecastRegistryAnswer(listedSymbols(market, now), now, *zone,
                                                              [](const QString &symbol, int horizon) {
                                                                  // Translates the shared outcome table into the
                                                                  // registry's two flags. A horizon is thus promising
                                                                  // in the registry exactly when its forecast rows say
                                                                  // PROMISING.
                                                                  const ResearchOutcome outcome = researchOutcome(symbol, horizon);
                                                                  return RegistryOutcome{outcome.quality == u"PROMISING",
                                                                                         outcome.driftWarning};
                                                              }));
    });
}

void registerForecastControlRoutes(RouteTable &routes, std::shared_ptr<ForecastControls> controls)
{
    routes.add("POST", u"/control/forecast"_s, [controls](const HttpRequest &request) {
        QJsonObject body;
        // Every check runs before the first assignment below, so a refused body leaves the
        // controls as they were.
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        const QString pagination = body.value(u"pagination"_s).toString();
        // The test for the key is needed because a value that is not a string also reads as empty
        // text. An absent key is accepted and changes nothing, while the number 5 is refused.
        if (body.contains(u"pagination"_s) && pagination != u"full" && pagination != u"no_total" && pagination != u"none")
            return HttpResponse::detail(400, u"pagination must be full, no_total or none"_s);
        for (const QString &flag : {u"disabled"_s, u"short_horizons"_s, u"books_not_list"_s, u"strip_reliability"_s,
                                    u"reasons_not_list"_s, u"coverage_stale"_s, u"report_inputs_outdated"_s,
                                    u"trade_rows_truncated"_s, u"no_historical_research"_s}) {
            if (body.contains(flag) && !body.value(flag).isBool())
                return HttpResponse::detail(400, flag + u" must be true or false"_s);
        }
        // Each flag falls back to its current value, so a body may name only what it wants to
        // change: {"disabled": true} leaves the other settings alone, and an empty object just
        // reports the state.
        controls->disabled = body.value(u"disabled"_s).toBool(controls->disabled);
        controls->shortHorizons = body.value(u"short_horizons"_s).toBool(controls->shortHorizons);
        controls->booksNotList = body.value(u"books_not_list"_s).toBool(controls->booksNotList);
        controls->stripReliability = body.value(u"strip_reliability"_s).toBool(controls->stripReliability);
        controls->reasonsNotList = body.value(u"reasons_not_list"_s).toBool(controls->reasonsNotList);
        EvidenceOptions &evidence = controls->evidence;
        evidence.coverageStale = body.value(u"coverage_stale"_s).toBool(evidence.coverageStale);
        evidence.reportInputsOutdated = body.value(u"report_inputs_outdated"_s).toBool(evidence.reportInputsOutdated);
        evidence.tradeRowsTruncated = body.value(u"trade_rows_truncated"_s).toBool(evidence.tradeRowsTruncated);
        evidence.noResearch = body.value(u"no_historical_research"_s).toBool(evidence.noResearch);
        if (pagination == u"full")
            controls->pagination = ForecastControls::Pagination::Full;
        else if (pagination == u"no_total")
            controls->pagination = ForecastControls::Pagination::NoTotal;
        else if (pagination == u"none")
            controls->pagination = ForecastControls::Pagination::None;
        // Indexed by the numeric value of the pagination setting, so the order of the names must
        // follow the order of the enumerators. The answer gives the full state after the change,
        // including settings the body did not mention.
        static const QStringList names{u"full"_s, u"no_total"_s, u"none"_s};
        return HttpResponse::json(200, QJsonObject{{u"disabled"_s, controls->disabled},
                                                   {u"short_horizons"_s, controls->shortHorizons},
                                                   {u"books_not_list"_s, controls->booksNotList},
                                                   {u"strip_reliability"_s, controls->stripReliability},
                                                   {u"reasons_not_list"_s, controls->reasonsNotList},
                                                   {u"coverage_stale"_s, controls->evidence.coverageStale},
                                                   {u"report_inputs_outdated"_s, controls->evidence.reportInputsOutdated},
                                                   {u"trade_rows_truncated"_s, controls->evidence.tradeRowsTruncated},
                                                   {u"no_historical_research"_s, controls->evidence.noResearch},
                                                   {u"pagination"_s, names[int(controls->pagination)]}});
    });
}

} // namespace vantorel::standin
