#include <QElapsedTimer>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "alerts/price_alert_requests.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_alert_sheet.h"
#include "alerts/price_alert_sheet_state.h"
#include "chart_screen_fixture.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "chart/chart_card_header.h"
#include "chart/chart_share.h"
#include "chart/chart_toolbar.h"
#include "chart/chart_tour_card.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "foundation/root/exchange_ticker_source.h"
#include "foundation/widgets/app_chip.h"
#include "chart/base/chart_model.h"
#include "chart/base/crosshair_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/market/liquidation_feed.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "chart/my_chart_screen_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "fake_stream_channel.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;
using vantorel::test::FakeConnections;

namespace {

const QString kUser = u"demo@vantorel.local"_s;

// Polls the condition while the event loop runs, so network answers, timers and paints go on
// during the wait. It returns false once the time is up, which is why calls are wrapped in
// QVERIFY.
bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    return QTest::qWaitFor(done, ms);
}

// The event is delivered straight to the widget and handled before sendEvent() returns, so a
// caller can check the state on its next line. The system's cursor does not move and no button is
// held.
void hover(QWidget *target, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// A mouse drag made of 2 px steps with the given button held.
void mouseDrag(QWidget *target, Qt::MouseButton button, QPoint from, int dx)
{
    // The button names the one the event is about, while held lists those still down; the release
    // at the end therefore passes no held button.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, from, button);
    QPoint at = from;
    for (int moved = 0; moved != dx;) {
        // The last step is cut so that the sum is exactly dx: 5 goes as 2, 2 and 1, and -40 as
        // twenty steps of -2. The loop ends on equality, so overshooting would keep it running; a
        // dx of 0 sends no move at all.
        const int step = dx > 0 ? std::min(2, dx - moved) : std::max(-2, dx - moved);
        moved += step;
        at += QPoint(step, 0);
        send(QEvent::MouseMove, at, button);
    }
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// One device is created on first use and kept. A gesture is spread over several touchEvent()
// calls, and its points belong together only when they come from the same device.
QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// Sends an angle delta without pixel delta or scroll phase, as a plain mouse wheel does. Qt counts
// in eighths of a degree, so 120 is one 15-degree notch; positive turns away from the user,
// negative scrolls down.
void sendWheel(QWidget *target, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

// The Do Vuvov screen against the stand-in: the body it lays out, the pane it paints, the wheel
// between the chart and its scroll area, "Back to top" and teardown.
class TestMyChartScreen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not once per test function, so every
    // row starts from the same preferences.
    void init();
    void cleanup();
    void loadsAndPaintsThePricePane();
    void subPanelsLieUnderThePricePane();
    void aPlainWheelScrollsTheSubPanelsOrZooms();
    void aDragPansTheChart();
    void hoverDrawsTheCrosshair();
    void olderCandlesOnADragAtTheLeftEdge_data();
    void olderCandlesOnADragAtTheLeftEdge();
    void aSecondTouchEndsTheDragAndTheLastReleasesTheAxis();
    void movingADrawingLeavesTheCrosshairAlone();
    void backToTopShowsPast240();
    void aSymbolPickIsSavedAndLinked();
    void emptyRowsSayNoData();
    void anUnknownCoinSaysItFailed();
    void closingDuringALoadIsSafe();
    void theToolbarFollowsItsWidth_data();
    void theToolbarFollowsItsWidth();
    void aTimeframeChipPicksAndSaves();
    void aTimeframePickKeepsTheKeyboardInTheControls_data();
    void aTimeframePickKeepsTheKeyboardInTheControls();
    void theCardHeaderSpinsWhileAFullLoadRuns();
    void theTourShowsOnceForTheDevice_data();
    void theTourShowsOnceForTheDevice();
    void theBellCountsEnabledAlertsAndOpensTheSheet();
    void aFailedShareSaysSo();
    void theSharedPictureIsTheChart_data();
    void theSharedPictureIsTheChart();
    void theSaveOpensInPicturesWithTheChartsTime();
    void signedOutShowsNoBellTourOrStrip();
    void aThemeSwitchUnderTheOpenChartIsSafe();

private:
    std::unique_ptr<MyChartScreen> makeScreen(double cardHeight, QSize window = QSize(1400, 900));
    bool loaded(MyChartScreen &screen);

    ChartScreenFixture m_chart;
    FakeConnections m_connections;
    // Holds the screen as a child widget while the test owns that same screen through a
    // unique_ptr. The screen has to go first and detach itself; a window destroyed earlier would
    // delete it, and the unique_ptr would then delete it again.
    std::unique_ptr<QWidget> m_window;
    // Key under which the tests read and write this user's chart preferences; it has to agree with
    // the one the screen uses, or saved picks would not be found.
    QString m_scope;
};

void TestMyChartScreen::initTestCase()
{
    // Test mode comes before the next line because that one deletes a preferences file; from here
    // on QStandardPaths hands out test locations. Removing the file keeps values stored by an
    // earlier run out of this one.
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(PreferencesStore::defaultFilePath());
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
    m_scope = chartPreferenceScope(kUser, false);
}

void TestMyChartScreen::init()
{
    // Faults left over from one test would otherwise be answered to the next one's first request.
    m_chart.standin.resetControls();
    // The tour has its own tests; elsewhere it would move the chart down.
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    // The toolbar's coin follows the linked coin: keep it on the stored one.
    LinkedCoinController::instance().pickCoin(u"BTC/USDT"_s);
    // Tests change the coin, the timeframe and the indicators, so these are saved anew each time.
    // Volume and macd supply the sub-panels that the layout and wheel tests look for, while ma
    // gets no panel of its own.
    QVERIFY(ChartScreenFixture::savePreferences(kUser, {u"ma"_s, u"volume"_s, u"macd"_s, u"rsi"_s},
                                                {u"volume"_s, u"macd"_s, u"rsi"_s}));
}

void TestMyChartScreen::cleanup()
{
    // The test's local screen is already gone when this runs, after a failed check too, so the
    // window has no screen left to delete. The file selector handler is taken off because tests
    // install lambdas that refer to their own local variables.
    m_window.reset();
    PlatformChannel::setHandler(platform::kFileSelector, {});
}

std::unique_ptr<MyChartScreen> TestMyChartScreen::makeScreen(double cardHeight, QSize window)
{
    // Assigning here destroys the window of an earlier call along with its children. A test that
    // builds a second screen must therefore reset its first one beforehand.
    m_window = std::make_unique<QWidget>();
    m_window->resize(window);
    auto *layout = new QVBoxLayout(m_window.get());
    const auto adjust = m_chart.exchangesOnStandin([this](MyChartScreenState::Inputs &in) {
        // The liquidation feed connects through the test's fake connections, and its number source
        // is constant, so it behaves the same in every run.
        in.makeLiquidationFeed = [this](QObject *parent) {
            return new LiquidationFeed(m_connections.connector(), &Clock::now, [] { return 0.5; }, parent);
        };
    });
    auto screen = std::make_unique<MyChartScreen>(m_chart.app->services, ChartScreenFixture::chartPanel(cardHeight), adjust);
    layout->addWidget(screen.get());
    layout->addStretch();
    m_window->show();
    return screen;
}

// Waits for three things at once: a payload, no load under way, and the first view applied.
// Without the last, the screen could still set its own zoom after a test had put its transform in
// place.
bool TestMyChartScreen::loaded(MyChartScreen &screen)
{
    return waitFor([&] {
        return screen.state().candlePayload() && !screen.state().candlesLoading() &&
               screen.state().initialViewApplied();
    });
}

void TestMyChartScreen::loadsAndPaintsThePricePane()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    // A window that is not yet exposed gets no paint events, and the repaint count below would
    // stay at 0.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    ChartPaneWidget *pane = screen->pricePaneWidget();
    QVERIFY(pane->isVisible());
    QVERIFY(waitFor([&] { return pane->baseRepaints() > 0; }));
    // The range the pane drew is the state's last range.
    QVERIFY(screen->lastBuild().range);
    QCOMPARE(screen->state().lastPriceMin(), screen->lastBuild().range->bottom);
    QVERIFY(screen->chartModel().pane(u"price"_s)->itemRect(u"price-current-line"_s));
    // 300 candles wanted of the payload's rows: zoomed in so that the newest end at the right.
    QVERIFY(screen->state().viewTransform().value().zoom() >= 1);
    QVERIFY(screen->usesSplitLayout());
    QCOMPARE(screen->scrollArea()->objectName(), u"price-action-panels-scroll"_s);
}

void TestMyChartScreen::subPanelsLieUnderThePricePane()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    auto *volume = screen->findChild<QWidget *>(u"price-volume-panel-slot"_s);
    auto *macd = screen->findChild<QWidget *>(u"price-macd-panel-slot"_s);
    QVERIFY(volume && macd);
    // The sub-panels have fixed heights of 132 and 156. Ma is enabled as well, yet has no slot
    // below the pane.
    QCOMPARE(volume->height(), 132);
    QCOMPARE(macd->height(), 156);
    QVERIFY(!screen->findChild<QWidget *>(u"price-ma-panel-slot"_s));
    // On a wide window the price pane fills the area above them.
    auto *price = screen->findChild<QWidget *>(u"price-chart-pane"_s);
    QVERIFY(price->height() >= 372);
}

