/*
 * Groups the CONFIRMED readings of one coin and timeframe into episodes and measures on
 * five-minute candles how price went on from each. followThroughOf opens an episode per direction
 * and ends it on a close back across its level. It sets aside episodes with a censored start, has
 * the others measured for each window length, and tallies the resulting statuses into the summary.
 * Everything is worked out from the arguments, and both readings and candles must come oldest
 * first.
 */
#include "backend/scanner_follow_through.h"

#include <algorithm>
#include <vector>

#include <QJsonArray>

#include "backend/scanner_readings.h"
#include "backend/scanner_values.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kFiveMinutesMs = 300000;
constexpr qint64 kMinuteMs = 60000;
constexpr int kPriceDecimals = 8;

// Level, reference and ATR are those of the first CONFIRMED reading; later ones that join the
// episode do not change them.
struct Episode
{
    QString id;
    int side = 0;
    double level = 0;
    double reference = 0;
    double atr = 0;
    qint64 confirmedMs = 0;
    bool censored = false;
    // Set once a CONFIRMED reading of the episode closes after the window's start, even if the
    // episode began earlier.
    bool inWindow = false;
};

// Strict on both sides: a close exactly at the level no longer holds.
bool holds(double close, double level, int side)
{
    return side > 0 ? close > level : close < level;
}

QString directionOf(int side)
{
    return side > 0 ? u"LONG"_s : u"SHORT"_s;
}

QJsonObject episodeObject(const QString &symbol, const QString &timeframe, const Episode &e,
                          std::span<const ScannerCandle> fiveMinute, qint64 asOfMs)
{
    QJsonArray windows;
    // followThroughOf matches these to its tallies by position, so the order must stay that of
    // kWindowMinutes.
    for (const int minutes : FollowThrough::kWindowMinutes)
        windows.append(measureFollowThroughWindow(minutes, e.side, e.reference, e.atr, e.level, e.confirmedMs,
                                                  fiveMinute, asOfMs));
    return QJsonObject{{u"episode_id"_s, e.id},
                       {u"symbol"_s, symbol},
                       {u"timeframe"_s, timeframe},
                       {u"direction"_s, directionOf(e.side)},
                       {u"status"_s, u"MEASURED"_s},
                       {u"confirmed_at_ms"_s, e.confirmedMs},
                       {u"as_of_ms"_s, asOfMs},
                       {u"original_level"_s, roundedTo(e.level, kPriceDecimals)},
                       {u"reference_price"_s, roundedTo(e.reference, kPriceDecimals)},
                       {u"atr"_s, roundedTo(e.atr, kPriceDecimals)},
                       {u"windows"_s, windows}};
}

QJsonObject censoredObject(const Episode &e)
{
    return QJsonObject{{u"status"_s, u"LEFT_CENSORED"_s},
                       {u"episode_id"_s, e.id},
                       {u"direction"_s, directionOf(e.side)},
                       {u"original_level"_s, roundedTo(e.level, kPriceDecimals)},
                       {u"windows"_s, QJsonArray()}};
}

// Counts of one direction and window length over the window's episodes.
struct Tally
{
    int continued = 0;
    int reversed = 0;
    int unresolved = 0;
    int excluded = 0;

    // Unresolved windows count in the base of the rate, excluded ones do not.
    int eligible() const { return continued + reversed + unresolved; }
};

QJsonObject summaryEntry(int side, int minutes, const Tally &t)
{
    QJsonObject entry{{u"direction"_s, directionOf(side)},
                      {u"minutes"_s, minutes},
                      {u"eligible"_s, t.eligible()},
                      {u"excluded"_s, t.excluded},
                      {u"continued"_s, t.continued},
                      {u"reversed"_s, t.reversed},
                      {u"unresolved"_s, t.unresolved},
                      {u"insufficient_evidence"_s, t.eligible() < FollowThrough::kSmallSample}};
    // Null and not 0 when nothing is eligible, so that no evidence differs from no continuation.
    // With 3 continued, 1 reversed and 2 unresolved the rate is 0.5.
    entry.insert(u"continuation_rate"_s,
                 t.eligible() > 0 ? QJsonValue(roundedTo(double(t.continued) / t.eligible(), 4)) : QJsonValue());
    return entry;
}
} // namespace

