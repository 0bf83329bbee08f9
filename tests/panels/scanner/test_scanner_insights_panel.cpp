#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "../../standin/exchange_https.h"
#include "chart/base/chart_pane_widget.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "chart/base/hover_card_overlay.h"
#include "chart/base/view_transform_controller.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/observable.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_standin_kit.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/insights/lane_chart.h"
#include "panels/scanner/insights/scanner_insights_panel.h"
#include "panels/scanner/insights/tile_grid_view.h"
#include "panels/scanner/insights/trend_lanes_view.h"
#include "scanner_intelligence_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::settle;

namespace {
const QString kPath = u"/dashboard/scanner-signal-analysis"_s;
const QString kDemo = u"demo@vantorel.local"_s;
// Milliseconds, the upper limit of the waits for a load; they end as soon as their condition
// holds.
constexpr int kWait = 60000;

// True if at least one descendant with this object name would be visible in its window. Several
// widgets may share a key, so one hidden match does not end the search, and no match at all gives
// false.
bool shown(const QWidget *root, const QString &key)
{
    for (const QWidget *widget : root->findChildren<QWidget *>(key)) {
        if (widget->isVisibleTo(root->window()))
            return true;
    }
    return false;
}
} // namespace

// The panel on screen against the stand-in: its keys and header, both views, the tile tooltips
// and the lane hover card, paging from the views, keyboard use, full screen and its pictures.
class ScannerInsightsPanelTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::StandinProcess> m_standin;
    QString m_token;
    std::unique_ptr<test::MemoryStores> m_stores;
    std::unique_ptr<RootView> m_root;
    // Turns null when the root view deletes the panel, so settled() can be asked even without one.
    QPointer<ScannerSignalInsightsPanel> m_panel;
    Observable<QString> m_guide;
    int m_fullScreenOpened = 0;
    QList<bool> m_refreshing;

    // Builds the panel as a host would. In full screen it gets no height, callbacks or guide
    // focus, so these are recorded in normal mode only. The reference is good until cleanup()
    // deletes the root view.
    ScannerSignalInsightsPanel &open(QSize size = {1000, 900}, bool fullScreen = false, int window = 24)
    {
        test::runTask(m_stores->session.signInSession({.token = m_token, .email = kDemo, .timezone = u"UTC"_s}));
        // Stored under a key ending in the signed-in address and before the panel is built, so the
        // first load already uses this window.
        m_stores->preferences.setInt(u"dashboard_scanner_analysis_window_"_s + kDemo, window);
        PanelHostInputs inputs = m_stores->host();
        inputs.section = u"scanner_intelligence"_s;
        inputs.fullScreen = fullScreen;
        if (!fullScreen) {
            // The panel gets 40 less than the window's height: 860 in a window 900 high.
            inputs.panelHeight = size.height() - 40;
            inputs.onRefreshingChanged = [this](bool on) { m_refreshing.append(on); };
            inputs.onOpenFullScreen = [this](PanelStartState) { ++m_fullScreenOpened; };
            inputs.guideFocus = &m_guide;
        }
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(12, 12, 12, 12);
        m_panel = new ScannerSignalInsightsPanel(
            ScannerSignalInsightsState::Services{.session = &m_stores->session,
                                                 .preferences = &m_stores->preferences,
                                                 .pickCoin = [](const QString &) {}},
            inputs, page);
        column->addWidget(m_panel);
        // Takes up the height left over, so the panel stays at the top of the page.
        column->addStretch(1);
        m_root->resize(size);
        m_root->navigator()->replaceAll(page);
        m_root->show();
        // The result is ignored: a load that never ends is left to the calling test's checks.
        std::ignore = QTest::qWaitFor([this] { return settled(); }, kWait);
        settle();
        return *m_panel;
    }
    // Requires an analysis as well as the end of loading, because a load that failed also ends but
    // leaves nothing to show.
    bool settled() const
    {
        return m_panel && m_panel->state().fields().analysis && !m_panel->state().fields().loading;
    }
    int requests() { return m_standin->requestCount(kPath, "GET"); }
    QScrollBar *tileBar() const { return m_panel->tiles()->horizontalArea()->horizontalScrollBar(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(test::startScannerStandin(m_standin, m_token)); }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // One server process serves all tests, so its controls are reset before each.
        QVERIFY(m_standin->resetControls());
        m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_stores = std::make_unique<test::MemoryStores>();
        m_root = std::make_unique<RootView>();
        m_fullScreenOpened = 0;
        m_refreshing.clear();
    }
    void cleanup()
    {
        // The panel holds pointers to the session and preferences inside the stores, so the root
        // view that contains it has to go first.
        m_root.reset();
        m_stores.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void keysAndHeader()
    {
        ScannerSignalInsightsPanel &panel = open({1000, 900}, false, 4);
        QVERIFY(settled());
        QVERIFY(shown(&panel, u"scanner-analysis-window:4"_s));
        QVERIFY(shown(&panel, u"scanner-insights-symbol-selector"_s));
        // Marker widgets are counted by key, so a second piece of the same marker, as BREAKOUT and
        // CONFIRMED have, counts on its own.
        QCOMPARE(panel.findChildren<QWidget *>(u"breakout-legend-marker:WATCH"_s).size(), 1);
        QCOMPARE(panel.findChildren<QWidget *>(u"breakout-legend-marker:BREAKOUT"_s).size(), 2);
        QCOMPARE(panel.findChildren<QWidget *>(u"breakout-legend-marker:CONFIRMED"_s).size(), 2);
        QCOMPARE(panel.findChildren<QWidget *>(u"breakout-legend-marker:FAILED"_s).size(), 1);
        QVERIFY(shown(&panel, u"scanner-analysis-chip:trend"_s));
        QVERIFY(shown(&panel, u"scanner-analysis-count:bullish"_s));
        QCOMPARE(m_guide.value(), u"tiles"_s);
        // The first load reports its start before its end. The end is waited for, as it may follow
        // after the panel has settled.
        QCOMPARE(m_refreshing.first(), true);
        QTRY_COMPARE(m_refreshing.last(), false);

        panel.findChild<QAbstractButton *>(u"scanner-signal-analysis-fullscreen"_s)->click();
        // The callback merely counts, so nothing opens and the panel stays usable for the steps
        // below.
        QCOMPARE(m_fullScreenOpened, 1);
        const int before = requests();
        // Refresh by keyboard: focus and Enter.
        auto *refresh = panel.findChild<QAbstractButton *>(u"scanner-signal-analysis-refresh"_s);
        refresh->setFocus();
        QTest::keyClick(refresh, Qt::Key_Return);
        // Checked straight after the key press, while the load is still running. It also shows
        // that the wait below cannot be met by the state from before the refresh.
        QVERIFY(shown(&panel, u"scanner-signal-analysis-refresh-ring"_s));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kWait);
        // One key press makes one request.
        QCOMPARE(requests(), before + 1);
        QVERIFY(!shown(&panel, u"scanner-signal-analysis-refresh-ring"_s));

        // The legend toggle hides the legend and saves it.
        panel.findChild<QAbstractButton *>(u"scanner-signal-analysis-legend-toggle"_s)->click();
        QVERIFY(!panel.state().fields().showLegend);
        // State and widget are both checked, since the flag could change without the legend
        // following.
        QVERIFY(!shown(&panel, u"scanner-analysis-legend"_s));
    }

    void fullScreenIsTheBodyAlone()
    {
        ScannerSignalInsightsPanel &panel = open({1000, 900}, true, 4);
        QVERIFY(!panel.findChild<QWidget *>(u"scanner-signal-analysis-header"_s));
        QVERIFY(shown(&panel, u"scanner-analysis-view"_s));
        QVERIFY(shown(&panel, u"scanner-analysis-tile-grid"_s));
    }

    void viewsSwitchWithoutLoading()
    {
        ScannerSignalInsightsPanel &panel = open({1000, 900}, false, 4);
        const int before = requests();
        auto *views = panel.findChild<ViewSwitch *>(u"scanner-analysis-view"_s);
        QVERIFY(views);
        // By keyboard: the lanes segment takes focus and space chooses it.
        views->segment(1)->setFocus();
        QTest::keyClick(views->segment(1), Qt::Key_Space);
        QCOMPARE(panel.state().fields().view, ScannerAnalysisView::Line);
        settle();
        QVERIFY(shown(&panel, u"scanner-analysis-lanes"_s));
        QVERIFY(!panel.lanes()->model().groups.empty());
        QCOMPARE(m_guide.value(), u"line"_s);
        views->segment(0)->click();
        QCOMPARE(panel.state().fields().view, ScannerAnalysisView::Tiles);
        // Leaves time for an unwanted request to reach the server before the count is compared.
        QTest::qWait(100);
        QCOMPARE(requests(), before);
    }

    void tileTooltipAndRects()
    {
        ScannerSignalInsightsPanel &panel = open({1000, 900}, false, 4);
        TileGridCanvas *canvas = panel.tiles()->canvas();
        const TileGridModel &grid = canvas->grid();
        QCOMPARE(grid.lanes.size(), 10);
        const QString last = grid.columns.last();
        const std::optional<QRect> tile = panel.tiles()->tileRect(u"1h"_s, last);
        QVERIFY(tile);
        QCOMPARE(tile->width(), TileGridCanvas::kSlot);
        // A timeframe without a lane gives no rectangle instead of an empty one.
        QVERIFY(!panel.tiles()->tileRect(u"3h"_s, last));
        // Level rows: the label column is as high as the grid.
        QCOMPARE(panel.tiles()->labelColumn()->height(), canvas->height());
        // Sent directly, so the test does not depend on the real pointer or on the delay before a
        // tooltip appears.
        QHelpEvent help(QEvent::ToolTip, tile->center(), canvas->mapToGlobal(tile->center()));
        QCoreApplication::sendEvent(canvas, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith(u"1h  "_s));
        QVERIFY(QToolTip::text().contains(u"Confidence"_s));
        // The top left corner lies outside the tiles, so asking there must take the open tooltip
        // away. Qt hides it after a short delay, hence the wait.
        QHelpEvent header(QEvent::ToolTip, QPoint(2, 2), canvas->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(canvas, &header);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void tileScrollNearTheStartPagesOnce()
    {
        ScannerSignalInsightsPanel &panel = open({1000, 900}, false, 24);
        QScrollBar *bar = tileBar();
        // The panel's own jump to the newest end asked for nothing.
        QTRY_COMPARE(bar->value(), bar->maximum());
        // Ensures there is room to scroll, so that 60 and 30 are real positions well away from the
        // newest end.
        QVERIFY(bar->maximum() > 100);
        const int before = requests();
        QVERIFY(!panel.state().fields().adjustingViewports);
        // The two positions enclose the limit for loading older data: 60 is still too far from the
        // start, 30 is near enough.
        bar->setValue(60);
        QTest::qWait(100);
        QCOMPARE(requests(), before);
        bar->setValue(30);
        // Both parts are needed: the loading flag is also down before a load starts, and the
        // request is counted before its answer has been taken in.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loadingOlder && requests() == before + 1, kWait);
        // Near the start again, but too soon after the last load for another one.
        bar->setValue(20);
        QTest::qWait(100);
        QCOMPARE(requests(), before + 1); // within the second
    }

    void hoverCardOverTheLanes()
    {
        ScannerSignalInsightsPanel &panel = open({1000, 900}, false, 4);
        panel.state().chooseView(ScannerAnalysisView::Line);
        settle();
        TrendLanesView *lanes = panel.lanes();
        ChartPaneWidget *chart = lanes->laneChart(u"5m"_s);
        QVERIFY(chart);
        // The lane has no useful width until layout has run, and the pointer position below is
        // derived from it.
        QTRY_VERIFY(chart->width() > 100);
        // Near the right end of the 5m lane: the newest reading.
        const QPoint at(chart->width() - 3, chart->height() / 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        // The reading is set while the event is handled; the card needs the event loop to follow,
        // hence settle() before it is looked at.
        QVERIFY(panel.state().fields().hoveredReading);
        QCOMPARE(panel.state().fields().hoveredReading->value(u"timeframe"_s), QJsonValue(u"5m"_s));
        settle();
        QWidget *card = lanes->hoverCard()->card();
        QVERIFY(card->isVisible());
        // The card's position is mapped to the stack's coordinates so that the two rectangles can
        // be compared.
        const QRect inStack(card->mapTo(lanes->stack(), QPoint(0, 0)), card->size());
        QVERIFY(lanes->stack()->rect().contains(inStack));
        // Even at the right end the card keeps a margin: in a stack 900 wide its right edge is at
        // 892 or less.
        QVERIFY(inStack.right() <= lanes->stack()->width() - 8);
        QEvent leave(QEvent::Leave);
        // Leaving the chart clears the reading, and the card disappears with it.
        QCoreApplication::sendEvent(chart, &leave);
        QVERIFY(!panel.state().fields().hoveredReading);
        settle();
        QVERIFY(!card->isVisible());
    }

    void lanePanBackPagesAndRescales()
    {
        ScannerSignalInsightsPanel &panel = open({1000, 900}, false, 4);
        panel.state().chooseView(ScannerAnalysisView::Line);
        settle();
        ChartPaneWidget *chart = panel.lanes()->laneChart(u"5m"_s);
        QTRY_VERIFY(chart && chart->width() > 100);
        ViewTransformController &lane = panel.state().chartTransform(u"5m"_s);
        const int before = requests();
        lane.setValue(ViewTransform::uniform(2, 0)); // zoom alone asks for nothing
        // At zoom 2 the lane is twice as wide as the chart, so the offset runs from minus the
        // width, with the newest half in view, to 0, with the oldest. On a chart 900 wide that is
        // -900 to 0.
        lane.setValue(ViewTransform::uniform(2, -double(chart->width())));
        QCOMPARE(requests(), before);
        // Moving from the newest half back to the start is what asks for older readings.
        lane.setValue(ViewTransform::uniform(2, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loadingOlder, kWait);
        QCOMPARE(requests(), before + 1);
        // Twice the readings at the same span on screen, the oldest end in view.
        QCOMPARE(lane.value().zoom(), panel.state().fields().baseScales.value(u"5m"_s));
        // Zoom 2 over twice the readings becomes about 4, which keeps each reading as wide as
        // before; 3.9 leaves room for a page that is not exactly double.
        QVERIFY(lane.value().zoom() > 3.9);
        QCOMPARE(lane.value().tx(), 0.0);
        settle();
        // The three moves above do not rebuild the lanes: two builds are left for the first
        // readings and the longer set.
        QCOMPARE(panel.lanes()->rebuilds(), 2);
    }

    void shots_data() { test::addShotRows(AppLanguage::SimplifiedChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"scanner_insights"_s, theme, language, width);
        ScannerSignalInsightsPanel &panel = open({width, 1000}, false, 4);
        QWidget *window = m_root.get();
        settle();
        QVERIFY(window->grab().save(name + u"_tiles.png"_s));
        // A tile's tooltip, painted into the picture where it shows.
        TileGridCanvas *canvas = panel.tiles()->canvas();
        const std::optional<QRect> tile = canvas->tileRect(u"15m"_s, canvas->grid().columns.last());
        QVERIFY(tile);
        QHelpEvent help(QEvent::ToolTip, tile->center(), canvas->mapToGlobal(tile->center()));
        QCoreApplication::sendEvent(canvas, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QWidget *tip = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // The tooltip's class is private to Qt, so it can only be found by its name among the
            // top-level windows.
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        }
        QPixmap withTip = window->grab();
        if (tip) {
            QPainter painter(&withTip);
            // Places the tip to the lower left of the tile, with its right edge 10 past the
            // centre. If that starts left of the picture it is moved to 0: a centre at 100 and a
            // tip 180 wide give -70, so 0.
            const QPoint at = canvas->mapTo(window, tile->center()) + QPoint(-tip->width() + 10, 12);
            painter.drawPixmap(QPoint(std::max(0, at.x()), at.y()), tip->grab());
        }
        QVERIFY(withTip.save(name + u"_tooltip.png"_s));
        // Otherwise the tooltip could still be open during the steps that follow.
        QToolTip::hideText();

        panel.state().chooseView(ScannerAnalysisView::Line);
        settle();
        // Gives timed work in the new view a quarter of a second to finish, which settling alone
        // may not wait for.
        QTest::qWait(250);
        settle();
        QVERIFY(window->grab().save(name + u"_lanes.png"_s));
        ChartPaneWidget *chart = panel.lanes()->laneChart(u"15m"_s);
        QVERIFY(chart);
        // Two thirds across, away from both ends of the lane, so the picture shows the card beside
        // a reading in the middle.
        const QPoint at(chart->width() * 2 / 3, chart->height() / 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        settle();
        QVERIFY(window->grab().save(name + u"_hover.png"_s));
    }
};

QTEST_MAIN(ScannerInsightsPanelTest)
#include "test_scanner_insights_panel.moc"
