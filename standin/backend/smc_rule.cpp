/*
 * Scans a candle list for trade setups and then plays each one forward to its outcome.
 * findSmcSetups first collects the swing highs and lows, then takes the candles in time order as
 * possible breaks and looks back from each for the sweep, the order block and the gap. A candidate
 * that passes the filters goes to settle, which alone reads candles after the signal. A swing
 * counts only once its k following candles are in, so a signal never rests on later prices. The
 * functions share no state; the caller supplies the averages, which smcEma200 can compute.
 */
#include "backend/smc_rule.h"

#include <cmath>
#include <limits>

namespace vantorel::standin {
namespace {
// An equal high within k candles also disqualifies, so a flat top of two equal highs gives no
// swing. The caller must keep i - k and i + k inside the list.
bool isSwingHigh(const std::vector<SmcCandle> &c, int i, int k)
{
    for (int j = i - k; j <= i + k; ++j) {
        if (j != i && c[std::size_t(j)].high >= c[std::size_t(i)].high)
            return false;
    }
    return true;
}

bool isSwingLow(const std::vector<SmcCandle> &c, int i, int k)
{
    for (int j = i - k; j <= i + k; ++j) {
        if (j != i && c[std::size_t(j)].low <= c[std::size_t(i)].low)
            return false;
    }
    return true;
}

// The newest swing of the kind confirmed by candle `at` (k candles after it), or -1.
int lastSwing(const std::vector<int> &swings, int at, int k)
{
    // The indices were collected in ascending order, so the first match from the back is the
    // newest. With k = 3 a swing at candle 10 is visible from candle 13 on.
    for (auto it = swings.rbegin(); it != swings.rend(); ++it) {
        if (*it + k <= at)
            return *it;
    }
    return -1;
}

// Fills in the fate of a setup whose signal, side and prices are already set: first the search for
// the fill, then the walk to an exit.
void settle(SmcFoundSetup &s, const std::vector<SmcCandle> &c)
{
    const int n = int(c.size());
    const auto touchesLimit = [&](int t) { return s.isLong ? c[std::size_t(t)].low <= s.limit : c[std::size_t(t)].high >= s.limit; };
    // The signal candle itself cannot fill the order, since the signal exists only at its close. A
    // signal at 100 can fill on candles 101 to 124.
    for (int t = s.signal + 1; t < n && t <= s.signal + kSmcFillWindow; ++t) {
        if (touchesLimit(t)) {
            s.fill = t;
            break;
        }
    }
    if (s.fill < 0) {
        // The order lapses only when the last candle of the fill window is in the list; before
        // that it is still waiting.
        if (s.signal + kSmcFillWindow < n) {
            s.status = QStringLiteral("EXPIRED");
            s.expires = s.signal + kSmcFillWindow;
        } else {
            s.status = QStringLiteral("PENDING");
        }
        return;
    }
    const double risk = std::abs(s.limit - s.stop);
    // The walk starts on the fill candle, so a trade can fill and end within the same candle.
    for (int t = s.fill; t < n; ++t) {
        const SmcCandle &k = c[std::size_t(t)];
        const bool stopped = s.isLong ? k.low <= s.stop : k.high >= s.stop;
        const bool reached = s.isLong ? k.high >= s.target : k.low <= s.target;
        // A candle that touches both stop and target counts as a loss, because its four prices
        // don't tell which came first.
        if (stopped) {
            s.status = QStringLiteral("SL");
            s.exit = t;
            s.exitPrice = s.stop;
            s.rMultiple = -1.0;
            return;
        }
        if (reached) {
            s.status = QStringLiteral("TP");
            s.exit = t;
            s.exitPrice = s.target;
            s.rMultiple = std::abs(s.target - s.limit) / risk;
            return;
        }
        // A fill at 100 is closed at the close of candle 148, unless that candle hits the stop or
        // target. A long from 100 with its stop at 98 that closes at 101 gives 0.5.
        if (t - s.fill >= kSmcTradeWindow) {
            s.status = QStringLiteral("TIME_LIMIT");
            s.exit = t;
            s.exitPrice = k.close;
            s.rMultiple = (s.isLong ? k.close - s.limit : s.limit - k.close) / risk;
            return;
        }
    }
    s.status = QStringLiteral("OPEN");
}
} // namespace

// Seeds the average with the plain mean of the first 200 closes, at index 199, and smooths from
// there. The result is as long as the input, so both share their indices.
std::vector<double> smcEma200(const std::vector<SmcCandle> &candles)
{
    std::vector<double> out(candles.size(), std::numeric_limits<double>::quiet_NaN());
    constexpr int kPeriod = 200;
    if (candles.size() < std::size_t(kPeriod))
        return out;
    double sum = 0;
    for (int i = 0; i < kPeriod; ++i)
        sum += candles[std::size_t(i)].close;
    double ema = sum / kPeriod;
    out[kPeriod - 1] = ema;
    const double alpha = 2.0 / (kPeriod + 1);
    for (std::size_t i = kPeriod; i < candles.size(); ++i) {
        ema = alpha * candles[i].close + (1 - alpha) * ema;
        out[i] = ema;
    }
    return out;
}

std::vector<SmcFoundSetup> findSmcSetups(const std::vector<SmcCandle> &c, const SmcRuleSettings &settings,
                                         const std::vector<double> &ema200)
{
    std::vector<SmcFoundSetup> out;
    const int n = int(c.size());
    // At zero every candle would pass as a swing, having no neighbour to be compared with.
    const int k = std::max(1, settings.swingBars);
    std::vector<int> highs;
    std::vector<int> lows;
    for (int i = k; i + k < n; ++i) {
        if (isSwingHigh(c, i, k))
            highs.push_back(i);
        if (isSwingLow(c, i, k))
            lows.push_back(i);
    }
    int lastSignal = -1;
    for (int b = k + 1; b < n; ++b) {
        for (const bool isLong : {true, false}) {
            // The break: a close beyond the last confirmed swing on the trade's side.
            const int swing = lastSwing(isLong ? highs : lows, b - 1, k);
            // As b only grows, the second test matters for the short side of a candle that has
            // just given a long: one candle yields at most one setup.
            if (swing < 0 || b <= lastSignal)
                continue;
            const double level = isLong ? c[std::size_t(swing)].high : c[std::size_t(swing)].low;
            // The previous close must still be on the near side, so the candles that stay beyond
            // the level don't signal again.
            const bool broke = isLong ? c[std::size_t(b)].close > level && c[std::size_t(b - 1)].close <= level
                                      : c[std::size_t(b)].close < level && c[std::size_t(b - 1)].close >= level;
            if (!broke)
                continue;
            // The sweep: within the window before the break, a wick past the last opposite swing
            // and a close back inside.
            int sweep = -1;
            double sweepPrice = 0;
            for (int s = b - 1; s >= std::max(0, b - settings.sweepLookback); --s) {
                // The opposite swing is the one known at candle s, not at the break.
                const int other = lastSwing(isLong ? lows : highs, s, k);
                if (other < 0)
                    continue;
                const double otherLevel = isLong ? c[std::size_t(other)].low : c[std::size_t(other)].high;
                const SmcCandle &x = c[std::size_t(s)];
                if (isLong ? (x.low < otherLevel && x.close > otherLevel) : (x.high > otherLevel && x.close < otherLevel)) {
                    sweep = s;
                    sweepPrice = isLong ? x.low : x.high;
                    break;
                }
            }
            if (settings.requireSweep && sweep < 0)
                continue;
            // Without a sweep, possible only when none is required, the block is searched over the
            // whole look-back window.
            const int from = sweep >= 0 ? sweep : std::max(0, b - settings.sweepLookback);
            int block = -1;
            for (int j = b - 1; j >= from; --j) {
                const SmcCandle &x = c[std::size_t(j)];
                if (isLong ? x.close < x.open : x.close > x.open) {
                    block = j;
                    break;
                }
            }
            if (block < 0)
                continue;
            SmcFoundSetup s;
            s.isLong = isLong;
            s.signal = b;
            s.sweep = sweep;
            s.sweepPrice = sweepPrice;
            s.breakSwing = swing;
            s.breakLevel = level;
            s.orderBlock = block;
            const SmcCandle &ob = c[std::size_t(block)];
            s.limit = isLong ? ob.high : ob.low;
            s.stop = isLong ? ob.low : ob.high;
            // Widens a stop that is too close: with a limit of 100, a block low of 99.9 and a
            // minimum of 0.3 percent, the stop moves to 99.7 and a target of 2 R lies at 100.6.
            if (std::abs(s.limit - s.stop) / s.limit * 100 < settings.minStopPct)
                s.stop = isLong ? s.limit * (1 - settings.minStopPct / 100) : s.limit * (1 + settings.minStopPct / 100);
            s.target = isLong ? s.limit + settings.targetR * (s.limit - s.stop) : s.limit - settings.targetR * (s.stop - s.limit);
            // The gap is optional and stays -1 when none is found. Its outer candles may be the
            // block and the break candle themselves.
            for (int g = b - 1; g > block; --g) {
                const SmcCandle &before = c[std::size_t(g - 1)];
                const SmcCandle &after = c[std::size_t(g + 1)];
                if (isLong ? after.low > before.high : after.high < before.low) {
                    s.gap = g;
                    s.gapLow = isLong ? before.high : after.high;
                    s.gapHigh = isLong ? after.low : before.low;
                    break;
                }
            }
            if (settings.requireZone) {
                // The block in the discount (long) or premium (short) half of the swing range.
                double hi = c[std::size_t(from)].high;
                double lo = c[std::size_t(from)].low;
                for (int j = from; j <= b; ++j) {
                    hi = std::max(hi, c[std::size_t(j)].high);
                    lo = std::min(lo, c[std::size_t(j)].low);
                }
                const double middle = (hi + lo) / 2;
                if (isLong ? s.limit > middle : s.limit < middle)
                    continue;
            }
            if (settings.emaFilter) {
                // A missing or NaN average rejects the setup, so with the filter on and no
                // averages passed nothing is found.
                const double ema = b < int(ema200.size()) ? ema200[std::size_t(b)] : std::nan("");
                if (!std::isfinite(ema) || (isLong ? c[std::size_t(b)].close < ema : c[std::size_t(b)].close > ema))
                    continue;
            }
            settle(s, c);
            out.push_back(s);
            // Set only for an accepted setup, so a long that a filter rejects doesn't block the
            // short side.
            lastSignal = b;
        }
    }
    return out;
}

} // namespace vantorel::standin
