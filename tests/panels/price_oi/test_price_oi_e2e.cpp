/*
 * Drives the Price / OI panel inside a real DashboardPage, with one backend process serving the
 * whole class. Each test first shapes what the backend reports through control() and what the user
 * has saved through the preferences, then calls openPage(), and only then polls the panel until
 * settled() holds. That order matters because the page and panel take up those settings as they
 * open. The backend, the preferences, the panel registry, the theme and the language outlive a
 * single test, so init() and cleanup() put them back, while the signed-in fixture is built anew
 * each time. Assertions read the controller's fields, named child widgets and stored preferences;
 * the shots test only writes images.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include "auth_fixture.h"
#include "await.h"
#include "chart/base/chart_pane_widget.h"
#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "foundation/root/app_routes.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/price_oi/price_oi_chart.h"
#include "panels/evidence/price_oi/price_oi_outcomes_view.h"
#include "panels/evidence/price_oi/price_oi_overview.h"
#include "panels/evidence/price_oi/price_oi_panel.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kSection = u"price_oi_analysis"_s;
const QString kPath = u"/dashboard/price-oi-analysis"_s;
const QString kEmail = u"admin@vantorel.local"_s;
// Two and a half minutes past midnight, so the market clock stands inside a 5m candle, not on its
// edge. Together with the fixed seed this keeps the row counts and timestamps below repeatable.
constexpr qint64 kMarketMs = 1767225750000; // 2026-01-01 00:02:30 UTC

QString user(const QString &key)
{
    return key + u'_' + kEmail;
}
} // namespace

// Price / OI Insights in the dashboard against the stand-in: the Brief's link, a week of 5m rows
// dragged into older history, a Summary tap, the stale and recovery notices, and the views on
// screen in two languages, both themes and two widths.
class PriceOiEndToEndTest final : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase() and shared by every test, so anything set through control()
    // lasts until init() resets it.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, QString::number(kMarketMs)}}};
    std::unique_ptr<test::AuthFixture> m_fixture;
    // The page is handed to the navigator and never deleted here. The QPointer turns null once the
    // page is destroyed, which panel() relies on.
    QPointer<DashboardPage> m_page;

    // Changes what the backend will answer from now on; a panel already open shows it only after
    // it loads again. A failed status check marks the test as failed but returns from this helper
    // alone, so the caller still runs on.
    void control(const QJsonObject &body)
    {
        m_standin.control("POST", u"/control/price-oi"_s, body);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // Signs in, installs the panels, sizes the window and shows the page, then moves to the Price
    // / OI section. Preferences and backend controls a test depends on have to be set before this
    // call.
    void openPage(QSize size = {1200, 1000})
    {
        m_fixture->signInAs(m_standin, kEmail);
        installAppPanels(m_fixture->services);
        m_fixture->root->resize(size);
        m_page = new DashboardPage(m_fixture->services, u"dashboard-settings-0"_s, false, std::nullopt);
        m_fixture->navigator().replaceAll(m_page.data());
        m_fixture->root->show();
        // The section can be switched only once the page has its list of sections, which arrives
        // some time after the page is shown.
        QVERIFY(QTest::qWaitFor([this] { return !m_page->state().state().visibleSections.isEmpty(); }, 5000));
        test::runTask(m_page->state().switchSection(kSection));
    }
    // The user agreement of a first sign-in stands over the page and takes its clicks.
    static void dismissDialogs()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->hide(); // the agreement refuses a plain reject
        }
        // Runs the event loop briefly so the hiding has taken effect before a test sends its mouse
        // events.
        QTest::qWait(50);
    }
    // Gives null while there is no page or workspace, or while the workspace holds some other
    // panel. Tests fetch it again after navigating instead of trusting an older pointer.
    PriceOiPanel *panel() const
    {
        return m_page && m_page->workspace() ? qobject_cast<PriceOiPanel *>(m_page->workspace()->panel()) : nullptr;
    }
    // The panel loaded and idle.
    bool settled(PriceOiPanel *p) const
    {
        // Accepts null, so it can be polled before the panel exists. Loading older rows has a flag
        // of its own, loadingOlderHistory, which this does not look at.
        return p && p->controller().fields().analysis && !p->controller().fields().requestInFlight;
    }
    // For text values only; tests store flags and numbers straight through the store, with user()
    // building the key.
    void setPreference(const QString &key, const QString &value)
    {
        PreferencesStore::shared().setString(user(key), value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to separate directories, so it is switched on before
        // anything here asks for a path or touches a preference.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir().mkpath(test::shotsDir()));
        // If the backend does not come up, its own output becomes the failure message.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }
    // Returns the backend to a healthy, up-to-date state with outcomes by action, then empties the
    // preferences and the registry. The fixture comes last so that it starts from that clean
    // slate.
    void init()
    {
        QVERIFY(m_standin.resetControls());
        control({{u"collection"_s, u"CURRENT"_s},
                 {u"historical_repair"_s, QJsonValue()},
                 {u"outcomes"_s, u"BY_ACTION"_s},
                 {u"has_more_history"_s, QJsonValue()}});
        // Views, windows and flags saved by an earlier test would otherwise decide how the next
        // one opens; the Summary tap, for one, leaves OVERVIEW behind.
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
        m_fixture = std::make_unique<test::AuthFixture>(m_standin.backendUrl());
    }
    // Also runs after a failed test. The fixture goes first, so its widgets are gone before the
    // registry is emptied and the theme and language change; both of those are application-wide
    // and are altered by shots().
    void cleanup()
    {
        m_fixture.reset();
        PanelRegistry::instance().resetForTests();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // With no preferences stored, the panel has to choose its own view, coin, timeframe and
    // window.
    void firstOpeningShowsTheSummary()
    {
        openPage();
        PriceOiPanel *p = panel();
        QVERIFY(p);
        QVERIFY(!m_page->findChild<ComingPanelCard *>());
        QTRY_VERIFY_WITH_TIMEOUT(settled(p), 20000);
        const PriceOiFields &f = p->controller().fields();
        QCOMPARE(f.view, u"SUMMARY"_s);
        QCOMPARE(f.symbol, u"BTCUSDT"_s); // the caller's first coin, in exchange form
        QCOMPARE(f.timeframe, u"5m"_s);
        QCOMPARE(f.rows->size(), 72); // 6 h of 5m candles
        QCOMPARE(p->currentView(), static_cast<QWidget *>(p->summary()));
        const QJsonObject rankings = f.analysis->value(u"summary_rankings"_s).toObject();
        // The limit of three covers both sides together: two bullish and one bearish pass, two and
        // two do not.
        QCOMPARE(rankings.value(u"bullish"_s).toArray().size() + rankings.value(u"bearish"_s).toArray().size() <= 3, true);
    }

    void theBriefsLinkOpensTheCoinsOverview()
    {
        openPage();
        // panel() sits inside the macro, so it is asked again on every poll and may still be null
        // at first.
        QTRY_VERIFY_WITH_TIMEOUT(settled(panel()), 20000);
        // Moves the Brief off 5m, the timeframe a first opening gets, so that finding 15m in the
        // panel later proves the link carried it over.
        m_page->state().changeBriefTimeframe(u"15m"_s);
        test::runTask(m_page->state().openBriefTarget(u"price_oi"_s, u"ETH/USDT"_s));
        // Fetched again because following the link may have put another panel in the workspace.
        PriceOiPanel *p = panel();
        QVERIFY(p);
        // The coin is part of the wait, since settled() alone could already be true for the data
        // loaded before the link. The link names ETH/USDT, and the panel holds it as ETHUSDT.
        QTRY_VERIFY_WITH_TIMEOUT(settled(p) && p->controller().fields().symbol == u"ETHUSDT"_s, 20000);
        const PriceOiFields &f = p->controller().fields();
        QCOMPARE(f.view, u"OVERVIEW"_s);
        QCOMPARE(f.timeframe, u"15m"_s);
        QCOMPARE(p->currentView(), static_cast<QWidget *>(p->overview()));
        QVERIFY(f.analysis->value(u"latest"_s).isObject());
        QTRY_VERIFY(p->overview()->findChild<QWidget *>(u"price-oi-metric-price"_s));
        QVERIFY(p->overview()->findChild<QWidget *>(u"price-oi-insight-breakdown"_s));
    }

    void aWeekOf5mDragsIntoOlderHistory()
    {
        // Opens directly on the chart with a week saved as its window: 168 hours of twelve 5m
        // candles each make the 2016 rows expected below.
        setPreference(u"dashboard_price_oi_view"_s, u"CHART"_s);
        PreferencesStore::shared().setBool(user(u"dashboard_price_oi_summary_introduced_v1"_s), true);
        PreferencesStore::shared().setInt(user(u"dashboard_price_oi_window_hours"_s), 168);
        openPage();
        PriceOiPanel *p = panel();
        QTRY_VERIFY_WITH_TIMEOUT(settled(p), 30000);
        QCOMPARE(p->controller().fields().rows->size(), 2016);
        PriceOiChart *chart = p->chart();
        QTRY_VERIFY(chart->isVisible());
        // A freshly loaded chart rests at its far end, on the newest rows.
        QTRY_COMPARE(chart->offset(), chart->maxExtent());
        // The jump to the end is over once its scroll events are heard again.
        QTRY_VERIFY(!p->controller().fields().suppressScrollEvents);
        // To the start: the scroll itself asks for the rows before it. The page may still reload
        // the panel once as it opens, which drops an older page asked for meanwhile: then again.
        for (int attempt = 0; attempt < 3 && p->controller().fields().rows->size() == 2016; ++attempt) {
            QTRY_VERIFY_WITH_TIMEOUT(settled(p), 30000);
            // Requests for older rows are limited to about one a second, so a repeated attempt
            // first lets that time pass.
            if (attempt > 0)
                QTest::qWait(1100);
            QTRY_VERIFY(!p->controller().fields().suppressScrollEvents);
            chart->scrollBar()->setValue(0);
            QTRY_VERIFY_WITH_TIMEOUT(!p->controller().fields().loadingOlderHistory, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(settled(p), 30000);
        }
        // One older page is as long as the window, so 2016 rows become 4032.
        QCOMPARE(p->controller().fields().rows->size(), 4032);
        // The older rows go in front, so the row that used to be first now sits at index 2016. The
        // one before it must be exactly 300000 ms, a single 5m candle, earlier; a gap or a
        // repeated candle at the seam would fail.
        const qint64 first = qint64(p->controller().fields().rows->at(2016).value(u"timestamp_ms"_s).toDouble());
        // The older rows end right before the first one.
        QCOMPARE(qint64(p->controller().fields().rows->at(2015).value(u"timestamp_ms"_s).toDouble()), first - 300000);
        // And a drag at the start asks again, once the second has passed.
        QTest::qWait(1100);
        dismissDialogs();
        chart->scrollBar()->setValue(0);
        QWidget *plot = chart->chart();
        const QPointF from(200, 100);
        // The events go straight to the plot widget, so no real pointer is involved. Global
        // positions are worked out from the plot because a drag may be tracked in either system.
        QMouseEvent press(QEvent::MouseButtonPress, from, plot->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(plot, &press);
        // Four moves of 4 px to the right, 16 px in all, pull the chart towards older rows
        // although it already stands at its start. A move carries no button of its own, only the
        // left one as held.
        for (int i = 1; i <= 4; ++i) {
            const QPointF at = from + QPointF(4 * i, 0);
            QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(plot, &move);
        }
        // A third page of 2016 rows on top of 4032.
        QTRY_VERIFY_WITH_TIMEOUT(p->controller().fields().rows->size() == 6048, 30000);
    }

    void aSummaryTapOpensTheCoin()
    {
        openPage();
        PriceOiPanel *p = panel();
        QTRY_VERIFY_WITH_TIMEOUT(settled(p), 20000);
        dismissDialogs();
        // A reference into the summary, which may change once a row is clicked; the coin's name is
        // therefore copied out before the click.
        const RankedSummarySpec &spec = p->summary()->spec();
        const bool bullish = !spec.bullish.isEmpty();
        QVERIFY2(bullish || !spec.bearish.isEmpty(), "the stand-in ranks no coin");
        // With no bullish coin the bearish side has to be brought up first, so that its rows are
        // there to be found.
        if (!bullish)
            p->controller().storeSummarySide(u"BEARISH"_s);
        const QString coin = bullish ? spec.bullish.first().name : spec.bearish.first().name;
        // Row names join side and coin, as in price-oi-summary-bullish-BTCUSDT.
        const QString key = u"price-oi-summary-"_s + (bullish ? u"bullish"_s : u"bearish"_s) + u'-' + coin;
        QWidget *row = nullptr;
        // The inner parentheses mark the assignment as intended; each poll looks the row up again
        // until it exists.
        QTRY_VERIFY((row = p->summary()->findChild<QWidget *>(key)));
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(settled(p) && p->controller().fields().view == u"OVERVIEW"_s, 20000);
        QCOMPARE(p->controller().fields().symbol, coin);
        // Opening the coin must also save the view for this account. A missing preference reads as
        // an empty optional and fails the comparison.
        QCOMPARE(PreferencesStore::shared().getString(user(u"dashboard_price_oi_view"_s)), std::optional(u"OVERVIEW"_s));
    }

    void staleAndRecoveryNotices()
    {
        setPreference(u"dashboard_price_oi_view"_s, u"OVERVIEW"_s);
        PreferencesStore::shared().setBool(user(u"dashboard_price_oi_summary_introduced_v1"_s), true);
        openPage();
        PriceOiPanel *p = panel();
        QTRY_VERIFY_WITH_TIMEOUT(settled(p), 20000);
        // Both notices exist from the start and are merely hidden, so these two pointers serve for
        // the whole test.
        QWidget *stale = p->findChild<QWidget *>(u"price-oi-stale-banner"_s);
        QWidget *notice = p->findChild<QWidget *>(u"price-oi-recovery-notice"_s);
        QVERIFY(!stale->isVisible());
        QVERIFY(!notice->isVisible());
        // The three counts return in this order in the sentence checked below: 5 windows to check,
        // 2 gaps to retry, 1 gap beyond retention.
        control({{u"collection"_s, u"STALE"_s},
                 {u"historical_repair"_s, QJsonObject{{u"status"_s, u"CATCHING_UP"_s},
                                                      {u"unexamined_candles"_s, 5},
                                                      {u"pending_gap_candles"_s, 2},
                                                      {u"expired_gap_candles"_s, 1}}}});
        p->findChild<QAbstractButton *>(u"price-oi-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(stale->isVisible(), 20000);
        // Checked without polling: the recovery notice has to appear in the same update as the
        // stale banner.
        QVERIFY(notice->isVisible());
        QCOMPARE(p->findChild<QLabel *>(u"price-oi-stale-banner-text"_s)->text(), u"Stale"_s);
        QVERIFY(p->findChild<QWidget *>(u"price-oi-stale-synced"_s));
        QCOMPARE(p->findChild<QLabel *>(u"price-oi-recovery-notice-text"_s)->text(),
                 u"Historical recovery: 5 windows to check, 2 gaps to retry, 1 gaps beyond exchange retention. "
                 u"Latest readings are collected separately."_s);
        // Recovered: both go.
        control({{u"collection"_s, u"CURRENT"_s}, {u"historical_repair"_s, QJsonValue()}});
        QTRY_VERIFY(p->findChild<QAbstractButton *>(u"price-oi-refresh"_s)->isVisible());
        p->findChild<QAbstractButton *>(u"price-oi-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!stale->isVisible(), 20000);
        QVERIFY(!notice->isVisible());
        // The Summary shows neither.
        control({{u"collection"_s, u"STALE"_s}});
        p->controller().setView(u"SUMMARY"_s);
        QVERIFY(!stale->isVisible());
    }

    void theSingleActionOutcomes()
    {
        // Set before the page opens, so the first load of the outcomes already finds no samples.
        control({{u"outcomes"_s, u"INSUFFICIENT_HISTORY"_s}});
        setPreference(u"dashboard_price_oi_view"_s, u"OUTCOMES"_s);
        PreferencesStore::shared().setBool(user(u"dashboard_price_oi_summary_introduced_v1"_s), true);
        openPage();
        PriceOiPanel *p = panel();
        QTRY_VERIFY_WITH_TIMEOUT(settled(p), 20000);
        QTRY_VERIFY(p->outcomes()->findChild<QLabel *>(u"price-oi-outcomes-notice-text"_s));
        QCOMPARE(p->outcomes()->findChild<QLabel *>(u"price-oi-outcomes-notice-text"_s)->text(),
                 u"No completed historical samples are available for this action and timeframe yet."_s);
        // The horizon cards stay in place even when there is nothing to count.
        QCOMPARE(p->outcomes()->findChildren<QWidget *>(u"price-oi-horizon-card"_s).size(), 3);
    }

    // Looked at by eye: the four views, both themes, two languages, two widths.
    void shots_data()
    {
        // Two themes, two languages and two widths give eight rows, named like "dark en 600", and
        // each row saves four views.
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("width");
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light})
            for (const AppLanguage language : {AppLanguage::English, AppLanguage::SimplifiedChinese})
                for (const int width : {600, 1400})
                    QTest::addRow("%s %s %d", theme == ThemeMode::Dark ? "dark" : "light",
                                  language == AppLanguage::English ? "en" : "zh", width)
                        << theme << language << width;
    }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Theme and language are set before the page is built, so its widgets are created with
        // them.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        // Fills both notices for the pictures. The gap from 20:05 to 20:15 spans three 5m candles,
        // 20:05, 20:10 and 20:15, matching the count of 3.
        control({{u"collection"_s, u"STALE"_s},
                 {u"historical_repair"_s, QJsonObject{{u"show_notice"_s, true},
                                                      {u"unexamined_candles"_s, 4},
                                                      {u"pending_gap_candles"_s, 1},
                                                      {u"window_expired_gap_candles"_s, 3},
                                                      {u"window_first_gap_time"_s, u"2025-12-31T20:05:00"_s},
                                                      {u"window_last_gap_time"_s, u"2025-12-31T20:15:00"_s}}}});
        openPage({width, 1000});
        PriceOiPanel *p = panel();
        QTRY_VERIFY_WITH_TIMEOUT(settled(p), 20000);
        // A finished file name reads price_oi_dark_en_600_summary.png.
        const QString name = test::shotsDir() + u"/price_oi_%1_%2_%3"_s.arg(
            theme == ThemeMode::Dark ? u"dark"_s : u"light"_s, language == AppLanguage::English ? u"en"_s : u"zh"_s,
            QString::number(width));
        for (const QString &view : {u"SUMMARY"_s, u"OVERVIEW"_s, u"CHART"_s, u"OUTCOMES"_s}) {
            p->controller().setView(view);
            // Gives the new view time to build and paint; the layout requests still queued are
            // then delivered, so the grab does not catch old geometry.
            QTest::qWait(120);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Fails only if the image cannot be written; its content is not compared with
            // anything.
            QVERIFY(m_fixture->root->grab().save(name + u'_' + view.toLower() + u".png"_s));
        }
    }
};

QTEST_MAIN(PriceOiEndToEndTest)
#include "test_price_oi_e2e.moc"
