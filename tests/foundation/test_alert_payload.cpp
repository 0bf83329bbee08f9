/*
 * Checks the text that a price-alert notification carries: how it is written, which texts are
 * accepted when read back, and that shown notices are forgotten with the session. A valid payload
 * has exactly four parts split by colons, with the symbol last. The session test goes through the
 * shared alert service, so it depends on no notice having been remembered before it.
 */
#include <QJsonObject>
#include <QTest>

#include "alerts/alert_payload.h"
#include "alerts/price_alert.h"
#include "alerts/price_alert_notification.h"
#include "alerts/price_alert_service.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class AlertPayloadTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("symbol"); // empty: no coin
        QTest::newRow("written by the notification") << alertNotificationPayload(u"42"_s, 3, u"BTCUSDT"_s) << u"BTCUSDT"_s;
        QTest::newRow("three parts") << u"price-alert:42:BTCUSDT"_s << QString();
        // A colon inside the symbol makes a fifth part, and the payload is refused instead of the
        // rest being joined into one symbol.
        QTest::newRow("five parts") << u"price-alert:42:3:BTC:USDT"_s << QString();
        QTest::newRow("other kind") << u"alert:42:3:BTCUSDT"_s << QString();
        QTest::newRow("empty symbol") << u"price-alert:42:3:"_s << QString();
        // Trimming comes before the check for emptiness, so blanks alone give no coin.
        QTest::newRow("symbol of blanks") << u"price-alert:42:3:  "_s << QString();
        QTest::newRow("symbol trimmed") << u"price-alert:12:3: BTC "_s << u"BTC"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void parse()
    {
        QFETCH(QString, payload);
        QFETCH(QString, symbol);
        const std::optional<QString> parsed = parseAlertPayload(payload);
        // An empty expected symbol stands for no result, so a parser that returned an empty string
        // as a value would fail here.
        QCOMPARE(parsed.has_value(), !symbol.isEmpty());
        if (parsed)
            QCOMPARE(*parsed, symbol);
    }

    void payloadText() { QCOMPARE(alertNotificationPayload(u"7"_s, 12, u"SOLUSDT"_s), u"price-alert:7:12:SOLUSDT"_s); }

    // A shown notice is remembered until the alert session is cleared.
    void firedNoticesAreForgottenWithTheSession()
    {
        PriceAlertService &service = PriceAlertService::instance();
        const PriceAlert alert = PriceAlert::fromJson(
            QJsonObject{{u"id"_s, 9}, {u"symbol"_s, u"XRP"_s}, {u"target_price"_s, u"0.5"_s}});
        showPriceAlertNotification(alert, 0.52, 1);
        QCOMPARE(service.recentNotices().value().size(), 1);
        // The key joins the alert's id, 9, and the last argument of the call above, 1; the price
        // of 0.52 is not part of it.
        QCOMPARE(service.recentNotices().value().first().key(), u"price-alert:9:1"_s);
        clearPriceAlertSession();
        QVERIFY(service.recentNotices().value().isEmpty());
        QVERIFY(!service.token());
    }
};

// Starts only a QCoreApplication, so nothing these tests reach may create a widget.
QTEST_GUILESS_MAIN(AlertPayloadTest)
#include "test_alert_payload.moc"
