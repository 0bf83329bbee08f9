/*
 * Checks that overlays refreshed from kept state match, bit for bit, the same overlays computed
 * over the whole candle list. A seeded list goes through one OverlayRefresh, is changed and goes
 * through again, while differences() runs nine overlays both ways and notes how many candles each
 * refresh computed. The order is fixed: change the candles, tell nextList how many leading candles
 * stayed as they were, then ask for the overlays. The OverlayRefresh object carries the state
 * between rounds, so each test makes its own.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <QTest>

#include "chart/indicators/overlay_indicators.h"
#include "chart/indicators/overlay_refresh.h"
#include "indicator_lines.h"

using namespace vantorel;
using namespace indicator_lines;

namespace {

// Equal to the bit; two nones are equal.
bool sameBits(const Line &a, const Line &b)
{
    // Lengths must agree first, since the loop reads b at indexes taken from a.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) && std::isnan(b[i]))
            continue;
        // Comparing bytes tells 0.0 from -0.0, which == would let pass. Nones are skipped above
        // because two NaNs may differ in their bits.
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
            return false;
    }
    return true;
}

// A seeded random walk of 300 candles with a few gaps, enough for every warm-up (SMA 99, the
// Ichimoku base of 52 shifted by 25).
CandleColumns walk(std::size_t count, bool gaps = true)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-1, 1);
    std::uniform_real_distribution<double> wick(0, 1);
    CandleColumns c;
    double price = 100;
    for (std::size_t i = 0; i < count; ++i) {
        price += step(random);
        const double open = price;
        const double close = price + step(random);
        c.openTime.push_back(double(i) * 60000);
        c.open.push_back(open);
        c.close.push_back(close);
        // The wick is at least 0, so high does not fall below open or close, and low does not rise
        // above them.
        c.high.push_back(std::max(open, close) + wick(random));
        c.low.push_back(std::min(open, close) - wick(random));
        c.volume.push_back(100);
    }
    if (gaps) {
        // Each gap blanks one column of one candle, a close and a high, so the overlays meet
        // partly missing candles. With gaps the list needs at least 131 candles, or these writes
        // fall outside it.
        c.close[40] = N;
        c.high[130] = N;
    }
    return c;
}

void appendCandle(CandleColumns &c, double close)
{
    // Needs a list that is not empty: time and open both follow from the last candle.
    c.openTime.push_back(c.openTime.back() + 60000);
    // Has to come before the new close is pushed, or the candle would open at its own close.
    c.open.push_back(c.close.back());
    c.close.push_back(close);
    c.high.push_back(std::max(c.open.back(), close) + 0.5);
    c.low.push_back(std::min(c.open.back(), close) - 0.5);
    c.volume.push_back(100);
}

void truncate(CandleColumns &c, std::size_t count)
{
    for (std::vector<double> *column : {&c.openTime, &c.open, &c.high, &c.low, &c.close, &c.volume})
        column->resize(count);
}

using Change = std::function<std::size_t(CandleColumns &)>;

// Every overlay's refreshed result against its whole-list computation; an empty text when all
// agree, else the overlays that differ.
QString differences(OverlayRefresh &refresh, const CandleColumns &c, std::vector<std::size_t> &computed)
{
    QStringList faults;
    // Reads lastComputed() for the overlay just refreshed, so it must be called before the next
    // refresh. Entries land in call order: 0 is ma, 8 is td.
    const auto note = [&](bool same, const char *id) {
        computed.push_back(refresh.lastComputed());
        if (!same)
            faults << QString::fromLatin1(id);
    };
    const auto ma = refresh.maRibbon(c);
    const IndicatorRibbon fullMa = computeMaRibbon(c.close);
    note(sameBits((*ma)[0], fullMa[0]) && sameBits((*ma)[1], fullMa[1]) && sameBits((*ma)[2], fullMa[2]), "ma");
    const auto ema = refresh.emaRibbon(c);
    const IndicatorRibbon fullEma = computeEmaRibbon(c.close);
    note(sameBits((*ema)[0], fullEma[0]) && sameBits((*ema)[1], fullEma[1]) && sameBits((*ema)[2], fullEma[2]),
         "ema");
    note(sameBits(*refresh.bbi(c), computeBbi(c.close)), "bbi");
    const auto boll = refresh.bollinger(c);
    const BollingerSeries fullBoll = computeBollinger(c.close);
    note(sameBits(boll->upper, fullBoll.upper) && sameBits(boll->middle, fullBoll.middle) &&
             sameBits(boll->lower, fullBoll.lower),
         "boll");
    const auto sar = refresh.parabolicSar(c);
    const ParabolicSarSeries fullSar = computeParabolicSar(c.high, c.low, c.close);
    note(sameBits(sar->values, fullSar.values) && sar->uptrend == fullSar.uptrend, "sar");
    const auto dc = refresh.donchian(c);
    const DonchianSeries fullDc = computeDonchian(c.high, c.low);
    note(sameBits(dc->upper, fullDc.upper) && sameBits(dc->middle, fullDc.middle) && sameBits(dc->lower, fullDc.lower),
         "dc");
    const auto kc = refresh.keltner(c);
    const KeltnerSeries fullKc = computeKeltner(c.high, c.low, c.close);
    note(sameBits(kc->upper, fullKc.upper) && sameBits(kc->middle, fullKc.middle) && sameBits(kc->lower, fullKc.lower),
         "kc");
    const auto ich = refresh.ichimoku(c);
    const IchimokuSeries fullIch = computeIchimoku(c.high, c.low, c.close);
    note(sameBits(ich->tenkan, fullIch.tenkan) && sameBits(ich->kijun, fullIch.kijun) &&
             sameBits(ich->spanA, fullIch.spanA) && sameBits(ich->spanB, fullIch.spanB) &&
             sameBits(ich->chikou, fullIch.chikou),
         "ichimoku");
    const auto td = refresh.tdSetup(c);
    // The refreshed counts are held in their shown form, so the whole-list counts pass through
    // tdCountShown in place before the two are compared.
    TdSetupCounts fullTd = computeTdSetup(c.close);
    for (std::vector<int> *counts : {&fullTd.buyCounts, &fullTd.sellCounts})
        std::transform(counts->begin(), counts->end(), counts->begin(), tdCountShown);
    note(td->buyCounts == fullTd.buyCounts && td->sellCounts == fullTd.sellCounts, "td");
    return faults.join(u", ");
}

} // namespace

// Lets a QTest column hold a Change; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestOverlayRefresh : public QObject
{
    Q_OBJECT

private slots:
    // Each change returns how many leading candles it kept; expected is how many candles each
    // overlay computes again: from eight before the end of the previous list, or the whole list
    // where no state fits.
    void refreshedEqualsWholeList_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("computed");
        // 300 candles resume at index 292, which leaves 8. Only the close moves, so Donchian,
        // which reads high and low, gets unchanged input and is still expected to compute 8.
        QTest::newRow("newest close moved") << Change([](CandleColumns &c) {
            c.close.back() += 0.37;
            return c.size() - 1;
        }) << 8;
        QTest::newRow("one candle appended") << Change([](CandleColumns &c) {
            const std::size_t kept = c.size();
            appendCandle(c, c.close.back() - 2);
            return kept;
        }) << 9;
        QTest::newRow("newest replaced and two appended") << Change([](CandleColumns &c) {
            c.close.back() -= 1.5;
            // Taken before the appends: 299 stay, the list grows to 302, and 302 - 292 = 10.
            const std::size_t kept = c.size() - 1;
            appendCandle(c, c.close.back() + 3);
            appendCandle(c, c.close.back() + 3);
            return kept;
        }) << 10;
        QTest::newRow("newest close missing") << Change([](CandleColumns &c) {
            c.close.back() = N;
            const std::size_t kept = c.size() - 1;
            // The new candle opens at the close just blanked, so the gap reaches its open as well.
            appendCandle(c, 101);
            return kept;
        }) << 9;
        QTest::newRow("the second newest replaced") << Change([](CandleColumns &c) {
            c.close[c.size() - 2] += 0.5;
            return c.size() - 2;
        }) << 8;
        // Index 270 lies before the resume point 292, so the kept state does not fit and the whole
        // list is computed.
        QTest::newRow("a change further back") << Change([](CandleColumns &c) {
            c.close[c.size() - 30] += 4;
            return c.size() - 30;
        }) << 300;
        // Only the last close differs, yet reporting 0 kept candles must force the whole list.
        QTest::newRow("another list") << Change([](CandleColumns &c) {
            c.close.back() += 1;
            return std::size_t(0);
        }) << 300;
        QTest::newRow("a shorter list") << Change([](CandleColumns &c) {
            // The size returned is read after the cut: 295 are kept, and 295 - 292 = 3 are
            // computed, because the resume point counts from the end of the longer previous list.
            truncate(c, c.size() - 5);
            return c.size();
        }) << 3;
    }

    void refreshedEqualsWholeList()
    {
        QFETCH(Change, change);
        QFETCH(int, computed);
        CandleColumns candles = walk(300);
        OverlayRefresh refresh;
        refresh.nextList(0);
        std::vector<std::size_t> counts;
        QCOMPARE(differences(refresh, candles, counts), QString());
        // Two refreshes in a row: the second resumes from the state the first left.
        for (int round = 0; round < 2; ++round) {
            refresh.nextList(change(candles));
            // Without the clear, the nine counts of the previous pass would stay in front and
            // index k would no longer match an overlay.
            counts.clear();
            QCOMPARE(differences(refresh, candles, counts), QString());
            // Counts are checked in the first round only; the second checks values alone.
            if (round == 0) {
                for (std::size_t k = 0; k < counts.size(); ++k)
                    QVERIFY2(counts[k] == std::size_t(computed), qPrintable(QStringLiteral("overlay %1 computed %2")
                                                                                  .arg(k)
                                                                                  .arg(counts[k])));
            }
        }
    }

    // Without a gap the first list and the refreshes all take the gap-free way.
    void gapFreeRefreshEqualsWholeList()
    {
        CandleColumns candles = walk(300, false);
        OverlayRefresh refresh;
        refresh.nextList(0);
        std::vector<std::size_t> counts;
        QCOMPARE(differences(refresh, candles, counts), QString());
        for (int round = 0; round < 2; ++round) {
            candles.close.back() += 0.37;
            // Counted before the append, with the moved candle left out: 299 in the first round,
            // 300 in the second.
            const std::size_t kept = candles.size() - 1;
            appendCandle(candles, candles.close.back() - 1);
            refresh.nextList(kept);
            QCOMPARE(differences(refresh, candles, counts), QString());
        }
    }

    // An overlay left out of one list has no state for the next: it is computed over the whole.
    void overlaySkippedOnceStartsOver()
    {
        CandleColumns candles = walk(300);
        OverlayRefresh refresh;
        refresh.nextList(0);
        refresh.maRibbon(candles);
        candles.close.back() += 1;
        // No overlay is asked for this list, so the state left by maRibbon still belongs to the
        // list before it.
        refresh.nextList(candles.size() - 1);
        candles.close.back() += 1;
        // The kept count speaks only of the list just before, so 299 here cannot vouch for the
        // older state.
        refresh.nextList(candles.size() - 1);
        const auto ma = refresh.maRibbon(candles);
        QCOMPARE(refresh.lastComputed(), std::size_t(300));
        QVERIFY(sameBits((*ma)[0], computeMaRibbon(candles.close)[0]));
    }
};

QTEST_GUILESS_MAIN(TestOverlayRefresh)
#include "test_overlay_refresh.moc"