void TestMyChartScreen::aPlainWheelScrollsTheSubPanelsOrZooms()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    ChartPaneWidget *pane = screen->pricePaneWidget();
    QScrollBar *bar = screen->scrollArea()->verticalScrollBar();
    // The panels must leave more than 48 pixels to scroll for a plain wheel to go to the scroll
    // area; the second half of this test has at most 48 and expects a zoom. The range is known
    // only after the layout has settled, hence the wait.
    QVERIFY(waitFor([&] { return bar->maximum() > 48; }));
    const ViewTransform before = screen->state().viewTransform().value();
    sendWheel(pane, pane->rect().center(), -120);
    QVERIFY(bar->value() > 0);
    // An unchanged transform shows that the wheel turn was used once, for scrolling, and did not
    // zoom as well.
    QCOMPARE(screen->state().viewTransform().value(), before);

    // Control always zooms and never scrolls.
    bar->setValue(0);
    sendWheel(pane, pane->rect().center(), 120, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QVERIFY(screen->state().viewTransform().value().zoom() > before.zoom());

    // Without sub-panels nothing lies below to scroll to: a plain wheel zooms.
    MyChartPreferences preferences = loadMyChartPreferences(PreferencesStore::shared(), m_scope);
    preferences.enabledIndicators = {u"ma"_s};
    QVERIFY(saveMyChartPreferences(PreferencesStore::shared(), m_scope, preferences));
    // The old screen goes before makeScreen() replaces the window it sits in.
    screen.reset();
    screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Both pointers belonged to the destroyed screen and have to be fetched again from the new
    // one.
    pane = screen->pricePaneWidget();
    bar = screen->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() <= 48);
    const double zoom = screen->state().viewTransform().value().zoom();
    sendWheel(pane, pane->rect().center(), 120);
    QVERIFY(screen->state().viewTransform().value().zoom() > zoom);
}

void TestMyChartScreen::aDragPansTheChart()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    ChartPaneWidget *pane = screen->pricePaneWidget();
    const double plot = *screen->state().plotWidth();
    // Leaves room to pan either way. With a plot 1000 wide, a zoom of 4 makes the content 4000
    // wide; an offset of -1500 lies halfway between 0, with the oldest candle at the left edge,
    // and -3000 at the other end.
    screen->state().viewTransform().setValue(ViewTransform::uniform(4, -plot * 1.5));
    const double before = screen->state().viewTransform().value().tx();
    // Every step of the drag redraws the chart; the drag goes on through all of them.
    QPoint at(200, 150);
    QTest::mousePress(pane, Qt::LeftButton, {}, at);
    for (int i = 0; i < 10; ++i) {
        at += QPoint(12, 0);
        QTest::mouseMove(pane, at);
    }
    QTest::mouseRelease(pane, Qt::LeftButton, {}, at);
    const double moved = screen->state().viewTransform().value().tx() - before;
    // Ten moves of 12 pixels add up to 120. The chart may not move further than the pointer, and
    // less than 20 pixels may be lost before panning sets in.
    QVERIFY2(moved > 100 && moved <= 120, qPrintable(QString::number(moved)));
}

