/*
 * Runs the signals panel inside a full dashboard page and checks the wiring between the two, not
 * the panel's drawing. A test builds a Page, fetches the hosted panel from it, then acts on one
 * side, such as the card's buttons, the page state or the shared coin selection, and watches the
 * other side follow. Preferences and the panel registry are process-wide, so they are cleared
 * between tests. Effects cross from one side to the other through the event loop, which is why
 * most results are polled for instead of read at once.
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
#include "dashboard/hosting/workspace_card.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/root/app_routes.h"
#include "foundation/settings/preferences_store.h"
#include "panels/scanner/signals/scanner_signals_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kSection = u"scanner_intelligence"_s;

// A signed-in page with the app's panels and no reachable server, on the scanner's signals tab.
struct Page : test::HostedPanelPage
{
    explicit Page(QSize size = {1200, 900})
        : HostedPanelPage({.section = kSection, .view = u"signals"_s, .size = size})
    {
    }

    ScannerSignalsPanel *panel() const { return hostedPanel<ScannerSignalsPanel>(); }
    // Looks at every descendant with this object name, because a hidden one may come first.
    // Visibility is asked relative to the fixture's root, so a widget inside a hidden parent does
    // not count as shown.
    bool shownIn(QWidget *root, const QString &key) const
    {
        for (QWidget *found : root->findChildren<QWidget *>(key)) {
            if (found->isVisibleTo(fixture.root.get()))
                return true;
        }
        return false;
    }
};
} // namespace

// Scanner Signals as the dashboard hosts it: in the signals tab's card, which owns the legend and
// the guide, and in full screen, where the panel owns them.
class ScannerSignalsHostingTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before init() first touches the shared store, so that paths taken from QStandardPaths
    // point at test folders and not at the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // The shared store outlives a test; a chart type or legend choice left in it would change
        // how the next panel starts.
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
    }
    void cleanup() { PanelRegistry::instance().resetForTests(); }

    void theTabHostsThePanelInItsCard()
    {
        Page page;
        ScannerSignalsPanel *panel = page.panel();
        QVERIFY(panel);
        QVERIFY(!page.page->findChild<ComingPanelCard *>());
        auto *card = page.page->findChild<WorkspaceCard *>();
        QVERIFY(card && card->isAncestorOf(panel));
        QVERIFY(panel->controller().legendOverride());
        // Compares addresses: the panel must use the page's own selection object, since an equal
        // copy would miss later changes.
        QVERIFY(panel->controller().selection() == &page.page->state().scannerSelection());
        QTRY_VERIFY(panel->controller().fields().preferencesLoaded);
        QVERIFY(!page.shownIn(panel, u"widget-guide:scanner-signals"_s));
        QVERIFY(!page.shownIn(panel, u"scanner-signals-legend-toggle"_s));
        // The card's legend toggle flips the card's flag, which reaches the panel.
        const bool before = panel->controller().legendVisible();
        // The check is against the opposite of the value read before the click, so it holds
        // whichever way the legend starts.
        card->findChild<QAbstractButton *>(u"workspace-card-legend"_s)->click();
        QTRY_COMPARE(panel->controller().legendVisible(), !before);
    }

    void theCardsGuideFollowsTheChartType()
    {
        Page page;
        ScannerSignalsPanel *panel = page.panel();
        QVERIFY(panel);
        auto *card = page.page->findChild<WorkspaceCard *>();
        auto *guide = card->findChild<PanelGuideButton *>();
        QVERIFY(guide);
        QTRY_VERIFY(panel->controller().fields().preferencesLoaded);
        // The starting tab is waited for first, so the later "table" is known to come from the
        // choice made below. An empty optional would not match either.
        QTRY_COMPARE(guide->currentTab(), std::optional(u"bar"_s));
        panel->controller().onScannerSignalsChartTypeChosen(ScannerSignalsChartType::Table);
        QTRY_COMPARE(page.page->state().scannerSignalsGuideFocus().value(), u"table"_s);
        QTRY_COMPARE(guide->currentTab(), std::optional(u"table"_s));
    }

    void theDashboardHearsOfLoading()
    {
        Page page;
        ScannerSignalsPanel *panel = page.panel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->controller().fields().preferencesLoaded && !panel->controller().fields().loading);
        // The reports of the first loads reach the dashboard a frame later.
        QTest::qWait(100);
        // The flag must be down before listening starts, or a late report of the first loads would
        // be recorded as part of the reload.
        QVERIFY(!page.page->state().state().refreshingOf(HostedPanel::ScannerSignals));
        QList<bool> seen;
        DashboardPageState &state = page.page->state();
        QObject::connect(&state, &DashboardPageState::changed, page.page, [&seen, &state] {
            const bool now = state.state().refreshingOf(HostedPanel::ScannerSignals);
            // Keeps changes only, starting with the first rise: signals that carry false, true,
            // true, false leave {true, false}. The state's changed signal says nothing about which
            // field moved, so repeats are expected.
            if (seen.isEmpty() ? now : seen.last() != now)
                seen.append(now);
        });
        // The card's Refresh raises the counter: the panel loads (no server answers), and the
        // dashboard's flag goes up and down behind it.
        state.raiseReload(HostedPanel::ScannerSignals);
        QTRY_COMPARE(seen, (QList<bool>{true, false}));
    }

    void fullScreenOwnsTheLegendAndGuide()
    {
        Page page;
        QVERIFY(page.panel());
        auto *card = page.page->findChild<WorkspaceCard *>();
        card->findChild<QAbstractButton *>(u"workspace-card-fullscreen"_s)->click();
        QTRY_VERIFY(page.host());
        auto *full = qobject_cast<ScannerSignalsPanel *>(page.host()->panel());
        QVERIFY(full);
        // Without an override the panel goes by its own legend setting, the opposite of the card
        // case above.
        QVERIFY(!full->controller().legendOverride());
        QVERIFY(full->controller().selection() == &page.page->state().scannerSelection());
        QTRY_VERIFY(page.shownIn(full, u"widget-guide:scanner-signals"_s));
        QVERIFY(page.shownIn(full, u"scanner-signals-legend-toggle"_s));
        page.host()->exitFullScreen();
        // Leaving full screen must take its page off the navigator again, with just the dashboard
        // left on the stack.
        QTRY_COMPARE(page.fixture.navigator().depth(), 1);
    }

    void followsTheSharedScannerCoin()
    {
        Page page;
        ScannerSignalsPanel *panel = page.panel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->controller().fields().preferencesLoaded);
        // The coin is chosen on the page's selection and not through the panel, as another scanner
        // panel would do it.
        page.page->state().scannerSelection().selectScannerSymbol(u"ETHUSDT"_s);
        QTRY_COMPARE(panel->controller().fields().symbol, u"ETHUSDT"_s);
    }
};

QTEST_MAIN(ScannerSignalsHostingTest)
#include "test_scanner_signals_hosting.moc"
