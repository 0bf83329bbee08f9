/*
 * Brings the price-pane overlays up to date when the candle list changes, recomputing only the
 * tail where a saved state allows it. Each overlay owns a slot with its last result and a running
 * state from a few candles before that list's end. nextList must run first for a new list: it
 * moves the slots on and records how many leading candles are unchanged. An overlay call then
 * returns the slot's result if it already covers this list, resumes from the saved state, or
 * computes the whole list, and leaves its result in the slot for the next list.
 */
#include "chart/indicators/overlay_refresh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <tuple>

#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/overlay_indicators.h"
#include "chart/indicators/running_averages.h"

namespace vantorel {
namespace {

// How many of the newest candles a refresh may change while the overlays carry on: each keeps
// its state before that many candles from the end of its list.
constexpr std::size_t kRefreshReach = 8;

// Index of the first candle the saved state has not seen: 500 candles give 492, so the next list
// may change the last eight and still resume. Eight candles or fewer give 0.
std::size_t checkpointFor(std::size_t n)
{
    return n > kRefreshReach ? n - kRefreshReach : 0;
}

// One overlay's last result, and its running state before one of the newest candles of that list.
template<class Result, class State>
struct Slot
{
    std::shared_ptr<const Result> result;
    // The state before candle `at` is taken in: it has seen the candles 0 to at - 1.
    std::optional<State> checkpoint;
    std::size_t at = 0;
    std::size_t length = 0;
    // Whether the result belongs to the list just before the current one. The unchanged count
    // compares only those two lists, so it says nothing about an older result.
    bool onPrevious = false;
    bool onCurrent = false;

