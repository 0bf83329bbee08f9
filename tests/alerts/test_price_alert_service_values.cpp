/*
 * Checks the alert helpers, and a service that is not signed in, by plain calls without a server.
 * Most tests are tables: a function ending in _data lists inputs with their expected results, and
 * its partner runs once for each row. Alerts are built from JSON by one helper, and translations
 * are picked by name through another. The notice test moves a fake clock, so that ages come out
 * exact. The last two tests use the service without a session, where list operations must fail but
 * counting watchers must still work.
 */
#include <chrono>

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "alerts/alert_target.h"
#include "alerts/desktop_notifications.h"
#include "alerts/jitter_duration.h"
#include "alerts/price_alert.h"
#include "alerts/price_alert_notification.h"
#include "alerts/price_alert_service.h"
#include "await.h"
#include "fake_clock.h"
#include "foundation/net/api_error.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

using Micros = std::chrono::microseconds;

namespace {
// Builds an enabled, armed BTC alert through the JSON reader. The target stays text, which lets a
// test pass in something that is no number.
PriceAlert alertOf(qint64 id, const QString &target = u"100"_s, bool up = true)
{
    return PriceAlert::fromJson(QJsonObject{{u"id"_s, id},
                                            {u"symbol"_s, u"BTC"_s},
                                            {u"direction"_s, up ? u"UP"_s : u"DOWN"_s},
                                            {u"target_price"_s, target},
                                            {u"enabled"_s, true},
                                            {u"armed"_s, true}});
}

// Any name without a branch gives English, so "en" relies on the last line.
const AppLocalizations &languageNamed(const QString &name)
{
    if (name == u"ms")
        return AppLocalizations::malay();
    if (name == u"zh")
        return AppLocalizations::simplifiedChinese();
    if (name == u"zh_Hant")
        return AppLocalizations::traditionalChinese();
    return AppLocalizations::english();
}
} // namespace

