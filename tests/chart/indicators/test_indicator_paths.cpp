#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <QTest>

#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/overlay_indicators.h"
#include "chart/indicators/panel_indicators.h"
#include "indicator_lines.h"

using namespace vantorel;
using namespace indicator_lines;

namespace {

// Equal to the bit over the first count entries of b; two nones are equal.
bool samePrefix(const Line &a, const Line &b)
{
    if (b.size() < a.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) && std::isnan(b[i]))
            continue;
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
            return false;
    }
    return true;
}

enum class Gaps { none, leading, inner };

// A seeded random walk of 2,000 candles, long enough for every warm-up several times over.
CandleColumns walk(Gaps gaps)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(-1, 1);
    std::uniform_real_distribution<double> wick(0, 1);
    std::uniform_real_distribution<double> size(10, 500);
    CandleColumns c;
    double price = 100;
    for (std::size_t i = 0; i < 2000; ++i) {
        price += step(random);
        const double open = price;
        // Every tenth candle closes where it opened: the equal comparisons of SAR, OBV and TD.
        const double close = i % 10 == 0 ? open : price + step(random);
        c.openTime.push_back(double(i) * 60000);
        c.open.push_back(open);
        c.close.push_back(close);
        c.high.push_back(std::max(open, close) + wick(random));
        c.low.push_back(std::min(open, close) - wick(random));
        c.volume.push_back(size(random));
    }
    if (gaps == Gaps::leading) {
        // The warm-up of a line computed from another line.
        for (std::size_t i = 0; i < 30; ++i)
            c.close[i] = c.volume[i] = N;
    } else if (gaps == Gaps::inner) {
        c.close[300] = N;
        c.high[700] = N;
        c.low[900] = std::numeric_limits<double>::infinity();
        c.volume[1100] = N;
    }
    return c;
}

// The same candles and one more whose fields are all missing: a line with a gap after its
// first value, which every computation takes value by value.
CandleColumns withMissingCandle(CandleColumns c)
{
    for (std::vector<double> *column : {&c.openTime, &c.open, &c.high, &c.low, &c.close, &c.volume})
        column->push_back(N);
    return c;
}

using Lines = std::vector<Line>;

// Every computation that has a gap-free path, as lines.
Lines everyLine(const CandleColumns &c)
{
    Lines lines;
    const auto add = [&lines](std::initializer_list<const Line *> some) {
        for (const Line *line : some)
            lines.push_back(*line);
    };
    const IndicatorRibbon ma = computeMaRibbon(c.close);
    add({&ma[0], &ma[1], &ma[2]});
    const IndicatorRibbon ema = computeEmaRibbon(c.close);
    add({&ema[0], &ema[1], &ema[2]});
    lines.push_back(computeSma(c.close, 20));
    lines.push_back(computeEma(c.close, 9));
    lines.push_back(computeWilderRma(c.close, 14));
    lines.push_back(computeBbi(c.close));
    const BollingerSeries boll = computeBollinger(c.close);
    add({&boll.upper, &boll.middle, &boll.lower});
    const ParabolicSarSeries sar = computeParabolicSar(c.high, c.low, c.close);
    Line trend;
    for (const std::optional<bool> &up : sar.uptrend)
        trend.push_back(up ? double(*up) : N);
    add({&sar.values, &trend});
    const KeltnerSeries kc = computeKeltner(c.high, c.low, c.close);
    add({&kc.upper, &kc.middle, &kc.lower});
    lines.push_back(computeWilderAtr(c.high, c.low, c.close));
    Line ranges;
    for (std::size_t i = 0; i < c.size(); ++i)
        ranges.push_back(trueRangeAt(c.high, c.low, c.close, i));
    lines.push_back(ranges);
    const std::array<IndicatorLine, 2> volume = computeVolumeAverages(c.volume);
    add({&volume[0], &volume[1]});
    const Line obv = computeObv(c.close, c.volume);
    lines.push_back(obv);
    lines.push_back(computeMaObv(obv));
    const StochRsiSeries stoch = computeStochRsi(c.close);
    add({&stoch.k, &stoch.d});
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(Gaps)

// The computations take a fast path over lines without gaps; it must give the bits the value by
// value path gives.
class TestIndicatorPaths final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fastPathEqualsGeneralPath_data()
    {
        QTest::addColumn<Gaps>("gaps");
        QTest::newRow("no gap") << Gaps::none;
        QTest::newRow("leading nones") << Gaps::leading;
        QTest::newRow("gaps inside") << Gaps::inner;
    }

    void fastPathEqualsGeneralPath()
    {
        QFETCH(Gaps, gaps);
        const CandleColumns candles = walk(gaps);
        const Lines fast = everyLine(candles);
        const Lines general = everyLine(withMissingCandle(candles));
        QCOMPARE(fast.size(), general.size());
        for (std::size_t k = 0; k < fast.size(); ++k) {
            QVERIFY2(samePrefix(fast[k], general[k]), qPrintable(QStringLiteral("line %1 differs").arg(k)));
            // A gap leaves only the windows that hold it empty: the lines carry on after it.
            QVERIFY2(std::isfinite(fast[k].back()), qPrintable(QStringLiteral("line %1 ends without a value").arg(k)));
        }
    }
};

QTEST_GUILESS_MAIN(TestIndicatorPaths)
#include "test_indicator_paths.moc"
