/*
 * Compares four technical readings for each of the user's coins and reports where they agree or
 * clash. For each distinct symbol the route fetches 15m bars, sourcesOf turns them into four side
 * codes, and rowOf counts these as votes for a consensus. The rows are then sorted and tallied,
 * with inConflict deciding both the default order and the conflict count. The shared evidence
 * state can blank or drop parts of the answer.
 */
#include "backend/source_agreement_routes.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/evidence_routes.h"
#include "backend/local_day.h"
#include "backend/market_pulse_cells.h"
#include "exchange/exchange_answers.h"
#include "http/route_table.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"
#include "storage/coin_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kHourMs = 3600000;
constexpr int kWarmUp = 60; // EMA50 and the histogram settle over these
const QList<int> kWindows{1, 6, 24, 48};
const QStringList kSorts{u"conflicts"_s, u"agreement"_s, u"symbol"_s};
const QStringList kSources{u"trend_states"_s, u"scanner_signals"_s, u"macd_states"_s, u"reversal_states"_s};

QString code(int sign)
{
    return sign > 0 ? u"LONG"_s : sign < 0 ? u"SHORT"_s : u"NEUTRAL"_s;
}

// The strict comparison keeps the smaller window on a tie: 15 is 9 away from both 6 and 24 and
// gives 6. Values beyond the ends give 1 or 48.
int nearestWindow(int asked)
{
    int best = kWindows.first();
    for (int window : kWindows) {
        if (std::abs(window - asked) < std::abs(best - asked))
            best = window;
    }
    return best;
}

// Reads the last two histogram values and the last averages without a check, so the caller must
// pass enough closes. Here windowBars only sets where the RSI scan begins.
QJsonObject sourcesOf(const PulseBars &bars, int windowBars)
{
    const QList<double> &c = bars.closes;
    const qsizetype n = c.size();
    const qsizetype start = std::max<qsizetype>(1, n - windowBars);
    const QList<double> ema20 = emaSeries(c, 20);
    const QList<double> ema50 = emaSeries(c, 50);
    // The gap is relative to EMA50, so one threshold suits coins of every price. With EMA50 at
    // 100, an EMA20 of 100.04 is still neutral and 100.06 is LONG.
    const double gap = (ema20.last() - ema50.last()) / ema50.last();
    const int trend = gap > 0.0005 ? 1 : gap < -0.0005 ? -1 : 0;
    const QString scanner = pulseScannerTrend(bars, 0);
    const int scannerSign = scanner == u"BULLISH" ? 1 : scanner == u"BEARISH" ? -1 : 0;
    const QList<double> histogram = macdHistogram(c, 12, 26, 9);
    const int macd = histogram[n - 1] > 0 && histogram[n - 2] > 0   ? 1
                     : histogram[n - 1] < 0 && histogram[n - 2] < 0 ? -1
                                                                    : 0;
    int reversal = 0;
    // Later candles overwrite earlier ones, so the newest extreme wins: an RSI of 75 followed by
    // one of 25 ends as LONG. The lower bound of 15 leaves enough closes for 14 changes.
    for (qsizetype i = std::max<qsizetype>(start, 15); i < n; ++i) {
        const double strength = rsiOf(c, i + 1, 14);
        if (strength > 70)
            reversal = -1;
        else if (strength < 30)
            reversal = 1;
    }
    return {{u"trend_states"_s, code(trend)},
            {u"scanner_signals"_s, code(scannerSign)},
            {u"macd_states"_s, code(macd)},
            {u"reversal_states"_s, code(reversal)}};
}

// Only LONG and SHORT vote; NEUTRAL and NO_DATA count for neither side.
QJsonObject rowOf(const QString &symbol, const QJsonObject &sources)
{
    int longs = 0;
    int shorts = 0;
    for (const QJsonValue &value : sources) {
        longs += value.toString() == u"LONG";
        shorts += value.toString() == u"SHORT";
    }
    // Two longs and one short give LONG with agree 2 and disagree 1; one of each gives SPLIT. Four
    // neutral sources give NO_DATA, even though bars were read.
    const QString consensus = longs > shorts ? u"LONG"_s
                              : shorts > longs ? u"SHORT"_s
                              : longs > 0      ? u"SPLIT"_s
                                               : u"NO_DATA"_s;
    const int agree = consensus == u"LONG" ? longs : consensus == u"SHORT" ? shorts : 0;
    const int disagree = consensus == u"LONG" ? shorts : consensus == u"SHORT" ? longs : 0;
    return {{u"symbol"_s, symbol},
            {u"sources"_s, sources},
            {u"consensus"_s, consensus},
            {u"agree"_s, agree},
            {u"disagree"_s, disagree}};
}

// SPLIT has to be tested by name, because rowOf gives such a row a disagree count of 0.
bool inConflict(const QJsonObject &row)
{
    return row.value(u"consensus"_s).toString() == u"SPLIT" || row.value(u"disagree"_s).toInt() > 0;
}
} // namespace

