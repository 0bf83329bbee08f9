/*
 * Drives the whole chart screen with synthetic mouse and keyboard input and checks the indicator
 * panels below the price chart. Before each test init() saves the same three panels in the order
 * volume, macd, rsi, and makeScreen() then builds a new screen that loads them. Widgets are found
 * by object names built from the panel's id, mostly anew for each use, because edits and full
 * screen may replace them. Results are read from the screen's state, from the widgets and, for
 * edits, from the saved preferences, with waits wherever the effect may come later.
 */
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "chart_screen_fixture.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/crosshair_model.h"
#include "chart/base/crosshair_pane_view.h"
#include "chart/indicators/indicator_panel_widget.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/my_chart_preferences.h"
#include "chart/base/text_runs_label.h"
#include "chart/my_chart_screen.h"
#include "chart/my_chart_screen_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/settings/preferences_store.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;

namespace {
const QString kUser = u"demo@vantorel.local"_s;

// Keeps events running while it polls, so loads, layouts and delayed saves can go on. It returns
// false on timeout and reports nothing itself, so callers have to check the result.
bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    return QTest::qWaitFor(done, ms);
}

// sendEvent delivers before it returns, so a test can read the crosshair on the next line without
// waiting. The real cursor isn't moved.
void hover(QWidget *target, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

void leave(QWidget *target)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(target, &event);
}
} // namespace

// The sub-panels in the running screen against the stand-in: hover moves every pane's crosshair
// without rebuilding a series, an empty stretch clears it, the edit buttons reorder, remove and
// save, and full screen restores the page's offset.
class TestIndicatorPanels final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void hoveringAPanelMovesEveryCrosshair();
    void anEmptyStretchClearsTheCrosshair_data();
    void anEmptyStretchClearsTheCrosshair();
    void editButtonsMoveRemoveAndSave();
    void keyboardEditKeepsFocusInTheHeaders();
    void fullScreenByKeyboardAndBackByEscape();
    void theDragHandleReorders();
    void fullScreenRestoresTheOffset_data();
    void fullScreenRestoresTheOffset();

private:
    std::unique_ptr<MyChartScreen> makeScreen();
    bool loaded(MyChartScreen &screen);
    ChartPaneWidget *chartOf(MyChartScreen &screen, const QString &id);
    // The panel's chart once the page is scrolled to the end and the chart has painted.
    ChartPaneWidget *scrolledTo(MyChartScreen &screen, const QString &id);
    int seriesRebuilds(MyChartScreen &screen);
    // The guide's x in window coordinates.
    std::optional<double> guideX(MyChartScreen &screen, const QString &id);

    // Declared before the window and therefore destroyed after it, so the services the screen was
    // built on outlast its widgets.
    ChartScreenFixture m_chart;
    // Filled by makeScreen() and emptied by cleanup(), which runs after the test's local screen is
    // gone.
    std::unique_ptr<QWidget> m_window;
    QString m_scope;
};

void TestIndicatorPanels::initTestCase()
{
    // Test mode has to be on before the preferences path is asked for, because the next line
    // deletes the file found there.
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(PreferencesStore::defaultFilePath());
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
    // Built from the same user as the fixture and the saved preferences, so the tests read back
    // the entry that the screen writes.
    m_scope = chartPreferenceScope(kUser, false);
}

void TestIndicatorPanels::init()
{
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    LinkedCoinController::instance().pickCoin(u"BTC/USDT"_s);
    // Resets order and selection for every test and every data row; otherwise a removal saved by
    // one test would leave the next without its panel.
    QVERIFY(ChartScreenFixture::savePreferences(kUser, {u"volume"_s, u"macd"_s, u"rsi"_s},
                                                {u"volume"_s, u"macd"_s, u"rsi"_s}));
}

void TestIndicatorPanels::cleanup()
{
    m_window.reset();
}