QJsonObject measureFollowThroughWindow(int minutes, int side, double reference, double atr, double level,
                                       qint64 confirmedMs, std::span<const ScannerCandle> fiveMinute, qint64 asOfMs)
{
    const qint64 endMs = confirmedMs + minutes * kMinuteMs;
    QJsonObject window{{u"minutes"_s, minutes}, {u"mature"_s, endMs <= asOfMs}};
    // The negated comparisons also catch NaN, which a plain test for zero or less would let
    // through to the divisions below.
    if (!(reference > 0) || !(atr > 0) || side == 0) {
        window.insert(u"status"_s, u"NO_REFERENCE"_s);
        return window;
    }
    const qint64 untilMs = std::min(endMs, asOfMs);
    // The binary search needs candles sorted by open time. The first one wanted opens at the very
    // moment the confirming candle closed.
    const auto first = std::lower_bound(fiveMinute.begin(), fiveMinute.end(), confirmedMs,
                                        [](const ScannerCandle &c, qint64 ms) { return c.openMs < ms; });
    QString touch;
    qint64 touchAt = 0;
    qint64 reclaimAt = 0;
    qint64 observedUntil = 0;
    double lastClose = reference;
    double favourable = 0;
    double adverse = 0;
    bool gap = false;
    qint64 expectedOpen = confirmedMs;
    // A candle counts only if it has closed by the end of the window or the as-of time, whichever
    // is earlier.
    for (auto c = first; c != fiveMinute.end() && c->openMs + kFiveMinutesMs <= untilMs; ++c) {
        gap = gap || c->openMs != expectedOpen;
        expectedOpen = c->openMs + kFiveMinutesMs;
        const qint64 closeMs = c->openMs + kFiveMinutesMs;
        const double up = side > 0 ? c->high - reference : reference - c->low;
        const double down = side > 0 ? reference - c->low : c->high - reference;
        favourable = std::max(favourable, up / atr);
        adverse = std::max(adverse, down / atr);
        // Only the first touch of 1 ATR either way decides. For a LONG from 100 with ATR 2, a
        // candle from 99 to 102 is CONTINUED; one from 98 to 102 is AMBIGUOUS, since a candle does
        // not tell which end came first.
        if (touch.isEmpty() && (up >= atr || down >= atr)) {
            touch = up >= atr && down >= atr ? u"AMBIGUOUS"_s : up >= atr ? u"CONTINUED"_s : u"REVERSED"_s;
            touchAt = closeMs;
        }
        // Goes by the close, so a wick through the level is not a reclaim; 0 means none so far.
        if (reclaimAt == 0 && !holds(c->close, level, side))
            reclaimAt = closeMs;
        lastClose = c->close;
        observedUntil = closeMs;
    }
    // Every candle of the elapsed part must be there.
    const qint64 lastExpectedClose = confirmedMs + std::max<qint64>(0, untilMs - confirmedMs) / kFiveMinutesMs
                                                       * kFiveMinutesMs;
    gap = gap || expectedOpen < lastExpectedClose;
    QString status;
    // A gap outranks everything, and a window still running stays PENDING even if a touch has been
    // seen; first_touch_at_ms is given all the same.
    if (gap)
        status = u"DATA_GAP"_s;
    else if (endMs > asOfMs)
        status = u"PENDING"_s;
    else
        status = touch.isEmpty() ? u"UNRESOLVED"_s : touch;
    window.insert(u"status"_s, status);
    if (observedUntil > 0) {
        window.insert(u"observed_until_ms"_s, observedUntil);
        window.insert(u"directional_return_pct"_s, roundedTo(side * (lastClose - reference) / reference * 100, 4));
        window.insert(u"mfe_atr"_s, roundedTo(favourable, 4));
        window.insert(u"mae_atr"_s, roundedTo(adverse, 4));
    }
    if (touchAt > 0)
        window.insert(u"first_touch_at_ms"_s, touchAt);
    if (reclaimAt > 0)
        window.insert(u"level_reclaimed_at_ms"_s, reclaimAt);
    return window;
}