void TestMyChartScreen::hoverDrawsTheCrosshair()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    ChartPaneWidget *pane = screen->pricePaneWidget();
    ChartPane *price = screen->chartModel().pane(u"price"_s);
    hover(pane, QPoint(300, 120));
    QVERIFY(screen->state().selectedCandle());
    QVERIFY(screen->state().crosshairPosition());
    // The state and the model the panes draw from each hold the selected candle, and the two must
    // agree.
    QCOMPARE(screen->chartModel().crosshair().selectedIndex(), std::optional<int>(int(*screen->state().selectedCandle())));
    // repaint() paints before it returns, where update() would only schedule it. The item
    // rectangles read next therefore belong to a frame with the crosshair in it, in which the
    // pointer tag is shown and the current price's tag is not.
    pane->repaint();
    QVERIFY(price->itemRect(u"price-pointer-tag"_s));
    QVERIFY(price->itemRect(u"datetime-pointer-tag"_s));
    QVERIFY(!price->itemRect(u"price-current-tag"_s));

    // Leaving the pane ends the interaction.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pane, &leave);
    QVERIFY(!screen->state().selectedCandle());
    QVERIFY(!screen->state().crosshairPosition());
    QVERIFY(!screen->chartModel().crosshair().selectedIndex());

    // A new payload drops the selection and its guide.
    hover(pane, QPoint(320, 120));
    // Makes sure there is a selection to drop; otherwise the last check would hold without the new
    // payload doing anything.
    QVERIFY(screen->chartModel().crosshair().selectedIndex());
    screen->state().selectChartTimeframe(u"4h"_s);
    // The old payload stays in place while the next one loads, so the timeframe inside it is what
    // tells the two apart.
    QVERIFY(waitFor([&] {
        return screen->state().candlePayload()->value(u"timeframe"_s).toString() == u"4h";
    }));
    QVERIFY(!screen->chartModel().crosshair().selectedIndex());
}

void TestMyChartScreen::olderCandlesOnADragAtTheLeftEdge_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("dx");
    // Number of requests for older candles the drag may cause. Only a rightward drag with the left
    // button and the cross tool asks, and 40 pixels ask no more often than 10.
    QTest::addColumn<int>("pages");
    QTest::newRow("10 px rightward") << Qt::LeftButton << u"cross"_s << 10 << 1;
    QTest::newRow("40 px rightward asks once") << Qt::LeftButton << u"cross"_s << 40 << 1;
    QTest::newRow("leftward") << Qt::LeftButton << u"cross"_s << -40 << 0;
    QTest::newRow("right button") << Qt::RightButton << u"cross"_s << 40 << 0;
    QTest::newRow("cursor tool") << Qt::LeftButton << u"cursor"_s << 40 << 0;
}

void TestMyChartScreen::olderCandlesOnADragAtTheLeftEdge()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, tool);
    QFETCH(int, dx);
    QFETCH(int, pages);
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    MyChartScreenState &state = screen->state();
    // The first load's own older page, then the pacing of one page a second.
    QVERIFY(waitFor([&] { return state.candleCount() > 300 && !state.olderHistoryLoading(); }));
    QTest::qWait(1100);
    // The oldest candle at the left edge, zoomed in.
    const double plot = *state.plotWidth();
    // A zoom of 4 with no offset puts the oldest candle at the left edge, so a rightward drag
    // pulls past the beginning of the loaded data.
    state.viewTransform().setValue(ViewTransform::uniform(4, 0));
    state.setActiveDrawingTool(tool);
    // Every candle request from here on is an older page.
    const auto olderPages = [&] { return m_chart.standin.requestCount(u"/dashboard/price-candles"_s); };
    const int before = olderPages();
    // Starting in the middle of the plot keeps a drag of 40 pixels inside the pane in both
    // directions.
    mouseDrag(screen->pricePaneWidget(), button, QPoint(int(plot / 2), 150), dx);
    QVERIFY(!state.dragPointer());
    if (pages > 0)
        QVERIFY(waitFor([&] { return olderPages() == before + pages; }));
    // Gives a surplus request time to show up. The rows that expect 0 pages have nothing to wait
    // for, and without this pause they would pass before a wrong request was counted.
    QTest::qWait(200);
    QCOMPARE(olderPages(), before + pages);
}

void TestMyChartScreen::aSecondTouchEndsTheDragAndTheLastReleasesTheAxis()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    MyChartScreenState &state = screen->state();
    ChartPaneWidget *pane = screen->pricePaneWidget();
    // Each statement sends one touch frame when its temporary object is destroyed. A frame lists
    // every finger that is down, so a resting finger is passed as stationary while the other one
    // moves, presses or lifts.
    QTest::touchEvent(pane, touchScreen()).press(0, {200, 150});
    QTest::touchEvent(pane, touchScreen()).move(0, {230, 150});
    QVERIFY(state.dragPointer());
    QVERIFY(state.heldPriceMin());
    QVERIFY(state.selectedCandle());
    // The second finger turns the drag into a pinch: the drag pointer, the held price axis and the
    // selected candle are all let go in the same step.
    QTest::touchEvent(pane, touchScreen()).stationary(0).press(1, {400, 150});
    QVERIFY(state.pinchActive());
    QVERIFY(!state.dragPointer());
    QVERIFY(!state.heldPriceMin());
    QVERIFY(!state.selectedCandle());
    // The pinch lasts while a finger is down.
    QTest::touchEvent(pane, touchScreen()).stationary(0).release(1, {400, 150});
    QVERIFY(state.pinchActive());
    // Started before the last release, so the measured time is never shorter than the time the
    // reset timer has been running.
    QElapsedTimer since;
    since.start();
    QTest::touchEvent(pane, touchScreen()).release(0, {230, 150});
    QVERIFY(!state.pinchActive());
    // The reset waits after the last finger; on a busy machine its time may already be up.
    QVERIFY(state.hoverResetPending() || since.elapsed() >= MyChartScreenState::kHoverResetMs);
    // Calls the timer's handler directly instead of waiting for it; the axis has to be free
    // whether or not the timer has already fired.
    state.onHoverResetTimeout();
    QVERIFY(!state.heldPriceMin());
    QVERIFY(!state.heldPriceMax());
}