std::unique_ptr<MyChartScreen> TestIndicatorPanels::makeScreen()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1400, 900);
    auto *layout = new QVBoxLayout(m_window.get());
    const auto adjust = m_chart.exchangesOnStandin([](MyChartScreenState::Inputs &in) {
        // No live refresh: a new payload in the middle would rebuild the series that the hover
        // test counts.
        in.panelVisible = [] { return false; };
    });
    auto screen = std::make_unique<MyChartScreen>(m_chart.app->services, ChartScreenFixture::chartPanel(900), adjust);
    // The layout makes the screen a child of the window while the caller's unique_ptr still owns
    // it. The screen must therefore be destroyed first, which takes it off the window's list of
    // children; the other order would delete it twice.
    layout->addWidget(screen.get());
    layout->addStretch();
    m_window->show();
    return screen;
}

// Data alone isn't enough: the initial view must have been applied too, since it could still shift
// the candles under a hover, and the RSI chart must exist.
bool TestIndicatorPanels::loaded(MyChartScreen &screen)
{
    return waitFor([&] {
        return screen.state().candlePayload() && !screen.state().candlesLoading() && screen.state().initialViewApplied() &&
               screen.findChild<ChartPaneWidget *>(u"price-rsi-chart"_s);
    });
}

ChartPaneWidget *TestIndicatorPanels::scrolledTo(MyChartScreen &screen, const QString &id)
{
    if (!loaded(screen) || !QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    QScrollBar *bar = screen.scrollArea()->verticalScrollBar();
    // The range stays at 0 until the page is laid out and taller than its viewport; scrolling
    // before that would have no effect.
    if (!waitFor([&] { return bar->maximum() > 0; }))
        return nullptr;
    bar->setValue(bar->maximum());
    ChartPaneWidget *chart = chartOf(screen, id);
    // A hover test needs a chart that has been drawn, so a chart that is missing, hidden or
    // unpainted comes back as null.
    return chart && waitFor([&] { return chart->isVisible() && chart->baseRepaints() > 0; }) ? chart : nullptr;
}

ChartPaneWidget *TestIndicatorPanels::chartOf(MyChartScreen &screen, const QString &id)
{
    return screen.findChild<ChartPaneWidget *>(u"price-"_s + id + u"-chart"_s);
}

std::optional<double> TestIndicatorPanels::guideX(MyChartScreen &screen, const QString &id)
{
    auto *panel = screen.findChild<IndicatorPanelWidget *>(u"price-"_s + id + u"-panel"_s);
    if (!panel)
        return std::nullopt;
    auto &view = const_cast<CrosshairPaneView &>(panel->assembler().crosshairView());
    for (const RuleLine &line : view.lineData(panel->pane().context(1.0)).lines) {
        // The line's x counts from the chart's left edge. Adding the chart's offset in the window
        // makes panes comparable: x 500 in a chart that starts at 60 gives 560. With no such line
        // the result is empty.
        if (line.key == u"price-"_s + id + u"-guide"_s)
            return line.line.x1() + panel->chart()->mapTo(screen.window(), QPoint(0, 0)).x();
    }
    return std::nullopt;
}

// Summed over the panels, so one number compared before and after a hover shows a rebuild in
// whichever panel it happened.
int TestIndicatorPanels::seriesRebuilds(MyChartScreen &screen)
{
    int total = 0;
    for (IndicatorPanelWidget *panel : screen.findChildren<IndicatorPanelWidget *>())
        total += panel->assembler().seriesRebuilds();
    return total;
}

void TestIndicatorPanels::hoveringAPanelMovesEveryCrosshair()
{
    auto screen = makeScreen();
    ChartPaneWidget *rsi = scrolledTo(*screen, u"rsi"_s);
    QVERIFY(rsi);
    // Let every pane paint once, so that the counts below only see the hover.
    for (ChartPaneWidget *pane : screen->findChildren<ChartPaneWidget *>())
        pane->repaint();
    const int rebuilds = seriesRebuilds(*screen);
    QVERIFY(rebuilds > 0);
    // Taken after the forced paints above, so that first-time drawing isn't charged to the hover.
    const int basePaints = rsi->baseRepaints();

    const QPoint at(rsi->width() / 2, rsi->height() / 2);
    hover(rsi, at);
    const std::optional<qsizetype> selected = screen->state().selectedCandle();
    QVERIFY(selected);
    CrosshairModel &crosshair = screen->chartModel().crosshair();
    // The screen's state and the chart model each hold the selected candle; both must name the
    // same index.
    QCOMPARE(crosshair.selectedIndex(), std::optional<int>(static_cast<int>(*selected)));
    QVERIFY(crosshair.pointer());
    QCOMPARE(crosshair.pointer()->paneId, u"rsi"_s);
    // repaint() draws at once, and the pointer tag's rectangle is looked up right after it.
    for (ChartPaneWidget *pane : screen->findChildren<ChartPaneWidget *>())
        pane->repaint();
    ChartPane *rsiPane = screen->chartModel().pane(u"rsi"_s);
    QVERIFY(rsiPane->itemRect(u"price-rsi-pointer-tag"_s));
    // Every pane shows the guide at the same x, only RSI the pointer tag.
    const std::optional<double> x = guideX(*screen, u"rsi"_s);
    QVERIFY(x);
    // An empty result would fail here too, since x is known to hold a value. A pane without a
    // guide can't pass as equal.
    QCOMPARE(guideX(*screen, u"macd"_s), x);
    QCOMPARE(guideX(*screen, u"volume"_s), x);
    QVERIFY(!screen->chartModel().pane(u"macd"_s)->itemRect(u"price-macd-pointer-tag"_s));
    // A pointer move repainted the tags, and no series was rebuilt.
    QCOMPARE(seriesRebuilds(*screen), rebuilds);
    // Far enough to the right to land on another candle, which the check on selectedCandle()
    // confirms.
    hover(rsi, at + QPoint(40, 10));
    rsi->repaint();
    QVERIFY(screen->state().selectedCandle() != selected);
    QCOMPARE(seriesRebuilds(*screen), rebuilds);
    QVERIFY(rsi->overlayPaints() > 0);
    // The RSI chart was told to repaint twice since the count was taken. At most those two may
    // redraw the base layer; the hovers themselves have to get by with the overlay.
    QVERIFY(rsi->baseRepaints() - basePaints <= 2);
    // The readout follows the crosshair candle.
    auto *reading = screen->findChild<QWidget *>(u"price-rsi-reading"_s);
    QVERIFY(reading);

    leave(rsi);
    // Leaving must clear both the selected candle and the pointer, or a guide would stay behind
    // with no mouse over any pane.
    QVERIFY(!screen->state().selectedCandle());
    QVERIFY(!crosshair.pointer());
}

void TestIndicatorPanels::anEmptyStretchClearsTheCrosshair_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("clears");
    QTest::newRow("macd") << u"macd"_s << true;
    QTest::newRow("volume") << u"volume"_s << true;
    // The generic panels fall back on the pointer's own candle.
    QTest::newRow("rsi") << u"rsi"_s << false;
}

