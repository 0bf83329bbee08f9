#include <cmath>

#include <QJsonArray>
#include <QTest>

#include "await.h"
#include "exchange_https.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/net/request_hooks.h"
#include "panels/forecast/forecast_requests.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"demo@vantorel.local"_s;

// Lists each symbol once, in order of first appearance, so the three horizon rows of a coin count
// as one entry and the backend's order can be compared.
QStringList symbolsOf(const QJsonArray &rows)
{
    QStringList symbols;
    for (const QJsonValue &row : rows) {
        const QString symbol = row.toObject().value(u"symbol"_s).toString();
        if (!symbols.contains(symbol))
            symbols.append(symbol);
    }
    return symbols;
}

// Gives the first row for this coin and horizon, or an empty object. Reading fields of an empty
// object yields false, 0 or empty text, so a missing row fails the caller's comparison without a
// crash.
QJsonObject rowAt(const QJsonArray &rows, const QString &symbol, int horizon)
{
    for (const QJsonValue &row : rows) {
        const QJsonObject object = row.toObject();
        if (object.value(u"symbol"_s).toString() == symbol && object.value(u"horizon_minutes"_s).toInt() == horizon)
            return object;
    }
    return {};
}

// UP + DOWN + SIDEWAYS, or NaN when one is missing or not in (0, 1).
double sumOf(const QJsonObject &probabilities)
{
    double sum = 0;
    for (const QString &key : {u"UP"_s, u"DOWN"_s, u"SIDEWAYS"_s}) {
        const QJsonValue value = probabilities.value(key);
        // The bounds are exclusive, so a certain 0 or 1 is refused, and isDouble() also refuses a
        // number sent as text.
        if (!value.isDouble() || value.toDouble() <= 0 || value.toDouble() >= 1)
            return std::nan("");
        sum += value.toDouble();
    }
    return sum;
}
} // namespace

