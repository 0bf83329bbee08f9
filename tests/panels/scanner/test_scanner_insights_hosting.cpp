/*
 * Checks how the dashboard page hosts the signal insights panel, without a server. Each test
 * builds its own Page, which starts on the insights tab, and fetches the panel through it. One
 * test looks at the panel in its tab, one takes it to full screen and back, and one lets the
 * page's state open it on a coin. Preferences and the panel registry are shared by the process, so
 * init() resets both before each test.
 */
#include <QAbstractButton>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include "hosted_panel_page.h"
#include "await.h"
#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/root/app_routes.h"
#include "foundation/settings/preferences_store.h"
#include "panels/scanner/insights/scanner_insights_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kSection = u"scanner_intelligence"_s;

// A signed-in page with the app's panels and no reachable server, on the insights tab.
struct Page : test::HostedPanelPage
{
    explicit Page(QSize size = {1200, 900})
        : HostedPanelPage({.section = kSection, .view = u"insights"_s, .size = size})
    {
    }

    // Looks the panel up anew on each call, so it follows the page when the hosted panel changes.
    ScannerSignalInsightsPanel *panel() const { return hostedPanel<ScannerSignalInsightsPanel>(); }
};
} // namespace

// Scanner Signal Insights as the dashboard hosts it: on the scanner section's insights tab with
// its own header, in full screen under the host's, and opened on a coin by another panel.
class ScannerInsightsHostingTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Redirects Qt's standard paths to test locations, so that clearing the preferences in init()
    // does not touch a user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
    }
    void cleanup() { PanelRegistry::instance().resetForTests(); }

    void theTabHostsThePanel()
    {
        Page page;
        ScannerSignalInsightsPanel *panel = page.panel();
        QVERIFY(panel);
        QVERIFY(!page.page->findChild<ComingPanelCard *>());
        QVERIFY(panel->findChild<QWidget *>(u"scanner-signal-analysis-header"_s));
        // Compares addresses: panel and page must share one selection object, or a coin chosen
        // elsewhere on the page would not reach the panel.
        QVERIFY(panel->state().inputs().symbolSelection == &page.page->state().scannerSelection());
        QTRY_VERIFY(panel->state().fields().preferencesLoaded);
        // Without a server the load ends and the body says so.
        QTRY_VERIFY(!panel->state().fields().loading);
    }

    void fullScreenTakesTheHostsHeader()
    {
        Page page;
        ScannerSignalInsightsPanel *panel = page.panel();
        QVERIFY(panel);
        panel->findChild<QAbstractButton *>(u"scanner-signal-analysis-fullscreen"_s)->click();
        QTRY_VERIFY(page.host());
        auto *full = qobject_cast<ScannerSignalInsightsPanel *>(page.host()->panel());
        QVERIFY(full);
        // The header is left out in full screen, where the host brings its own.
        QVERIFY(!full->findChild<QWidget *>(u"scanner-signal-analysis-header"_s));
        page.host()->exitFullScreen();
        QTRY_COMPARE(page.fixture.navigator().depth(), 1);
        // The same object is back, so the tab kept its panel, and with it the panel's state, while
        // full screen was open.
        QCOMPARE(page.panel(), panel);
    }

    void aTrendTrackerCoinOpensTheLanes()
    {
        Page page;
        // Leaves the insights tab first, so that the call below has to bring it back by itself.
        page.page->state().setWorkspaceView(kSection, u"intelligence"_s);
        // The spaces around the coin must be dropped, as the symbol is later expected to begin
        // with "SOL".
        test::runTask(page.page->state().openScannerInsightsFor(u" SOL "_s));
        ScannerSignalInsightsPanel *panel = page.panel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->state().fields().preferencesLoaded);
        QCOMPARE(panel->state().fields().view, ScannerAnalysisView::Line);
        // Uses the selection's symbol if it has one and the plain coin otherwise. The check after
        // it admits longer forms, such as SOLUSDT.
        QCOMPARE(panel->state().fields().symbol, page.page->state().scannerSelection().detailSymbol().value_or(u"SOL"_s));
        QVERIFY(panel->state().fields().symbol.startsWith(u"SOL"_s));
    }
};

QTEST_MAIN(ScannerInsightsHostingTest)
#include "test_scanner_insights_hosting.moc"
