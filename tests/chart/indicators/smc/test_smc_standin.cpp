#include <QTest>

#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/smc/smc_badge.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/indicators/smc/smc_price_layer.h"
#include "chart/indicators/smc/smc_requests.h"
#include "foundation/net/api_client.h"
#include "smc_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::kSmcAdmin;
using vantorel::test::kSmcDemo;

namespace {
const QString kAccess = u"/dashboard/smc/access"_s;
const QString kOverlay = u"/dashboard/smc/overlay"_s;
} // namespace

// The SMC family against the stand-in: who may call it, who sees the overlay and how often the
// access is asked for.
class TestSmcStandin final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void routesGuarded_data();
    void routesGuarded();
    void overlayAnswer();
    void staffSkipAccessCheck();
    void oneAccessCheckForTwoCharts();
    void ungrantedUserSeesNoSmc();
    void failedCheckAsksAgain();

private:
    int statusOf(const ApiRequest &request);
    test::SmcFixture m_fx;
};

void TestSmcStandin::initTestCase()
{
    QVERIFY2(m_fx.start(), m_fx.standin.output().constData());
}

// Runs the request to its end and gives only the HTTP status, so a refusal such as 403 is a value
// to compare and not an error.
int TestSmcStandin::statusOf(const ApiRequest &request)
{
    return test::runTask(ApiClient().send(request)).status;
}

void TestSmcStandin::routesGuarded_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("ungranted");
    // The access route answers 200 even without a grant, since it is the one that tells an account
    // whether it has access. The other routes refuse with 403.
    QTest::newRow("access") << QByteArray("GET") << kAccess << QString() << 200;
    QTest::newRow("overlay") << QByteArray("GET") << kOverlay << u"symbol=BTCUSDT&timeframe=15m&start_ms=0&end_ms=1"_s << 403;
    QTest::newRow("setups") << QByteArray("GET") << u"/dashboard/smc/setups"_s << u"window_days=7"_s << 403;
    QTest::newRow("settings") << QByteArray("GET") << u"/dashboard/smc/settings"_s << QString() << 403;
    QTest::newRow("settings put") << QByteArray("PUT") << u"/dashboard/smc/settings"_s << QString() << 403;
    QTest::newRow("alert history") << QByteArray("GET") << u"/dashboard/smc/alert-history"_s << u"window_days=7"_s << 403;
}

void TestSmcStandin::routesGuarded()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(int, ungranted);
    // Splits the row's query into pairs: symbol=BTCUSDT&timeframe=15m gives two items. An empty
    // query gives none, because empty parts are skipped.
    ApiQuery items;
    for (const QString &pair : query.split(u'&', Qt::SkipEmptyParts))
        items.append({pair.section(u'=', 0, 0), pair.section(u'=', 1)});
    ApiRequest request{.method = method, .path = path, .query = items};
    // A PUT needs a body, and an empty object is enough to see whether the account gets past the
    // access check.
    if (method == "PUT")
        request.body = QJsonObject{};
    // Without a token every route refuses; the server, not the client's gate, keeps SMC closed.
    QCOMPARE(statusOf(request), 401);
    m_fx.signIn(kSmcDemo);
    m_fx.grant(kSmcDemo, false);
    request.token = m_fx.token();
    QCOMPARE(statusOf(request), ungranted);
    m_fx.grant(kSmcDemo, true);
    // With the grant, the empty settings body is turned down as invalid: 422 instead of 403 shows
    // that the access check was passed.
    QCOMPARE(statusOf(request), method == "PUT" ? 422 : 200);
    // Takes the grant back, so the account does not stay granted for the tests that follow.
    m_fx.grant(kSmcDemo, false);
}

void TestSmcStandin::overlayAnswer()
{
    m_fx.signIn(kSmcAdmin);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Ten days of 86,400,000 ms each, a range wide enough for the answer to hold setups, which is
    // checked below.
    const QJsonObject hourly =
        test::runTask(fetchSmcOverlay(ApiClient(), m_fx.token(), now - 10 * 86'400'000LL, now, u"BTC/USDT"_s, u"15m"_s));
    QCOMPARE(hourly.value(u"supported"_s), QJsonValue(true));
    QCOMPARE(hourly.value(u"tested"_s), QJsonValue(true));
    const QJsonArray setups = hourly.value(u"setups"_s).toArray();
    QVERIFY(!setups.isEmpty());
    // Some numbers come as text; every setup names the fields the overlay needs.
    bool text = false;
    for (const QJsonValue &value : setups) {
        const QJsonObject setup = value.toObject();
        QVERIFY(setup.contains(u"signal_time_ms"_s) && setup.contains(u"limit"_s) && setup.contains(u"stop"_s));
        // Remembers whether at least one limit came as text. The type may differ from setup to
        // setup, so a single one proves nothing.
        text = text || setup.value(u"limit"_s).isString();
    }
    QVERIFY(text);
    // A timeframe the rule does not support is still answered normally, with supported set to
    // false.
    const QJsonObject daily =
        test::runTask(fetchSmcOverlay(ApiClient(), m_fx.token(), now - 10 * 86'400'000LL, now, u"BTC/USDT"_s, u"1d"_s));
    QCOMPARE(daily.value(u"supported"_s), QJsonValue(false));
    const QJsonObject thirty =
        test::runTask(fetchSmcOverlay(ApiClient(), m_fx.token(), now - 86'400'000LL, now, u"BTC/USDT"_s, u"30m"_s));
    // Supported and tested are separate flags: 30m gets an answer but is not marked as tested.
    QCOMPARE(thirty.value(u"tested"_s), QJsonValue(false));
}

