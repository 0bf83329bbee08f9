#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "foundation/net/api_error.h"
#include "log_capture.h"
#include "test_price_alert_service_fixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

namespace {
// Keeps the order and any duplicates, so comparing with a literal list checks both.
QList<qint64> idsOf(const QList<PriceAlert> &alerts)
{
    QList<qint64> ids;
    for (const PriceAlert &alert : alerts)
        ids.append(alert.id());
    return ids;
}

// Counts back from the real clock in UTC: 29 minutes becomes 1740 seconds before now. Rows stay a
// full minute away from the 30-minute limit so that the run time of a test cannot tip them over.
QString isoMinutesAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
}
} // namespace

// The service's session, list and failure paths against the stand-in, and the faults it was
// hardened against.
class PriceAlertServiceFlowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m.start(), m.standin.output().constData()); }
    void cleanupTestCase() { resetApiBaseUrlState(); }

    // Runs before each data row too. Posting the limit of 10 every time keeps the 3 set in
    // limitOfTheWrongTypeKeepsTheOldOne from reaching a later test.
    void init()
    {
        m.reset();
        m.standin.control("POST", u"/control/price-alerts/limit"_s, {{u"limit_per_symbol"_s, 10}});
        m.freshService();
    }

    // Firings of the user's other devices are taken over from the list as notices, once, while
    // they are younger than 30 minutes; they are never announced here.
    void otherDevicesFiringBecomesANotice_data()
    {
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<QJsonValue>("firedPrice");
        QTest::addColumn<int>("notices");
        QTest::addColumn<double>("noticePrice");
        QTest::newRow("29 minutes ago") << 29 << QJsonValue(101.5) << 1 << 101.5;
        // With a null price the notice has to fall back on the alert's target, which is seeded as
        // 100.
        QTest::newRow("without its price, the target") << 29 << QJsonValue() << 1 << 100.0;
        QTest::newRow("31 minutes ago") << 31 << QJsonValue(101.5) << 0 << 0.0;
    }
    void otherDevicesFiringBecomesANotice()
    {
        QFETCH(int, minutesAgo);
        QFETCH(QJsonValue, firedPrice);
        QFETCH(int, notices);
        QFETCH(double, noticePrice);
        // The trigger count of 4 becomes part of the notice's key, which is compared below with
        // alertFiringKey(id, 4).
        QJsonObject fired{{u"target_price"_s, u"100"_s}, {u"frequency"_s, u"EVERY_TIME"_s}, {u"armed"_s, false},
                          {u"trigger_count"_s, 4}, {u"last_triggered_at"_s, isoMinutesAgo(minutesAgo)}};
        if (!firedPrice.isUndefined())
            fired.insert(u"last_triggered_price"_s, firedPrice);
        const qint64 id = m.seed(fired);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);
        // The list has now been taken in twice with the same firing in it, so a single notice
        // below proves that the takeover does not repeat itself.
        m.reload();

        const QList<FiredAlertNotice> &held = m.service->recentNotices().value();
        QCOMPARE(held.size(), notices);
        QVERIFY(m.announced.isEmpty());
        if (notices == 1) {
            QCOMPARE(held.first().key(), alertFiringKey(id, 4));
            QVERIFY(!held.first().fromThisDevice);
            QCOMPARE(held.first().price, noticePrice);
        }
    }

    // The same token again changes nothing; another user's token starts from nothing.
    void sessionChanges()
    {
        // The firing of a minute ago is there to produce one notice: something to wait for after
        // sign-in, and something that must vanish when the user changes.
        m.seed({{u"target_price"_s, u"1000000"_s}, {u"trigger_count"_s, 1}, {u"last_triggered_at"_s, isoMinutesAgo(1)}});
        const qint64 otherId = m.seed({{u"target_price"_s, u"5"_s}}, test::AlertServiceFixture::kOther);
        const QString token = m.tokenOf(test::AlertServiceFixture::kUser);
        const int lists = m.requests(u"/users/me/price-alerts"_s);
        m.service->updateAlertSession(token);
        QTRY_COMPARE(m.service->recentNotices().value().size(), 1);
        m.service->updateAlertSession(token);
        QVERIFY(m.service->isMonitoring());
        // One list for the sign-in and none for the repeated token.
        QCOMPARE(m.requests(u"/users/me/price-alerts"_s), lists + 1);

        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kOther));
        // Checked without waiting: the first user's notices must be gone as soon as the call
        // returns, not just when the second user's list arrives.
        QVERIFY(m.service->recentNotices().value().isEmpty());
        QTRY_COMPARE(idsOf(m.service->alerts()), QList<qint64>{otherId});

        m.service->clearPriceAlertSession();
        QVERIFY(!m.service->isMonitoring());
        QVERIFY(m.service->alerts().isEmpty());
    }

    // A list asked for under one token and answered after the session moved on is dropped.
    void lateListOfAnEarlierSessionIsDropped()
    {
        const qint64 mine = m.seed({{u"target_price"_s, u"1000000"_s}});
        const qint64 theirs = m.seed({{u"target_price"_s, u"5"_s}}, test::AlertServiceFixture::kOther);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(idsOf(m.service->alerts()), QList<qint64>{mine});

        // The delay of 1500 ms keeps the reload's answer back long enough for the second session
        // to load its own list first.
        m.standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/users/me/price-alerts"_s}, {u"server"_s, u"backend"_s},
                           {u"delay_ms"_s, 1500}});
        // A QCoro task starts running when it is called and returns at its first suspension, so
        // this reload begins before the next line changes the token.
        QCoro::Task<> late = m.service->reloadPriceAlerts();
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kOther));
        QTRY_COMPARE(idsOf(m.service->alerts()), QList<qint64>{theirs});
        // Waits until the delayed reload has finished. Without this the last comparison would run
        // before the late list had a chance to replace the new one.
        test::runTask(std::move(late));
        QCOMPARE(idsOf(m.service->alerts()), QList<qint64>{theirs});
    }

    // An alert whose target is not a number is passed over by the pass, the takeover of other
    // devices' firings and the duplicate search; the others go on.
    void unreadableTargetIsSkipped_data()
    {
        QTest::addColumn<QJsonValue>("target");
        QTest::newRow("a word") << QJsonValue(u"abc"_s);
        QTest::newRow("missing") << QJsonValue();
    }
    void unreadableTargetIsSkipped()
    {
        QFETCH(QJsonValue, target);
        // Fired five minutes ago, so it is young enough to become a notice and only the unreadable
        // target can keep it out.
        QJsonObject broken{{u"trigger_count"_s, 2}, {u"last_triggered_at"_s, isoMinutesAgo(5)}};
        if (!target.isUndefined())
            broken.insert(u"target_price"_s, target);
        const qint64 brokenId = m.seed(broken);
        const qint64 sound = m.seed({{u"target_price"_s, u"100"_s}});
        // 150 is past the sound alert's target of 100, so the pass below has one alert to fire and
        // one to skip.
        m.pin(u"BTCUSDT"_s, u"150"_s);
        test::LogCapture log;
        QSignalSpy told(m.service.get(), &PriceAlertService::changed);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 2);
        QVERIFY(told.count() >= 2);
        QVERIFY(m.service->recentNotices().value().isEmpty());
        // Searching for 0.0 shows that an unreadable target is not taken for zero, which would
        // make the broken alert match here.
        QVERIFY(!m.service->findDuplicateAlert(u"BTC"_s, true, 0.0));
        QCOMPARE(m.service->findDuplicateAlert(u"BTCUSDT"_s, true, 100.0)->id(), sound);

        m.pass();
        QCOMPARE(m.triggerRequests(brokenId), 0);
        QCOMPARE(m.triggerRequests(sound), 1);
        QCOMPARE(m.announced.size(), 1);
        QVERIFY(!log.lines.filter(u"Price alert "_s + QString::number(brokenId) + u" skipped"_s).isEmpty());
    }

    // A limit of the wrong type keeps the previous one; the new list is still in place and told.
    void limitOfTheWrongTypeKeepsTheOldOne()
    {
        m.standin.control("POST", u"/control/price-alerts/limit"_s, {{u"limit_per_symbol"_s, 3}});
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->limitPerSymbol(), 3);

        // The posted body stands in for the backend's own answer: a sound list next to a limit
        // sent as text. The two parts must be judged separately.
        m.standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/users/me/price-alerts"_s}, {u"server"_s, u"backend"_s}, {u"status"_s, 200},
                           {u"body"_s, uR"({"alerts": [{"id": 8, "symbol": "SOL", "target_price": "150"}],
                                            "limit_per_symbol": "20"})"_s}});
        // Set up after the first list, so the one signal counted below belongs to the reload.
        QSignalSpy told(m.service.get(), &PriceAlertService::changed);
        m.reload();
        QCOMPARE(idsOf(m.service->alerts()), QList<qint64>{8});
        QCOMPARE(m.service->limitPerSymbol(), 3);
        QCOMPARE(told.count(), 1);
    }

    // A list that does not read, or an answer of the wrong shape, leaves the old one, and says why.
    void unreadableListKeepsTheOldOne_data()
    {
        // The rows with null and with no alerts at all matter most: read as an empty list, they
        // would wipe the alerts the user has.
        QTest::addColumn<QString>("body");
        QTest::newRow("an alert that does not read") << uR"({"alerts": [{"id": "eight"}]})"_s;
        QTest::newRow("alerts a text") << uR"({"alerts": "none", "limit_per_symbol": 10})"_s;
        QTest::newRow("alerts null") << uR"({"alerts": null})"_s;
        QTest::newRow("alerts missing") << uR"({"limit_per_symbol": 10})"_s;
    }
    void unreadableListKeepsTheOldOne()
    {
        QFETCH(QString, body);
        const qint64 id = m.seed({{u"target_price"_s, u"100"_s}});
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(idsOf(m.service->alerts()), QList<qint64>{id});
        m.standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/users/me/price-alerts"_s}, {u"server"_s, u"backend"_s}, {u"status"_s, 200},
                           {u"body"_s, body}});
        test::LogCapture log;
        m.reload();
        QCOMPARE(idsOf(m.service->alerts()), QList<qint64>{id});
        QCOMPARE(log.lines.filter(u"Price alerts not loaded: "_s).size(), 1);
    }

    // addAlert has to throw on a 201, even though that status means success in HTTP and the body
    // carries an id.
    void createAnsweredWith201Fails()
    {
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        // List and create share one path and the fault names no method, so the list has to be
        // finished before the fault is set.
        m.reload(); // the fault below is for the create, not the list
        m.standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/users/me/price-alerts"_s}, {u"server"_s, u"backend"_s}, {u"status"_s, 201},
                           {u"body"_s, uR"({"id": 1})"_s}});
        bool failed = false;
        try {
            test::runTask(m.service->addAlert(PriceAlertFrequency::once, true, u"BTC/USDT"_s, u"70000"_s));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
    }

    // A ticker read that fails in any other way than a rate limit ends the pass without changes;
    // the next pass reads again.
    void failedTickerReadChangesNothing_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("malformed body") << QJsonObject{{u"malformed"_s, true}};
        QTest::newRow("not a list") << QJsonObject{{u"status"_s, 200}, {u"body"_s, u"{\"symbol\": \"BTCUSDT\"}"_s}};
        QTest::newRow("server error") << QJsonObject{{u"status"_s, 503}, {u"body"_s, u"{}"_s}};
        // Works together with the 1000 ms given to freshService below: an answer after 1500 ms
        // comes too late.
        QTest::newRow("slower than the time-out") << QJsonObject{{u"delay_ms"_s, 1500}};
    }
    void failedTickerReadChangesNothing()
    {
        QFETCH(QJsonObject, fault);
        // Replaces the service made in init, before anything is signed in.
        m.freshService(1000ms);
        const qint64 id = m.seed({{u"target_price"_s, u"100"_s}});
        // 90 is below the target of 100, so the first pass stores a price without firing.
        m.pin(u"BTCUSDT"_s, u"90"_s);
        m.service->updateAlertSession(m.tokenOf(test::AlertServiceFixture::kUser));
        QTRY_COMPARE(m.service->alerts().size(), 1);
        m.pass();
        QCOMPARE(m.service->currentPrice(u"BTC"_s), std::optional(90.0));

        // 120 would fire the alert if it were read. The failed pass must therefore leave both the
        // price of 90 and the trigger count of 0 alone.
        m.pin(u"BTCUSDT"_s, u"120"_s);
        fault.insert(u"path"_s, test::AlertServiceFixture::kTicker);
        fault.insert(u"server"_s, u"futures"_s);
        m.standin.control("POST", u"/control/faults"_s, fault);
        QCOMPARE(m.standin.lastControlStatus(), 200);
        m.pass();
        QCOMPARE(m.service->currentPrice(u"BTC"_s), std::optional(90.0));
        QCOMPARE(m.triggerRequests(id), 0);
        // A failed pass must also give up its busy state, not just leave the prices alone.
        QVERIFY(!m.service->isBusy());

        // The fault is used up by now, so this pass reads 120 and the alert fires once.
        m.pass();
        QCOMPARE(m.service->currentPrice(u"BTC"_s), std::optional(120.0));
        QCOMPARE(m.triggerRequests(id), 1);
    }

private:
    // Shared by all the tests, which is why init has to bring it back to a known state.
    test::AlertServiceFixture m;
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(PriceAlertServiceFlowTest)
#include "test_price_alert_service_flow.moc"