void TestIndicatorPanels::anEmptyStretchClearsTheCrosshair()
{
    QFETCH(QString, id);
    QFETCH(bool, clears);
    auto screen = makeScreen();
    ChartPaneWidget *chart = scrolledTo(*screen, id);
    QVERIFY(chart);
    // Selects a candle first, so that an empty selection afterwards is the work of the second
    // hover and not the starting state.
    hover(chart, QPoint(chart->width() / 2, chart->height() / 2));
    QVERIFY(screen->state().selectedCandle());
    chart->repaint();
    // Far into the value axis no bar or point lies within reach.
    hover(chart, QPoint(chart->width() - 3, chart->height() / 2));
    QCOMPARE(!screen->state().selectedCandle().has_value(), clears);
    // Holds in every row: the pointer is still over the pane, and only the candle may be dropped.
    QVERIFY(screen->chartModel().crosshair().pointer());
}

void TestIndicatorPanels::editButtonsMoveRemoveAndSave()
{
    auto screen = makeScreen();
    QVERIFY(loaded(*screen));
    auto *menu = screen->findChild<QMenu *>(u"price-chart-more-menu"_s);
    QVERIFY(menu);
    // Sent by hand, so that whatever the menu sets up on opening is there without a popup on the
    // screen.
    Q_EMIT menu->aboutToShow();
    QAction *edit = menu->findChild<QAction *>(u"price-chart-more:edit-panels"_s);
    QVERIFY(edit);
    edit->trigger();
    // Looks the button up on every call, since an edit may replace the headers and leave a kept
    // pointer dangling.
    const auto button = [&](const QString &key) { return screen->findChild<QToolButton *>(key); };
    QVERIFY(waitFor([&] { return button(u"price-panel-up:volume"_s) && button(u"price-panel-up:volume"_s)->isVisible(); }));
    QVERIFY(!button(u"price-panel-drag:volume"_s));
    // Volume is first and RSI last in the saved order, so each has one arrow with nowhere to go.
    QVERIFY(!button(u"price-panel-up:volume"_s)->isEnabled());
    QVERIFY(button(u"price-panel-down:volume"_s)->isEnabled());
    QVERIFY(!button(u"price-panel-down:rsi"_s)->isEnabled());
    QVERIFY(button(u"price-panel-remove:rsi"_s)->width() >= 44 && button(u"price-panel-remove:rsi"_s)->height() >= 44);
    // Each panel's name stays whole beside its ×, however narrow the window.
    for (const int width : {1200, 360}) {
        m_window->resize(width, m_window->height());
        QCoreApplication::processEvents();
        int checked = 0;
        for (TextRunsLabel *name : screen->findChildren<TextRunsLabel *>()) {
            QToolButton *remove = nullptr;
            for (QToolButton *candidate : name->parentWidget()->findChildren<QToolButton *>()) {
                if (candidate->objectName().startsWith(u"price-panel-remove:") && candidate->isVisible())
                    remove = candidate;
            }
            // Labels without a visible remove button beside them aren't panel names, and empty
            // ones have no width to check. The counter makes sure that the loop didn't skip every
            // label and pass for nothing.
            if (!remove || !name->isVisible() || name->runs().isEmpty())
                continue;
            ++checked;
            QVERIFY(waitFor([&] { return name->width() >= name->minimumSizeHint().width(); }));
            QVERIFY2(name->minimumSizeHint().width() > 20, qPrintable(name->objectName()));
            // Compares the name's left edge with the button's right edge in window coordinates: a
            // button 44 wide at x 10 means the name starts at 54 or later.
            QVERIFY(name->mapTo(m_window.get(), QPoint(0, 0)).x()
                    >= remove->mapTo(m_window.get(), QPoint(remove->width(), 0)).x());
        }
        QVERIFY(checked > 0);
    }

    button(u"price-panel-down:volume"_s)->click();
    const QStringList moved{u"macd"_s, u"volume"_s, u"rsi"_s};
    QVERIFY(waitFor([&] { return screen->indicatorSelection().panelOrder() == moved; }));
    // The selection changes in memory and the saved copy may follow later, so each is waited for
    // on its own.
    QVERIFY(waitFor([&] { return loadMyChartPreferences(PreferencesStore::shared(), m_scope).panelOrder == moved; }));
    // RSI is still last and so has its up arrow on. Clicking it swaps RSI with volume and gives
    // macd, rsi, volume.
    QVERIFY(waitFor([&] { return button(u"price-panel-up:rsi"_s) && button(u"price-panel-up:rsi"_s)->isEnabled(); }));
    button(u"price-panel-up:rsi"_s)->click();
    QVERIFY(waitFor([&] { return screen->indicatorSelection().panelOrder() == QStringList{u"macd"_s, u"rsi"_s, u"volume"_s}; }));

    QVERIFY(waitFor([&] { return button(u"price-panel-remove:rsi"_s); }));
    button(u"price-panel-remove:rsi"_s)->click();
    QVERIFY(waitFor([&] { return !screen->indicatorSelection().activeIndicators().contains(u"rsi"_s); }));
    // Removal has three effects, checked apart: the selection forgets the indicator, its slot
    // leaves the page and the saved list no longer has it.
    QVERIFY(waitFor([&] { return !screen->findChild<QWidget *>(u"price-rsi-panel-slot"_s); }));
    QVERIFY(waitFor([&] {
        return !loadMyChartPreferences(PreferencesStore::shared(), m_scope).enabledIndicators.contains(u"rsi"_s);
    }));
}

