#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "await.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/confirmation/market_confirmation_panel.h"
#include "panels/evidence/confirmation/market_confirmation_screen.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kPath = u"/dashboard/market-confirmation-summary"_s;

// The order of the members matters. The preferences file lies in dir, and the session is built on
// secure and preferences, so each must exist before the next; destruction runs in reverse and
// removes the folder last.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
};
} // namespace

// The coin's own Market Confirmation page against the stand-in, as an early-signal
// announcement opens it: its coin's Candidates, the empty list, Refresh and a failed load.
class ConfirmationScreenStandinTest final : public QObject
{
    Q_OBJECT

private:
    // A fixed seed and a fixed clock, in milliseconds since 1970, give the server the same market
    // on each run, so the tests can rely on BTC having rows.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<Stores> m_stores;
    std::unique_ptr<RootView> m_root;
    // A borrowed pointer: the test never deletes the screen, and cleanup() clears it once the root
    // view is gone.
    MarketConfirmationScreen *m_screen = nullptr;

    MarketConfirmationScreen &open(const QString &symbol)
    {
        m_screen = new MarketConfirmationScreen(
            MarketConfirmationState::Inputs{.session = &m_stores->session,
                                            .preferences = &m_stores->preferences,
                                            .activity = &m_stores->activity,
                                            .pickCoin = [](const QString &) {}},
            symbol);
        m_root->resize(900, 900);
        m_root->navigator()->replaceAll(m_screen);
        m_root->show();
        // The outcome of the wait is dropped, so open() does not fail by itself when 20 seconds
        // pass; the checks in the calling test judge the state.
        std::ignore = QTest::qWaitFor([this] { return !state().fields().loading; }, 20000);
        // Delivers the layout requests still queued after the load, so the caller finds the
        // widgets laid out without another turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return *m_screen;
    }
    MarketConfirmationState &state() const { return m_screen->panel()->state(); }
    int requests() { return m_standin.requestCount(kPath, "GET"); }
    // Visibility is asked relative to the root view, so it depends on the hide and show calls
    // inside the window and not on the desktop. A key that matches no widget gives false, just as
    // a hidden widget does.
    bool shown(const QString &key) const
    {
        const auto *widget = m_screen->findChild<QWidget *>(key);
        return widget && widget->isVisibleTo(m_root.get());
    }

private Q_SLOTS:
    // The server's address is only read after start() has succeeded. If a check fails here, Qt
    // Test skips the test functions, so none of them runs without a backend.
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        QVERIFY(m_standin.resetControls());
        // Sets both evidence switches to off explicitly, so each test starts with fresh rows and
        // an answer that has its data.
        m_standin.control("POST", u"/control/evidence"_s, {{u"stale"_s, false}, {u"strip_data"_s, false}});
        m_stores = std::make_unique<Stores>();
        test::signInAs(m_standin, m_stores->session, u"admin@vantorel.local"_s, {.timezone = u"UTC"_s});
        m_root = std::make_unique<RootView>();
    }
    void cleanup()
    {
        // The root view goes first, because its screen was given plain pointers to the session,
        // preferences and activity objects in m_stores.
        m_root.reset();
        m_screen = nullptr;
        m_stores.reset();
    }

    // Only the announced coin's rows, in Candidates, each one of its timeframes.
    void opensTheCoinsCandidates_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("key");
        QTest::newRow("pair") << u"BTC/USDT"_s << u"BTC"_s;
        QTest::newRow("bare coin in small letters") << u"btc"_s << u"BTC"_s;
        QTest::newRow("exchange form") << u"BTCUSDT"_s << u"BTC"_s;
    }
    void opensTheCoinsCandidates()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, key);
        open(symbol);
        QVERIFY(!state().fields().loadError);
        QCOMPARE(state().fields().view, MarketConfirmationView::candidates);
        // The page starts with a minimum of 3. The test lowers it to 0 below, which loads again,
        // so the wait that follows is for a second answer.
        QCOMPARE(state().fields().minConfirmations, 3);
        // Down to any count, so the answer holds the user's other coins too.
        state().setMinConfirmations(0);
        QTRY_VERIFY_WITH_TIMEOUT(!state().fields().loading, 20000);
        QVERIFY(!state().visibleRows().isEmpty());
        // visibleRows() holds positions in rows(), so each has to be looked up there. Comparing
        // keys accepts any spelling of the coin that the answer uses.
        for (const int index : state().visibleRows())
            QCOMPARE(symbolKey(rowValueText(state().rows()[index].value(u"symbol"_s))), key);
        // Other coins were in the answer; the page leaves them out.
        bool others = false;
        // Without this the test would also pass if the server had sent BTC alone; it proves that
        // the page had something to leave out.
        for (const QJsonObject &row : state().rows())
            others = others || symbolKey(rowValueText(row.value(u"symbol"_s))) != key;
        QVERIFY(others);
        QVERIFY(!shown(u"market-confirmation-empty"_s));
    }

    // An announcement without a symbol, or of a coin with no rows: the empty list's text.
    void aCoinWithoutRowsSaysSo_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::newRow("no symbol") << QString();
        QTest::newRow("coin without rows") << u"NOPE/USDT"_s;
    }
    void aCoinWithoutRowsSaysSo()
    {
        QFETCH(QString, symbol);
        open(symbol);
        // An empty result is not a failure: the load succeeded, no row matches, and the page shows
        // the empty text, not the error.
        QVERIFY(!state().fields().loadError);
        QVERIFY(state().visibleRows().isEmpty());
        QVERIFY(shown(u"market-confirmation-empty"_s));
        QCOMPARE(m_screen->findChild<QLabel *>(u"market-confirmation-empty"_s)->text(),
                 u"No market confirmations match these filters yet."_s);
    }

    // Two taps within the spin are one reload; after it a tap reloads again.
    void refreshTwiceInASpinReloadsOnce()
    {
        MarketConfirmationScreen &screen = open(u"BTC/USDT"_s);
        // The requests are compared with the number before the tap, because the first load has
        // already been counted.
        const int before = requests();
        screen.refreshButton()->click();
        QVERIFY(screen.refreshing());
        // Called directly as the second tap, since the button is hidden while the refresh runs.
        // The counter staying at 1 shows that the call was ignored.
        screen.refreshConfirmationScreen();
        QCOMPARE(screen.reloadCounter(), 1);
        // Checked before any wait: on a loaded machine the spin may end before the load does.
        QVERIFY(!screen.refreshButton()->isVisibleTo(m_root.get()));
        QTRY_COMPARE_WITH_TIMEOUT(requests(), before + 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!state().fields().loading, 20000);
        // Ends the spin by hand, so the test does not depend on how long the animation takes. Only
        // then is the button back and a further tap accepted, which brings the total to two
        // requests.
        screen.onRefreshSettled();
        QVERIFY(screen.refreshButton()->isVisibleTo(m_root.get()));
        screen.refreshButton()->click();
        QCOMPARE(screen.reloadCounter(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(requests(), before + 2, 20000);
    }

    // A failed first load leaves nothing to show: the error and Retry, which loads again.
    void aFailedLoadShowsTheErrorAndRetry()
    {
        // The fault is used up by one request: the first load gets the 500, and the load started
        // by Retry goes through. It must be set before open(), which already sends that first
        // request.
        m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, kPath}, {u"count"_s, 1}, {u"status"_s, 500}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
        open(u"BTC/USDT"_s);
        QVERIFY(state().fields().loadError);
        QVERIFY(shown(u"market-confirmation-error"_s));
        auto *retry = m_screen->findChild<QPushButton *>(u"market-confirmation-retry"_s);
        QVERIFY(retry && retry->isVisibleTo(m_root.get()));
        QCOMPARE(retry->text(), u"Retry"_s);
        retry->click();
        // Waits for both flags, so that it cannot end right after the click while the old error
        // still stands and no load is under way.
        QTRY_VERIFY_WITH_TIMEOUT(!state().fields().loading && !state().fields().loadError, 20000);
        QVERIFY(!state().visibleRows().isEmpty());
        QVERIFY(!shown(u"market-confirmation-error"_s));
    }
};

// Widgets need a full application object, so this test uses QTEST_MAIN and not the guiless form.
QTEST_MAIN(ConfirmationScreenStandinTest)
#include "test_confirmation_screen_standin.moc"