// The service's pure parts: timer spread, target reading, notification ids and texts, and the
// rules of the recent notices.
class PriceAlertServiceValuesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The positive rows follow period × (0.8 + 0.4 × draw), rounded to whole microseconds. For 30
    // s and a draw of 0.75 that is 30 × 1.1 = 33 s.
    void jitterForAGivenDraw_data()
    {
        QTest::addColumn<Micros>("period");
        QTest::addColumn<double>("draw");
        QTest::addColumn<Micros>("expected");
        QTest::newRow("lowest draw is 20 % less") << Micros(30s) << 0.0 << Micros(24s);
        QTest::newRow("middle draw keeps the period") << Micros(30s) << 0.5 << Micros(30s);
        QTest::newRow("three quarters") << Micros(30s) << 0.75 << Micros(33s);
        // 0.8 + 0.4 × 0.9999995 is 1.1999998, and times 30,000,000 µs that gives 35,999,994: just
        // short of the 36 s that a draw of one would reach.
        QTest::newRow("just below one stays under 20 % more") << Micros(30s) << 0.9999995 << Micros(35'999'994);
        // 5 × 0.9 is 4.5, which must become 5; rounding halves to the even number would give 4.
        QTest::newRow("half a microsecond rounds away from zero") << Micros(5) << 0.25 << Micros(5);
        QTest::newRow("never below one microsecond") << Micros(1) << 0.0 << Micros(1);
        QTest::newRow("zero stays zero") << Micros(0) << 0.3 << Micros(0);
        // Periods that are not positive are handed back untouched. Scaling would have turned -5 s
        // into -5.8 s with this draw.
        QTest::newRow("negative stays as it is") << Micros(-5s) << 0.9 << Micros(-5s);
    }
    void jitterForAGivenDraw()
    {
        QFETCH(Micros, period);
        QFETCH(double, draw);
        QFETCH(Micros, expected);
        // Compares plain counts, so a mismatch is reported as two integers.
        QCOMPARE(jitterDuration(period, draw).count(), expected.count());
    }

    void readsTargets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << u"100"_s << true << 100.0;
        QTest::newRow("decimal with blanks") << u" 99.5 "_s << true << 99.5;
        QTest::newRow("tiny") << u"0.00001234"_s << true << 0.00001234;
        // The word "null" must count as no target rather than as zero.
        QTest::newRow("missing target") << u"null"_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        // Commas are refused here, so text from a user has to lose them before it gets this far.
        QTest::newRow("grouped") << u"1,000"_s << false << 0.0;
        QTest::newRow("word") << u"abc"_s << false << 0.0;
        QTest::newRow("infinity") << u"inf"_s << false << 0.0;
    }
    void readsTargets()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(double, value);
        const std::optional<double> read = parseAlertTarget(text);
        QCOMPARE(read.has_value(), parses);
        // There is a value to look at only when parsing succeeded. QCOMPARE on doubles allows for
        // a relative error, so the tiny target is still compared closely.
        if (parses)
            QCOMPARE(*read, value);
    }

    // The id is the same in every process (no seeded hash), so a repeat replaces the first.
    void notificationIdsAreStable_data()
    {
        // The keys are two firings of alert 12, the third and the fourth. They need different ids,
        // or the later notification would replace the earlier one.
        QTest::addColumn<QString>("key");
        QTest::addColumn<quint32>("id");
        QTest::newRow("count 3") << u"price-alert:12:3"_s << quint32(1185418338);
        QTest::newRow("count 4") << u"price-alert:12:4"_s << quint32(573428000);
    }
    void notificationIdsAreStable()
    {
        QFETCH(QString, key);
        QFETCH(quint32, id);
        QCOMPARE(DesktopNotifications::notificationId(key), id);
        // The top bit has to stay clear so that the id also fits a signed 32-bit integer.
        QVERIFY(DesktopNotifications::notificationId(key) <= 0x7fffffffu);
    }

    void notificationTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("target");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // Target and price are formatted alike even though one comes as text and the other as a
        // number: 65000 gains two decimals and 65010.5 becomes 65010.50.
        QTest::newRow("english rise") << u"en"_s << true << u"65000"_s << 65010.5 << u"BTC/USDT price alert"_s
                                      << u"BTC/USDT has risen to 65000.00 (now 65010.50)"_s;
        // From 1 upwards two decimals are the minimum, not a cut: 1.5 is filled up to 1.50 while
        // 1.2345 keeps all four.
        QTest::newRow("english fall") << u"en"_s << false << u"1.5"_s << 1.2345 << u"BTC/USDT price alert"_s
                                      << u"BTC/USDT has fallen to 1.50 (now 1.2345)"_s;
        QTest::newRow("malay rise") << u"ms"_s << true << u"100"_s << 100.0 << u"Makluman harga BTC/USDT"_s
                                    << u"BTC/USDT telah naik ke 100.00 (kini 100.00)"_s;
        // Below 1 nothing is filled up, so 0.5 stays 0.5.
        QTest::newRow("simplified chinese fall") << u"zh"_s << false << u"0.5"_s << 0.49 << u"BTC/USDT 价格提醒"_s
                                                 << u"BTC/USDT 已跌到 0.5（现价 0.49）"_s;
        QTest::newRow("traditional chinese rise") << u"zh_Hant"_s << true << u"2"_s << 2.5 << u"BTC/USDT 價格提醒"_s
                                                  << u"BTC/USDT 已漲到 2.00（現價 2.50）"_s;
    }
    void notificationTexts()
    {
        QFETCH(QString, language);
        QFETCH(bool, up);
        QFETCH(QString, target);
        QFETCH(double, price);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const std::optional<PriceAlertNotificationText> text
            = priceAlertNotificationText(languageNamed(language), alertOf(1, target, up), price);
        // Stops the test here when there is no text, before the optional is read.
        QVERIFY(text);
        QCOMPARE(text->title, title);
        QCOMPARE(text->body, body);
    }

    // A target that cannot be read gives an empty optional, so the caller has to be ready to show
    // nothing.
    void targetThatIsNoNumberHasNoText()
    {
        QVERIFY(!priceAlertNotificationText(AppLocalizations::english(), alertOf(1, u"null"_s), 5.0));
    }

    // These sentences are separate from the notification texts and worded differently: Malay has
    // "Amaran harga anda" here and "Makluman harga" there. A change to one set does not carry over
    // to the other.
    void firingInWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("rose");
        QTest::addColumn<QString>("fell");
        QTest::newRow("english") << u"en"_s << u"Your price alert: BTC rose to 1.50"_s
                                 << u"Your price alert: BTC fell to 1.50"_s;
        QTest::newRow("malay") << u"ms"_s << u"Amaran harga anda: BTC naik ke 1.50"_s
                               << u"Amaran harga anda: BTC turun ke 1.50"_s;
        QTest::newRow("traditional chinese") << u"zh_Hant"_s << u"您的價格提醒：BTC 升至 1.50"_s
                                             << u"您的價格提醒：BTC 跌至 1.50"_s;
    }
    void firingInWords()
    {
        QFETCH(QString, language);
        QFETCH(QString, rose);
        QFETCH(QString, fell);
        // The price goes in as finished text, so formatting it is up to the caller.
        QCOMPARE(languageNamed(language).priceAlertRoseTo(u"BTC"_s, u"1.50"_s), rose);
        QCOMPARE(languageNamed(language).priceAlertFellTo(u"BTC"_s, u"1.50"_s), fell);
    }

    // Newest first, at most 20, one entry per firing, and nothing 30 minutes old.
    void recentNoticesKeepTheirRules()
    {
        // Has to outlive all the recording below, since the ages are measured against it.
        test::FakeClock clock;
        PriceAlertService service;
        QSignalSpy told(service.recentNotices().notifier(), &Notifier::changed);
        // 21 notices for 20 places: the last one pushes out alert 1, which leaves 21 at the front
        // and 2 at the back. Each recording still sends its own signal.
        for (int id = 1; id <= 21; ++id)
            service.recordFiredNotice(alertOf(id), 1, true, 100.0);
        QCOMPARE(told.count(), 21);
        const QList<FiredAlertNotice> &notices = service.recentNotices().value();
        QCOMPARE(notices.size(), 20);
        QCOMPARE(notices.first().alert.id(), 21);
        QCOMPARE(notices.last().alert.id(), 2);

        // The same firing again moves to the front instead of adding a second entry.
        service.recordFiredNotice(alertOf(5), 1, false, 101.0);
        // Alert 5 with count 1 was already held at a price of 100. A size of 20 together with the
        // new price of 101 shows that the entry was replaced, not just moved.
        QCOMPARE(service.recentNotices().value().size(), 20);
        QCOMPARE(service.recentNotices().value().first().key(), u"price-alert:5:1"_s);
        QCOMPARE(service.recentNotices().value().first().price, 101.0);
        QCOMPARE(std::count_if(service.recentNotices().value().cbegin(), service.recentNotices().value().cend(),
                               [](const FiredAlertNotice &n) { return n.alert.id() == 5; }),
                 1);

        // A firing of exactly 30 minutes ago is not recorded; one a minute younger is.
        const int before = told.count();
        service.recordFiredNotice(alertOf(40), 1, false, 1.0, clock.now().addSecs(-30 * 60));
        // No signal means that nothing was recorded. The limit itself counts as too old: 1800
        // seconds are refused and 1740 are accepted.
        QCOMPARE(told.count(), before);
        service.recordFiredNotice(alertOf(41), 1, false, 1.0, clock.now().addSecs(-29 * 60));
        QCOMPARE(service.recentNotices().value().first().alert.id(), 41);

        // Later, the old entries go when the next notice arrives.
        clock.advanceSeconds(31 * 60);
        service.recordFiredNotice(alertOf(42), 1, true, 1.0);
        // After 31 more minutes every earlier notice is past the limit, even those recorded at the
        // start without a time of their own, so only alert 42 is left.
        QCOMPARE(service.recentNotices().value().size(), 1);
    }

    // The numbers pick a branch of the switch in the test; 3 is the one that falls to its default.
    void screenOperationsNeedASession_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("add") << 0;
        QTest::newRow("delete coin") << 1;
        QTest::newRow("remove") << 2;
        QTest::newRow("enable") << 3;
    }
    void screenOperationsNeedASession()
    {
        QFETCH(int, operation);
        PriceAlertService service;
        QString failure;
        // An exception thrown inside a coroutine comes out when its task is run to the end, so
        // runTask has to be inside the try. If nothing is thrown, failure stays empty and the
        // comparison fails.
        try {
            switch (operation) {
            case 0: test::runTask(service.addAlert(PriceAlertFrequency::once, true, u"BTC"_s, u"1"_s)); break;
            case 1: test::runTask(service.deleteAlertsForSymbol(u"BTC"_s)); break;
            case 2: test::runTask(service.removeAlert(alertOf(1))); break;
            default: test::runTask(service.setAlertEnabled(alertOf(1), false)); break;
            }
        } catch (const GeneralFailure &error) {
            failure = error.value().toString();
        }
        QCOMPARE(failure, u"Not signed in"_s);
    }

    void watchersCountPerCoin()
    {
        PriceAlertService service;
        // Letting go without a watcher must leave the count at 0; at -1 the next view to watch
        // would not be counted.
        service.unwatchSymbolPrice(u"BTC"_s);
        QCOMPARE(service.watcherCount(u"BTC"_s), 0);
        // The spellings btc/usdt, BTC and BTCUSDT share one count, which goes from 0 to 2 and,
        // after one release, to 1.
        service.watchSymbolPrice(u"btc/usdt"_s);
        service.watchSymbolPrice(u"BTC"_s);
        QCOMPARE(service.watcherCount(u"BTCUSDT"_s), 2);
        service.unwatchSymbolPrice(u"BTCUSDT"_s);
        QCOMPARE(service.watcherCount(u"BTC"_s), 1);
        // Signing out keeps what the open views watch.
        service.clearPriceAlertSession();
        QCOMPARE(service.watcherCount(u"BTC"_s), 1);
        service.unwatchSymbolPrice(u"BTC"_s);
        QCOMPARE(service.watcherCount(u"BTC"_s), 0);
    }
};

// Nothing here creates a widget, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(PriceAlertServiceValuesTest)
#include "test_price_alert_service_values.moc"