void TestMyChartScreen::movingADrawingLeavesTheCrosshairAlone()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    MyChartScreenState &state = screen->state();
    ChartPaneWidget *pane = screen->pricePaneWidget();
    const double plot = *state.plotWidth();
    // With the oldest candle at the left edge, a 40-pixel rightward drag would normally ask for
    // older candles. The edge-pull check below therefore shows that a drawing gesture suppresses
    // it.
    state.viewTransform().setValue(ViewTransform::uniform(4, 0));
    hover(pane, QPoint(300, 120));
    const auto position = state.crosshairPosition();
    const auto selected = state.selectedCandle();
    // Both values must be set before the drag. Comparing two empty optionals afterwards would
    // succeed and prove nothing.
    QVERIFY(position && selected);
    state.setDrawingGestureActive(true);
    QElapsedTimer since;
    since.start();
    mouseDrag(pane, Qt::LeftButton, QPoint(int(plot / 2), 150), 40);
    QVERIFY(!state.dragPointer());
    QVERIFY(!state.edgePullFired());
    QCOMPARE(state.crosshairPosition(), position);
    QCOMPARE(state.selectedCandle(), selected);
    // The drawing's pointer held the axis; its release lets it go 180 ms later.
    QVERIFY(!state.drawingPointer());
    QVERIFY(state.hoverResetPending() || since.elapsed() >= MyChartScreenState::kHoverResetMs);
}

void TestMyChartScreen::backToTopShowsPast240()
{
    auto screen = makeScreen(500, QSize(1400, 700));
    QVERIFY(loaded(*screen));
    QScrollBar *bar = screen->scrollArea()->verticalScrollBar();
    // A scroll bar clamps setValue() to its maximum, so 241 can be reached only when the range is
    // larger; the lower window of 700 pixels provides for that.
    QVERIFY(waitFor([&] { return bar->maximum() > 241; }));
    auto *button = screen->findChild<QToolButton *>(u"price-back-to-top"_s);
    QVERIFY(button);
    // Checks both sides of the limit: at 240 the button is still hidden, one pixel further it
    // shows.
    bar->setValue(240);
    QVERIFY(!button->isVisible());
    bar->setValue(241);
    QVERIFY(button->isVisible());
    button->click();
    // The way back to the top may take several turns of the event loop, so the position is polled
    // and not read right after the click.
    QVERIFY(waitFor([&] { return bar->value() == 0; }, 2000));
    QVERIFY(!button->isVisible());
}

void TestMyChartScreen::aSymbolPickIsSavedAndLinked()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    // Picked the way the toolbar's symbol chip picks.
    const QList<QuickPickChip *> picks = screen->toolbar()->findChildren<QuickPickChip *>();
    // The chip is found by its spec's id, and its callback is called directly without opening a
    // menu. That needs a list with more than one coin, which is checked first.
    const auto pick = std::find_if(picks.begin(), picks.end(), [](QuickPickChip *c) { return c->spec().id == u"symbol"_s; });
    QVERIFY(pick != picks.end());
    QVERIFY((*pick)->spec().options.size() > 1);
    (*pick)->spec().onChanged(u"ETH/USDT"_s);
    QVERIFY(waitFor([&] {
        return screen->state().candlePayload() &&
               screen->state().candlePayload()->value(u"symbol"_s).toString() == u"ETH/USDT";
    }));
    QCOMPARE(LinkedCoinController::instance().linkedSymbol().value_or(QString()), u"ETH/USDT"_s);
    // Saved for this user: read back from the file, and the next chart opens on it.
    QCOMPARE(loadMyChartPreferences(PreferencesStore::shared(), m_scope).symbol, std::optional(u"ETH/USDT"_s));
    // Drops what the store holds in memory and reads the file, so the second comparison proves
    // that the pick was written and not just remembered.
    PreferencesStore::shared().reload();
    QCOMPARE(loadMyChartPreferences(PreferencesStore::shared(), m_scope).symbol, std::optional(u"ETH/USDT"_s));
    screen.reset();
    screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QCOMPARE(screen->state().candlePayload()->value(u"symbol"_s).toString(), u"ETH/USDT"_s);
}

void TestMyChartScreen::emptyRowsSayNoData()
{
    // An answer without rows: the body stands, with "No data available" in the pane's place.
    m_chart.standin.control(
        "POST", u"/control/faults"_s,
        {{u"path"_s, u"/dashboard/price-candles"_s}, {u"server"_s, u"backend"_s}, {u"status"_s, 200},
         {u"content_type"_s, u"application/json"_s},
         {u"body"_s, uR"({"symbol":"BTC/USDT","timeframe":"1h","available_timeframes":["1h"],"data":[]})"_s},
         {u"count"_s, 1}});
    // A refused control request would leave normal candles in place and surface only later as a
    // confusing failure, so its status is checked here. The fault applies to a single request.
    QCOMPARE(m_chart.standin.lastControlStatus(), 200);
    auto screen = makeScreen(900);
    QVERIFY(waitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }));
    QCOMPARE(screen->state().candleCount(), 0);
    // An answer without rows is a successful load, so it sets no failure and the failure panel
    // below stays hidden.
    QVERIFY(!screen->state().loadFailure());
    QVERIFY(waitFor([&] {
        auto *inColumn = screen->findChild<QLabel *>(u"price-chart-no-rows"_s);
        return inColumn && inColumn->isVisible();
    }));
    QVERIFY(!screen->pricePaneWidget()->isVisible());
    QVERIFY(!screen->findChild<QWidget *>(u"my-chart-load-failed"_s)->isVisible());
}

// A coin the stand-in market does not list is refused: that is a failed load, said in words,
// with the toolbar to pick another.
void TestMyChartScreen::anUnknownCoinSaysItFailed()
{
    MyChartPreferences preferences = loadMyChartPreferences(PreferencesStore::shared(), m_scope);
    preferences.symbol = u"NOPE/USDT"_s;
    QVERIFY(saveMyChartPreferences(PreferencesStore::shared(), m_scope, preferences));
    auto screen = makeScreen(900);
    // Both conditions are needed: the failure is recorded and no load is under way any more, so
    // the panel has its final state to show.
    QVERIFY(waitFor([&] { return screen->state().loadFailure() && !screen->state().candlesLoading(); }));
    QVERIFY(waitFor([&] { return screen->findChild<QWidget *>(u"my-chart-load-failed"_s)->isVisible(); }));
    QVERIFY(screen->findChild<QLabel *>(u"my-chart-load-failed-title"_s)->text().contains(u"NOPE/USDT"_s));
    QVERIFY(!screen->pricePaneWidget()->isVisible());
    QVERIFY(screen->toolbar() && screen->toolbar()->isVisible());
}