// The handler keeps references to the session table and the market, so both must outlive the
// routes. It holds its own copy of the coin table object and a share of the state.
void registerSourceAgreementRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                   std::shared_ptr<const EvidenceState> state)
{
    const SessionTable &sessions = context.sessions;
    const CoinTable coins(context.database);
    routes.add("GET", u"/dashboard/multi-source-confirmation"_s, [&sessions, coins, &market, state](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        bool numeric = false;
        const int asked = request.query.queryItemValue(u"window_hours"_s).toInt(&numeric);
        // A missing or unreadable number would parse as 0 and land on the 1 hour window; the flag
        // sends it to 6 instead.
        const int window = nearestWindow(numeric ? asked : 6);
        QString sort = request.query.queryItemValue(u"sort"_s, QUrl::FullyDecoded);
        if (!kSorts.contains(sort))
            sort = u"conflicts"_s;
        const QTimeZone zone = zoneOrUtc(request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded));
        const qint64 now = market.nowMs();
        // Four 15m candles an hour: 48 hours make 192 bars, and the fetch adds 60 to warm up the
        // averages.
        const int windowBars = window * 4;

        QList<QJsonObject> rows;
        QStringList seen;
        // A failed read of the coins is treated as an empty list, so the answer is still 200, with
        // no rows.
        for (const CoinRecord &coin : coins.list(session->email).value_or(std::vector<CoinRecord>())) {
            const QString symbol = coinBaseSymbol(coin.symbol) + u"USDT"_s;
            // Coins that reduce to the same base would give identical rows, so only the first is
            // kept. This also makes the symbol a unique tie-breaker in the sorts below.
            if (seen.contains(symbol))
                continue;
            seen.append(symbol);
            SymbolMarket *listed = market.futures(symbol);
            const std::optional<PulseBars> bars = pulseBars(market, symbol, u"15m"_s, windowBars + kWarmUp);
            QJsonObject sources;
            // Short-circuiting guards the pointer and the optional before they are read. The
            // minimum of 60 closes also covers the unchecked reads in sourcesOf.
            if (!listed || listed->listedAtMs() > now - window * kHourMs || !bars || bars->closes.size() < kWarmUp) {
                for (const QString &source : kSources)
                    sources.insert(source, u"NO_DATA"_s);
            } else {
                sources = sourcesOf(*bars, windowBars);
            }
            rows.append(rowOf(symbol, sources));
        }
        const auto bySymbol = [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(u"symbol"_s).toString() < b.value(u"symbol"_s).toString();
        };
        if (sort == u"symbol") {
            std::sort(rows.begin(), rows.end(), bySymbol);
        } else if (sort == u"agreement") {
            // Most agreeing sources first, then fewest against, then by symbol.
            std::sort(rows.begin(), rows.end(), [&](const QJsonObject &a, const QJsonObject &b) {
                const int agreeA = a.value(u"agree"_s).toInt(), agreeB = b.value(u"agree"_s).toInt();
                if (agreeA != agreeB)
                    return agreeA > agreeB;
                const int againstA = a.value(u"disagree"_s).toInt(), againstB = b.value(u"disagree"_s).toInt();
                if (againstA != againstB)
                    return againstA < againstB;
                return bySymbol(a, b);
            });
        } else {
            // Conflicts come first, those with more sources against leading. A SPLIT row counts 0
            // against, so a two to two tie sorts after a three to one row.
            std::sort(rows.begin(), rows.end(), [&](const QJsonObject &a, const QJsonObject &b) {
                if (inConflict(a) != inConflict(b))
                    return inConflict(a);
                const int againstA = a.value(u"disagree"_s).toInt(), againstB = b.value(u"disagree"_s).toInt();
                if (againstA != againstB)
                    return againstA > againstB;
                return bySymbol(a, b);
            });
        }
        int conflicts = 0;
        int aligned = 0;
        int quiet = 0;
        QJsonArray data;
        for (const QJsonObject &row : rows) {
            const QString consensus = row.value(u"consensus"_s).toString();
            // The conflict test comes first and each row lands in exactly one group, so the three
            // counts add up to the number of rows.
            if (inConflict(row))
                ++conflicts;
            else if (consensus == u"NO_DATA")
                ++quiet;
            else
                ++aligned;
            data.append(row);
        }
        QJsonArray windows;
        for (int hours : kWindows)
            windows.append(hours);
        // Echoes the window and sort actually used, which can differ from those asked for. With
        // emptyChoices set, both choice lists are sent empty while the rows stay as they are.
        QJsonObject answer{{u"window_hours"_s, window},
                           {u"sort"_s, sort},
                           {u"last_updated"_s, QDateTime::fromMSecsSinceEpoch(now, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                           {u"window_choices"_s, state->emptyChoices ? QJsonArray() : windows},
                           {u"sort_choices"_s, state->emptyChoices ? QJsonArray() : QJsonArray::fromStringList(kSorts)},
                           {u"conflicts"_s, conflicts},
                           {u"aligned"_s, aligned},
                           {u"quiet"_s, quiet},
                           {u"data"_s, data}};
        // Drops only the top-level list of names; each row keeps its own sources object.
        if (!state->dropSources)
            answer.insert(u"sources"_s, QJsonArray::fromStringList(kSources));
        return HttpResponse::json(200, answer);
    });
}

} // namespace vantorel::standin
