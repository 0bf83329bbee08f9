#include <QJsonArray>
#include <QTest>

#include "alerts/price_alert.h"
#include "alerts/price_alert_requests.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/net/request_hooks.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"setup@vantorel.local"_s;
const QString kOther = u"admin@vantorel.local"_s;
const QString kAlertsPath = u"/users/me/price-alerts"_s;

// "ok", "api:<code>" or "general:<value>".
template <typename Work>
QString outcomeOf(Work work)
{
    // Only these two error types become text. Another exception leaves the helper and is not
    // mistaken for an outcome.
    try {
        work();
        return u"ok"_s;
    } catch (const ApiError &error) {
        return u"api:"_s + error.code();
    } catch (const GeneralFailure &error) {
        return u"general:"_s + error.value().toString();
    }
}

// Test rows fill this by position, so the field order matters. A list of three values keeps the
// default frequency. The target is text, which lets a row send "70,000.5" or "abc" as it stands.
struct Create
{
    QString symbol;
    QString direction;
    QString target;
    QString frequency = u"ONCE"_s;
};
} // namespace
// QTest stores column values by meta type, which is what lets these types be columns. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Create>)
Q_DECLARE_METATYPE(Create)

// The seven operations against the stand-in backend, from a create to the last delete.
class PriceAlertStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The process must be up before its address and tokens are asked for, and the address is
        // allowed before it is chosen.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
        setUnauthorizedHook([this] { ++m_unauthorized; });
        m_token = m_standin.mintToken(kUser);
        m_otherToken = m_standin.mintToken(kOther);
    }

    void cleanupTestCase()
    {
        // The hook captures this test object, so it is taken out before the object goes away.
        setUnauthorizedHook({});
        resetApiBaseUrlState();
    }

    void init()
    {
        // Clearing at the start also covers a previous test that stopped halfway. The counter is
        // zeroed last, after the requests that the clearing itself makes.
        clearAlerts();
        m_unauthorized = 0;
    }

    void cleanup()
    {
        m_standin.resetControls();
        // createListSwitchDelete expects to read a limit of 10, so a limit set by a refusals row
        // must not outlive that row.
        m_standin.control("POST", u"/control/price-alerts/limit"_s, {{u"limit_per_symbol"_s, 10}});
    }

    void createListSwitchDelete()
    {
        // Three spellings are sent on purpose: BTCUSDT and BTC/USDT both come back as BTC, and eth
        // as ETH. The target 70,000.5 comes back without its comma.
        create({u"BTCUSDT"_s, u"UP"_s, u"70,000.5"_s, u"DAILY"_s});
        create({u"BTC/USDT"_s, u"DOWN"_s, u"60000"_s, u"EVERY_TIME"_s});
        create({u"eth"_s, u"UP"_s, u"4000"_s});

        const QJsonObject answer = test::runTask(fetchPriceAlerts(m_api, m_token));
        QCOMPARE(readLimitPerSymbol(answer, 0), 10);
        const QList<PriceAlert> alerts = readPriceAlertList(answer);
        QCOMPARE(alerts.size(), 3);
        const PriceAlert &first = alerts.at(0);
        QCOMPARE(first.symbol(), u"BTC"_s);
        QVERIFY(first.isUp());
        QCOMPARE(first.targetPrice(), u"70000.5"_s);
        QCOMPARE(first.frequency(), PriceAlertFrequency::daily);
        QVERIFY(first.enabled());
        QVERIFY(first.armed());
        QCOMPARE(first.triggerCount(), qint64(0));
        QVERIFY(!first.lastTriggeredAt());
        QCOMPARE(alerts.at(1).symbol(), u"BTC"_s);
        QCOMPARE(alerts.at(1).frequency(), PriceAlertFrequency::everyTime);
        QCOMPARE(alerts.at(2).symbol(), u"ETH"_s);

        const PriceAlert off = PriceAlert::fromJson(test::runTask(setPriceAlertEnabled(m_api, m_token, first.id(), false)));
        QCOMPARE(off.id(), first.id());
        QVERIFY(!off.enabled());
        // The answer to the switch must equal a fresh fetch, so the change was stored and the
        // alert kept its place in the list.
        QCOMPARE(readPriceAlertList(test::runTask(fetchPriceAlerts(m_api, m_token))).at(0), off);

        test::runTask(deletePriceAlert(m_api, m_token, alerts.at(2).id()));
        QCOMPARE(listed().size(), 2);
        // Either way of writing the pair reaches the coin's base symbol.
        test::runTask(deleteSymbolPriceAlerts(m_api, m_token, u"btcusdt"_s));
        QVERIFY(listed().isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("limit"); // 0: the default
        QTest::addColumn<QList<Create>>("existing");
        QTest::addColumn<Create>("attempt");
        QTest::addColumn<QString>("outcome");

        // Two SOL alerts in two spellings. With a limit of 3 a third one fits, with a limit of 2
        // it is refused, and an ETH alert still fits because SOL's two do not count for it.
        const QList<Create> two{{u"SOLUSDT"_s, u"UP"_s, u"200"_s}, {u"SOL/USDT"_s, u"DOWN"_s, u"100"_s}};
        QTest::newRow("below the limit") << 3 << two << Create{u"sol"_s, u"UP"_s, u"210"_s} << u"ok"_s;
        QTest::newRow("at the limit") << 2 << two << Create{u"sol"_s, u"UP"_s, u"210"_s}
                                      << u"api:price_alert_limit_reached"_s;
        QTest::newRow("the limit is per coin") << 2 << two << Create{u"ETHUSDT"_s, u"UP"_s, u"210"_s} << u"ok"_s;
        // Duplicates are matched by value, not by text: SOL at 200.00 collides with SOLUSDT at
        // 200.
        QTest::newRow("enabled duplicate") << 0 << two << Create{u"SOL"_s, u"UP"_s, u"200.00"_s}
                                           << u"api:price_alert_duplicate"_s;
        QTest::newRow("same price, other direction") << 0 << two << Create{u"SOL"_s, u"DOWN"_s, u"200"_s} << u"ok"_s;
        QTest::newRow("zero target") << 0 << QList<Create>() << Create{u"BTC"_s, u"UP"_s, u"0"_s}
                                     << u"api:price_alert_invalid_target"_s;
        QTest::newRow("negative target") << 0 << QList<Create>() << Create{u"BTC"_s, u"DOWN"_s, u"-5"_s}
                                         << u"api:price_alert_invalid_target"_s;
        QTest::newRow("target that is no number") << 0 << QList<Create>() << Create{u"BTC"_s, u"UP"_s, u"abc"_s}
                                                  << u"api:price_alert_invalid_target"_s;
    }

    void refusals()
    {
        QFETCH(int, limit);
        QFETCH(QList<Create>, existing);
        QFETCH(Create, attempt);
        QFETCH(QString, outcome);
        // The limit is set before the existing alerts are created, so a row's limit must be at
        // least the number of those alerts.
        if (limit > 0) {
            m_standin.control("POST", u"/control/price-alerts/limit"_s, {{u"limit_per_symbol"_s, limit}});
            QCOMPARE(m_standin.lastControlStatus(), 200);
        }
        // These creates run outside outcomeOf, so a failure in the setup cannot pass for the
        // expected refusal.
        for (const Create &alert : existing)
            create(alert);
        QCOMPARE(outcomeOf([&] { create(attempt); }), outcome);
        // A refused create must store nothing: "at the limit" stays at 2 alerts, while "below the
        // limit" goes from 2 to 3.
        QCOMPARE(listed().size(), existing.size() + (outcome == u"ok"_s ? 1 : 0));
    }

    void disabledDuplicateIsAllowed()
    {
        create({u"BTCUSDT"_s, u"UP"_s, u"70000"_s});
        // Once the first alert is off, the same coin, direction and price are accepted again,
        // unlike in the "enabled duplicate" row.
        test::runTask(setPriceAlertEnabled(m_api, m_token, listed().at(0).id(), false));
        QCOMPARE(outcomeOf([&] { create({u"BTC/USDT"_s, u"UP"_s, u"70000"_s}); }), u"ok"_s);
    }

    void createAnsweredWith201Fails()
    {
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, kAlertsPath}, {u"server"_s, u"backend"_s}, {u"status"_s, 201},
                           {u"body"_s, u"{}"_s}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
        QCOMPARE(outcomeOf([&] { create({u"BTCUSDT"_s, u"UP"_s, u"70000"_s}); }), u"general:201"_s);
    }

    void anotherUsersIdIsNotFound_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("switch") << u"switch"_s;
        QTest::newRow("delete") << u"delete"_s;
        QTest::newRow("rearm") << u"rearm"_s;
        QTest::newRow("trigger") << u"trigger"_s;
    }

    void anotherUsersIdIsNotFound()
    {
        QFETCH(QString, operation);
        create({u"BTCUSDT"_s, u"UP"_s, u"70000"_s});
        const PriceAlert mine = listed().at(0);
        const qint64 id = mine.id();
        // The id exists but belongs to the first user, and the call uses the second user's token.
        // An operation name not tested for here falls through to the trigger.
        const QString outcome = outcomeOf([&] {
            if (operation == u"switch")
                test::runTask(setPriceAlertEnabled(m_api, m_otherToken, id, false));
            else if (operation == u"delete")
                test::runTask(deletePriceAlert(m_api, m_otherToken, id));
            else if (operation == u"rearm")
                test::runTask(rearmPriceAlert(m_api, m_otherToken, id));
            else
                test::runTask(triggerPriceAlert(m_api, m_otherToken, id, u"70001.0"_s));
        });
        QCOMPARE(outcome, u"general:Price alert not found"_s);
        // Comparing the whole alert with the copy taken before shows that the attempt changed no
        // field and deleted nothing.
        QCOMPARE(listed(), QList<PriceAlert>{mine});
    }

    // What a firing does to each kind, and what a repeated report and a rearm do after it.
    void triggerByFrequency_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<bool>("enabledAfter");
        QTest::addColumn<bool>("armedAfterRearm");
        QTest::newRow("once switches off") << u"ONCE"_s << false << false;
        QTest::newRow("daily waits for the next day") << u"DAILY"_s << true << false;
        QTest::newRow("every time waits for a rearm") << u"EVERY_TIME"_s << true << true;
    }

    void triggerByFrequency()
    {
        QFETCH(QString, frequency);
        QFETCH(bool, enabledAfter);
        QFETCH(bool, armedAfterRearm);
        create({u"ETHUSDT"_s, u"DOWN"_s, u"3000"_s, frequency});
        const qint64 id = listed().at(0).id();

        // 2999.5 lies below the DOWN target of 3000, so this report fires the alert.
        const QJsonObject fired = test::runTask(triggerPriceAlert(m_api, m_token, id, u"2999.5"_s));
        QCOMPARE(fired.value(u"notify"_s), QJsonValue(true));
        const PriceAlert after = PriceAlert::fromJson(fired.value(u"alert"_s).toObject());
        QCOMPARE(after.triggerCount(), qint64(1));
        // The price goes out as text and comes back as a double. 2999.5 has an exact binary form,
        // so comparing for equality works.
        QCOMPARE(after.lastTriggeredPrice(), std::optional<double>(2999.5));
        QVERIFY(after.lastTriggeredAt());
        QCOMPARE(after.enabled(), enabledAfter);
        QVERIFY(!after.armed());
        QCOMPARE(listed().at(0), after);

        const QJsonObject repeated = test::runTask(triggerPriceAlert(m_api, m_token, id, u"2999.0"_s));
        QCOMPARE(repeated.value(u"notify"_s), QJsonValue(false));
        // The repeated report leaves the alert as it was: the count stays 1 and the last price
        // stays 2999.5, not 2999.0.
        QCOMPARE(PriceAlert::fromJson(repeated.value(u"alert"_s).toObject()), after);

        // The rearm request succeeds for all three kinds, but only EVERY_TIME ends up armed.
        const PriceAlert rearmed = PriceAlert::fromJson(test::runTask(rearmPriceAlert(m_api, m_token, id)));
        QCOMPARE(rearmed.armed(), armedAfterRearm);
        const QJsonObject again = test::runTask(triggerPriceAlert(m_api, m_token, id, u"2998.0"_s));
        QCOMPARE(again.value(u"notify"_s), QJsonValue(armedAfterRearm));
        // EVERY_TIME fires again and reaches 2, while ONCE and DAILY stay at 1.
        QCOMPARE(PriceAlert::fromJson(again.value(u"alert"_s).toObject()).triggerCount(), qint64(armedAfterRearm ? 2 : 1));
    }

    void unknownTokenRunsTheHook()
    {
        QCOMPARE(outcomeOf([&] { test::runTask(fetchPriceAlerts(m_api, u"not-a-token"_s)); }),
                 u"general:Not authenticated"_s);
        // One rejected request must run the hook exactly once.
        QCOMPARE(m_unauthorized, 1);
    }

private:
    // Failures are thrown to the caller, which either lets them end the test or wraps the call in
    // outcomeOf.
    void create(const Create &alert)
    {
        test::runTask(createPriceAlert(m_api, m_token, alert.symbol, alert.direction, alert.target, alert.frequency));
    }

    // Each call sends a new request, so the result shows the backend's state and not a cached one.
    QList<PriceAlert> listed() { return readPriceAlertList(test::runTask(fetchPriceAlerts(m_api, m_token))); }

    void clearAlerts()
    {
        // The loop walks one fetched list, so the deletes do not disturb it.
        for (const PriceAlert &alert : listed())
            test::runTask(deletePriceAlert(m_api, m_token, alert.id()));
    }

    test::StandinProcess m_standin;
    ApiClient m_api;
    QString m_token;
    QString m_otherToken;
    int m_unauthorized = 0;
};

// No widgets are used here, but the requests still need an event loop.
QTEST_GUILESS_MAIN(PriceAlertStandinTest)
#include "test_price_alert_standin.moc"