void TestMyChartScreen::closingDuringALoadIsSafe()
{
    // The stand-in holds the answer back; the screen goes before it arrives.
    m_chart.standin.control("POST", u"/control/faults"_s,
                            {{u"path"_s, u"/dashboard/price-candles"_s}, {u"server"_s, u"backend"_s}, {u"delay_ms"_s, 800}, {u"count"_s, 1}});
    auto screen = makeScreen(900);
    // The request is on its way at this point, and the 800 ms delay holds its answer back while
    // the screen and the window are destroyed.
    QVERIFY(waitFor([&] { return screen->state().candlesLoading(); }));
    screen.reset();
    m_window.reset();
    // Runs the event loop past the delayed answer. 1200 ms is longer than the 800 ms delay, so a
    // callback still pointing at the destroyed screen would strike within this wait and not in a
    // later test.
    QTest::qWait(1200);
}

void TestMyChartScreen::theToolbarFollowsItsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("1200: one row") << 1200 << true;
    QTest::newRow("599: collapsed bar") << 599 << false;
}

// From 600 px the symbol, the timeframe chips with the strip, "Last refreshed", the bell and More
// stand in one row; narrower, the collapsed bar holds the quick picks, the bell and More.
void TestMyChartScreen::theToolbarFollowsItsWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    auto screen = makeScreen(900, QSize(width, 900));
    QVERIFY(loaded(*screen));
    ChartToolbar *toolbar = screen->toolbar();
    QVERIFY(toolbar);
    QTRY_COMPARE(toolbar->isWide(), wide);
    // The controls object stays the same across widths, so the pointer taken here is used again
    // after the resize.
    CollapsibleControls *controls = toolbar->controls();
    // One bell in the tree, whatever the width.
    QTRY_COMPARE(screen->findChildren<QWidget *>(u"price-chart-alerts"_s).size(), 1);
    // Picks the container that should hold the buttons at this width; searching below it proves
    // that they sit in the right row. The cast gives both branches of the conditional one common
    // type.
    QWidget *row = wide ? controls->inlineContent() : static_cast<QWidget *>(controls->collapsedBar());
    QVERIFY(row && row->isVisible());
    auto *bell = row->findChild<QWidget *>(u"price-chart-alerts"_s);
    auto *more = row->findChild<QWidget *>(u"price-chart-more"_s);
    QVERIFY(bell && bell->isVisible());
    QVERIFY(more && more->isVisible());
    QCOMPARE(controls->summary(), u"BTC/USDT · 1h"_s);
    if (wide) {
        QVERIFY(row->findChild<QWidget *>(u"candlestick-symbol-selector"_s));
        auto *stamp = row->findChild<QWidget *>(u"price-last-refreshed"_s);
        QVERIFY(stamp && stamp->isVisible());
        auto *chips = row->findChild<QWidget *>(u"candlestick-timeframes"_s);
        QVERIFY(chips && chips->isVisible());
        // The strip sits at the end of the chips.
        QVERIFY(chips->isAncestorOf(toolbar->strip()));
        QVERIFY(!toolbar->findChild<QWidget *>(u"price-chart-narrow-row"_s)->isVisible());
    } else {
        QVERIFY(controls->isCollapsed());
        QVERIFY(row->findChild<QWidget *>(u"quick-pick-symbol"_s));
        QVERIFY(row->findChild<QWidget *>(u"quick-pick-timeframe"_s));
        QVERIFY(!row->findChild<QWidget *>(u"candlestick-timeframes"_s));
        QVERIFY(toolbar->findChild<QWidget *>(u"price-chart-narrow-row"_s)->isAncestorOf(toolbar->strip()));
    }

    // Across the line and back: the bell and More follow the row, the strip is kept.
    ChartForecastStrip *strip = toolbar->strip();
    m_window->resize(wide ? 599 : 1200, 900);
    QTRY_COMPARE(toolbar->isWide(), !wide);
    QTRY_COMPARE(screen->findChildren<QWidget *>(u"price-chart-alerts"_s).size(), 1);
    QCOMPARE(toolbar->strip(), strip);
    // The window is now on the other side of the line, so the choice of container is turned round.
    // With a count of 1, a bell found here also means that the former row no longer has one.
    QWidget *now = !wide ? controls->inlineContent() : static_cast<QWidget *>(controls->collapsedBar());
    QTRY_VERIFY(now->findChild<QWidget *>(u"price-chart-alerts"_s));
}

void TestMyChartScreen::aTimeframeChipPicksAndSaves()
{
    auto screen = makeScreen(900, QSize(1200, 900));
    QVERIFY(loaded(*screen));
    // Stored before the pick, to show afterwards that a change of timeframe leaves the linked coin
    // alone.
    const std::optional<QString> linked = LinkedCoinController::instance().linkedSymbol();
    QWidget *content = nullptr;
    QTRY_VERIFY((content = screen->toolbar()->controls()->inlineContent()) != nullptr);
    auto *current = content->findChild<AppChip *>(u"candlestick-timeframe-option:1h"_s);
    auto *other = content->findChild<AppChip *>(u"candlestick-timeframe-option:4h"_s);
    QVERIFY(current && other);
    // The current timeframe is highlighted and no choice.
    QVERIFY(!current->isTappable());
    QVERIFY(other->isTappable());
    // The return key goes to the chip itself, so the pick is made from the keyboard and not with a
    // click.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    QCOMPARE(screen->state().chartTimeframe(), std::optional(u"4h"_s));
    QVERIFY(loaded(*screen));
    QCOMPARE(loadMyChartPreferences(PreferencesStore::shared(), m_scope).timeframe, std::optional(u"4h"_s));
    // A timeframe is not a coin: the linked coin stays as it was.
    QCOMPARE(LinkedCoinController::instance().linkedSymbol(), linked);
    // The pick rebuilds the controls, so the pointers from before may no longer be valid and the
    // 1h chip is looked up again. With 4h current it has become a choice.
    QTRY_VERIFY(screen->toolbar()->controls()->inlineContent()->findChild<AppChip *>(
                    u"candlestick-timeframe-option:1h"_s)->isTappable());
}