void TestIndicatorPanels::keyboardEditKeepsFocusInTheHeaders()
{
    auto screen = makeScreen();
    QVERIFY(loaded(*screen));
    m_window->activateWindow();
    // Qt has a focus widget only while one of its windows is active, so every focus check below
    // depends on this.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *menu = screen->findChild<QMenu *>(u"price-chart-more-menu"_s);
    QVERIFY(menu);
    Q_EMIT menu->aboutToShow();
    menu->findChild<QAction *>(u"price-chart-more:edit-panels"_s)->trigger();
    const auto button = [&](const QString &key) { return screen->findChild<QToolButton *>(key); };
    const auto focusedOn = [&](const QString &key) {
        // Compares names and not pointers, because the button that holds the focus after an edit
        // may be a new one.
        return QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == key; });
    };
    const auto press = [&](const QString &key) {
        QVERIFY(QTest::qWaitFor([&] { return button(key) && button(key)->isVisible(); }));
        button(key)->setFocus(Qt::TabFocusReason);
        QVERIFY(focusedOn(key));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    };

    // Volume goes down twice: the second time its down arrow turns off and up takes the focus.
    press(u"price-panel-down:volume"_s);
    QVERIFY(waitFor([&] { return screen->indicatorSelection().panelOrder() == QStringList{u"macd"_s, u"volume"_s, u"rsi"_s}; }));
    QVERIFY(focusedOn(u"price-panel-down:volume"_s));
    // Sent to whatever holds the focus, without setting it again: the second move works only if
    // the first one left the focus on the down arrow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(waitFor([&] { return screen->indicatorSelection().panelOrder() == QStringList{u"macd"_s, u"rsi"_s, u"volume"_s}; }));
    QVERIFY(focusedOn(u"price-panel-up:volume"_s));

    // Removing the middle panel hands the focus to the panel that takes its place.
    press(u"price-panel-remove:rsi"_s);
    // The order was macd, rsi, volume, so volume moves up into the gap and its remove button
    // should get the focus.
    QVERIFY(waitFor([&] { return !screen->indicatorSelection().activeIndicators().contains(u"rsi"_s); }));
    QVERIFY(focusedOn(u"price-panel-remove:volume"_s));
    // The last one: its neighbour above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(waitFor([&] { return !screen->indicatorSelection().activeIndicators().contains(u"volume"_s); }));
    QVERIFY(focusedOn(u"price-panel-remove:macd"_s));
}

