#include <QJsonObject>
#include <QTest>

#include "fake_clock.h"
#include "log_capture.h"
#include "test_price_alert_service_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The live-price check against the stand-in's exchange with pinned prices and its backend.
class PriceAlertMonitorTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m.start(), m.standin.output().constData()); }
    void cleanupTestCase() { resetApiBaseUrlState(); }

    void init()
    {
        m.reset();
        m.freshService();
    }

    // What one pass does to an alert at a price: report it, rearm it or leave it.
    void crossingDecides_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up reached at exactly the target") << u"UP"_s << u"ONCE"_s << true << true << u"100"_s << u"trigger"_s;
        QTest::newRow("up just short") << u"UP"_s << u"ONCE"_s << true << true << u"99.99"_s << u"none"_s;
        QTest::newRow("down at exactly the target") << u"DOWN"_s << u"ONCE"_s << true << true << u"100"_s << u"trigger"_s;
        QTest::newRow("down just above") << u"DOWN"_s << u"ONCE"_s << true << true << u"100.01"_s << u"none"_s;
        QTest::newRow("every time up, back below") << u"UP"_s << u"EVERY_TIME"_s << true << false << u"99.99"_s
                                                   << u"rearm"_s;
        QTest::newRow("every time up, still at the target") << u"UP"_s << u"EVERY_TIME"_s << true << false << u"100"_s
                                                            << u"none"_s;
        QTest::newRow("every time down, back above") << u"DOWN"_s << u"EVERY_TIME"_s << true << false << u"100.01"_s
                                                     << u"rearm"_s;
        QTest::newRow("once is never rearmed here") << u"UP"_s << u"ONCE"_s << true << false << u"90"_s << u"none"_s;
        QTest::newRow("daily is never rearmed here") << u"UP"_s << u"DAILY"_s << true << false << u"90"_s << u"none"_s;
        QTest::newRow("disabled and reached") << u"UP"_s << u"EVERY_TIME"_s << false << true << u"120"_s << u"none"_s;
        QTest::newRow("disabled and back") << u"UP"_s << u"EVERY_TIME"_s << false << false << u"80"_s << u"none"_s;
    }
    void crossingDecides()
    {
        QFETCH(QString, direction);
        QFETCH(QString, frequency);
        QFETCH(bool, enabled);
        QFETCH(bool, armed);
        QFETCH(QString, price);
        QFETCH(QString, expected);
        const qint64 id = m.seed({{u"direction"_s, direction}, {u"target_price"_s, u"100"_s},
                                  {u"frequency"_s, frequency}, {u"enabled"_s, enabled}, {u"armed"_s, armed}});
        // Another coin keeps the pass going when this one is disabled.
        m.seed({{u"symbol"_s, u"ETH"_s}, {u"target_price"_s, u"1000000"_s}});
        m.pin(u"BTCUSDT"_s, price);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 2);

        m.pass();
        QCOMPARE(m.service->latestPrices().value(u"BTCUSDT"_s), price.toDouble());
        QCOMPARE(m.triggerRequests(id), expected == u"trigger" ? 1 : 0);
        QCOMPARE(m.rearmRequests(id), expected == u"rearm" ? 1 : 0);
        if (expected == u"trigger") {
            QCOMPARE(m.announced.size(), 1);
            QCOMPARE(m.announced.first().count, 1);
            QCOMPARE(m.announced.first().price, price.toDouble());
            // The backend switched the ONCE alert off: the next pass leaves it, and fires nothing.
            QVERIFY(!m.alert(id)->enabled());
            m.pass();
            QCOMPARE(m.triggerRequests(id), 1);
            QCOMPARE(m.announced.size(), 1);
        } else if (expected == u"rearm") {
            QVERIFY(m.alert(id)->armed());
            QVERIFY(m.announced.isEmpty());
        } else {
            QVERIFY(m.announced.isEmpty());
        }
    }

    // DAILY waits for the user's next local midnight, which the backend's clock reaches here.
    // A list asked for before a report and answered after it holds the alert as it was: it must
    // not undo the report, or the next pass reports (or rearms) the alert once more.
    void listAskedBeforeAReportDoesNotUndoIt_data()
    {
        QTest::addColumn<bool>("armed");
        QTest::addColumn<QString>("price");
        QTest::newRow("trigger") << true << u"101"_s;
        QTest::newRow("rearm") << false << u"99"_s;
    }
    void listAskedBeforeAReportDoesNotUndoIt()
    {
        QFETCH(bool, armed);
        QFETCH(QString, price);
        const qint64 id = m.seed({{u"direction"_s, u"UP"_s}, {u"target_price"_s, u"100"_s},
                                  {u"frequency"_s, u"EVERY_TIME"_s}, {u"armed"_s, armed}});
        m.pin(u"BTCUSDT"_s, price);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);
        const auto reports = [&] { return armed ? m.triggerRequests(id) : m.rearmRequests(id); };

        // The next list is worked out when asked for and held back well past the report.
        const QString listPath = u"/users/me/price-alerts"_s;
        m.standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, listPath}, {u"server"_s, u"backend"_s}, {u"count"_s, 1}, {u"delay_ms"_s, 2000}});
        const int listsBefore = m.requests(listPath);
        QCoro::Task<> reloading = m.service->reloadPriceAlerts();
        QTRY_COMPARE(m.requests(listPath), listsBefore + 1);
        m.pass();
        QCOMPARE(reports(), 1);
        QCOMPARE(m.alert(id)->armed(), !armed);
        QVERIFY2(!reloading.isReady(), "the list came back before the report: nothing was raced");

        test::runTask(std::move(reloading));
        QCOMPARE(m.alert(id)->armed(), !armed);
        m.pass();
        QCOMPARE(reports(), 1);
    }

    void dailyFiresAgainAfterLocalMidnight()
    {
        const qint64 id = m.seed({{u"target_price"_s, u"100"_s}, {u"frequency"_s, u"DAILY"_s}});
        m.pin(u"BTCUSDT"_s, u"101"_s);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);
        m.pass();
        m.reload();
        QVERIFY(!m.alert(id)->armed());
        m.pass();
        QCOMPARE(m.triggerRequests(id), 1);

        m.standin.control("POST", u"/control/price-alerts/clock"_s, {{u"offset_ms"_s, 86'400'000}});
        m.reload();
        QVERIFY(m.alert(id)->armed());
        m.pass();
        QCOMPARE(m.triggerRequests(id), 2);
        QCOMPARE(m.announced.size(), 2);
        QCOMPARE(m.announced.at(1).count, 2);
        // The firing this device announced is not listed a second time as one of another device.
        m.reload();
        QCOMPARE(m.service->recentNotices().value().size(), 2);
        QVERIFY(m.service->recentNotices().value().first().fromThisDevice);
    }

    // A rate-limited ticker read suspends the passes for the wait the exchange named.
    void rateLimitSuspendsPasses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("retryAfter");
        QTest::addColumn<int>("expectedWait");
        QTest::newRow("429 without retry-after") << 429 << -1 << 60;
        // The stand-in's ban names its end, two minutes on.
        QTest::newRow("418 without retry-after") << 418 << -1 << 120;
        QTest::newRow("retry-after 17") << 429 << 17 << 17;
    }
    void rateLimitSuspendsPasses()
    {
        QFETCH(int, status);
        QFETCH(int, retryAfter);
        QFETCH(int, expectedWait);
        test::FakeClock clock(QDateTime::currentDateTimeUtc());
        m.seed({{u"target_price"_s, u"1000000"_s}});
        QJsonObject limit{{u"status"_s, status}, {u"count"_s, 1}, {u"path"_s, test::AlertServiceFixture::kTicker}};
        if (retryAfter >= 0)
            limit.insert(u"retry_after"_s, retryAfter);
        m.standin.control("POST", u"/control/exchange/limit"_s, limit);
        QCOMPARE(m.standin.lastControlStatus(), 200);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);

        m.pass();
        const int afterRefusal = m.tickerRequests();
        // A ban's end named in the body is on the stand-in's clock, which ran on a moment past the
        // fake one: the wait may be a second longer.
        const std::optional<QDateTime> until = m.service->cooldownUntil();
        QVERIFY(until);
        const qint64 wait = clock.now().secsTo(*until);
        QVERIFY2(wait == expectedWait || (status == 418 && wait == expectedWait + 1), qPrintable(QString::number(wait)));
        QVERIFY(m.service->latestPrices().isEmpty());
        clock.advanceSeconds(wait - 1);
        m.pass();
        QCOMPARE(m.tickerRequests(), afterRefusal);
        clock.advanceSeconds(1);
        m.pass();
        QCOMPARE(m.tickerRequests(), afterRefusal + 1);
        QVERIFY(m.service->latestPrices().contains(u"BTCUSDT"_s));
    }

    void noRequestWhileNothingIsEnabledOrWatched()
    {
        m.seed({{u"target_price"_s, u"100"_s}, {u"enabled"_s, false}});
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);
        const int before = m.tickerRequests();
        m.service->priceCheckTick();
        m.pass();
        QCOMPARE(m.tickerRequests(), before);

        // A watched coin keeps the passes going; the watch itself checks at once.
        m.service->watchSymbolPrice(u"ETH"_s);
        QTRY_COMPARE(m.tickerRequests(), before + 1);
        QTRY_VERIFY(m.service->currentPrice(u"eth/usdt"_s).has_value());
        m.service->unwatchSymbolPrice(u"ETH"_s);
        m.pass();
        QCOMPARE(m.tickerRequests(), before + 1);
    }

    // The backend may say "notify" for a firing this device already announced; it is told once.
    void repeatedNotifyAnnouncesOnce()
    {
        const qint64 id = m.seed({{u"target_price"_s, u"100"_s}, {u"frequency"_s, u"EVERY_TIME"_s}});
        m.pin(u"BTCUSDT"_s, u"150"_s);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);
        const QString answer = uR"({"alert": {"id": %1, "symbol": "BTC", "direction": "UP", "target_price": "100",
            "frequency": "EVERY_TIME", "enabled": true, "armed": true, "trigger_count": 7}, "notify": %2})"_s;
        for (const char *notify : {"true", "true", "false"}) {
            m.standin.control("POST", u"/control/faults"_s,
                              {{u"path"_s, QString(test::AlertServiceFixture::alertPath(id) + u"/trigger"_s)},
                               {u"server"_s, u"backend"_s}, {u"status"_s, 200},
                               {u"body"_s, answer.arg(id).arg(QString::fromLatin1(notify))}});
            m.pass();
        }
        QCOMPARE(m.triggerRequests(id), 3);
        QCOMPARE(m.announced.size(), 1);
        QCOMPARE(m.announced.first().count, 7);
        // Each answer still replaced the alert.
        QCOMPARE(m.alert(id)->triggerCount(), 7);
    }

    // A report that fails keeps the alert armed, so the next pass reports it again.
    void failedReportIsRetried()
    {
        const qint64 id = m.seed({{u"target_price"_s, u"100"_s}});
        m.pin(u"BTCUSDT"_s, u"100"_s);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);
        m.standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, QString(test::AlertServiceFixture::alertPath(id) + u"/trigger"_s)},
                           {u"server"_s, u"backend"_s}, {u"status"_s, 500}, {u"body"_s, u"{}"_s}});
        test::LogCapture log;
        m.pass();
        QVERIFY(m.announced.isEmpty());
        QVERIFY(log.lines.filter(u"Price alert "_s + QString::number(id) + u" not reported: "_s).size() == 1);
        m.pass();
        QCOMPARE(m.triggerRequests(id), 2);
        QCOMPARE(m.announced.size(), 1);
    }

private:
    test::AlertServiceFixture m;
};

QTEST_GUILESS_MAIN(PriceAlertMonitorTest)
#include "test_price_alert_monitor.moc"