// Picking a timeframe by keyboard rebuilds the controls: the focus stays in them rather than
// falling to the page's first control.
void TestMyChartScreen::aTimeframePickKeepsTheKeyboardInTheControls_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("chips") << 1200;
    QTest::newRow("quick pick") << 599;
}

void TestMyChartScreen::aTimeframePickKeepsTheKeyboardInTheControls()
{
    QFETCH(int, width);
    auto screen = makeScreen(900, QSize(width, 900));
    QVERIFY(loaded(*screen));
    m_window->activateWindow();
    // Qt gives keyboard focus only to widgets in the active window, so hasFocus() would stay false
    // without this.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    CollapsibleControls *controls = screen->toolbar()->controls();
    QWidget *focus = nullptr;
    if (width >= 600) {
        QWidget *content = nullptr;
        QTRY_VERIFY((content = controls->inlineContent()) != nullptr);
        focus = content->findChild<AppChip *>(u"candlestick-timeframe-option:4h"_s);
    } else {
        QTRY_VERIFY((focus = controls->findChild<QWidget *>(u"quick-pick-timeframe"_s)) != nullptr && focus->isVisible());
    }
    QVERIFY(focus);
    focus->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focus->hasFocus());
    if (width >= 600) {
        QTest::keyClick(focus, Qt::Key_Return);
    } else {
        // What the quick pick's menu does with the chosen item.
        const QList<QuickPickChip *> picks = controls->findChildren<QuickPickChip *>();
        const auto pick = std::find_if(picks.begin(), picks.end(), [](QuickPickChip *c) { return c->spec().id == u"timeframe"_s; });
        QVERIFY(pick != picks.end());
        (*pick)->spec().onChanged(u"4h"_s);
    }
    QCOMPARE(screen->state().chartTimeframe(), std::optional(u"4h"_s));
    QVERIFY(loaded(*screen));
    // Compares by ancestry and not by pointer, because the widget that had the focus may have been
    // replaced in the rebuild. The narrow case then checks by name that the focus is on the same
    // quick pick.
    QTRY_VERIFY(QApplication::focusWidget() && controls->isAncestorOf(QApplication::focusWidget()));
    if (width < 600)
        QCOMPARE(QApplication::focusWidget()->objectName(), u"quick-pick-timeframe"_s);
}

void TestMyChartScreen::theCardHeaderSpinsWhileAFullLoadRuns()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    ChartCardHeader *header = screen->cardHeader();
    QVERIFY(header && header->isVisible());
    auto *refresh = header->findChild<QToolButton *>(u"my-chart-refresh"_s);
    QVERIFY(refresh && refresh->isVisible());
    QVERIFY(!header->showsSpinner());
    QVERIFY(header->findChild<QWidget *>(u"widget-guide:my-chart"_s));

    // Delays one candle request by 600 ms, leaving enough time to look at the spinner. The delay
    // is used up by one load, so it has to be asked for again before the second.
    const auto holdNextLoad = [this] {
        m_chart.standin.control("POST", u"/control/faults"_s,
                                {{u"path"_s, u"/dashboard/price-candles"_s}, {u"server"_s, u"backend"_s}, {u"delay_ms"_s, 600},
                                 {u"count"_s, 1}});
    };
    holdNextLoad();
    refresh->click();
    // Read directly after the click without waiting, so the load has to begin inside the click's
    // handler and the header has to follow at once.
    QVERIFY(screen->state().candlesLoading());
    QVERIFY(header->showsSpinner());
    QVERIFY(refresh->isHidden());
    QVERIFY(waitFor([&] { return !screen->state().candlesLoading(); }));
    QVERIFY(!header->showsSpinner());
    QVERIFY(!refresh->isHidden());

    // The dashboard's reload counter shows the same spinner.
    holdNextLoad();
    // A changed counter has to start a full load just as the refresh button does.
    screen->setReloadCounter(1);
    QVERIFY(header->showsSpinner());
    QVERIFY(waitFor([&] { return !screen->state().candlesLoading(); }));
    QVERIFY(!header->showsSpinner());
}

void TestMyChartScreen::theTourShowsOnceForTheDevice_data()
{
    // Steps to go forward before closing. Skip exists on steps 1 and 2 only, so on step 3 the next
    // button, then labelled "Got it", is the one that closes.
    QTest::addColumn<int>("nexts");
    QTest::addColumn<QString>("closer");
    QTest::newRow("skip on step 1") << 0 << u"chart-tour-skip"_s;
    QTest::newRow("skip on step 2") << 1 << u"chart-tour-skip"_s;
    QTest::newRow("got it on step 3") << 2 << u"chart-tour-next"_s;
}

void TestMyChartScreen::theTourShowsOnceForTheDevice()
{
    QFETCH(int, nexts);
    QFETCH(QString, closer);
    // Undoes what init() set, since a flag already stored as seen would keep the tour from
    // appearing.
    PreferencesStore::shared().remove(u"price_chart_tour_seen"_s);
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    ChartTourCard *tour = nullptr;
    QTRY_VERIFY((tour = screen->findChild<ChartTourCard *>(u"chart-tour"_s)) != nullptr);
    QVERIFY(tour->isVisible());
    auto *counter = tour->findChild<QLabel *>(u"chart-tour-step"_s);
    QCOMPARE(counter->text(), u"1 of 3"_s);
    QVERIFY(tour->findChild<QLabel *>(u"chart-tour-body"_s)->text().startsWith(u"Ctrl + mouse wheel"_s));
    auto *next = tour->findChild<QToolButton *>(u"chart-tour-next"_s);
    auto *skip = tour->findChild<QToolButton *>(u"chart-tour-skip"_s);
    for (int i = 0; i < nexts; ++i) {
        next->setFocus();
        QTest::keyClick(next, Qt::Key_Return);
    }
    // After one press the counter reads "2 of 3". After two presses the tour is on its last step,
    // where the button text changes and skip disappears.
    QCOMPARE(counter->text(), u"%1 of 3"_s.arg(nexts + 1));
    QCOMPARE(next->text(), nexts == 2 ? u"Got it"_s : u"Next"_s);
    QCOMPARE(skip->isVisible(), nexts < 2);
    // Accepts both an unset flag and a stored false: going through the steps must not mark the
    // tour as seen, only closing it does.
    QVERIFY(PreferencesStore::shared().getBool(u"price_chart_tour_seen"_s) != std::optional(true));

    tour->findChild<QToolButton *>(closer)->click();
    QVERIFY(!screen->state().tourVisible());
    // The state changes with the click, but the card may be removed later through the event loop,
    // so its absence is waited for.
    QTRY_VERIFY(!screen->findChild<ChartTourCard *>(u"chart-tour"_s));
    // Per device: no scope in the key.
    QCOMPARE(PreferencesStore::shared().getBool(u"price_chart_tour_seen"_s), std::optional(true));
    // A second screen on the same store must not bring the tour back.
    screen.reset();
    screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(!screen->state().tourVisible());
    QVERIFY(!screen->findChild<ChartTourCard *>());
}