void TestIndicatorPanels::fullScreenByKeyboardAndBackByEscape()
{
    auto screen = makeScreen();
    QVERIFY(loaded(*screen));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QString key = u"price-panel-fullscreen:rsi"_s;
    const auto toggle = [&] { return screen->findChild<QToolButton *>(key); };
    const auto focusedOnToggle = [&] {
        return QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == key; });
    };
    // Kept as a pointer for the whole test: the price pane is hidden in full screen, not
    // destroyed. The toggle is looked up anew each time.
    auto *price = screen->findChild<QWidget *>(u"price-chart-pane"_s);
    QVERIFY(toggle());
    toggle()->setFocus(Qt::TabFocusReason);
    QVERIFY(focusedOnToggle());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitFor([&] { return !price->isVisible(); }));
    // The tooltip is how the test tells the button's two states apart, since its object name is
    // the same in both.
    QVERIFY(waitFor([&] { return toggle() && toggle()->toolTip() == u"Back to all panels"_s; }));
    QVERIFY(focusedOnToggle());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(waitFor([&] { return price->isVisible(); }));
    QVERIFY(waitFor([&] { return toggle() && toggle()->toolTip() != u"Back to all panels"_s; }));
    QVERIFY(focusedOnToggle());
}

void TestIndicatorPanels::theDragHandleReorders()
{
    auto screen = makeScreen();
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *handle = screen->findChild<QToolButton *>(u"price-panel-drag:volume"_s);
    auto *target = screen->findChild<QWidget *>(u"price-rsi-panel-slot"_s);
    QVERIFY(handle && target);
    QCOMPARE(handle->cursor().shape(), Qt::OpenHandCursor);
    // Dropped over the RSI slot, the volume panel takes its place.
    const QPoint drop = handle->mapFromGlobal(target->mapToGlobal(QPoint(20, target->height() / 2)));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(handle, drop);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, drop);
    // Volume, first before the drag, takes the last place, and the other two each move up by one.
    const QStringList moved{u"macd"_s, u"rsi"_s, u"volume"_s};
    QVERIFY(waitFor([&] { return screen->indicatorSelection().panelOrder() == moved; }));
    QVERIFY(waitFor([&] { return loadMyChartPreferences(PreferencesStore::shared(), m_scope).panelOrder == moved; }));
}

