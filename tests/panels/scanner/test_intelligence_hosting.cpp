/*
 * Checks how the dashboard page hosts the scanner intelligence panel. Each test builds a fresh
 * Page, finds the panel in it and compares the panel's state with the widgets around it. The
 * preferences and the panel registry are shared by the whole process, so they are emptied before
 * each test. Changes that arrive through the event loop are awaited with the QTRY macros.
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
#include "panels/scanner/intelligence/intelligence_header.h"
#include "panels/scanner/intelligence/scanner_intelligence_panel.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kSection = u"scanner_intelligence"_s;

// A signed-in page with the app's panels and no reachable server.
struct Page : test::HostedPanelPage
{
    explicit Page(QSize size = {1200, 900})
        : HostedPanelPage({.section = kSection, .view = u"intelligence"_s, .size = size})
    {
    }

    // Looked up anew on each call, so a test can compare the present panel with an earlier
    // pointer; the tests check it for null before use.
    ScannerIntelligencePanel *panel() const { return hostedPanel<ScannerIntelligencePanel>(); }
};
} // namespace

// The panel as the dashboard hosts it: in the section's card with its own header, in full screen
// under the host's, and following the coin the other scanner panels share.
class IntelligenceHostingTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the first init(), so that any path taken from QStandardPaths is a test location
    // by the time the preferences are cleared.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
    }
    void cleanup() { PanelRegistry::instance().resetForTests(); }

    void theSectionHostsThePanel()
    {
        Page page;
        ScannerIntelligencePanel *panel = page.panel();
        QVERIFY(panel);
        QVERIFY(!page.page->findChild<ComingPanelCard *>());
        QVERIFY(!panel->state().hostProvidesHeader());
        QVERIFY(panel->findChild<IntelligenceHeader *>());
        // Compares addresses: the panel must use the page's own selection object, not one with
        // equal content.
        QVERIFY(panel->state().selection() == &page.page->state().scannerSelection());
    }

    void fullScreenTakesTheHostsHeader()
    {
        Page page;
        ScannerIntelligencePanel *panel = page.panel();
        QVERIFY(panel);
        auto *open = panel->findChild<QAbstractButton *>(u"scanner-intelligence-fullscreen"_s);
        QVERIFY(open);
        open->click();
        QTRY_VERIFY(page.host());
        // The cast gives null if the host holds another kind of panel, which the next check
        // catches.
        auto *full = qobject_cast<ScannerIntelligencePanel *>(page.host()->panel());
        QVERIFY(full);
        QVERIFY(full->state().hostProvidesHeader());
        // The header and the refresh button give way to the host's, while the view tabs stay.
        QVERIFY(!full->findChild<IntelligenceHeader *>());
        QVERIFY(!full->findChild<QWidget *>(u"scanner-intelligence-refresh"_s));
        QVERIFY(full->findChild<QWidget *>(u"scanner-intelligence-view-tabs"_s));
        page.host()->exitFullScreen();
        // Leaving is awaited until one entry is left in the navigator; the section must then still
        // hold the panel it had before.
        QTRY_COMPARE(page.fixture.navigator().depth(), 1);
        QCOMPARE(page.panel(), panel);
    }

    void followsTheSharedScannerCoin()
    {
        Page page;
        ScannerIntelligencePanel *panel = page.panel();
        QVERIFY(panel);
        // The coin is chosen only after the preferences are loaded, so the change meets a settled
        // state.
        QTRY_VERIFY(panel->state().fields().preferencesLoaded);
        page.page->state().scannerSelection().selectScannerSymbol(u"ETHUSDT"_s);
        QTRY_COMPARE(panel->state().fields().rotationSymbolFilter, u"ETHUSDT"_s);
    }
};

QTEST_MAIN(IntelligenceHostingTest)
#include "test_intelligence_hosting.moc"