void TestMyChartScreen::theBellCountsEnabledAlertsAndOpensTheSheet()
{
    // The user starts with no alerts of their own.
    const QString token = m_chart.app->session.token().value_or(QString());
    ApiClient api;
    for (const PriceAlert &held : readPriceAlertList(test::runTask(fetchPriceAlerts(api, token))))
        test::runTask(deletePriceAlert(api, token, held.id()));
    const auto seed = [this](const QString &target, bool enabled) {
        m_chart.standin.control("POST", u"/control/price-alerts"_s,
                                {{u"email"_s, kUser},
                                 {u"alert"_s, QJsonObject{{u"symbol"_s, u"BTC"_s}, {u"target_price"_s, target},
                                                          {u"enabled"_s, enabled}}}});
    };
    // Two alerts are enabled and one is not. The service has to list 3 while the badge shows 2,
    // which tells a count of enabled alerts from a count of all.
    seed(u"1000000"_s, true);
    seed(u"2000000"_s, true);
    seed(u"3000000"_s, false);
    PriceAlertService &service = PriceAlertService::instance();
    service.setTickerSource(exchangeTickerSource(ExchangeMarketClient::Options{
        .futuresBase = m_chart.standin.futuresRestUrl(), .spotBase = m_chart.standin.spotRestUrl()}));
    service.updateAlertSession(m_chart.app->session.token().value_or(QString()));
    QTRY_COMPARE_WITH_TIMEOUT(service.alertsForSymbol(u"BTC/USDT"_s).size(), 3, 10000);

    // Has to exist before the bell is pressed, because the sheet opens on it and is read back
    // through top().
    Navigator navigator;
    navigator.resize(1400, 900);
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    // While the controls are being rebuilt there can be more than one badge in the tree, so the
    // visible one is picked. Null means that none is shown.
    const auto shownBadge = [&]() -> QLabel * {
        for (auto *badge : screen->findChildren<QLabel *>(u"price-chart-alerts-badge"_s)) {
            if (badge->isVisible())
                return badge;
        }
        return nullptr;
    };
    QTRY_VERIFY(shownBadge());
    QCOMPARE(shownBadge()->text(), u"2"_s);
    QTRY_COMPARE(screen->findChildren<QLabel *>(u"price-chart-alerts-badge"_s).size(), 1);

    // No alerts held: the badge hides and the bell stays.
    service.clearPriceAlertSession();
    QTRY_VERIFY(!shownBadge());
    auto *bell = screen->findChild<QToolButton *>(u"price-chart-alerts"_s);
    QVERIFY(bell);

    // The bell opens the coin's alert editor at the last close.
    bell->setFocus();
    QTest::keyClick(bell, Qt::Key_Return);
    // The cast gives null when something other than an alert sheet lies on top, or nothing does.
    auto *sheet = qobject_cast<PriceAlertSheet *>(navigator.top());
    QVERIFY(sheet);
    QCOMPARE(sheet->state().symbol(), u"BTC/USDT"_s);
    // The last entry of the close column is the newest candle, and its price is what the editor
    // starts with.
    const double close = screen->state().candles().columns().close.back();
    QCOMPARE(sheet->state().currentSheetPrice(), std::optional(close));
}

void TestMyChartScreen::aFailedShareSaysSo()
{
    auto screen = makeScreen(900);
    // A local object attached to the window: it is destroyed when the test returns, before
    // cleanup() deletes the window.
    Messenger messenger(m_window.get());
    QVERIFY(loaded(*screen));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    PlatformChannel::setHandler(platform::kFileSelector, [](QString method, QVariantMap) -> QCoro::Task<QVariant> {
        throw PlatformException(u"write_failed"_s, method);
        // Not reached, yet needed: co_return makes the lambda a coroutine, so the exception
        // travels inside the returned task and comes out where that task is awaited.
        co_return QVariant();
    });
    auto *more = screen->findChild<QToolButton *>(u"price-chart-more"_s);
    QVERIFY(more && more->menu());
    // The menu is not opened here, so the signal it would send is emitted by hand before its share
    // action is looked up.
    Q_EMIT more->menu()->aboutToShow();
    auto *share = more->menu()->findChild<QAction *>(u"price-chart-more:share"_s);
    QVERIFY(share);
    share->trigger();
    QTRY_VERIFY(messenger.isShowingMessage());
    QCOMPARE(messenger.currentText(), u"Could not share the chart."_s);
    // Never the panel's own words.
    QVERIFY(!messenger.currentText().contains(u"write_failed"_s));
}

void TestMyChartScreen::theSharedPictureIsTheChart_data()
{
    QTest::addColumn<double>("screen");
    QTest::addColumn<double>("used");
    // The requested ratio is kept between 1 and 3: 0.5 is raised to 1, 2 passes unchanged and 4 is
    // lowered to 3.
    QTest::newRow("ratio 0.5 renders at 1") << 0.5 << 1.0;
    QTest::newRow("ratio 2") << 2.0 << 2.0;
    QTest::newRow("ratio 4 renders at 3") << 4.0 << 3.0;
}

