/*
 * Checks the MACD insights panel in a window with a fake history channel in place of a server.
 * richAnswer() makes predictable data for a query, and Shown puts the panel, its stores and a
 * window together. A test acts on the panel and then calls Shown::answer(), which replies to the
 * calls that action caused and settles the layout. Since a reply comes just when a test gives one,
 * the tests can also look at the state between an action and its answer. The last test saves
 * pictures and runs on request.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "await.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/chart_pane.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/observable.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "macd_insights_fixture.h"
#include "panels/macd/insights/charts/insight_chart_frame.h"
#include "panels/macd/insights/charts/macd_price_chart.h"
#include "panels/macd/insights/charts/market_breadth_chart.h"
#include "panels/macd/insights/charts/signal_timeline_chart.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/screen/macd_signal_insights_panel.h"
#include "foundation/widgets/app_chip.h"
#include "panels/macd/insights/screen/direction_details_dialog.h"
#include "panels/macd/insights/screen/macd_summary_chips.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QStringList kProfiles{u"fast"_s, u"slow"_s};

// An answer of every view: counts, confidence, two profiles turning, a price, an event and a
// trade.
QJsonObject richAnswer(const SignalHistoryQuery &query, int rows, const QStringList &profiles = kProfiles)
{
    // Starts from the plain answer for this query and adds fields to its rows, so timestamps and
    // row count come from servedAnswer().
    QJsonObject answer = test::servedAnswer(query, rows);
    QJsonArray data = answer.value(u"data"_s).toArray();
    QJsonArray prices;
    for (int i = 0; i < data.size(); ++i) {
        QJsonObject row = data[i].toObject();
        // One sine wave drives the values of a row and changes sign about every 9.4 rows: rows 0
        // to 9 are at or above zero, rows 10 to 18 below. An answer of 20 rows therefore contains
        // turns in both directions.
        const double h = std::sin(i / 3.0);
        QJsonObject entries;
        // Profile p has its histogram scaled by p + 1, so the lines differ in height but turn on
        // the same row. prev_histogram is the value of the row before, which makes a change of
        // sign visible from a single row. The first profile has the role "early", the others
        // "setup".
        for (int p = 0; p < profiles.size(); ++p)
            entries.insert(profiles[p], QJsonObject{{u"histogram"_s, h * (p + 1)},
                                                    {u"prev_histogram"_s, std::sin((i - 1) / 3.0) * (p + 1)},
                                                    {u"dif"_s, h},
                                                    {u"dea"_s, h / 2},
                                                    {u"direction"_s, h >= 0 ? u"BULLISH"_s : u"BEARISH"_s},
                                                    {u"role"_s, p == 0 ? u"early"_s : u"setup"_s}});
        row.insert(u"macd_profiles"_s, entries);
        // The counts move at different paces, bullish from 20 to 26 and bearish from 15 down to
        // 11, so the breadth changes from row to row.
        row.insert(u"bullish"_s, 20 + i % 7);
        row.insert(u"neutral"_s, 10);
        row.insert(u"bearish"_s, 15 - i % 5);
        // Swings around 50 and stays between 20 and 80.
        row.insert(u"confidence_score"_s, 50 + 30 * h);
        // Values between -0.2 and 0.2 are neutral. Row 0 has h = 0 and is NEUTRAL although its
        // profiles say BULLISH, while row 1 has about 0.33 and is BULLISH.
        row.insert(u"trend"_s, h >= 0.2 ? u"BULLISH"_s : h <= -0.2 ? u"BEARISH"_s : u"NEUTRAL"_s);
        row.insert(u"price"_s, 100 + i);
        // The row was taken out of the array as a copy, so it has to be written back for the added
        // fields to count.
        data[i] = row;
        // The close uses the row's own timestamp, so the two can be matched, and differs from the
        // row's price by at most 3.
        prices.append(QJsonObject{{u"timestamp"_s, row.value(u"timestamp"_s)}, {u"close"_s, 100 + i + 3 * h}});
    }
    answer.insert(u"data"_s, data);
    answer.insert(u"price_data"_s, prices);
    QJsonArray profileList;
    for (const QString &p : profiles)
        profileList.append(p);
    answer.insert(u"profiles"_s, profileList);
    answer.insert(u"available_symbols"_s, QJsonArray{u"BTCUSDT"_s, u"ETHUSDT"_s});
    // Event and trade both sit on the row at rows / 2, for example row 10 of 20, so they fall on a
    // sample. There must be at least one row.
    const QString middle = data[rows / 2].toObject().value(u"timestamp"_s).toString();
    answer.insert(u"signal_events"_s, QJsonArray{QJsonObject{{u"timestamp"_s, middle}, {u"event"_s, u"CONFIRM_LONG"_s}}});
    answer.insert(u"trade_events"_s, QJsonArray{QJsonObject{{u"entry_time"_s, middle},
                                                            {u"exit_time"_s, middle},
                                                            {u"direction"_s, u"LONG"_s},
                                                            {u"entry_price"_s, 101},
                                                            {u"exit_price"_s, 102},
                                                            {u"pnl"_s, 1},
                                                            {u"exit_reason"_s, u"TAKE_PROFIT"_s}}});
    return answer;
}

// Holds one panel on screen with all it depends on. The stores and the guide are declared before
// the window, so they are destroyed after it, and the panel dies with the window while what it
// points to still exists.
struct Shown
{
    test::MacdInsightsStores stores;
    Observable<QString> guide;
    // The window the panel stands in: its size decides the window rules.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Not owned here: the window is its Qt parent and deletes it.
    MacdSignalInsightsPanel *panel = nullptr;

    // The window's size and the host's panelHeight are separate inputs. Without a height the host
    // is told none, and the window's size alone speaks for the room there is.
    explicit Shown(bool fullScreen = true, QSize size = {800, 900}, std::optional<double> height = std::nullopt)
    {
        PanelHostInputs host = stores.host(fullScreen);
        host.guideFocus = &guide;
        host.panelHeight = height;
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the panel gets the full size of the window, so a size given by a test is
        // the size the panel sees.
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new MacdSignalInsightsPanel(stores.inputs(), host, window.get());
        layout->addWidget(panel);
        window->resize(size);
        window->show();
        std::ignore = QTest::qWaitForWindowExposed(window.get());
    }
    MacdSignalInsightsController &controller() { return panel->controller(); }
    // Answers every call of the load loop until it rests.
    void answer(const std::function<QJsonObject(const SignalHistoryQuery &)> &make)
    {
        test::FakeSignalHistoryChannel &channel = stores.channel;
        // Looks at the newest call alone; an earlier call left unanswered would not be noticed.
        // The count is tested first, as index -1 would be out of range on an empty channel.
        const auto pendingCall = [&channel] { return channel.count() > 0 && channel.pending(channel.count() - 1); };
        // A call may start a moment after the action that causes it, so up to 2 seconds are
        // allowed. If none comes, the loop is skipped and the method returns without an error.
        std::ignore = QTest::qWaitFor(pendingCall, 2000);
        while (pendingCall()) {
            // The index is fixed before the reply, because answering can add another call and move
            // the newest index on.
            const qsizetype i = channel.count() - 1;
            channel.answer(i, make(channel.query(i)));
            // Ends early on either outcome: a further call, which the loop answers next, or a load
            // that has finished.
            std::ignore = QTest::qWaitFor([&] { return pendingCall() || !controller().state().loadInFlight; }, 2000);
        }
        // Layouts asked for by the new answer are carried out now, so tests can read sizes and
        // visibility at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    template <typename W>
    W *find(const QString &key) const
    {
        // Searches by Qt object name below the panel and returns null when nothing of type W has
        // that name, which the tests use as proof of absence.
        return panel->findChild<W *>(key);
    }
};
} // namespace

// The MACD Signal Insights panel on screen: its keys, the hover selection, the shared coin, the
// switches that reload nothing, the guide topic and the layouts.
class MacdInsightsPanelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The linked coin is one object for the whole process, so a coin chosen in one test would
    // otherwise reach the next.
    void init() { LinkedCoinController::resetForTests(); }

    void keysOfTheScreen()
    {
        Shown shown;
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 40); });
        for (const QString &key : {u"macd-signal-view-selector"_s, u"signal-history-chart"_s, u"macd-readout"_s})
            QVERIFY2(shown.find<QWidget>(key), qPrintable(key));
        QTRY_VERIFY(shown.panel->controls()->inlineContent());
        QVERIFY(shown.find<QWidget>(u"signal-history-symbol-selector"_s));
        QVERIFY(shown.panel->chips());
        shown.panel->chooseMode(SignalHistoryMode::Breadth);
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 40); });
        // The label's rectangle exists after the chart has painted, so it is waited for.
        QTRY_VERIFY(shown.panel->breadthChart()->frame()->chart()->itemRect(u"market-breadth-time-label-0"_s));
        QVERIFY(!shown.panel->chips());
    }

    void backToMacdShowsTheNewAnswer()
    {
        // The views get answers of different lengths, 30 rows for macd and 12 for the others. A
        // chart still showing an earlier mode's rows is then caught by its count.
        Shown shown;
        const auto rowsByMode = [](const SignalHistoryQuery &q) {
            return richAnswer(q, q.mode == SignalHistoryMode::Macd ? 30 : 12);
        };
        shown.answer(rowsByMode);
        QCOMPARE(shown.panel->macdChart()->series().samples.size(), 30);
        shown.panel->chooseMode(SignalHistoryMode::Breadth);
        shown.answer(rowsByMode);
        shown.panel->chooseMode(SignalHistoryMode::Macd);
        shown.answer(rowsByMode);
        QCOMPARE(macdRowsOf(*shown.controller().state().response).size(), 30);
        // The state is checked before the chart: the state can hold the new answer while the
        // hidden chart has missed it.
        QCOMPARE(shown.panel->macdChart()->series().samples.size(), 30);
    }

    void hoverSelectsAndLeavingClears()
    {
        Shown shown;
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 20); });
        ChartPaneWidget *chart = shown.panel->macdChart()->frame()->chart();
        // The plot rectangle is read after the first paint, since the geometry is not settled
        // before.
        QTRY_VERIFY(chart->baseRepaints() > 0);
        // The readout without a selection is kept, because leaving the chart has to bring back
        // these same lines.
        const QStringList latest = shown.panel->macdChart()->readout()->lineTexts();
        const QRectF plot = chart->pane()->geometry().plotRect();
        // Sample 0 stands at the plot's left edge.
        QTest::mouseMove(chart, QPoint(int(plot.left()) + 1, int(plot.center().y())));
        QTRY_COMPARE(shown.controller().state().macdSelectedIndex, std::optional(0));
        QVERIFY(shown.panel->macdChart()->readout()->lineTexts() != latest);
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers the leave event before it returns, so the cleared selection can be
        // checked without waiting.
        QCoreApplication::sendEvent(chart, &leave);
        QCOMPARE(shown.controller().state().macdSelectedIndex, std::nullopt);
        QCOMPARE(shown.panel->macdChart()->readout()->lineTexts(), latest);
        // Selecting measures nothing again.
        QCOMPARE(shown.panel->macdChart()->readoutMeasures(), 1);
    }

    // A coin chosen in the panel has to reach the shared selection, the linked coin and the next
    // request.
    void symbolMovesThePulseAndTheLinkedCoin()
    {
        Shown shown;
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 10); });
        shown.panel->chooseSymbol(u"ETHUSDT"_s);
        // Both keep the coin in their own pair form.
        QVERIFY(shown.stores.selection.symbol().value_or(QString()).startsWith(u"ETH"_s));
        // An unset coin becomes an empty text, which fails the prefix check instead of reading an
        // empty optional.
        QVERIFY(LinkedCoinController::instance().linkedSymbol().value_or(QString()).startsWith(u"ETH"_s));
        // The request keeps the full pair and may go out a little later than the selection, so
        // this check is repeated until it holds.
        QTRY_COMPARE(shown.stores.channel.query(shown.stores.channel.count() - 1).symbol, u"ETHUSDT"_s);
    }

    void overlaySwitchesReloadNothing()
    {
        Shown shown;
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 10); });
        // The number of calls after the first load is the mark against which a reload would show.
        const qsizetype calls = shown.stores.channel.count();
        for (const QString &key : {u"macd-overlay-price"_s, u"macd-overlay-events"_s, u"macd-overlay-trades"_s})
            shown.find<QToolButton>(key)->click();
        // One click flips each switch, so these values also fix the defaults: price and trades
        // start on, events start off.
        QCOMPARE(shown.controller().state().showPriceOverlay, false);
        QCOMPARE(shown.controller().state().showSignalEvents, true);
        QCOMPARE(shown.controller().state().showTradeOutcomes, false);
        // That nothing was sent can't be waited for directly, so a late call gets 50 ms to appear
        // before the count is compared.
        QTest::qWait(50);
        QCOMPARE(shown.stores.channel.count(), calls);
        // With the overlay off the readout still names the close.
        QVERIFY(shown.panel->macdChart()->readout()->lineTexts().first().startsWith(u"Price "_s));
        // The price axis goes with the overlay, whereas the readout keeps its price line.
        QVERIFY(!shown.panel->macdChart()->chartFrame().priceAxis);
    }

    // The panel writes the topic into the observable handed over by the host, and it has to follow
    // a change of mode even though the second load is left unanswered.
    void guideFollowsTheMode()
    {
        Shown shown;
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 10); });
        QTRY_COMPARE(shown.guide.value(), u"macd"_s);
        shown.panel->chooseMode(SignalHistoryMode::Signals);
        QTRY_COMPARE(shown.guide.value(), u"signals"_s);
    }

    // The rows exist but their profile maps are empty, which is a different case from an answer
    // without rows: the chart must show its no-data notice and the chips must go.
    void samplesWithoutProfiles()
    {
        Shown shown;
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 10, {}); });
        QVERIFY(!shown.panel->chips());
        QVERIFY(shown.find<QWidget>(u"signal-history-chart-no-data"_s)->isVisible());
        // The new mode's call gets no reply here, so the timeline has to appear on the switch
        // itself.
        shown.panel->chooseMode(SignalHistoryMode::Signals);
        QVERIFY(shown.panel->timelineChart()->isVisible());
    }

    // The two rows sit on either side of the limit: 639 scrolls, 640 no longer does.
    void layoutByHeight_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("scroll");
        QTest::newRow("639") << 639.0 << true;
        QTest::newRow("640") << 640.0 << false;
    }
    void layoutByHeight()
    {
        QFETCH(double, height);
        QFETCH(bool, scroll);
        // The height is given twice, as the window's size and as the host's panelHeight, so both
        // sources agree.
        Shown shown(false, {1000, int(height)}, height);
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 10); });
        QCOMPARE(shown.panel->usesScrollLayout(), scroll);
        // In the scroll layout the chart area has a fixed height of 380 instead of sharing what
        // room is left.
        if (scroll)
            QCOMPARE(shown.panel->chartArea()->height(), 380);
    }

    void landscapeFullScreenHidesTheChips_data()
    {
        // The chips disappear when full screen and landscape come together; the other two rows
        // each lack one of these conditions.
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chips");
        QTest::newRow("landscape full screen") << true << QSize(1400, 820) << false;
        QTest::newRow("portrait full screen") << true << QSize(700, 900) << true;
        QTest::newRow("landscape card") << false << QSize(1400, 820) << true;
    }
    void landscapeFullScreenHidesTheChips()
    {
        QFETCH(bool, fullScreen);
        QFETCH(QSize, size);
        QFETCH(bool, chips);
        Shown shown(fullScreen, size);
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 20); });
        // The expected value follows from the row: landscape full screen gives true && !false,
        // which is true, and portrait gives true && !true, which is false.
        QCOMPARE(shown.panel->landscapeFullScreen(), fullScreen && !chips);
        QCOMPARE(bool(shown.panel->chips()), chips);
    }

    // A dialog that is open must not change under the reader when a reload brings other profiles,
    // while the chips behind it do follow the new answer.
    void theDialogKeepsTheBuildThatOpenedIt()
    {
        Shown shown(true, {700, 900});
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 20); });
        QVERIFY(shown.panel->chips());
        QTest::mouseClick(shown.panel->chips()->agreement(), Qt::LeftButton);
        DirectionDetailsDialog *dialog = nullptr;
        // The assignment is repeated inside the macro until a dialog is found, so the pointer is
        // set as soon as the check passes. The extra parentheses mark the assignment as intended.
        QTRY_VERIFY((dialog = shown.window->findChild<DirectionDetailsDialog *>()));
        // The list is taken before the reload, as it is what the dialog has to show afterwards.
        // Its two entries are the fast and slow profiles.
        const QList<MacdRoleEntry> roles = dialog->roles();
        QCOMPARE(roles.size(), 2);
        shown.panel->setReloadCounter(1);
        shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 20, {u"other"_s}); });
        // The new answer has one profile, so the chip's count ends in 1/1. This proves that the
        // reload arrived before the dialog is compared.
        QCOMPARE(shown.panel->chips()->agreement()->label().right(3), u"1/1"_s);
        QCOMPARE(dialog->roles(), roles);
        dialog->close();
    }

    // A shorter window can make the chosen timeframe too coarse. The panel has to correct it
    // before asking, or the request would pair the new window with the old timeframe.
    void windowFitsTheTimeframeBeforeTheReload()
    {
        Shown shown;
        shown.answer([](const SignalHistoryQuery &q) {
            QJsonObject a = richAnswer(q, 10);
            // The answer has to offer the timeframes, 1h among them, so that the choice below and
            // the later step down have something to pick from.
            a.insert(u"available_timeframes"_s, QJsonArray{u"15m"_s, u"30m"_s, u"1h"_s});
            return a;
        });
        shown.panel->chooseTimeframe(u"1h"_s);
        shown.answer([](const SignalHistoryQuery &q) {
            QJsonObject a = richAnswer(q, 10);
            a.insert(u"available_timeframes"_s, QJsonArray{u"15m"_s, u"30m"_s, u"1h"_s});
            return a;
        });
        QCOMPARE(shown.controller().state().timeframe, u"1h"_s);
        shown.panel->chooseWindow(6);
        // Read straight after chooseWindow(), with no reply given: going from 1h to 30m for 6
        // hours is decided by the client.
        QCOMPARE(shown.controller().state().timeframe, u"30m"_s);
        QTRY_VERIFY(shown.stores.channel.pending(shown.stores.channel.count() - 1));
        // The newest query must have both new values together, which shows that the fitting came
        // first.
        const SignalHistoryQuery &asked = shown.stores.channel.query(shown.stores.channel.count() - 1);
        QCOMPARE(asked.timeframe, u"30m"_s);
        QCOMPARE(asked.windowHours, 6);
    }

    // Looked at by eye: the three views, the dialog and landscape full screen.
    void shots_data()
    {
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QSize>("size");
        // Two themes, four languages and two sizes give 16 rows, named by theme, language number
        // and width.
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light})
            for (const AppLanguage language : {AppLanguage::English, AppLanguage::Malay, AppLanguage::SimplifiedChinese,
                                               AppLanguage::TraditionalChinese})
                for (const QSize size : {QSize(1400, 820), QSize(600, 900)}) // landscape and portrait
                    QTest::addRow("%s %d %d", theme == ThemeMode::Dark ? "dark" : "light", int(language), size.width())
                        << theme << language << size;
    }
    void shots()
    {
        // An unset or empty variable skips the row, so a normal run writes no pictures.
        if (qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
            QSKIP("shots only on request");
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(QSize, size);
        // Theme and language are set before the panel is built, so it comes up with them.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        // Theme, locale and width go into the file name, so no row overwrites the pictures of
        // another.
        const QString name = test::shotsDir() + u"/macd_%1_%2_%3"_s.arg(theme == ThemeMode::Dark ? u"dark"_s : u"light"_s,
                                                                         appLanguageLocaleName(language),
                                                                         QString::number(size.width()));
        {
            // The inner block destroys the window before theme and language are put back, so it
            // isn't restyled on its way out.
            Shown shown(true, size);
            shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 60, {u"fast"_s, u"slow"_s, u"swing"_s}); });
            // The short waits let pending paints happen before the window is grabbed.
            QTest::qWait(30);
            QVERIFY(shown.window->grab().save(name + u"_macd.png"_s));
            // Sample 30 is the middle of 60 rows, where richAnswer() puts the event and the trade,
            // so the readout picture is taken on that sample.
            shown.controller().selectSample(MacdInsightsChart::macd, 30);
            QTest::qWait(30);
            QVERIFY(shown.window->grab().save(name + u"_readout.png"_s));
            // The selection is cleared so the chips and the dialog are seen in their normal state.
            shown.controller().selectSample(MacdInsightsChart::macd, std::nullopt);
            // In landscape full screen there are no chips, so the dialog picture is made for the
            // portrait rows.
            if (MacdSummaryChips *chips = shown.panel->chips()) {
                QTest::mouseClick(chips->agreement(), Qt::LeftButton);
                // The dialog may be the active modal widget or a child of the window; either one
                // will do, and the next line prefers the modal one.
                QTRY_VERIFY(QApplication::activeModalWidget() || shown.window->findChild<QDialog *>());
                QWidget *dialog = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                     : shown.window->findChild<QDialog *>();
                QTest::qWait(30);
                QVERIFY(dialog->grab().save(name + u"_dialog.png"_s));
                dialog->close();
            }
            for (const auto &[mode, file] : {std::pair(SignalHistoryMode::Signals, u"_signals.png"_s),
                                             std::pair(SignalHistoryMode::Breadth, u"_breadth.png"_s)}) {
                // The mode is changed first and its call answered after, as the answer is made
                // from the query the new mode sends.
                shown.panel->chooseMode(mode);
                shown.answer([](const SignalHistoryQuery &q) { return richAnswer(q, 60); });
                QTest::qWait(30);
                QVERIFY(shown.window->grab().save(name + file));
            }
        }
        // Both settings apply to the whole process, so they go back to dark and English for
        // whatever runs next.
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }
};

QTEST_MAIN(MacdInsightsPanelTest)
#include "test_macd_insights_panel.moc"