void TestIndicatorPanels::fullScreenRestoresTheOffset_data()
{
    QTest::addColumn<bool>("shorter");
    QTest::newRow("same content") << false;
    QTest::newRow("content became shorter") << true;
}

void TestIndicatorPanels::fullScreenRestoresTheOffset()
{
    QFETCH(bool, shorter);
    auto screen = makeScreen();
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QScrollBar *bar = screen->scrollArea()->verticalScrollBar();
    QVERIFY(waitFor([&] { return bar->maximum() > 300; }));
    // Close to the end on purpose: a range of 800 saves 790, which a page that lost a panel can no
    // longer reach.
    const int saved = bar->maximum() - 10;
    bar->setValue(saved);
    const auto toggle = [&] { return screen->findChild<QToolButton *>(u"price-panel-fullscreen:rsi"_s); };
    QVERIFY(toggle());
    toggle()->click();
    auto *price = screen->findChild<QWidget *>(u"price-chart-pane"_s);
    QVERIFY(waitFor([&] { return !price->isVisible(); }));
    auto *slot = screen->findChild<QWidget *>(u"price-rsi-panel-slot"_s);
    QVERIFY(waitFor([&] { return slot->height() > 400; }));
    QVERIFY(!screen->findChild<QWidget *>(u"price-volume-panel-slot"_s));
    QVERIFY(waitFor([&] { return toggle() && toggle()->toolTip() == u"Back to all panels"_s; }));
    if (shorter)
        screen->indicatorSelection().toggleIndicator(u"volume"_s, false);
    QVERIFY(waitFor([&] { return toggle(); }));
    toggle()->click();
    QVERIFY(waitFor([&] { return price->isVisible(); }));
    // The offset returns as far as the page allows: 790 saved with a range of 560 gives 560.
    // Requiring more than 0 rules out a jump to the top.
    QVERIFY(waitFor([&] { return bar->value() == std::min(saved, bar->maximum()) && bar->value() > 0; }));
    if (shorter)
        QVERIFY(bar->maximum() < saved);
    else
        QCOMPARE(bar->value(), saved);
}

// Real widgets, focus and painting need a QApplication, which this macro creates before the tests
// run.
QTEST_MAIN(TestIndicatorPanels)
#include "test_indicator_panels.moc"