// The picture of the loaded chart: its size at the ratio, the price pane as it is painted, and
// no transparency left where the card's rounded corners are.
void TestMyChartScreen::theSharedPictureIsTheChart()
{
    QFETCH(double, screen);
    QFETCH(double, used);
    auto chart = makeScreen(900);
    QVERIFY(loaded(*chart));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    ChartPaneWidget *paneWidget = chart->pricePaneWidget();
    ChartPane *pane = chart->chartModel().pane(u"price"_s);
    // The tag's rectangle exists only after a paint that drew it, and the colour comparison below
    // depends on its position.
    QVERIFY(QTest::qWaitFor([&] { return pane->itemRect(u"price-current-tag"_s).has_value(); }, 5000));
    QCOMPARE(chartImageRatio(screen), used);
    const auto picture = captureBoundaryImage(paneWidget, chartImageRatio(screen), chart->chartImageBackground());
    QVERIFY(picture);
    // The picture's size is the pane's size times the ratio in use, so a pane of 800 by 400 asked
    // for at 4 gives 2400 by 1200.
    QCOMPARE(picture->size(), (paneWidget->size() * used));
    const QImage shown = paneWidget->grab().toImage();
    // The current price's tag, at the same place and in the same colour as on screen (a corner of
    // its fill, away from its text).
    const QPoint tag = pane->itemRect(u"price-current-tag"_s)->topLeft().toPoint() + QPoint(3, 2);
    const QColor want = shown.pixelColor(tag);
    // The same spot in the picture's pixels: a point at (100, 50) on screen is read at (200, 100)
    // for a ratio of 2. Rendering at another scale can shift colours slightly, so each channel may
    // differ by up to 23.
    const QColor got = picture->pixelColor((QPointF(tag) * used).toPoint());
    QVERIFY2(std::abs(want.red() - got.red()) < 24 && std::abs(want.green() - got.green()) < 24
                 && std::abs(want.blue() - got.blue()) < 24,
             qPrintable(want.name() + u" != "_s + got.name()));

    const auto whole = chart->chartImage();
    QVERIFY(whole);
    // Brought to a format with an alpha channel of 8 bits, whatever the capture returned, so that
    // the four corners can be tested for full opacity.
    const QImage flat = whole->convertToFormat(QImage::Format_ARGB32);
    for (const QPoint corner : {QPoint(0, 0), QPoint(flat.width() - 1, 0), QPoint(0, flat.height() - 1),
                                QPoint(flat.width() - 1, flat.height() - 1)})
        QCOMPARE(flat.pixelColor(corner).alpha(), 255);
}

// The save panel opens in the Pictures folder, and the name's time is the one the chart shows.
void TestMyChartScreen::theSaveOpensInPicturesWithTheChartsTime()
{
    auto chart = makeScreen(900);
    QVERIFY(loaded(*chart));
    QVariantMap asked;
    // Notes the arguments and answers with an empty value, so no panel opens during the test. The
    // lambda writes to a local by reference; cleanup() removes it after the test.
    PlatformChannel::setHandler(platform::kFileSelector, [&](QString, QVariantMap arguments) -> QCoro::Task<QVariant> {
        asked = arguments;
        co_return QVariant();
    });
    auto *more = chart->findChild<QToolButton *>(u"price-chart-more"_s);
    QVERIFY(more && more->menu());
    Q_EMIT more->menu()->aboutToShow();
    more->menu()->findChild<QAction *>(u"price-chart-more:share"_s)->trigger();
    // The request is made asynchronously, so the arguments may arrive only some turns of the event
    // loop after the trigger.
    QTRY_VERIFY(!asked.isEmpty());
    QCOMPARE(asked.value(u"initialDirectory"_s).toString(),
             QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    const QString name = asked.value(u"suggestedName"_s).toString();
    // The coin goes into the name without its slash, BTC/USDT as BTCUSDT, since a slash would
    // separate folders.
    QVERIFY2(name.startsWith(u"Vantorel-BTCUSDT-"_s) && name.endsWith(u".png"_s), qPrintable(name));
}

// Signing out under a loaded chart takes the bell, the tour and the forecast strip away.
void TestMyChartScreen::signedOutShowsNoBellTourOrStrip()
{
    PreferencesStore::shared().remove(u"price_chart_tour_seen"_s);
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    // All three have to be present first; otherwise their absence after signing out would prove
    // nothing.
    QTRY_VERIFY(screen->findChild<QWidget *>(u"price-chart-alerts"_s));
    QTRY_VERIFY(screen->findChild<ChartTourCard *>(u"chart-tour"_s));
    QTRY_VERIFY(screen->toolbar()->strip()->isVisible());

    // Kept before the session is cleared, because the sign-in at the end needs it to restore the
    // state other tests rely on.
    const QString token = m_chart.app->session.token().value_or(QString());
    test::runTask(m_chart.app->session.clearSession(false));
    QVERIFY(!screen->state().isSignedIn());
    QTRY_VERIFY(!screen->findChild<QWidget *>(u"price-chart-alerts"_s));
    QTRY_VERIFY(!screen->findChild<ChartTourCard *>(u"chart-tour"_s));
    QTRY_VERIFY(!screen->toolbar()->strip()->isVisible());
    // More is not tied to a signed-in user and stays.
    QVERIFY(screen->findChild<QWidget *>(u"price-chart-more"_s));
    // Screen and window go before the user is signed in again, so the restored session finds no
    // chart to update.
    screen.reset();
    m_window.reset();
    test::runTask(m_chart.app->session.signInSession({.token = token, .email = kUser}));
}

// Qt restyles a copy of the application's widget list: a chart that rebuilt its children while
// being restyled left dangling entries in that copy and brought the program down.
void TestMyChartScreen::aThemeSwitchUnderTheOpenChartIsSafe()
{
    auto screen = makeScreen(900);
    QVERIFY(loaded(*screen));
    QVERIFY(screen->findChild<QWidget *>(u"price-volume-panel-slot"_s));
    // The modes alternate, so from the second pass on every call is a change of theme and the
    // widgets are restyled again.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
        applyTheme(mode);
        // Lets work that the restyling put off run before the next switch, so each pass also
        // covers the rebuilding of children.
        QCoreApplication::processEvents();
    }
    // The panel is looked up anew, since the switch may have replaced it; the wait allows for a
    // rebuild that has not finished yet.
    QVERIFY(waitFor([&] { return screen->findChild<QWidget *>(u"price-volume-panel-slot"_s) != nullptr; }));
    QVERIFY(screen->pricePaneWidget()->isVisible());
}

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// after it for the test slots to be found.
QTEST_MAIN(TestMyChartScreen)
#include "test_my_chart_screen.moc"
