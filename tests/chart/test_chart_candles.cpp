/*
 * Compares the column form of the chart's candles, and the overlays computed from it, with slower
 * reference forms. Live refreshes, older pages and decoded answers are built once through
 * ChartCandles and once through JSON rows, and must come out alike. Zones, swings and overlay
 * lines that carry on from earlier results over several refreshes are compared with computations
 * over the whole series. The last tests follow the order a prepared refresh needs: begin() hands
 * out the work, the work runs on the new candles, and end() decides whether its result is shown.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "chart/candle_body_decoder.h"
#include "chart/candles/live_rows_merge.h"
#include "chart/candles/older_page_merge.h"
#include "alerts/brief/support_resistance.h"
#include "chart/chart_candles.h"
#include "chart/price_overlay_inputs.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The data tables carry these types in QVariant, which needs them known to the meta-type system.
// The macro specializes a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(vantorel::ExchangeKline)
using Refresh = std::function<QList<vantorel::ExchangeKline>(const vantorel::CandleColumns &)>;
Q_DECLARE_METATYPE(Refresh)

namespace {
// Fifteen minutes in milliseconds, matching the distance between the stamps in row().
constexpr qint64 kStep = 900000;
constexpr qint64 kFirst = 1709251200000;

// Index 0 to 3 has a stamp of its own; beyond that QStringList::value gives an empty string. The
// check is for null rather than empty, so a caller can also ask for an empty timestamp.
QJsonObject row(int index, double close, const QString &timestamp = {})
{
    static const QStringList stamps{u"2024-03-01 08:00:00"_s, u"2024-03-01 08:15:00"_s, u"2024-03-01 08:30:00"_s,
                                    u"2024-03-01 08:45:00"_s};
    return QJsonObject{{u"open_time_ms"_s, kFirst + index * kStep},
                       {u"timestamp"_s, timestamp.isNull() ? stamps.value(index) : timestamp},
                       {u"open"_s, 10.0},
                       {u"high"_s, 12.0},
                       {u"low"_s, 9.0},
                       {u"close"_s, close},
                       {u"volume"_s, 5.0}};
}

// Open, high, low and the default volume are those of row(), so kline(i, c) equals row(i, c) as
// far as the numbers go. The cases in which nothing changes depend on that; alter both together.
ExchangeKline kline(int index, double close, double volume = 5)
{
    return ExchangeKline{.openTime = kFirst + index * kStep, .open = 10, .high = 12, .low = 9, .close = close,
                         .volume = volume};
}

QJsonArray heldRows()
{
    return QJsonArray{row(0, 11.0), row(1, 11.5), row(2, 10.5)};
}

// Columns, timestamps and anchor alike, bit for bit.
void compareCandles(const ChartCandles &actual, const ChartCandles &expected)
{
    // The size comes first because a failing QCOMPARE returns, which keeps the timestamp loop
    // within both sets. It returns from this helper only: the calling test is marked as failed but
    // runs on.
    QCOMPARE(actual.size(), expected.size());
    const CandleColumns &a = actual.columns();
    const CandleColumns &e = expected.columns();
    for (CandleField field : {CandleField::Open, CandleField::High, CandleField::Low, CandleField::Close,
                              CandleField::Volume}) {
        QCOMPARE(a.column(field), e.column(field));
    }
    QCOMPARE(a.openTime, e.openTime);
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(actual.timestamp(i), expected.timestamp(i));
    QCOMPARE(actual.olderAnchor(), expected.olderAnchor());
}

// A zig-zag walk with swings and clustered pivots, one candle a minute.
ChartCandles zigzag(int count)
{
    // The walk has no randomness, so zigzag(120) and zigzag(121) agree on their first 120 candles.
    // The last term adds 0.3 once and takes 0.1 four times in five candles, a slight fall of 0.1
    // under the two sine waves.
    QJsonArray rows;
    double price = 100;
    for (int i = 0; i < count; ++i) {
        const double step = std::sin(i / 7.0) * 1.5 + std::sin(i / 23.0) * 0.8 + (i % 5 == 0 ? 0.3 : -0.1);
        const double open = price;
        price += step;
        rows.append(QJsonObject{{u"open_time_ms"_s, kFirst + qint64(i) * 60000},
                                {u"timestamp"_s, u"2024-03-01 08:00:00"_s},
                                {u"open"_s, open},
                                {u"high"_s, std::max(open, price) + 0.4 + (i % 3) * 0.1},
                                {u"low"_s, std::min(open, price) - 0.4 - (i % 4) * 0.1},
                                {u"close"_s, price},
                                {u"volume"_s, 10.0}});
    }
    return ChartCandles::fromRows(rows);
}

// Makes a kline from candle i with its high raised by 0.2, even when closeShift is 0. An openShift
// of one step, 60000 here, turns the copy of the newest candle into the one after it.
ExchangeKline klineOf(const CandleColumns &c, std::size_t i, double closeShift, qint64 openShift = 0)
{
    return ExchangeKline{.openTime = qint64(c.openTime[i]) + openShift, .open = c.open[i], .high = c.high[i] + 0.2,
                         .low = c.low[i], .close = c.close[i] + closeShift, .volume = c.volume[i]};
}

QList<double> listOf(const std::vector<double> &v)
{
    return QList<double>(v.begin(), v.end());
}

const QSet<QString> kEveryOverlay{u"ma"_s, u"ema"_s, u"bbi"_s,      u"boll"_s, u"sar"_s, u"dc"_s,
                                  u"kc"_s, u"ichimoku"_s, u"td"_s, u"sr"_s,   u"swing"_s};

template<class T>
bool sameBits(const std::shared_ptr<const std::vector<T>> &a, const std::shared_ptr<const std::vector<T>> &b)
{
    // Two missing buffers count as equal. That is why compareOverlays first checks that a line is
    // there before it compares it.
    if (!a || !b)
        return !a && !b;
    // memcmp lets a NaN match the same NaN, which == on doubles would not.
    return a->size() == b->size() && std::memcmp(a->data(), b->data(), a->size() * sizeof(T)) == 0;
}

// Every overlay of two sets over the same rows, to the bit.
void compareOverlays(PriceOverlayInputs &got, PriceOverlayInputs &want)
{
    const PriceOverlaySeries a = got.overlays(kEveryOverlay);
    const PriceOverlaySeries b = want.overlays(kEveryOverlay);
    std::vector<std::pair<SeriesBuffer, SeriesBuffer>> lines{{a.bbi, b.bbi}, {a.sar, b.sar}, {a.sarRising, b.sarRising}};
    for (std::size_t i = 0; i < 3; ++i) {
        lines.insert(lines.end(), {{a.ma[i], b.ma[i]}, {a.ema[i], b.ema[i]}, {a.boll[i], b.boll[i]},
                                   {a.dc[i], b.dc[i]}, {a.kc[i], b.kc[i]}});
    }
    for (std::size_t i = 0; i < 5; ++i)
        lines.emplace_back(a.ichimoku[i], b.ichimoku[i]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].first, qPrintable(u"line %1 missing"_s.arg(i)));
        QVERIFY2(sameBits(lines[i].first, lines[i].second), qPrintable(u"line %1 differs"_s.arg(i)));
    }
    QVERIFY(sameBits(a.tdDown, b.tdDown) && sameBits(a.tdUp, b.tdUp));
    // Compared by value: the two input sets own separate results, so their pointers would differ
    // even when the contents agree.
    QCOMPARE(*got.zones(), *want.zones());
    QCOMPARE(*got.swings(), *want.swings());
}
} // namespace

// The chart's candle columns against the row maps they replace: a live refresh and an older
// page give the candles the map forms give, and a refresh tells how many leading candles it kept.
class TestChartCandles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void liveMerge_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QList<ExchangeKline>>("klines");
        QTest::addColumn<int>("kept");

        QTest::newRow("newest replaced") << heldRows() << QList{kline(1, 11.5), kline(2, 10.75)} << 2;
        // Only candle 0 is kept, although candle 2 is unchanged: the count is of leading candles
        // before the first difference, and the close of candle 1 goes from 11.5 to 11.25.
        QTest::newRow("one before the newest replaced") << heldRows() << QList{kline(1, 11.25), kline(2, 10.5)} << 1;
        QTest::newRow("newest replaced and one appended") << heldRows() << QList{kline(2, 10.75), kline(3, 10.25)} << 2;
        // The second kline for index 4 replaces the candle appended just before it. The three held
        // candles are untouched, so 3 are kept.
        QTest::newRow("two appended, the second replaced again")
            << heldRows() << QList{kline(3, 10.0), kline(4, 10.25), kline(4, 10.5, 7)} << 3;
        QTest::newRow("unchanged") << heldRows() << QList{kline(1, 11.5), kline(2, 10.5)} << 3;
        // There is no kline for index 3, so the rows cannot be joined to index 4. The 0 is never
        // compared, because the test returns at the missed candles.
        QTest::newRow("candles missed") << heldRows() << QList{kline(2, 9.0), kline(4, 10.25)} << 0;
        QTest::newRow("older than the rows") << heldRows() << QList{kline(-3, 1.0)} << 3;
        QJsonArray texts = heldRows();
        QJsonObject text = row(2, 10.5);
        text.insert(u"close"_s, u"10.5"_s);
        texts.replace(2, text);
        // The text "10.5" reads as the same number the kline brings, so this candle does not count
        // as changed.
        QTest::newRow("numeric text equal to the kline") << texts << QList{kline(2, 10.5)} << 3;
        QTest::newRow("no timestamp to move") << QJsonArray{row(0, 11.0), row(1, 11.5, u""_s)}
                                              << QList{kline(2, 10.5)} << 2;
    }

    void liveMerge()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QList<ExchangeKline>, klines);
        QFETCH(int, kept);
        const ChartCandles held = ChartCandles::fromRows(rows);
        // Overloads for columns and for JSON rows must derive the same refresh step.
        QCOMPARE(liveRefreshStep(held), liveRefreshStep(rows));
        const LiveMergeOutcome expected = mergeLiveKlines(rows, klines, kStep);
        const LiveCandlesOutcome actual = mergeLiveKlines(held, klines, kStep);
        QCOMPARE(actual.kind, expected.kind);
        // With candles missed there is nothing merged to compare; that both forms noticed it has
        // been checked above.
        if (expected.kind == LiveMergeOutcome::Kind::MissedCandles)
            return;
        compareCandles(actual.candles, ChartCandles::fromRows(expected.rows));
        QCOMPARE(actual.candles.keptRowsOf(held.sharedColumns()), std::size_t(kept));
        // The same rows read a second time share no columns with the merged candles, so nothing
        // counts as kept. The count follows shared origin and not equal values.
        QCOMPARE(actual.candles.keptRowsOf(ChartCandles::fromRows(rows).sharedColumns()), std::size_t(0));
        // The "last_updated" the refresh writes comes from the newest candle as from the newest row.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(kFirst + 5 * kStep, QTimeZone::utc());
        // Both calls get the same fixed time, so a difference can only come from the newest
        // candle's stamp.
        QCOMPARE(withLiveStamp({}, actual.candles.newestStamp(), now),
                 withLiveStamp({}, expected.rows.last().toObject(), now));
    }

    void olderPage_data()
    {
        QTest::addColumn<QJsonArray>("older");
        QTest::addColumn<QJsonArray>("held");
        QTest::newRow("page before the rows") << QJsonArray{row(0, 1.0), row(1, 2.0)}
                                              << QJsonArray{row(2, 3.0), row(3, 4.0)};
        // The number 5 is no map. It must not count as an older candle, nor leave a gap in the
        // merged columns.
        QTest::newRow("page with a map-less entry") << QJsonArray{row(0, 1.0), 5, row(1, 2.0)}
                                                    << QJsonArray{row(2, 3.0)};
        QTest::newRow("page without open times")
            << QJsonArray{QJsonObject{{u"close"_s, 1}}} << QJsonArray{row(2, 3.0)};
    }

    void olderPage()
    {
        QFETCH(QJsonArray, older);
        QFETCH(QJsonArray, held);
        const OlderPageOutcome expected = prependOlderPage(held, QJsonObject{{u"data"_s, older}});
        const ChartCandles page = ChartCandles::fromRows(older);
        // The column form must skip the same entries as the map form, or the count of candles put
        // in front would be wrong.
        QCOMPARE(page.size(), expected.olderCount);
        compareCandles(ChartCandles::fromRows(held).withOlder(page), ChartCandles::fromRows(expected.mergedRows));
    }

    // A body read straight into columns gives the candles its parsed maps give.
    void decodedAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("numbers") << R"({"data":[{"open_time_ms":1709251200000,"timestamp":"2024-03-01 08:00:00","open":1,"high":2,"low":0.5,"close":1.5,"volume":3}]})"_ba;
        QTest::newRow("fractional open time") << R"({"data":[{"open_time_ms":12.5,"close":1}]})"_ba;
        QTest::newRow("open time as text") << R"({"data":[{"open_time_ms":"1709251200000","close":"1.25"}]})"_ba;
        QTest::newRow("unreadable open time") << R"({"data":[{"open_time_ms":"dawn","timestamp":7}]})"_ba;
        QTest::newRow("no open time") << R"({"data":[{"close":1},{"open_time_ms":5}]})"_ba;
        QTest::newRow("entries that are no maps first") << R"({"data":[3,{"open_time_ms":9}]})"_ba;
        QTest::newRow("no rows") << R"({"data":[]})"_ba;
    }

    void decodedAnswer()
    {
        QFETCH(QByteArray, body);
        std::optional<DecodedCandleAnswer> answer = decodeCandleAnswer(body);
        QVERIFY(answer);
        const QJsonArray rows = QJsonDocument::fromJson(body).object().value(u"data"_s).toArray();
        // The answer is moved into the candles and must not be read afterwards; the reference rows
        // were parsed from the body itself.
        compareCandles(ChartCandles::fromAnswer(std::move(*answer)), ChartCandles::fromRows(rows));
    }

    // The zones and swings of a live refresh, carried on from the last refresh's ATR mark,
    // against a computation over every candle.
    void refreshedZones_data()
    {
        // The table holds functions instead of klines because the test refreshes three times, and
        // each round's klines have to be built from the candles the round before produced.
        QTest::addColumn<Refresh>("refresh");
        QTest::newRow("newest moved") << Refresh([](const CandleColumns &c) {
            return QList{klineOf(c, c.size() - 1, 0.7)};
        });
        QTest::newRow("newest moved, one opened") << Refresh([](const CandleColumns &c) {
            return QList{klineOf(c, c.size() - 1, -0.4), klineOf(c, c.size() - 1, 1.9, 60000)};
        });
        QTest::newRow("the one before the newest moved") << Refresh([](const CandleColumns &c) {
            return QList{klineOf(c, c.size() - 2, 0.25), klineOf(c, c.size() - 1, 0)};
        });
        QTest::newRow("unchanged") << Refresh([](const CandleColumns &c) {
            return QList{klineOf(c, c.size() - 1, 0)};
        });
    }

    void refreshedZones()
    {
        QFETCH(Refresh, refresh);
        auto candles = std::make_shared<const ChartCandles>(zigzag(400));
        PriceOverlayInputs inputs;
        inputs.bind(std::make_shared<const QJsonObject>(), candles);
        // Rules out an agreement of empty lists, and computes the zones once before the first
        // refresh so that there is an earlier result to carry on from.
        QVERIFY(!inputs.zones()->isEmpty());
        for (int round = 0; round < 3; ++round) {
            const LiveCandlesOutcome merged = mergeLiveKlines(*candles, refresh(candles->columns()), 60000);
            // After missed candles there would be no merged series to bind, and the round would
            // test nothing.
            QVERIFY(merged.kind != LiveMergeOutcome::Kind::MissedCandles);
            candles = std::make_shared<const ChartCandles>(merged.candles);
            // The same inputs are bound again instead of being made anew; new ones would have no
            // earlier result and would not exercise the carrying on.
            inputs.bind(std::make_shared<const QJsonObject>(), candles);
            const CandleColumns &c = candles->columns();
            const QList<double> highs = listOf(c.high), lows = listOf(c.low), closes = listOf(c.close);
            QCOMPARE(*inputs.zones(), computeSupportResistanceZones(highs, lows, closes));
            QCOMPARE(*inputs.swings(), findRecentSwings(highs, lows));
        }
    }

    // Refreshes computed on a worker into the spare set, which then trades places with the shown
    // one: what is shown is what a computation afresh over the same rows gives, and a frame finds
    // it all in the cache.
    void preparedOverlaysMatchAFreshComputation()
    {
        auto candles = std::make_shared<const ChartCandles>(zigzag(400));
        PriceOverlayInputs shown;
        // The preparation works on the shown inputs, which are declared first and therefore
        // outlive it.
        LiveOverlayPreparation preparation(shown);
        shown.bind(std::make_shared<const QJsonObject>(), candles);
        // Fills the shown set before the first refresh, as a chart that has already been drawn
        // would have done.
        shown.computeFor(kEveryOverlay);
        std::shared_ptr<const ChartCandles> oneBack;
        for (int round = 0; round < 4; ++round) {
            const LiveOverlayPreparation::Work work = preparation.begin(kEveryOverlay);
            QVERIFY(work);
            // There is one spare, so until end() is called a second begin() gives an empty
            // function.
            QVERIFY(!preparation.begin(kEveryOverlay));
            const CandleColumns &c = candles->columns();
            const QList<ExchangeKline> klines =
                round % 2 ? QList{klineOf(c, c.size() - 1, 0.6)}
                          : QList{klineOf(c, c.size() - 1, -0.3), klineOf(c, c.size() - 1, 1.1, 60000)};
            const LiveCandlesOutcome merged = mergeLiveKlines(*candles, klines, 60000);
            QCOMPARE(merged.kind, LiveMergeOutcome::Kind::Changed);
            // After this line oneBack holds the candles before this refresh and twoBack those
            // before the previous one. In round 0 twoBack is null.
            const auto twoBack = std::exchange(oneBack, candles);
            candles = std::make_shared<const ChartCandles>(merged.candles);
            // The spare saw the rows two back: it goes on from the newest of those it still shares.
            if (twoBack)
                QCOMPARE(candles->keptRowsOf(twoBack->sharedColumns()), std::size_t(twoBack->size() - 1));
            const auto payload = std::make_shared<const QJsonObject>();
            // The lambda captures locals by reference, which holds because the thread is joined
            // before any of them changes or goes away. end() is then called on the test's own
            // thread.
            std::thread worker([&] { work(payload, candles); });
            worker.join();
            // The payload is how end() recognizes the refresh: it must be the one the work was
            // given.
            QVERIFY(preparation.end(payload));
            QCOMPARE(shown.payload(), payload);
            // Taken before the overlays are read. If reading them had to compute something, the
            // cache would have grown by the second comparison.
            const qsizetype cached = shown.cache().size();
            PriceOverlayInputs fresh;
            fresh.bind(std::make_shared<const QJsonObject>(), candles);
            compareOverlays(shown, fresh);
            QCOMPARE(shown.cache().size(), cached);
        }
    }

    // A spare that is not wanted stays the spare: the shown inputs keep their rows, and the next
    // refresh gets the spare again.
    void anUnwantedSpareIsNotShown_data()
    {
        QTest::addColumn<int>("why");
        QTest::newRow("results cleared meanwhile") << 0;
        QTest::newRow("other rows shown") << 1;
        QTest::newRow("the rows dropped") << 2;
    }

    void anUnwantedSpareIsNotShown()
    {
        QFETCH(int, why);
        const auto candles = std::make_shared<const ChartCandles>(zigzag(120));
        PriceOverlayInputs shown;
        LiveOverlayPreparation preparation(shown);
        const auto payload = std::make_shared<const QJsonObject>();
        shown.bind(payload, candles);
        const LiveOverlayPreparation::Work work = preparation.begin(kEveryOverlay);
        const auto next = std::make_shared<const QJsonObject>();
        // Uses 121 candles against the 120 shown, so the size check below tells which set is in
        // view.
        work(next, std::make_shared<const ChartCandles>(zigzag(121)));
        if (why == 0)
            preparation.invalidate();
        // For 0 the payload is the prepared one, so only the invalidation can make end() refuse.
        // For 1 it is a payload the work never saw, and for 2 it is null.
        QVERIFY(!preparation.end(why == 0 ? next : why == 1 ? std::make_shared<const QJsonObject>() : CandlePayload()));
        QCOMPARE(shown.payload(), payload);
        QCOMPARE(shown.candles().close->size(), std::size_t(120));
        // A refused end() must still close the preparation; otherwise begin() would keep giving an
        // empty function and later refreshes could not be prepared.
        QVERIFY(preparation.begin(kEveryOverlay));
    }
};

QTEST_GUILESS_MAIN(TestChartCandles)
#include "test_chart_candles.moc"
