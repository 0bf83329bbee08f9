#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kDemo = u"demo@vantorel.local"_s;     // time zone Asia/Kuala_Lumpur
const QString kUtcUser = u"totp@vantorel.local"_s;  // time zone UTC
const QString kAlerts = u"/users/me/price-alerts"_s;

QByteArray jsonText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The defaults make a valid request, so a test names only what it is about. The target is sent as
// text, and the direction is fixed at UP, so a triggering price has to lie at or above the target.
QJsonObject createBody(const QString &symbol, const QString &frequency = u"ONCE"_s, const QString &target = u"100"_s)
{
    return {{u"symbol"_s, symbol}, {u"direction"_s, u"UP"_s}, {u"target_price"_s, target}, {u"frequency"_s, frequency}};
}

// The start of the next calendar day in the given zone, as an absolute time. The date is taken
// after converting to the zone, because the two accounts can be on different dates at the same
// moment.
qint64 nextMidnightMs(const QTimeZone &zone)
{
    const QDate tomorrow = QDateTime::currentDateTime().toTimeZone(zone).date().addDays(1);
    return QDateTime(tomorrow, QTime(0, 0), zone).toMSecsSinceEpoch();
}
} // namespace

// The stand-in's price-alert family as stored: symbols, refusals, rearming by the user's clock,
// the control routes and the demo's alerts.
class TestStandinPriceAlerts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. If the process does not start, QtTest skips the tests and the
    // message shows what the process printed.
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }

    // Runs after each test and each data row, also after a failed one. The tokens kept in m_tokens
    // have to stay valid through this reset, because later tests go on using them.
    void cleanup()
    {
        m_standin.resetControls();
        m_standin.control("POST", u"/control/price-alerts/clock"_s, {{u"offset_ms"_s, 0}});
        m_standin.control("POST", u"/control/price-alerts/limit"_s, {{u"limit_per_symbol"_s, 10}});
        for (const QString &email : {kDemo, kUtcUser})
            call("DELETE", kAlerts + u"?symbol=LINK"_s, email);
    }

    void everyRouteNeedsAToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("list") << QByteArray("GET") << kAlerts;
        QTest::newRow("create") << QByteArray("POST") << kAlerts;
        QTest::newRow("delete a coin") << QByteArray("DELETE") << kAlerts + u"?symbol=BTC"_s;
        // No test has to create alert 1 first: the token is checked before the alert is looked up,
        // so the answer is 401 whether it exists or not.
        QTest::newRow("switch") << QByteArray("PATCH") << kAlerts + u"/1"_s;
        QTest::newRow("delete one") << QByteArray("DELETE") << kAlerts + u"/1"_s;
        QTest::newRow("rearm") << QByteArray("POST") << kAlerts + u"/1/rearm"_s;
        QTest::newRow("trigger") << QByteArray("POST") << kAlerts + u"/1/trigger"_s;
    }

    void everyRouteNeedsAToken()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // No token and an unknown one must give the same answer. The body {} would not do for
        // creating an alert either, so a 401 there also shows that the token is checked before the
        // body.
        for (const QString &token : {QString(), u"unknown-token"_s}) {
            const HttpsAnswer answer = httpsCall(method, m_standin.backendUrl() + path, token, "{}");
            QCOMPARE(answer.status, 401);
            QCOMPARE(answer.json().value(u"detail"_s).toString(), u"Not authenticated"_s);
        }
    }

    void symbolsAreStoredAsBaseSymbols_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("stored");
        QTest::newRow("exchange pair") << u"LINKUSDT"_s << u"LINK"_s;
        QTest::newRow("slashed pair") << u"LINK/USDT"_s << u"LINK"_s;
        QTest::newRow("lower case, blanks") << u" link/usdt "_s << u"LINK"_s;
        QTest::newRow("base symbol") << u"link"_s << u"LINK"_s;
    }

    void symbolsAreStoredAsBaseSymbols()
    {
        QFETCH(QString, sent);
        QFETCH(QString, stored);
        const HttpsAnswer created = call("POST", kAlerts, kUtcUser, createBody(sent));
        QCOMPARE(created.status, 200);
        QCOMPARE(created.json().value(u"symbol"_s).toString(), stored);
        // Reads the list back as well, since the answer to the create could be right while the
        // stored record is not. A new alert is expected at the end of the list.
        QCOMPARE(alertsOf(kUtcUser).last().toObject().value(u"symbol"_s).toString(), stored);
    }

    void deletesAnswerAnEmptyObject()
    {
        const qint64 id = call("POST", kAlerts, kUtcUser, createBody(u"LINK"_s)).json().value(u"id"_s).toInteger();
        // A second alert with a different target, because the same one would be refused as a
        // duplicate. It is still there after the delete by id, which gives the delete by coin
        // something to remove.
        call("POST", kAlerts, kUtcUser, createBody(u"LINK"_s, u"ONCE"_s, u"200"_s));
        const HttpsAnswer one = call("DELETE", kAlerts + u'/' + QString::number(id), kUtcUser);
        QCOMPARE(one.status, 200);
        QCOMPARE(one.body, QByteArray("{}"));
        const HttpsAnswer again = call("DELETE", kAlerts + u'/' + QString::number(id), kUtcUser);
        QCOMPARE(again.status, 404);
        // The slash travels as %2F and the pair still finds alerts stored as LINK, so the query's
        // symbol is normalised like the one in a create.
        const HttpsAnswer coin = call("DELETE", kAlerts + u"?symbol=LINK%2FUSDT"_s, kUtcUser);
        QCOMPARE(coin.status, 200);
        QCOMPARE(coin.body, QByteArray("{}"));
        QVERIFY(alertsOf(kUtcUser).isEmpty());
    }

    void refusalsCarryErrorBodies_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code"); // empty: a "detail" text
        QTest::newRow("target zero") << createBody(u"LINK"_s, u"ONCE"_s, u"0"_s) << 422
                                     << u"price_alert_invalid_target"_s;
        QTest::newRow("target missing") << QJsonObject{{u"symbol"_s, u"LINK"_s}, {u"direction"_s, u"UP"_s},
                                                       {u"frequency"_s, u"ONCE"_s}}
                                        << 422 << u"price_alert_invalid_target"_s;
        // Clashes with the alert that the test stores first, LINK at 3000 ONCE. The pair form, the
        // other frequency and 3000.0 do not make it a different alert: symbols are compared after
        // normalising, targets as numbers, and the frequency does not count.
        QTest::newRow("duplicate") << createBody(u"LINKUSDT"_s, u"DAILY"_s, u"3000.0"_s) << 409
                                   << u"price_alert_duplicate"_s;
        QTest::newRow("unknown frequency") << createBody(u"LINK"_s, u"WEEKLY"_s) << 422 << QString();
        QTest::newRow("lower-case direction") << QJsonObject{{u"symbol"_s, u"LINK"_s}, {u"direction"_s, u"up"_s},
                                                             {u"target_price"_s, u"5"_s}, {u"frequency"_s, u"ONCE"_s}}
                                              << 422 << QString();
        QTest::newRow("no symbol") << createBody(u" "_s) << 422 << QString();
    }

    void refusalsCarryErrorBodies()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Stored before every row, though only the duplicate row needs it. It also makes the final
        // count mean something: exactly one alert shows that the refused request stored nothing
        // and left this one alone.
        QCOMPARE(call("POST", kAlerts, kUtcUser, createBody(u"LINK"_s, u"ONCE"_s, u"3000"_s)).status, 200);
        const HttpsAnswer answer = call("POST", kAlerts, kUtcUser, body);
        QCOMPARE(answer.status, status);
        if (code.isEmpty())
            QVERIFY(answer.json().value(u"detail"_s).isString());
        else
            QCOMPARE(answer.json().value(u"error"_s).toObject().value(u"code"_s).toString(), code);
        QCOMPARE(alertsOf(kUtcUser).size(), 1);
    }

    void limitControlShowsInTheList()
    {
        QCOMPARE(m_standin.control("POST", u"/control/price-alerts/limit"_s, {{u"limit_per_symbol"_s, 1}})
                     .value(u"limit_per_symbol"_s),
                 QJsonValue(1));
        QCOMPARE(call("GET", kAlerts, kUtcUser).json().value(u"limit_per_symbol"_s), QJsonValue(1));
        QCOMPARE(call("POST", kAlerts, kUtcUser, createBody(u"LINK"_s)).status, 200);
        // The target differs from the first alert's, so the refusal comes from the limit and not
        // from the duplicate check, which answers 409.
        const HttpsAnswer over = call("POST", kAlerts, kUtcUser, createBody(u"LINK"_s, u"ONCE"_s, u"150"_s));
        QCOMPARE(over.status, 400);
        QCOMPARE(over.json().value(u"error"_s).toObject().value(u"params"_s).toObject().value(u"limit"_s),
                 QJsonValue(1));
        // The number has to be a JSON number; the text 5 is refused.
        m_standin.control("POST", u"/control/price-alerts/limit"_s, {{u"limit_per_symbol"_s, u"5"_s}});
        QCOMPARE(m_standin.lastControlStatus(), 400);
    }

    // A DAILY alert arms again at the user's next local midnight, not the server's: the earlier of
    // the two users' midnights is passed by a minute and the other user's alert still waits.
    void dailyArmsAgainAtTheUsersMidnight()
    {
        // Kuala Lumpur is eight hours ahead of UTC, so its midnight falls at 16:00 UTC. At 10:00
        // UTC the demo user's midnight comes first, at 20:00 UTC the other user's does. The two
        // are at least eight hours apart, so a step of one minute past the earlier never reaches
        // the later, whatever time the test runs.
        const qint64 demoMidnight = nextMidnightMs(QTimeZone("Asia/Kuala_Lumpur"));
        const qint64 utcMidnight = nextMidnightMs(QTimeZone::utc());
        const qint64 ids[] = {firedDailyAlert(kDemo), firedDailyAlert(kUtcUser)};
        const bool demoFirst = demoMidnight < utcMidnight;

        // One minute before the earlier midnight neither alert may be armed. Without this check,
        // alerts that were never disarmed by firing would go unnoticed.
        setClockTo(std::min(demoMidnight, utcMidnight) - 60000);
        QCOMPARE(armedOf(kDemo, ids[0]), false);
        QCOMPARE(armedOf(kUtcUser, ids[1]), false);

        setClockTo(std::min(demoMidnight, utcMidnight) + 60000);
        QCOMPARE(armedOf(kDemo, ids[0]), demoFirst);
        QCOMPARE(armedOf(kUtcUser, ids[1]), !demoFirst);

        // Reports a price to whichever alert has armed again. The count of 2 includes the first
        // firing in firedDailyAlert(), so it shows that the alert was rearmed rather than replaced
        // or reset.
        const HttpsAnswer fired = call("POST", kAlerts + u'/' + QString::number(ids[demoFirst ? 0 : 1]) + u"/trigger"_s,
                                       demoFirst ? kDemo : kUtcUser, QJsonObject{{u"price"_s, u"3001.0"_s}});
        QCOMPARE(fired.json().value(u"notify"_s), QJsonValue(true));
        QCOMPARE(fired.json().value(u"alert"_s).toObject().value(u"trigger_count"_s), QJsonValue(2));
    }

    void switchingOnArmsAgain()
    {
        const qint64 id = call("POST", kAlerts, kUtcUser, createBody(u"LINK"_s)).json().value(u"id"_s).toInteger();
        const QString path = kAlerts + u'/' + QString::number(id);
        // 101 is past the default target of 100, so the alert has been triggered before it is
        // switched on. It was never switched off: sending enabled as true is enough to arm it.
        call("POST", path + u"/trigger"_s, kUtcUser, QJsonObject{{u"price"_s, u"101.0"_s}});
        const QJsonObject on = call("PATCH", path, kUtcUser, QJsonObject{{u"enabled"_s, true}}).json();
        QCOMPARE(on.value(u"enabled"_s), QJsonValue(true));
        QCOMPARE(on.value(u"armed"_s), QJsonValue(true));
        QCOMPARE(call("PATCH", path, kUtcUser, QJsonObject{{u"enabled"_s, u"yes"_s}}).status, 422);
        QCOMPARE(call("POST", path + u"/trigger"_s, kUtcUser, QJsonObject{{u"price"_s, u"abc"_s}}).status, 422);
    }

    void rawRecordsKeepTheirTarget_data()
    {
        QTest::addColumn<QJsonObject>("alert");
        QTest::addColumn<QJsonValue>("target"); // undefined: no member at all
        // Undefined is what a lookup gives for an absent member and differs from null, so this row
        // and the null row below check two different things.
        QTest::newRow("missing target") << QJsonObject{{u"symbol"_s, u"LINK"_s}} << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("text target") << QJsonObject{{u"symbol"_s, u"LINK"_s}, {u"target_price"_s, u"abc"_s}}
                                     << QJsonValue(u"abc"_s);
        QTest::newRow("null target") << QJsonObject{{u"symbol"_s, u"LINK"_s}, {u"target_price"_s, QJsonValue::Null}}
                                     << QJsonValue(QJsonValue::Null);
    }

    void rawRecordsKeepTheirTarget()
    {
        QFETCH(QJsonObject, alert);
        QFETCH(QJsonValue, target);
        // The control route stores the record without the checks of a create, which would refuse a
        // missing target with 422. This is how a client can be given records that the public route
        // does not let in.
        const QJsonObject stored = m_standin.control("POST", u"/control/price-alerts"_s,
                                                     {{u"email"_s, kUtcUser}, {u"alert"_s, alert}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
        const QJsonObject listed = alertsOf(kUtcUser).last().toObject();
        QCOMPARE(listed.value(u"id"_s), stored.value(u"id"_s));
        QCOMPARE(listed.value(u"target_price"_s), target);
    }

    void rawRecordOfUnknownAccount()
    {
        m_standin.control("POST", u"/control/price-alerts"_s,
                          {{u"email"_s, u"nobody@vantorel.local"_s}, {u"alert"_s, QJsonObject()}});
        QCOMPARE(m_standin.lastControlStatus(), 404);
    }

    // The demo's alerts wait a little above or below what the stand-in exchange quotes now.
    void demoAlertsSitNearTheMarket()
    {
        // Reads only the alerts the demo account came with, as cleanup() has removed any LINK ones
        // the tests added.
        const QJsonArray alerts = alertsOf(kDemo);
        QVERIFY(alerts.size() >= 3);
        for (const QJsonValue &value : alerts) {
            const QJsonObject alert = value.toObject();
            const QString symbol = alert.value(u"symbol"_s).toString() + u"USDT"_s;
            const HttpsAnswer ticker = httpsCall("GET", m_standin.futuresRestUrl() + u"/fapi/v1/ticker/price?symbol="_s + symbol);
            QCOMPARE(ticker.status, 200);
            // The exchange gives its price as text, while the alert's target is read as a JSON
            // number; a text target would read as 0 and fail the check below.
            const double price = ticker.json().value(u"price"_s).toString().toDouble();
            const double target = alert.value(u"target_price"_s).toDouble();
            // Within five percent either way: at a price of 100, a target of 103 passes with 0.03
            // and has to be UP, since it lies above. The price is tested first in the condition,
            // so a missing quote fails too.
            QVERIFY2(price > 0 && std::abs(target / price - 1.0) < 0.05, qPrintable(symbol));
            QCOMPARE(alert.value(u"direction"_s).toString(), target > price ? u"UP"_s : u"DOWN"_s);
            QVERIFY(alert.value(u"enabled"_s).toBool() && alert.value(u"armed"_s).toBool());
        }
    }

private:
    // Asks the control route for a token on an account's first use and keeps it, so each account
    // has one token for the life of the process.
    QString token(const QString &email)
    {
        if (!m_tokens.contains(email)) {
            m_tokens.insert(email, m_standin.control("POST", u"/control/tokens"_s, {{u"email"_s, email}})
                                       .value(u"token"_s)
                                       .toString());
        }
        return m_tokens.value(email);
    }

    // Without a body the request carries empty content, as the GET and DELETE calls here do. Tests
    // that need a wrong or missing token use httpsCall directly, since this always adds the
    // account's own.
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &email,
                     const std::optional<QJsonObject> &body = std::nullopt)
    {
        return httpsCall(method, m_standin.backendUrl() + path, token(email), body ? jsonText(*body) : QByteArray());
    }

    QJsonArray alertsOf(const QString &email) { return call("GET", kAlerts, email).json().value(u"alerts"_s).toArray(); }

    // Creates a DAILY alert at 3000 and reports 3000.5, which leaves it fired and waiting for its
    // next midnight.
    qint64 firedDailyAlert(const QString &email)
    {
        const qint64 id =
            call("POST", kAlerts, email, createBody(u"LINK"_s, u"DAILY"_s, u"3000"_s)).json().value(u"id"_s).toInteger();
        const HttpsAnswer fired = call("POST", kAlerts + u'/' + QString::number(id) + u"/trigger"_s, email,
                                       QJsonObject{{u"price"_s, u"3000.5"_s}});
        // Only a warning, because the QtTest check macros return without a value and cannot be
        // used in a function that returns one. The caller's checks on the armed state and the
        // count then show the failure.
        if (fired.json().value(u"notify"_s) != QJsonValue(true))
            qWarning() << "the first report did not fire" << fired.body;
        return id;
    }

    // The server takes an offset from real time, not a fixed time, so its clock runs on after this
    // call. The one-minute margins used by the caller leave room for the requests in between.
    void setClockTo(qint64 atMs)
    {
        m_standin.control("POST", u"/control/price-alerts/clock"_s,
                          {{u"offset_ms"_s, atMs - QDateTime::currentMSecsSinceEpoch()}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

    // An id that is not in the list reads as false, the same as an alert waiting to be armed, so
    // only a true result proves that the alert exists.
    bool armedOf(const QString &email, qint64 id)
    {
        for (const QJsonValue &alert : alertsOf(email)) {
            if (alert.toObject().value(u"id"_s).toInteger() == id)
                return alert.toObject().value(u"armed"_s).toBool();
        }
        return false;
    }

    // Shared by all tests of the class. The tokens below belong to this one process and would mean
    // nothing to another.
    StandinProcess m_standin;
    QHash<QString, QString> m_tokens;
};

// Creates an application object without a GUI, which the network classes need for their events.
// The include after it brings in the code generated for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestStandinPriceAlerts)
#include "test_standin_price_alerts.moc"