void TestSmcStandin::staffSkipAccessCheck()
{
    m_fx.signIn(kSmcAdmin);
    QVERIFY(m_fx.standin.resetControls());
    // Both counts are read before the chart is opened, as it starts its requests by itself.
    const int access = m_fx.standin.requestCount(kAccess);
    const int overlays = m_fx.standin.requestCount(kOverlay);
    auto chart = m_fx.chart(kSmcAdmin);
    SmcChartController &smc = chart.screen->state().smc();
    QVERIFY(QTest::qWaitFor([&] { return smc.smcOverlay().has_value(); }, 20000));
    // Compared only once the overlay is there, so an access check made on the way to it would
    // already have been counted.
    QCOMPARE(m_fx.standin.requestCount(kAccess), access);
    QVERIFY(m_fx.standin.requestCount(kOverlay) > overlays);
    SmcBadge *badge = chart.screen->smcLayer().badge();
    QVERIFY(QTest::qWaitFor([&] { return badge->isVisible() && badge->text() == u"SMC · Tested"_s; }, 5000));
    QVERIFY(chart.screen->indicatorSelection().availableIndicatorIds().contains(u"smc"_s));
}

void TestSmcStandin::oneAccessCheckForTwoCharts()
{
    m_fx.signIn(kSmcDemo);
    m_fx.grant(kSmcDemo, true);
    QVERIFY(m_fx.standin.resetControls());
    const int access = m_fx.standin.requestCount(kAccess);
    auto first = m_fx.chart(kSmcDemo);
    auto second = m_fx.chart(kSmcDemo);
    QVERIFY(QTest::qWaitFor([&] {
        return first.screen->state().smc().smcAccessGranted() && second.screen->state().smc().smcAccessGranted();
    }, 20000));
    // Both charts have their grant by now, so a second check would show here; one request has to
    // serve them both.
    QCOMPARE(m_fx.standin.requestCount(kAccess), access + 1);
    // The chart that opened second must also load its overlay, not just share the grant.
    QVERIFY(QTest::qWaitFor([&] { return second.screen->state().smc().smcOverlay().has_value(); }, 20000));
    m_fx.grant(kSmcDemo, false);
}

void TestSmcStandin::ungrantedUserSeesNoSmc()
{
    m_fx.signIn(kSmcDemo);
    m_fx.grant(kSmcDemo, false);
    QVERIFY(m_fx.standin.resetControls());
    const int access = m_fx.standin.requestCount(kAccess);
    const int overlays = m_fx.standin.requestCount(kOverlay);
    auto chart = m_fx.chart(kSmcDemo);
    // The client asks once and is told no; the checks below only mean something after that answer
    // was requested.
    QVERIFY(QTest::qWaitFor([&] { return m_fx.standin.requestCount(kAccess) == access + 1; }, 20000));
    // Waiting for the candles gives the chart time to ask for an overlay, so the unchanged overlay
    // count below is not just a matter of checking too early.
    QVERIFY(QTest::qWaitFor([&] { return chart.screen->state().candlePayload() != nullptr; }, 20000));
    QVERIFY(!chart.screen->state().smc().smcAvailable());
    QVERIFY(!chart.screen->indicatorSelection().availableIndicatorIds().contains(u"smc"_s));
    QVERIFY(!chart.screen->smcLayer().badge()->isVisible());
    QCOMPARE(m_fx.standin.requestCount(kOverlay), overlays);
    // The routes themselves refuse this account.
    QCOMPARE(statusOf(smcOverlayRequest(m_fx.token(), 0, 1, u"BTC/USDT"_s, u"15m"_s)), 403);
}

void TestSmcStandin::failedCheckAsksAgain()
{
    m_fx.signIn(kSmcDemo);
    m_fx.grant(kSmcDemo, true);
    QVERIFY(m_fx.standin.resetControls());
    const int access = m_fx.standin.requestCount(kAccess);
    m_fx.standin.control("POST", u"/control/faults"_s, {{u"path"_s, kAccess}, {u"status"_s, 503}, {u"count"_s, 1}});
    // A check that fails with 503 reads as no access, although the account has its grant.
    QVERIFY(!test::runTask(SmcAccessCache::checkSmcAccess(ApiClient(), m_fx.token())));
    // The failure was not kept: the same token asks again, and the answer is then kept.
    QVERIFY(test::runTask(SmcAccessCache::checkSmcAccess(ApiClient(), m_fx.token())));
    QVERIFY(test::runTask(SmcAccessCache::checkSmcAccess(ApiClient(), m_fx.token())));
    // Three calls but two requests: the failed one, the repeat, and then the kept answer, which
    // needs none.
    QCOMPARE(m_fx.standin.requestCount(kAccess), access + 2);
    m_fx.grant(kSmcDemo, false);
}

QTEST_MAIN(TestSmcStandin)
#include "test_smc_standin.moc"