    // An overlay not asked for on one list cannot resume on the next: its onCurrent is still
    // false, so onPrevious becomes false and the next call computes every candle.
    void nextList()
    {
        onPrevious = onCurrent;
        onCurrent = false;
    }
};

// The first `from` values of the previous list (none without one), then none up to the new
// length, in one allocation: a copy of the previous list and a resize past its length would each
// copy every value, which over a long list is most of a live refresh.
template<class T>
void cut(std::vector<T> &line, const std::vector<T> *previous, std::size_t from, std::size_t n, const T &none)
{
    std::vector<T> out;
    out.reserve(n);
    // The copy is capped by all three lengths, since either list may be the shorter one and the
    // iterator must not pass the end. With from 492, n 501 and 500 previous values, 492 are copied
    // and 9 filled.
    if (previous)
        out.assign(previous->begin(), previous->begin() + std::ptrdiff_t(std::min({from, n, previous->size()})));
    out.resize(n, none);
    line.swap(out);
}

void cut(IndicatorLine &line, const IndicatorLine *previous, std::size_t from, std::size_t n)
{
    cut(line, previous, from, n, kNoValue);
}

void cut(std::vector<int> &counts, const std::vector<int> *previous, std::size_t from, std::size_t n)
{
    cut(counts, previous, from, n, 0);
}

void cut(std::vector<std::optional<bool>> &flags, const std::vector<std::optional<bool>> *previous, std::size_t from,
         std::size_t n)
{
    cut(flags, previous, from, n, std::optional<bool>());
}

// Cuts each of the result's lists from the previous result's.
template<class Result, class... Lists>
auto cutLists(Lists Result::*...lists)
{
    // Each list picks the cut overload, and so the filler, for its element type. A list not named
    // here is not sized, so a step may index only the named ones.
    return [=](Result &out, const Result *previous, std::size_t from, std::size_t n) {
        (cut(out.*lists, previous ? &(previous->*lists) : nullptr, from, n), ...);
    };
}

// All candles the state has seen must be the same in the new list. With a checkpoint at 492, 499
// unchanged candles of 501 allow resuming; 490 do not, as candles 490 and 491 went into the state.
// A list that ends before the checkpoint is refused as well.
template<class Result, class State>
bool canResume(const Slot<Result, State> &slot, std::size_t n, std::size_t unchanged)
{
    return slot.onPrevious && slot.result && slot.checkpoint && slot.at <= unchanged && slot.at <= n;
}

// A result of the overlays without running state (each value its own window's): any candle at
// most as far back as the checkpoint's serves to start again from.
template<class Result, class State>
std::shared_ptr<const Result> keep(Slot<Result, State> &slot, Result result, std::size_t n, std::size_t computed,
                                   std::size_t &lastComputed)
{
    slot.result = std::make_shared<const Result>(std::move(result));
    // Fills the optional with an empty state; canResume would refuse the slot without one.
    slot.checkpoint.emplace();
    slot.at = checkpointFor(n);
    slot.length = n;
    slot.onCurrent = true;
    lastComputed = computed;
    return slot.result;
}

// Runs steps(from, to, state, result) over the candles from the checkpoint on when it lies within
// the unchanged candles, else over every candle from the fresh state.
template<class Result, class State, class Cut, class Step>
std::shared_ptr<const Result> resume(Slot<Result, State> &slot, std::size_t n, std::size_t unchanged,
                                     const State &fresh, Cut cutTo, Step step, std::size_t &computed)
{
    // A repeated call hands out the same object and leaves `computed` untouched. Only the length
    // is compared, so nextList has to be called for new candles even when their number stays the
    // same.
    if (slot.onCurrent && slot.length == n)
        return slot.result;
    std::size_t from = 0;
    std::optional<State> state;
    Result out;
    const Result *previous = nullptr;
    if (canResume(slot, n, unchanged)) {
        from = slot.at;
        state.emplace(*slot.checkpoint);
        previous = slot.result.get();
    } else {
        state.emplace(fresh);
    }
    cutTo(out, previous, from, n);
    // Where the checkpoint would lie before the candles resumed from, the one resumed from stays.
    std::optional<State> saved;
    saved.emplace(*state);
    std::size_t savedAt = from;
    const std::size_t checkpoint = checkpointFor(n);
    // The run is split at the new checkpoint so that the state can be copied there. Growing from
    // 500 to 501 candles resumes at 492, steps candle 492, saves the state before 493, then steps
    // 493 to 500. With 500 candles again the checkpoint equals from, and one run does.
    if (checkpoint > from && checkpoint < n) {
        step(from, checkpoint, *state, out);
        saved.emplace(*state);
        savedAt = checkpoint;
        step(checkpoint, n, *state, out);
    } else {
        step(from, n, *state, out);
    }
    slot.result = std::make_shared<const Result>(std::move(out));
    slot.checkpoint.emplace(*saved);
    slot.at = savedAt;
    slot.length = n;
    slot.onCurrent = true;
    computed = n - from;
    return slot.result;
}

// one(j) for the candles from .. to - 1 until steady(j) says the rest may go the gap-free way,
// then bulk(j, to).
template<class One, class Steady, class Bulk>
void runRange(std::size_t from, std::size_t to, One one, Steady steady, Bulk bulk)
{
    // steady is asked only until it first holds; bulk then takes the rest without asking. It must
    // therefore hold only if no candle from j to the end needs the one-by-one way again.
    std::size_t j = from;
    for (; j < to && !steady(j); ++j)
        one(j);
    if (j < to)
        bulk(j, to);
}

// Whether every value the candles from .. to - 1 read exists, reaching back `back` candles.
bool inputsExist(std::initializer_list<const IndicatorLine *> lines, std::size_t from, std::size_t to,
                 std::size_t back)
{
    // Clamped at the first candle, as the unsigned subtraction would wrap: from 492 with back 100
    // the check starts at 392, from 50 at 0.
    const std::size_t start = from > back ? from - back : 0;
    return std::all_of(lines.begin(), lines.end(), [&](const IndicatorLine *line) { return allValues(*line, start, to); });
}

// The longest window an overlay reads behind a candle.
constexpr std::size_t kLongestLookBack = 100;

// The highest high and lowest low of the n candles ending at j, none while the window is short
// or holds a candle without a high or a low: slidingExtremes at one index.
std::optional<std::pair<double, double>> windowAt(const IndicatorLine &highs, const IndicatorLine &lows, int n,
                                                  std::size_t j)
{
    // Comparing j + 1 avoids an unsigned j - n that would wrap. For n = 9, j = 7 has no window and
    // j = 8 covers candles 0 to 8.
    if (n < 1 || j + 1 < std::size_t(n))
        return std::nullopt;
    // Candle j may itself lack a value: the loop reaches it last and returns none there, so a
    // missing start never gets out.
    double high = highs[j];
    double low = lows[j];
    for (std::size_t k = j + 1 - std::size_t(n); k <= j; ++k) {
        if (!hasValue(highs[k]) || !hasValue(lows[k]))
            return std::nullopt;
        high = std::max(high, highs[k]);
        low = std::min(low, lows[k]);
    }
    return std::pair(high, low);
}

double midlineAt(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t j)
{
    const auto range = windowAt(highs, lows, n, j);
    return range ? (range->first + range->second) / 2 : kNoValue;
}

using Ema = decltype(runningEma(1));
using Wilder = decltype(runningWilder(1));

struct NoState
{
};

struct KeltnerState
{
    Ema middle;
    Wilder atr;
};

} // namespace

// One slot per overlay, so each resumes or starts over by itself. The ribbon states follow the
// order of kRibbonPeriods, because index k picks the period, the average and the output line.
struct OverlayRefresh::Slots
{
    Slot<IndicatorRibbon, std::array<RunningSma, 3>> ma;
    Slot<IndicatorRibbon, std::array<Ema, 3>> ema;
    Slot<IndicatorLine, RunningBbi> bbi;
    Slot<BollingerSeries, RunningSma> boll;
    Slot<ParabolicSarSeries, RunningSar> sar;
    Slot<DonchianSeries, NoState> dc;
    Slot<KeltnerSeries, KeltnerState> kc;
    Slot<IchimokuSeries, NoState> ichimoku;
    Slot<TdSetupCounts, RunningTd> td;
};

OverlayRefresh::OverlayRefresh() : m_slots(std::make_unique<Slots>()) {}

// Defaulted here because destroying the unique_ptr needs Slots to be complete. A moved-from object
// has no slots, so nextList and the overlays must not be called on it until it is assigned to.
OverlayRefresh::~OverlayRefresh() = default;
OverlayRefresh::OverlayRefresh(OverlayRefresh &&) noexcept = default;
OverlayRefresh &OverlayRefresh::operator=(OverlayRefresh &&) noexcept = default;

// All slots move on, whether their overlay was asked for or not, because the unchanged count
// covers a single step between lists. Call it once per new list: a second call with no overlay in
// between clears onPrevious and forces full passes. A slot added to Slots needs its line here too.
void OverlayRefresh::nextList(std::size_t unchanged)
{
    m_unchanged = unchanged;
    Slots &s = *m_slots;
    s.ma.nextList();
    s.ema.nextList();
    s.bbi.nextList();
    s.boll.nextList();
    s.sar.nextList();
    s.dc.nextList();
    s.kc.nextList();
    s.ichimoku.nextList();
    s.td.nextList();
}

std::shared_ptr<const IndicatorRibbon> OverlayRefresh::maRibbon(const CandleColumns &candles)
{
    const IndicatorLine &closes = candles.close;
    return resume(
        m_slots->ma, closes.size(), m_unchanged,
        std::array<RunningSma, 3>{RunningSma(kRibbonPeriods[0]), RunningSma(kRibbonPeriods[1]),
                                  RunningSma(kRibbonPeriods[2])},
        [](IndicatorRibbon &r, const IndicatorRibbon *previous, std::size_t from, std::size_t n) {
            for (std::size_t k = 0; k < r.size(); ++k)
                cut(r[k], previous ? &(*previous)[k] : nullptr, from, n);
        },
        [&closes](std::size_t from, std::size_t to, std::array<RunningSma, 3> &averages, IndicatorRibbon &r) {
            // A step at j also reads the close leaving the window, up to 99 candles back, so the
            // gap check has to reach behind from as well.
            const bool gapFree = inputsExist({&closes}, from, to, kLongestLookBack);
            runRange(
                from, to,
                [&](std::size_t j) {
                    for (std::size_t k = 0; k < 3; ++k) {
                        const auto window = std::size_t(kRibbonPeriods[k]);
                        // The last argument is the close that drops out of the window: closes[0]
                        // for period 7 at j = 7. Earlier candles drop nothing and pass 0.
                        r[k][j] = averages[k].step(j, closes[j], j >= window ? closes[j - window] : 0);
                    }
                },
                [&](std::size_t j) {
                    return gapFree && std::all_of(averages.begin(), averages.end(),
                                                  [j](const RunningSma &a) { return a.steadyAt(j); });
                },
                [&](std::size_t j, std::size_t end) {
                    stepSmasGapFreeInto(std::array<RunningSma *, 3>{&averages[0], &averages[1], &averages[2]},
                                        closes.data(), j, end,
                                        std::array<double *, 3>{r[0].data(), r[1].data(), r[2].data()});
                });
        },
        m_lastComputed);
}

std::shared_ptr<const IndicatorRibbon> OverlayRefresh::emaRibbon(const CandleColumns &candles)
{
    const IndicatorLine &closes = candles.close;
    return resume(
        m_slots->ema, closes.size(), m_unchanged,
        std::array<Ema, 3>{runningEma(kRibbonPeriods[0]), runningEma(kRibbonPeriods[1]), runningEma(kRibbonPeriods[2])},
        [](IndicatorRibbon &r, const IndicatorRibbon *previous, std::size_t from, std::size_t n) {
            for (std::size_t k = 0; k < r.size(); ++k)
                cut(r[k], previous ? &(*previous)[k] : nullptr, from, n);
        },
        [&closes](std::size_t from, std::size_t to, std::array<Ema, 3> &averages, IndicatorRibbon &r) {
            // The averages take in only the close at j and their own state, so nothing before from
            // has to be checked, unlike for the windowed averages.
            const bool gapFree = inputsExist({&closes}, from, to, 0);
            runRange(
                from, to,
                [&](std::size_t j) {
                    for (std::size_t k = 0; k < 3; ++k)
                        r[k][j] = averages[k].push(closes[j]);
                },
                [&](std::size_t) {
                    // The gap-free push waits until all three averages have their seed; the one
                    // over 99 closes gets it last.
                    return gapFree &&
                           std::all_of(averages.begin(), averages.end(), [](const Ema &a) { return a.seeded(); });
                },
                [&](std::size_t j, std::size_t end) {
                    for (; j < end; ++j) {
                        for (std::size_t k = 0; k < 3; ++k)
                            r[k][j] = averages[k].pushGapFree(closes[j]);
                    }
                });
        },
        m_lastComputed);
}

std::shared_ptr<const IndicatorLine> OverlayRefresh::bbi(const CandleColumns &candles)
{
    const IndicatorLine &closes = candles.close;
    return resume(
        m_slots->bbi, closes.size(), m_unchanged, RunningBbi(),
        [](IndicatorLine &line, const IndicatorLine *previous, std::size_t from, std::size_t n) {
            cut(line, previous, from, n);
        },
        [&closes](std::size_t from, std::size_t to, RunningBbi &bbi, IndicatorLine &line) {
            const bool gapFree = inputsExist({&closes}, from, to, kLongestLookBack);
            runRange(
                from, to, [&](std::size_t j) { line[j] = bbi.step(closes, j); },
                [&](std::size_t j) { return gapFree && bbi.steadyAt(j); },
                [&](std::size_t j, std::size_t end) { bbi.stepGapFree(closes, j, end, line.data()); });
        },
        m_lastComputed);
}

std::shared_ptr<const BollingerSeries> OverlayRefresh::bollinger(const CandleColumns &candles)
{
    // Has to equal the default period of computeBollinger, or the resumed values would no longer
    // agree with the whole-list ones.
    constexpr int kPeriod = 20;
    const IndicatorLine &closes = candles.close;
    return resume(
        m_slots->boll, closes.size(), m_unchanged, RunningSma(kPeriod),
        cutLists(&BollingerSeries::upper, &BollingerSeries::middle, &BollingerSeries::lower),
        [&closes](std::size_t from, std::size_t to, RunningSma &sma, BollingerSeries &b) {
            const bool gapFree = inputsExist({&closes}, from, to, kLongestLookBack);
            runRange(
                from, to,
                [&](std::size_t j) {
                    const auto window = std::size_t(kPeriod);
                    b.middle[j] = sma.step(j, closes[j], j >= window ? closes[j - window] : 0);
                },
                [&](std::size_t j) { return gapFree && sma.steadyAt(j); },
                [&](std::size_t j, std::size_t end) {
                    stepSmasGapFreeInto(std::array<RunningSma *, 1>{&sma}, closes.data(), j, end,
                                        std::array<double *, 1>{b.middle.data()});
                });
            // Runs after the middle line is filled for this range, as the bands lie around it. The
            // checkpoint carries only the SMA: the deviation is worked out again from the closes.
            bollingerBandsInto(closes, from, to, kPeriod, b.middle.data(), b.upper.data(), b.lower.data());
        },
        m_lastComputed);
}

std::shared_ptr<const ParabolicSarSeries> OverlayRefresh::parabolicSar(const CandleColumns &candles)
{
    const ParabolicSarSettings settings;
    const IndicatorLine &highs = candles.high;
    const IndicatorLine &lows = candles.low;
    const IndicatorLine &closes = candles.close;
    return resume(
        m_slots->sar, shortestLength(highs, lows, closes), m_unchanged,
        RunningSar(settings.start, settings.step, settings.maximum),
        cutLists(&ParabolicSarSeries::values, &ParabolicSarSeries::uptrend),
        [&](std::size_t from, std::size_t to, RunningSar &sar, ParabolicSarSeries &r) {
            // The closes are checked too, although the bulk step is handed only highs and lows: a
            // candle with a missing close is passed over and must go through step.
            const bool gapFree = inputsExist({&highs, &lows, &closes}, from, to, 2);
            runRange(
                from, to,
                [&](std::size_t j) {
                    if (const auto point = sar.step(highs, lows, closes, j)) {
                        r.values[j] = point->value;
                        r.uptrend[j] = point->up;
                    }
                },
                [&](std::size_t j) { return gapFree && sar.steadyAt(j); },
                [&](std::size_t j, std::size_t end) {
                    sar.stepGapFree(highs.data(), lows.data(), j, end, r.values.data(), r.uptrend.data());
                });
        },
        m_lastComputed);
}

std::shared_ptr<const DonchianSeries> OverlayRefresh::donchian(const CandleColumns &candles)
{
    constexpr int kPeriod = 20;
    const IndicatorLine &highs = candles.high;
    const IndicatorLine &lows = candles.low;
    Slot<DonchianSeries, NoState> &slot = m_slots->dc;
    const std::size_t n = shortestLength(highs, lows);
    // resume makes the same check, but the full pass below does not go through resume and would
    // run again on each repeated call.
    if (slot.onCurrent && slot.length == n)
        return slot.result;
    // Each value is its own window's: a whole list goes through the one-pass scan.
    if (!canResume(slot, n, m_unchanged))
        return keep(slot, computeDonchian(highs, lows, kPeriod), n, n, m_lastComputed);
    // canResume holds here, so resume starts at the checkpoint and not from the fresh state.
    // windowAt rescans 20 candles per index, which is little for nine candles but much for a whole
    // list.
    return resume(
        slot, n, m_unchanged, NoState{},
        cutLists(&DonchianSeries::upper, &DonchianSeries::middle, &DonchianSeries::lower),
        [&](std::size_t from, std::size_t to, NoState &, DonchianSeries &d) {
            for (std::size_t j = from; j < to; ++j) {
                if (const auto range = windowAt(highs, lows, kPeriod, j)) {
                    d.upper[j] = range->first;
                    d.lower[j] = range->second;
                    d.middle[j] = (range->first + range->second) / 2;
                }
            }
        },
        m_lastComputed);
}

std::shared_ptr<const KeltnerSeries> OverlayRefresh::keltner(const CandleColumns &candles)
{
    constexpr int kEmaPeriod = 20;
    constexpr int kAtrPeriod = 10;
    constexpr double kWidth = 2;
    const IndicatorLine &highs = candles.high;
    const IndicatorLine &lows = candles.low;
    const IndicatorLine &closes = candles.close;
    return resume(
        m_slots->kc, std::min(closes.size(), shortestLength(highs, lows, closes)), m_unchanged,
        KeltnerState{runningEma(kEmaPeriod), runningWilder(kAtrPeriod)},
        cutLists(&KeltnerSeries::upper, &KeltnerSeries::middle, &KeltnerSeries::lower),
        [&](std::size_t from, std::size_t to, KeltnerState &s, KeltnerSeries &k) {
            // The middle is written as soon as it exists, the bands only once the ATR does too. A
            // middle of 100 and an ATR of 3 give 106 and 94.
            const auto bands = [&k](std::size_t j, double middle, double atr) {
                k.middle[j] = middle;
                if (hasValue(middle) && hasValue(atr)) {
                    k.upper[j] = middle + kWidth * atr;
                    k.lower[j] = middle - kWidth * atr;
                }
            };
            // The true range at j reads the close at j - 1, hence one candle back. The steady test
            // asks for j >= 1 so that this index cannot wrap at the first candle.
            const bool gapFree = inputsExist({&highs, &lows, &closes}, from, to, 1);
            runRange(
                from, to,
                [&](std::size_t j) { bands(j, s.middle.push(closes[j]), s.atr.push(trueRangeAt(highs, lows, closes, j))); },
                [&](std::size_t j) { return gapFree && j >= 1 && s.middle.seeded() && s.atr.seeded(); },
                [&](std::size_t j, std::size_t end) {
                    for (; j < end; ++j)
                        bands(j, s.middle.pushGapFree(closes[j]),
                              s.atr.pushGapFree(trueRangeOf(highs[j], lows[j], closes[j - 1])));
                });
        },
        m_lastComputed);
}

std::shared_ptr<const IchimokuSeries> OverlayRefresh::ichimoku(const CandleColumns &candles)
{
    const IchimokuSettings settings;
    const IndicatorLine &highs = candles.high;
    const IndicatorLine &lows = candles.low;
    const IndicatorLine &closes = candles.close;
    const std::size_t n = shortestLength(highs, lows, closes);
    const auto shift = std::size_t(std::max(0, settings.displacement));
    Slot<IchimokuSeries, NoState> &slot = m_slots->ichimoku;
    if (slot.onCurrent && slot.length == n)
        return slot.result;
    if (!canResume(slot, n, m_unchanged))
        return keep(slot, computeIchimoku(highs, lows, closes, settings), n, n, m_lastComputed);
    const std::size_t from = slot.at;
    // Refers into slot.result, so it is good only until keep stores the new result; out is
    // finished by then.
    const IchimokuSeries &previous = *slot.result;
    IchimokuSeries out;
    cutLists(&IchimokuSeries::tenkan, &IchimokuSeries::kijun, &IchimokuSeries::spanA, &IchimokuSeries::spanB)(
        out, &previous, from, n);
    for (std::size_t j = from; j < n; ++j) {
        out.tenkan[j] = midlineAt(highs, lows, settings.tenkan, j);
        out.kijun[j] = midlineAt(highs, lows, settings.kijun, j);
        if (j >= shift) {
            // Index j - shift lies either in the part copied from the previous result or in what
            // this loop has already written, so tenkan and kijun are set before the spans. For j =
            // 492 it is 467.
            const double tenkan = out.tenkan[j - shift];
            const double kijun = out.kijun[j - shift];
            if (hasValue(tenkan) && hasValue(kijun))
                out.spanA[j] = (tenkan + kijun) / 2;
            out.spanB[j] = midlineAt(highs, lows, settings.base, j - shift);
        }
    }
    // The lagging line reads the closes displacement candles later.
    const std::size_t lagFrom = from > shift ? from - shift : 0;
    // This list has to be redone from further back than the others. With 501 candles, from 492 and
    // a shift of 25, entry 467 takes the close of candle 492, and entries from 476 on have no
    // close to read.
    cut(out.chikou, &previous.chikou, lagFrom, n);
    for (std::size_t j = lagFrom; j < n; ++j)
        out.chikou[j] = j + shift < n && hasValue(closes[j + shift]) ? closes[j + shift] : kNoValue;
    return keep(slot, std::move(out), n, n - from, m_lastComputed);
}

std::shared_ptr<const TdSetupCounts> OverlayRefresh::tdSetup(const CandleColumns &candles)
{
    const IndicatorLine &closes = candles.close;
    return resume(
        m_slots->td, closes.size(), m_unchanged, RunningTd(),
        cutLists(&TdSetupCounts::buyCounts, &TdSetupCounts::sellCounts),
        // The state holds the raw counts of the candle before: the list holds them as shown.
        [&closes](std::size_t from, std::size_t to, RunningTd &td, TdSetupCounts &t) {
            for (std::size_t j = from; j < to; ++j) {
                // A raw count of 10 is listed as 0 but stays 10 in td, so 13 can still show three
                // candles later. Resuming from the listed 0 would start the run anew.
                const auto [buy, sell] = td.step(closes, j);
                t.buyCounts[j] = tdCountShown(buy);
                t.sellCounts[j] = tdCountShown(sell);
            }
        },
        m_lastComputed);
}

} // namespace vantorel