// The forecast summary request against the stand-in backend: the bearer, the symbol and the
// paging it honours, and rows the chart's strip can read.
class ForecastSummaryTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_standin = std::make_unique<test::StandinProcess>(
            test::StandinProcess::Options{.extraArgs = test::marketArgs(11)});
        // Shows the process's own output when it does not start. A failure in initTestCase() makes
        // QTest skip the tests.
        QVERIFY2(m_standin->start(), m_standin->output().constData());
        // The address goes on the allowed list before it is chosen as base URL.
        setAllowedBaseUrls({m_standin->backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin->backendUrl()));
        // Counts the calls so that withoutABearerIs401() can check for exactly one.
        setUnauthorizedHook([this] { ++m_unauthorized; });
        m_token = m_standin->mintToken(kUser);
        QVERIFY(!m_token.isEmpty());
    }
    void cleanupTestCase()
    {
        // The hook captures this object, so it must be emptied before the object goes away.
        setUnauthorizedHook({});
        resetApiBaseUrlState();
    }

    void sendsThePageAfterTheQuery()
    {
        // Asks with the slash form "BTC/USDT"; the rows come back with "BTCUSDT".
        const QJsonObject answer =
            test::runTask(fetchForecastSummary(m_api, m_token, {{u"symbol"_s, u"BTC/USDT"_s}}, 1, 10));
        const QJsonArray rows = answer.value(u"data"_s).toArray();
        QCOMPARE(symbolsOf(rows), QStringList{u"BTCUSDT"_s});
        QList<int> horizons;
        for (const QJsonValue &row : rows)
            horizons.append(row.toObject().value(u"horizon_minutes"_s).toInt());
        // One coin fills three rows, shortest horizon first.
        QCOMPARE(horizons, (QList<int>{30, 60, 240}));
        // m_sent is raised from 0 to 1 here and nowhere else, so this expects a single request on
        // that path so far. QTest runs the slots in declaration order, so this test has to stay
        // ahead of the others that ask for the summary.
        QCOMPARE(m_standin->requestCount(u"/dashboard/market-forecast/summary"_s), ++m_sent);
    }

    void symbolsAndPages_data()
    {
        QTest::addColumn<ApiQuery>("query");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QStringList>("symbols");
        // Empty when an answer is expected. "refused" is only a marker for the catch branch, not a
        // text from the backend.
        QTest::addColumn<QString>("failure");
        // The order matters: these are the first ten coins as the backend lists them, and the
        // paging rows cut their expectations out of this list.
        const QStringList firstTen{u"BTCUSDT"_s, u"ETHUSDT"_s, u"BNBUSDT"_s, u"SOLUSDT"_s, u"XRPUSDT"_s,
                                   u"DOGEUSDT"_s, u"ADAUSDT"_s, u"TRXUSDT"_s, u"LINKUSDT"_s, u"AVAXUSDT"_s};
        QTest::newRow("every coin, first page") << ApiQuery{} << 1 << 10 << firstTen << QString();
        QTest::newRow("ALL is every coin") << ApiQuery{{u"symbol"_s, u"ALL"_s}} << 1 << 10 << firstTen << QString();
        // Pages count coins, not rows. Page 2 of five starts at index 5, so it runs from DOGEUSDT
        // to AVAXUSDT.
        QTest::newRow("second page of five") << ApiQuery{} << 2 << 5 << firstTen.mid(5) << QString();
        // A page beyond the end is an empty answer, whereas page 0 is refused.
        QTest::newRow("past the last page") << ApiQuery{} << 40 << 10 << QStringList{} << QString();
        // Surrounding spaces and lower case are accepted, and the rows still name the coin as
        // SOLUSDT.
        QTest::newRow("exchange form in lower case") << ApiQuery{{u"symbol"_s, u" solusdt "_s}} << 1 << 10
                                                     << QStringList{u"SOLUSDT"_s} << QString();
        // A valid form with no such coin gives an empty answer; the next two rows have a form that
        // is itself refused.
        QTest::newRow("a well-formed coin not listed") << ApiQuery{{u"symbol"_s, u"ZZZ/USDT"_s}} << 1 << 10
                                                       << QStringList{} << QString();
        QTest::newRow("another quote") << ApiQuery{{u"symbol"_s, u"BTC/EUR"_s}} << 1 << 10 << QStringList{}
                                       << u"refused"_s;
        QTest::newRow("not a symbol") << ApiQuery{{u"symbol"_s, u"BTC;DROP"_s}} << 1 << 10 << QStringList{}
                                      << u"refused"_s;
        QTest::newRow("page 0") << ApiQuery{} << 0 << 10 << QStringList{} << u"refused"_s;
        // One above the largest size that is accepted.
        QTest::newRow("page size above 100") << ApiQuery{} << 1 << 101 << QStringList{} << u"refused"_s;
    }
    void symbolsAndPages()
    {
        QFETCH(ApiQuery, query);
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(QStringList, symbols);
        QFETCH(QString, failure);
        try {
            const QJsonObject answer = test::runTask(fetchForecastSummary(m_api, m_token, query, page, pageSize));
            // Without this check, a row that expects a refusal could get an answer and never reach
            // the catch branch.
            QVERIFY2(failure.isEmpty(), "an answer where a refusal was due");
            QCOMPARE(symbolsOf(answer.value(u"data"_s).toArray()), symbols);
            // Three horizons per coin: ten coins make 30 rows, and an empty page makes none.
            QCOMPARE(answer.value(u"data"_s).toArray().size(), symbols.size() * 3);
            QCOMPARE(answer.value(u"pagination"_s).toObject().value(u"page"_s).toInt(), page);
        } catch (const std::exception &error) {
            // The backend's {"detail": text} arrives as that text.
            QCOMPARE(u"refused"_s, failure);
            // Any exception reaches this branch, a lost connection too, so the text has to show
            // that the backend itself refused the value.
            QVERIFY2(failureText(error).contains(u"must be"_s), qPrintable(failureText(error)));
        }
    }

    void withoutABearerIs401()
    {
        // The counter runs on across tests, so it starts from zero here.
        m_unauthorized = 0;
        QString failure;
        try {
            test::runTask(fetchForecastSummary(m_api, QString(), {{u"symbol"_s, u"BTCUSDT"_s}}));
        } catch (const std::exception &error) {
            failure = failureText(error);
        }
        // If no exception was thrown, failure is still empty and this check fails.
        QVERIFY2(failure.contains(u"Not authenticated"_s), qPrintable(failure));
        QCOMPARE(m_unauthorized, 1);
    }

    void rowsReadLikeForecasts()
    {
        // A page size of 40 coins takes in far more than the default tests do, so the checks below
        // cover many coins at once.
        const QJsonObject answer = test::runTask(fetchForecastSummary(m_api, m_token, {}, 1, 40));
        const QJsonArray rows = answer.value(u"data"_s).toArray();
        // At three rows per coin, 90 rows mean at least 30 coins.
        QVERIFY(rows.size() >= 90);
        int driftWarnings = 0;
        int unfamiliar = 0;
        QSet<QString> qualities;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            // Names the row in a failure message, for example "SOLUSDT 60".
            const QByteArray at = row.value(u"symbol"_s).toString().toUtf8() + ' '
                                  + QByteArray::number(row.value(u"horizon_minutes"_s).toInt());
            QCOMPARE(row.value(u"status"_s).toString(), u"SHADOW"_s);
            // When a probability is missing or out of range, sumOf() gives NaN; a comparison with
            // NaN is false, so that case fails here as well.
            QVERIFY2(std::abs(sumOf(row.value(u"probabilities"_s).toObject()) - 1.0) < 1e-9, at);
            QVERIFY2(std::abs(sumOf(row.value(u"baseline_probabilities"_s).toObject()) - 1.0) < 1e-9, at);
            QVERIFY2(row.value(u"reference_price"_s).toDouble() > 0, at);
            qualities.insert(row.value(u"model_quality"_s).toString());
            driftWarnings += row.value(u"drift"_s).toObject().value(u"warning"_s).toBool() ? 1 : 0;
            unfamiliar += row.value(u"reliability"_s).toObject().value(u"status"_s).toString() == u"UNFAMILIAR_CONDITIONS"
                              ? 1
                              : 0;
        }
        // Comparing sets demands that both qualities occur and that no third one does.
        QCOMPARE(qualities, (QSet<QString>{u"PROMISING"_s, u"NO_EDGE"_s}));
        // Exactly one row of each special kind exists in the whole answer; the checks after this
        // pin them to SOLUSDT at 60 minutes and ETHUSDT at 240.
        QCOMPARE(driftWarnings, 1);
        QCOMPARE(unfamiliar, 1);
        QVERIFY(rowAt(rows, u"SOLUSDT"_s, 60).value(u"drift"_s).toObject().value(u"warning"_s).toBool());
        QCOMPARE(rowAt(rows, u"ETHUSDT"_s, 240).value(u"reliability"_s).toObject().value(u"status"_s).toString(),
                 u"UNFAMILIAR_CONDITIONS"_s);
        for (int horizon : {30, 60, 240})
            QCOMPARE(rowAt(rows, u"BTCUSDT"_s, horizon).value(u"model_quality"_s).toString(), u"PROMISING"_s);
    }

    // The reference price is the close of the newest closed candle of the horizon's length.
    void rowsComeFromTheMarket_data()
    {
        QTest::addColumn<int>("horizon");
        QTest::addColumn<QString>("timeframe");
        QTest::newRow("30 minutes") << 30 << u"30m"_s;
        QTest::newRow("one hour") << 60 << u"1h"_s;
        QTest::newRow("four hours") << 240 << u"4h"_s;
    }
    void rowsComeFromTheMarket()
    {
        QFETCH(int, horizon);
        QFETCH(QString, timeframe);
        const QJsonObject answer =
            test::runTask(fetchForecastSummary(m_api, m_token, {{u"symbol"_s, u"ETHUSDT"_s}}));
        // The candles are asked for with the slash form of the symbol, while the summary rows are
        // looked up without the slash.
        ApiRequest request{.path = u"/dashboard/price-candles"_s,
                           .query = {{u"symbol"_s, u"ETH/USDT"_s}, {u"timeframe"_s, timeframe}, {u"limit"_s, u"3"_s}},
                           .token = m_token};
        const QJsonObject candles = test::runTask(m_api.fetchObject(std::move(request)));
        const QJsonArray data = candles.value(u"data"_s).toArray();
        // Exactly three candles are needed for index 1 to be the newest closed one.
        QCOMPARE(data.size(), 3);
        // The last row is still forming.
        const double closed = data.at(1).toObject().value(u"close"_s).toDouble();
        const QJsonObject row = rowAt(answer.value(u"data"_s).toArray(), u"ETHUSDT"_s, horizon);
        // Compared without a tolerance: both answers have to carry the same price unrounded.
        QCOMPARE(row.value(u"reference_price"_s).toDouble(), closed);
        // The target lies one horizon after the source, in milliseconds: 30 minutes make
        // 1,800,000.
        QCOMPARE(row.value(u"target_at_ms"_s).toInteger() - row.value(u"source_at_ms"_s).toInteger(),
                 qint64(horizon) * 60000);
    }

private:
    std::unique_ptr<test::StandinProcess> m_standin;
    ApiClient m_api;
    QString m_token;
    int m_unauthorized = 0;
    int m_sent = 0;
};

QTEST_GUILESS_MAIN(ForecastSummaryTest)
#include "test_forecast_summary.moc"
