#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include <qcorosignal.h>

#include "alerts/alert_feed_requests.h"
#include "alerts/recent_alerts_controller.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/observable.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The id, key and message all derive from the index, so a test can tell from the id which entry it
// got. An empty symbol leaves the key out altogether.
QJsonObject feedItem(int index, const QString &symbol)
{
    QJsonObject item{{u"id"_s, index}, {u"alert_key"_s, QString(u"note:"_s + QString::number(index))},
                     {u"message"_s, QString(u"Alert "_s + QString::number(index))}};
    if (!symbol.isEmpty())
        item.insert(u"symbol"_s, symbol);
    return item;
}
} // namespace

// Recent Alerts' loading, filtering and paging, against the stand-in and against a slow source.
class TestRecentAlerts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
        m_preferences = std::make_unique<PreferencesStore>(m_dir.filePath(u"preferences.json"_s));
        m_session = std::make_unique<SessionStore>(m_secure, *m_preferences);
        test::signInAs(m_standin, *m_session, u"setup@vantorel.local"_s);
    }

    void cleanupTestCase()
    {
        m_session.reset();
        resetApiBaseUrlState();
    }

    // Qt Test calls this before each test function and again before each data row, so items posted
    // for one row are gone for the next.
    void init() { m_standin.control("POST", u"/control/alert-feed/reset"_s); }

    void initialWindows_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("window");
        QTest::newRow("60 is not offered") << 60 << 30;
        QTest::newRow("360") << 360 << 360;
        QTest::newRow("1440") << 1440 << 1440;
        QTest::newRow("0") << 0 << 30;
    }

    void initialWindows()
    {
        QFETCH(int, initial);
        QFETCH(int, window);
        QCOMPARE(RecentAlertsController(*m_session, initial).window(), window);
    }

    // A page holds 50 rows, so 120 items give 50, 50 and 20. An empty list still counts as one
    // page, which keeps the shown page at 1 and not 0.
    void paging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        QTest::newRow("120 items make 3 pages") << 120 << 3 << 20;
        QTest::newRow("exactly 50 make one") << 50 << 1 << 50;
        QTest::newRow("51 make two") << 51 << 2 << 1;
        QTest::newRow("none: one empty page") << 0 << 1 << 0;
    }

    void paging()
    {
        QFETCH(int, count);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        QJsonArray items;
        for (int i = 0; i < count; ++i)
            items.append(feedItem(i, i % 12 == 0 ? u"ETH"_s : u"BTC"_s));
        items.append(QJsonObject{{u"alert_key"_s, u"empty"_s}}); // no text: never listed
        m_standin.control("POST", u"/control/alert-feed/items"_s, {{u"items"_s, items}, {u"market_items"_s, false}});
        RecentAlertsController alerts(*m_session, 30);
        test::runTask(alerts.loadRecentAlerts());
        QVERIFY(!alerts.error());
        // The entry without text must not count: in the row with 50 items, listing it would make
        // 51 and open a second page.
        QCOMPARE(alerts.items().size(), count);
        QCOMPARE(alerts.pages(), pages);
        QCOMPARE(alerts.shownPage(), 1);
        for (int i = 1; i < pages; ++i)
            alerts.nextPage();
        QCOMPARE(alerts.shownPage(), pages);
        QCOMPARE(alerts.pageRows().size(), lastPageRows);
        alerts.nextPage(); // already on the last page
        QCOMPARE(alerts.shownPage(), pages);
        if (count == 120)
            QCOMPARE(alerts.pageRows().first(), alerts.filteredItems().at(100));
    }

    void aCoinChoiceAndAWindowChangeGoBackToPageOne()
    {
        QJsonArray items;
        // Ten SOL, 105 BTC and five entries without a symbol. Those five add no choice to
        // symbols() but count under ALL, so the last check expects 120 and not 115.
        for (int i = 0; i < 120; ++i)
            items.append(feedItem(i, i < 10 ? u"SOL"_s : i < 115 ? u"BTC"_s : QString()));
        m_standin.control("POST", u"/control/alert-feed/items"_s, {{u"items"_s, items}, {u"market_items"_s, false}});
        RecentAlertsController alerts(*m_session, 30);
        test::runTask(alerts.loadRecentAlerts());
        QCOMPARE(alerts.symbols(), (QStringList{u"BTC"_s, u"SOL"_s}));
        alerts.nextPage();
        alerts.nextPage();
        QCOMPARE(alerts.shownPage(), 3);
        alerts.setSymbol(u"SOL"_s);
        QCOMPARE(alerts.shownPage(), 1);
        QCOMPARE(alerts.filteredItems().size(), 10);
        QCOMPARE(alerts.shownSymbol(), u"SOL"_s);
        // A new window shows all coins again, whatever it holds.
        alerts.setWindow(360);
        QCOMPARE(alerts.symbol(), u"ALL"_s);
        // setWindow starts a new load itself, so the event loop has to run until that answer is
        // in.
        QTRY_VERIFY(!alerts.isLoading());
        QCOMPARE(alerts.filteredItems().size(), 120);
    }

    // Choosing 6 hours while a slow 30-minute load runs: only the 6-hour answer is shown.
    void theNewestLoadWins()
    {
        Notifier slowAnswer;
        RecentAlertsController alerts(*m_session, 30);
        // The window goes into the id, so the item shown tells which request it came from. The
        // 30-minute request is suspended until slowAnswer emits, while the one for 360 finishes
        // without waiting.
        alerts.setSource([&slowAnswer](QString, QString, int window) -> QCoro::Task<QJsonObject> {
            if (window == 30)
                co_await qCoro(&slowAnswer, &Notifier::changed);
            co_return QJsonObject{{u"data"_s, QJsonArray{feedItem(window, u"BTC"_s)}}};
        });
        // The task is kept so that the overtaken load can be released and awaited further down,
        // while the controller still exists.
        QCoro::Task<> first = alerts.loadRecentAlerts();
        QVERIFY(alerts.isLoading());
        alerts.setWindow(360);
        QTRY_VERIFY(!alerts.isLoading());
        QCOMPARE(alerts.items().first().value(u"id"_s).toInt(), 360);
        // The older answer now arrives last. It must change neither the list nor the loading flag.
        Q_EMIT slowAnswer.changed();
        test::runTask(std::move(first));
        QCOMPARE(alerts.items().size(), 1);
        QCOMPARE(alerts.items().first().value(u"id"_s).toInt(), 360);
        QVERIFY(!alerts.isLoading());
    }

    void theFeedsWindowAndZone_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0 is refused") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("1440") << 1440 << true;
        QTest::newRow("1441 is refused") << 1441 << false;
    }

    void theFeedsWindowAndZone()
    {
        QFETCH(int, window);
        QFETCH(bool, accepted);
        m_standin.control("POST", u"/control/alert-feed/items"_s,
                          {{u"items"_s, QJsonArray{feedItem(1, u"BTC"_s)}}, {u"market_items"_s, false}});
        const ApiClient api;
        // A refused window shows as an exception, so both ways out are checked: an answer requires
        // accepted to be true, a throw requires it to be false.
        try {
            const QJsonObject answer =
                test::runTask(fetchAlertAnnouncements(api, *m_session->token(), u"Asia/Tokyo"_s, window));
            QVERIFY(accepted);
            const QString stamp = answer.value(u"data"_s).toArray().first().toObject().value(u"timestamp"_s).toString();
            // Tokyo is nine hours ahead of UTC all year, so a stamp left in UTC would show another
            // hour.
            const QDateTime tokyo = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Tokyo"));
            // The text is the local time of the zone asked for.
            QCOMPARE(stamp.left(13), tokyo.toString(u"yyyy-MM-dd HH"_s).left(13));
        } catch (const std::exception &) {
            QVERIFY(!accepted);
        }
    }

    void aFailedLoadKeepsTheItemsBehindItsError()
    {
        bool fail = false;
        RecentAlertsController alerts(*m_session, 30);
        alerts.setSource([&fail](QString, QString, int) -> QCoro::Task<QJsonObject> {
            if (fail)
                throw std::runtime_error("down");
            co_return QJsonObject{{u"data"_s, QJsonArray{feedItem(1, u"BTC"_s)}}};
        });
        test::runTask(alerts.loadRecentAlerts());
        fail = true;
        test::runTask(alerts.loadRecentAlerts());
        // The exception does not leave loadRecentAlerts: it ends up as text in error(), and the
        // item from the first load is still listed.
        QVERIFY(alerts.error());
        QVERIFY(!alerts.error()->isEmpty());
        QCOMPARE(alerts.filteredItems().size(), 1);
    }

private:
    test::StandinProcess m_standin;
    QTemporaryDir m_dir;
    MemorySecureStore m_secure;
    // Declared ahead of the session built from it, since members are destroyed in reverse order
    // and the session has to go first.
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<SessionStore> m_session;
};

QTEST_GUILESS_MAIN(TestRecentAlerts)
#include "test_recent_alerts.moc"