FollowThrough followThroughOf(const QString &symbol, const QString &timeframe,
                              std::span<const ScannerReading> readings, qint64 windowFromMs,
                              std::span<const ScannerCandle> fiveMinute, qint64 asOfMs)
{
    std::vector<Episode> episodes;
    std::vector<std::pair<qint64, std::size_t>> confirmedRows; // in the window: close time, episode
    // Indexes and not pointers, since the vector may move its episodes as it grows.
    int live[2] = {-1, -1}; // the lasting episode of each side: LONG, SHORT
    for (const ScannerReading &r : readings) {
        // Runs for readings of any status and before the CONFIRMED test, so a close back across
        // the level ends the episode and the next confirmation opens a new one.
        for (int slot = 0; slot < 2; ++slot) {
            if (live[slot] >= 0 && !holds(r.close, episodes[std::size_t(live[slot])].level, slot == 0 ? 1 : -1))
                live[slot] = -1;
        }
        if (r.status != u"CONFIRMED"_s)
            continue;
        const int side = sideOf(r.breakoutDirection);
        if (side == 0)
            continue;
        const int slot = side > 0 ? 0 : 1;
        if (live[slot] < 0) {
            Episode e;
            e.id = symbol + u':' + timeframe + u':' + QString::number(r.closeMs);
            e.side = side;
            e.level = r.breakoutLevel;
            e.reference = r.close;
            e.atr = r.atr14;
            e.confirmedMs = r.closeMs;
            e.censored = r.closeMs <= windowFromMs;
            live[slot] = int(episodes.size());
            episodes.push_back(e);
        }
        // Earlier readings only set up the live episodes. One begun before the window and
        // confirmed again inside it is listed, but as censored.
        if (r.closeMs > windowFromMs) {
            confirmedRows.emplace_back(r.closeMs, std::size_t(live[slot]));
            episodes[std::size_t(live[slot])].inWindow = true;
        }
    }
    // The pointers stay valid because no episode is added after this.
    const auto inWindow = [&episodes] {
        std::vector<Episode *> list;
        for (Episode &e : episodes) {
            if (e.inWindow)
                list.push_back(&e);
        }
        return list;
    }();
    // With two or more episodes and none begun before the window, the first is treated as
    // censored; a lone episode is measured.
    if (inWindow.size() >= 2 && std::none_of(inWindow.begin(), inWindow.end(), [](const Episode *e) { return e->censored; }))
        inWindow.front()->censored = true;

    FollowThrough out;
    Tally tallies[2][std::size(FollowThrough::kWindowMinutes)];
    for (const Episode *e : inWindow) {
        const int slot = e->side > 0 ? 0 : 1;
        if (e->censored) {
            for (Tally &t : tallies[slot])
                ++t.excluded;
            continue;
        }
        const QJsonObject episode = episodeObject(symbol, timeframe, *e, fiveMinute, asOfMs);
        const QJsonArray windows = episode.value(u"windows"_s).toArray();
        for (qsizetype w = 0; w < windows.size(); ++w) {
            const QString status = windows[w].toObject().value(u"status"_s).toString();
            // Whatever is not one of the three outcomes below is excluded: PENDING, DATA_GAP,
            // AMBIGUOUS and NO_REFERENCE.
            Tally &t = tallies[slot][w];
            if (status == u"CONTINUED"_s)
                ++t.continued;
            else if (status == u"REVERSED"_s)
                ++t.reversed;
            else if (status == u"UNRESOLVED"_s)
                ++t.unresolved;
            else
                ++t.excluded;
        }
        out.episodes.insert(e->id, episode);
    }
    // Each confirmed reading in the window points to its episode, so several can share one id.
    // Censored episodes appear here although they are absent from the measured list.
    for (const auto &[closeMs, index] : confirmedRows) {
        const Episode &e = episodes[index];
        out.byReading.emplace(closeMs, e.censored ? censoredObject(e)
                                                  : QJsonObject{{u"status"_s, u"MEASURED"_s}, {u"episode_id"_s, e.id}});
    }
    QJsonArray summaryWindows;
    for (int slot = 0; slot < 2; ++slot) {
        for (std::size_t w = 0; w < std::size(FollowThrough::kWindowMinutes); ++w)
            summaryWindows.append(summaryEntry(slot == 0 ? 1 : -1, FollowThrough::kWindowMinutes[w], tallies[slot][w]));
    }
    // The episode count includes the censored ones, which the windows show only as excluded.
    out.summary = QJsonObject{{u"as_of_ms"_s, asOfMs},
                              {u"episodes"_s, qint64(inWindow.size())},
                              {u"windows"_s, summaryWindows}};
    return out;
}

} // namespace vantorel::standin
