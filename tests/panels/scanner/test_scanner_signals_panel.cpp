/*
 * Drives the signals panel by itself against a local server process whose answers each test sets.
 * The usual order is to store any preferences, set the rows with answerRows(), call open(), and
 * then act on the controls or read the drawn parts. That order matters because the panel reads its
 * preferences and loads its rows while open() waits. init() builds a new set of stores, session,
 * selection and root view for every test, and cleanup() takes them down in dependency order.
 * Theme, language and server address are global to the process and are put back separately.
 */
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/stacked_bar_pane_view.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/selector_chip.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/signals/scanner_signals_bar_chart.h"
#include "panels/scanner/signals/scanner_signals_list_model.h"
#include "panels/scanner/signals/scanner_signals_panel.h"
#include "panels/scanner/signals/scanner_signals_ranked_list.h"
#include "panels/scanner/signals/signal_caption_pane_view.h"
#include "panels/scanner/signals/signal_tooltip_pane_view.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets the two enums travel through QTest's data columns in shots(); the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(vantorel::ThemeMode)
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
const QString kUser = u"demo@vantorel.local"_s;

// With samples left at -1 the sample count is the sum of the three counts. Giving it apart makes a
// coin whose counts and samples disagree, such as 8 + 6 + 4 = 18 counts on 10 samples.
QJsonObject coin(const QString &symbol, int bullish, int bearish, int neutral, const QString &trend,
                 double confidence = 60, int samples = -1)
{
    return {{u"symbol"_s, symbol},
            {u"trend"_s, trend},
            {u"bullish_count"_s, bullish},
            {u"bearish_count"_s, bearish},
            {u"neutral_count"_s, neutral},
            {u"sample_count"_s, samples < 0 ? bullish + bearish + neutral : samples},
            {u"early_warning_long_count"_s, 2},
            {u"early_warning_short_count"_s, 1},
            {u"timeframe_count"_s, 10},
            {u"confidence_score"_s, confidence},
            {u"price"_s, 65000.25}};
}

// The rows vary with the index but are the same on every run: row 0 is C0USDT with 3, 2, 1,
// BULLISH and confidence 50, and row 5 is C5USDT with 4, 4, 2, MIXED and 55.
QJsonArray coins(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(coin(u"C%1USDT"_s.arg(i), 3 + i % 4, 2 + i % 3, 1 + i % 2,
                         i % 3 == 0 ? u"BULLISH"_s : i % 3 == 1 ? u"BEARISH"_s : u"MIXED"_s, 50 + i));
    return rows;
}

// Must be called before the key or click that opens the menu. The drive runs from a timer, so it
// still gets its turn if opening the menu holds the caller until the menu closes.
void whenMenuOpens(std::function<void(QMenu *)> drive)
{
    // The function lives behind a shared pointer so that it can schedule itself again. It also
    // captures that pointer, which would keep it alive for good; clearing it after the drive
    // breaks the circle. Each timer holds its own copy, so the running one is not destroyed by
    // that.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive, poll] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            drive(menu);
            *poll = nullptr;
            return;
        }
        // No popup is visible yet, so look again in 10 ms.
        QTimer::singleShot(10, qApp, *poll);
    };
    QTimer::singleShot(0, qApp, *poll);
}
} // namespace

// Scanner Signals on screen against the stand-in: its controls and keys, the card's legend, the
// bar chart's frame, scale, captions and tooltip, the ranked list's lines, and pictures.
class ScannerSignalsPanelTest final : public QObject
{
    Q_OBJECT

private:
    // Fixed arguments, so that every run starts the server process in the same way.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    // These members depend on those above them: the preferences file lies in the folder, the
    // session refers to both stores, and the panel under the root view holds plain pointers to
    // session, preferences and selection. Members are destroyed in reverse, so keep this order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<MemorySecureStore> m_secure;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<ScannerSymbolSelection> m_selection;
    std::unique_ptr<RootView> m_root;
    // The panel belongs to its page and not to the fixture; the guarded pointer turns null when
    // the page is deleted, which find() and the wait in open() test for.
    QPointer<ScannerSignalsPanel> m_panel;
    Observable<QString> m_guideFocus;
    int m_toggled = 0;

    // The status is checked here, so that a refused setup shows up as such and not as a strange
    // panel later on.
    void answerWith(const QJsonObject &members)
    {
        m_standin.control("POST", u"/control/scanner"_s, {{u"signals_members"_s, members}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // The list of available symbols is taken from the rows, in their order, so the coin selector
    // and the chart agree. No rows means no symbols either.
    void answerRows(const QJsonArray &rows)
    {
        QStringList symbols;
        for (const QJsonValue &r : rows)
            symbols.append(r[u"symbol"_s].toString());
        answerWith({{u"data"_s, rows}, {u"available_symbols"_s, QJsonArray::fromStringList(symbols)}});
    }
    // Counts the scanner requests the server has recorded. Tests read it before and after an
    // action to show that the action fetched nothing new.
    int requestCount()
    {
        return int(m_standin.control("GET", u"/control/scanner/requests"_s)[u"requests"_s].toArray().size());
    }
    // As a card, the owner decides on the legend, takes its toggles and receives the guide's
    // focus. In full screen those inputs keep their defaults and the panel has to manage by
    // itself.
    PanelHostInputs host(bool card)
    {
        PanelHostInputs inputs;
        inputs.section = u"scanner_signals"_s;
        inputs.fullScreen = !card;
        inputs.scannerSelection = m_selection.get();
        if (card) {
            inputs.showLegend = true;
            inputs.onToggleLegend = [this] { ++m_toggled; };
            inputs.guideFocus = &m_guideFocus;
            inputs.onRefreshingChanged = [](bool) {};
        }
        return inputs;
    }
    // The page's margins take 12 pixels on each side, so the panel is 24 narrower than the size
    // asked for: 524 gives a body of 500.
    ScannerSignalsPanel &open(QSize size, bool card = true)
    {
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(12, 12, 12, 12);
        m_panel = new ScannerSignalsPanel(
            ScannerSignalsController::Services{.session = m_session.get(),
                                               .preferences = m_preferences.get(),
                                               .pickCoin = [](const QString &) {}},
            host(card), page);
        column->addWidget(m_panel);
        // The size is set before the page is shown, so the first layout already has the width
        // under test.
        m_root->resize(size);
        m_root->navigator()->replaceAll(page);
        m_root->show();
        // The result is dropped on purpose: if the panel never gets ready, the caller's own checks
        // fail and say what is missing.
        std::ignore = QTest::qWaitFor(
            [this] {
                // Data is asked for as well as the end of loading, so a load that ended without an
                // answer does not count as ready.
                return m_panel && m_panel->controller().fields().preferencesLoaded
                       && !m_panel->controller().fields().loading && m_panel->controller().fields().data;
            },
            60000);
        // Carries out pending layouts for all widgets now, since tests read widths and positions
        // right after this returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(50);
        return *m_panel;
    }
    // Returns the first match that is really shown. Null therefore means absent or hidden, and
    // tests use it in both senses.
    QWidget *find(const QString &key) const
    {
        if (!m_panel)
            return nullptr;
        for (QWidget *found : m_panel->findChildren<QWidget *>(key)) {
            if (found->isVisibleTo(m_root.get()))
                return found;
        }
        return nullptr;
    }
    // The chart's pane coordinates of row i's bar, after a paint.
    QRectF barOf(ScannerSignalsBarChart *chart, int i)
    {
        // The bars are laid out as part of painting, so a repaint is forced before the lookup.
        // Items are keyed by row number as text, and a row without a bar on screen gives a null
        // rectangle.
        chart->paneWidget()->repaint();
        return chart->bars().itemRect(QString::number(i)).value_or(QRectF());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The process has to be running before its address can be used in the lines below.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        // The address goes on the allowed list first, and the next line then requires it to be
        // accepted.
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
        // Many checks compare visible text word for word, so the language is fixed.
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        // The server process is shared by the whole run; answers and recorded requests from the
        // previous test must not carry over.
        m_standin.resetControls();
        m_standin.control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_secure = std::make_unique<MemorySecureStore>();
        m_session = std::make_unique<SessionStore>(*m_secure, *m_preferences);
        m_selection = std::make_unique<ScannerSymbolSelection>();
        m_root = std::make_unique<RootView>();
        // Comes after the session is built and before any panel opens, because the tests look up
        // preferences under keys scoped to this user.
        test::signInAs(m_standin, *m_session, kUser, {.timezone = u"UTC"_s});
        m_toggled = 0;
        m_guideFocus.set(QString());
        // This controller is global, so it is pointed at the new store here and let go of again in
        // cleanup().
        LinkedCoinController::resetForTests(m_preferences.get());
    }
    void cleanup()
    {
        // The root goes first, as the panel below it still points at everything reset after it.
        // The session goes before the two stores it refers to.
        m_root.reset();
        // A test may have left the light theme on. The widgets are gone by now, so nothing of the
        // old test is restyled.
        applyTheme(ThemeMode::Dark);
        m_selection.reset();
        m_session.reset();
        m_secure.reset();
        m_preferences.reset();
        m_dir.reset();
        LinkedCoinController::resetForTests();
    }

    void theSymbolChipHasItsKey()
    {
        answerRows(coins(3));
        ScannerSignalsPanel &panel = open({1000, 800});
        // The cast also checks that the key sits on the selector itself and not on some widget
        // around it.
        auto *chip = qobject_cast<QuickPickSelector *>(find(u"scanner-signals-symbol-selector"_s));
        QVERIFY(chip);
        QVERIFY(!panel.filterBar()->isCollapsed());
        QCOMPARE(panel.filterBar()->summary(), u"All"_s);
        // Coins are offered in their pair form, after the whole-market choice.
        const QList<QuickPickOption> &options = chip->chip()->spec().options;
        // Guards the indexed reads below, which would otherwise run past the end of a short list.
        QVERIFY(options.size() >= 2);
        QCOMPARE(options.first().label, u"All"_s);
        QCOMPARE(options.at(1).label, u"C0/USDT"_s);
        QCOMPARE(options.at(1).value, u"C0USDT"_s);
    }

    // Crosses host and width: the expected value changes with the host alone, so a narrow window
    // must neither drop the controls in full screen nor add them in a card.
    void theGuideAndLegendToggle_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("card, wide") << true << 1000 << false;
        QTest::newRow("card, narrow") << true << 520 << false;
        QTest::newRow("full screen, wide") << false << 1000 << true;
        QTest::newRow("full screen, narrow") << false << 520 << true;
    }
    void theGuideAndLegendToggle()
    {
        QFETCH(bool, card);
        QFETCH(int, width);
        QFETCH(bool, shown);
        answerRows(coins(3));
        ScannerSignalsPanel &panel = open({width, 800}, card);
        QCOMPARE(find(u"widget-guide:scanner-signals"_s) != nullptr, shown);
        auto *toggle = qobject_cast<QAbstractButton *>(find(u"scanner-signals-legend-toggle"_s));
        QCOMPARE(toggle != nullptr, shown);
        // The legend shows as the owner says; the panel's own toggle saves it.
        QVERIFY(find(u"scanner-signals-legend"_s));
        // The card rows end here, since there is no toggle of the panel's own to press.
        if (!toggle)
            return;
        toggle->click();
        QTRY_VERIFY(!find(u"scanner-signals-legend"_s));
        // The choice is saved under the user's scoped key, so the plain key would not find it.
        const QString key = scopedPreferenceKey(ScannerSignalsController::legendKey(), kUser);
        QCOMPARE(m_preferences->getBool(key), std::optional(false));
        QVERIFY(!panel.controller().fields().showLegend);
    }

    void theCardsLegendIsTheCards()
    {
        answerRows(coins(3));
        ScannerSignalsPanel &panel = open({1000, 800}, true);
        // New inputs with the legend off are handed over the way an owner does it after its own
        // toggle.
        PanelHostInputs hidden = host(true);
        hidden.showLegend = false;
        panel.setHostInputs(hidden);
        QTRY_VERIFY(!find(u"scanner-signals-legend"_s));
        // The owner's choice must not end up among the panel's saved preferences, or it would come
        // back in full screen, where the panel's own setting counts.
        QVERIFY(!m_preferences->contains(scopedPreferenceKey(ScannerSignalsController::legendKey(), kUser)));
    }

    void noDataWithoutRows()
    {
        answerRows({});
        ScannerSignalsPanel &panel = open({1000, 800});
        // The cast gives both sides one pointer type, which QCOMPARE needs.
        QCOMPARE(panel.body(), static_cast<QWidget *>(panel.noData()));
        QVERIFY(panel.noData()->isVisible());
        QCOMPARE(panel.noData()->text(), u"No data available"_s);
        // The card still asks for the legend here, but without rows there is nothing for it to
        // explain.
        QVERIFY(!find(u"scanner-signals-legend"_s));
    }

    void theChartTypeSwitchByKeyboard()
    {
        answerRows(coins(4));
        ScannerSignalsPanel &panel = open({1000, 800});
        QCOMPARE(panel.body(), static_cast<QWidget *>(panel.barChart()));
        QAbstractButton *table = panel.chartTypeSwitch()->segment(1);
        // The segments show icons without words, so the tooltip is what names the choice.
        QVERIFY(!panel.chartTypeSwitch()->showsLabels());
        QCOMPARE(table->toolTip(), u"Table view"_s);
        const int before = requestCount();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Space);
        QTRY_COMPARE(panel.controller().fields().chartType, ScannerSignalsChartType::Table);
        QCOMPARE(panel.body(), static_cast<QWidget *>(panel.rankedList()));
        QCOMPARE(m_preferences->getString(scopedPreferenceKey(ScannerSignalsController::chartTypeKey(), kUser)),
                 u"table"_s);
        // The card's guide follows after the frame.
        QTRY_COMPARE(m_guideFocus.value(), u"table"_s);
        // Gives a stray request time to arrive before counting: both views draw the rows already
        // loaded, so switching must not fetch again.
        QTest::qWait(200);
        QCOMPARE(requestCount(), before);
    }

    void theSortMenuByKeyboard()
    {
        answerRows(coins(4));
        ScannerSignalsPanel &panel = open({1000, 800});
        // Waits for the first report to the card, so it cannot arrive in the middle of the menu's
        // work.
        QTRY_COMPARE(m_guideFocus.value(), u"bar"_s);
        auto *sort = qobject_cast<CompactSelector *>(find(u"scanner-signals-sort"_s));
        QVERIFY(sort && sort->dropdown());
        QCOMPARE(sort->toolTip(), u"Sort signals by"_s);
        QStringList labels;
        // Set up before the chip is pressed. The labels are copied while the menu is open, as its
        // actions need not outlive it.
        whenMenuOpens([&labels](QMenu *menu) {
            for (QAction *action : menu->actions())
                labels.append(action->text());
            // From "All": Bullish, then Bearish.
            for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
                QTest::keyClick(menu, Qt::Key(key));
        });
        const int before = requestCount();
        SelectorChip *chip = sort->dropdown()->chip();
        chip->setFocus();
        QTest::keyClick(chip, Qt::Key_Space);
        QTRY_COMPARE(panel.controller().fields().sort, u"BEARISH"_s);
        QCOMPARE(labels, (QStringList{u"All"_s, u"Bullish"_s, u"Bearish"_s, u"Neutral"_s, u"Mixed"_s}));
        // The collapsed bar's summary names the sort only once it differs from "All"; with the
        // default it reads just "All".
        QCOMPARE(panel.filterBar()->summary(), u"All · Bearish"_s);
        QTest::qWait(200);
        QCOMPARE(requestCount(), before);
    }

    void theBarChartsFrame_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<double>("band");
        // Ten rows at 72 pixels each need 720, more than the view's 500, so the chart keeps that
        // width and scrolls. Three rows need 216 and are stretched to fill the 500.
        QTest::newRow("ten rows scroll") << 10 << u"ALL"_s << true << 42.0;
        QTest::newRow("three rows fit") << 3 << u"BULLISH"_s << false << 56.0;
    }
    void theBarChartsFrame()
    {
        QFETCH(int, rows);
        QFETCH(QString, sort);
        QFETCH(bool, scrolls);
        // Stored before the panel opens, so it starts with this sort and no control has to be
        // used.
        m_preferences->setString(scopedPreferenceKey(ScannerSignalsController::sortKey(), kUser), sort);
        answerRows(coins(rows));
        // A compact window: no layout scale. The body is 500 wide.
        ScannerSignalsPanel &panel = open({524, 560});
        ScannerSignalsBarChart *chart = panel.barChart();
        QTRY_COMPARE(chart->viewport()->width(), 500);
        QCOMPARE(chart->chart()->width(), scrolls ? 72 * rows : 500);
        QCOMPARE(chart->horizontalScrollBar()->maximum() > 0, scrolls);
        QTEST(chart->bottomBand(), "band");
        QCOMPARE(chart->pane().geometry().bottom, chart->bottomBand());
        // Only the view is painted: the pane is as wide as the view and follows the scroll.
        QCOMPARE(chart->paneWidget()->width(), 500);
        chart->horizontalScrollBar()->setValue(chart->horizontalScrollBar()->maximum());
        // The pane sits at the scroll value inside the wide chart, which keeps it under the view.
        // When the rows fit, both are 0.
        QCOMPARE(chart->paneWidget()->x(), chart->horizontalScrollBar()->maximum());
        const QRectF last = barOf(chart, rows - 1);
        QVERIFY(!last.isNull());
        // Bars are given in the pane's coordinates, so even the last one lies within 500, though
        // its place in the whole chart is further right.
        QVERIFY(last.right() <= 500);
        if (scrolls)
            QVERIFY(barOf(chart, 0).isNull()); // scrolled out, not laid out
    }

    void scaleSegmentsAndCaptions()
    {
        // Three cases in one: counts that exceed the samples (18 against 10), samples without any
        // counts (7), and counts that match them (4 and 4).
        answerRows({coin(u"AUSDT"_s, 8, 6, 4, u"BULLISH"_s, 61.4, 10), coin(u"BUSDT"_s, 0, 0, 0, u"NEUTRAL"_s, 20, 7),
                    coin(u"CUSDT"_s, 2, 1, 1, u"MIXED"_s, 90, 4)});
        ScannerSignalsPanel &panel = open({1000, 600});
        ScannerSignalsBarChart *chart = panel.barChart();
        // The top follows the largest sample count, 10, and is not raised by the first coin's 18
        // counts.
        QCOMPARE(chart->scale(), (SignalBarScale{10, 2}));
        chart->paneWidget()->repaint();
        const PaneContext context = chart->pane().context(1.0);
        const BarRenderData &bars = chart->bars().renderData(context);
        // Filled parts: 3 of the first coin, none of the second, 3 of the third; each coin's rest
        // above its counts is unfilled.
        int filled = 0;
        // A part's colour comes from its group, and a fully transparent group marks the unfilled
        // rest, so counting alpha above zero gives 3 + 0 + 3.
        for (const BarItem &bar : bars.bars)
            filled += bars.groups[std::size_t(bar.group)].alpha() > 0 ? 1 : 0;
        QCOMPARE(filled, 6);
        // The first coin's bar reaches the sum of its counts, above the scale's top of 10.
        QCOMPARE(barOf(chart, 0).top(), context.plotRect.top() - context.plotRect.height() * 0.8);
        // The captions: the confidence, then the coin, under each bar.
        QStringList texts;
        for (const SignalCaptionPaneView::Text &text : chart->captions().renderData(context))
            texts.append(text.text.text());
        // Confidence is shown without decimals, so 61.4 reads 61. A coin without counts still gets
        // both captions.
        QCOMPARE(texts, (QStringList{u"61"_s, u"AUSDT"_s, u"20"_s, u"BUSDT"_s, u"90"_s, u"CUSDT"_s}));
    }

    void theTooltipStandsAboveTheBar()
    {
        // The second trend is sent in lower case on purpose; the tooltip has to show it as
        // "Mixed".
        answerRows({coin(u"AUSDT"_s, 2, 1, 1, u"BULLISH"_s, 61.44, 4), coin(u"BUSDT"_s, 9, 6, 5, u"mixed"_s, 70, 20)});
        ScannerSignalsPanel &panel = open({1000, 700});
        ScannerSignalsBarChart *chart = panel.barChart();
        const QRectF bar = barOf(chart, 1);
        QVERIFY(!bar.isNull());
        // barOf() answers in the pane widget's own coordinates, so the point can be used without
        // conversion.
        QTest::mouseMove(chart->paneWidget(), bar.center().toPoint());
        QTRY_COMPARE(chart->tooltipRow(), std::optional(1));
        // The box is placed while painting, so it is read after a repaint that knows the hovered
        // row.
        chart->paneWidget()->repaint();
        const std::optional<QRectF> box = chart->tooltip().box();
        QVERIFY(box);
        QCOMPARE(chart->tooltip().tooltip()->text.split(u'\n'),
                 (QStringList{u"BUSDT"_s, u"Trend: Mixed"_s, u"Price: 65000.25"_s, u"Confidence Score: 70.0"_s,
                              u"Bullish: 9  Bearish: 6"_s, u"Neutral: 5  Samples: 20"_s, u"Early Signal: ↑2  ↓1"_s,
                              u"Timeframe: 10"_s}));
        QVERIFY(box->width() <= 220);
        // Normally the box ends 8 pixels above the bar. A tall bar leaves no room for that, and
        // then the box must still keep 8 pixels from the pane's top. The half pixel allows for
        // rounding.
        QVERIFY(box->bottom() <= bar.top() - 8 + 0.5 || box->top() >= 8 - 0.5);
        QVERIFY(QRectF(QPointF(0, 0), chart->paneWidget()->size()).contains(*box));
        // The box is centred on its bar but stays 8 pixels inside both edges. For example, a box
        // 200 wide in a pane of 900 has its centre held between 108 and 792.
        QCOMPARE(box->center().x(), std::clamp(bar.center().x(), box->width() / 2 + 8,
                                               chart->paneWidget()->width() - box->width() / 2 - 8));
        // Away from the bars it goes.
        QTest::mouseMove(chart->paneWidget(), QPoint(chart->paneWidget()->width() - 2, 2));
        // Two pixels from the top right corner there is no bar under the pointer, so the hovered
        // row must be cleared.
        QTRY_VERIFY(!chart->tooltipRow());
        QVERIFY(!chart->tooltip().box() || !chart->tooltip().tooltip());
    }

    void theRankedListsLines()
    {
        // Both choices are stored first, so the panel opens straight into the list and the switch
        // plays no part.
        m_preferences->setString(scopedPreferenceKey(ScannerSignalsController::chartTypeKey(), kUser), u"table"_s);
        m_preferences->setString(scopedPreferenceKey(ScannerSignalsController::sortKey(), kUser), u"BEARISH"_s);
        // Sorted by bearish: C (-2), B (+3), A (+3), D (0); ranked by net B and A keep that order.
        answerRows({coin(u"AUSDT"_s, 4, 1, 0, u"BULLISH"_s), coin(u"BUSDT"_s, 5, 2, 0, u"BULLISH"_s),
                    coin(u"CUSDT"_s, 1, 3, 0, u"BEARISH"_s), coin(u"DUSDT"_s, 0, 0, 3, u"NEUTRAL"_s)});
        ScannerSignalsPanel &panel = open({1000, 700});
        ScannerSignalsRankedList *list = panel.rankedList();
        QCOMPARE(panel.body(), static_cast<QWidget *>(list));
        QStringList symbols;
        QStringList nets;
        QList<QColor> netColours;
        for (int i = 0; i < list->lines().rowCount(); ++i) {
            const SignalLineParts parts = list->delegate().partsOf(i, 600);
            symbols.append(parts.symbol);
            nets.append(parts.net);
            netColours.append(parts.netColour);
            QCOMPARE(parts.rank, QString::number(i + 1));
        }
        // The server sent A before B and both have a net of 3. B comes first because the ranking
        // keeps the order of the bearish sort, 2 against 1.
        QCOMPARE(symbols, (QStringList{u"BUSDT"_s, u"AUSDT"_s, u"DUSDT"_s, u"CUSDT"_s}));
        // Net is bullish less bearish: 5 - 2 for B, 4 - 1 for A, 1 - 3 for C. Gains carry a plus
        // sign, zero has none.
        QCOMPARE(nets, (QStringList{u"+3"_s, u"+3"_s, u"0"_s, u"-2"_s}));
        QCOMPARE(netColours[0], QColor(0x4C, 0xAF, 0x50));
        // Gains and losses have fixed colours, while zero takes its colour from the theme.
        QCOMPARE(netColours[2], appliedTheme().onSurfaceVariant);
        QCOMPARE(netColours[3], QColor(0xF4, 0x43, 0x36));
        // The keyboard walks the lines.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        // One press lands on the second line, which shows that the first one was current before
        // it.
        QCOMPARE(list->currentIndex().row(), 1);
    }

    // A theme change while the panel shows: the controls are rebuilt once the new style has
    // been applied everywhere, and the lines take the new colours.
    void aThemeChangeWhileOpen_data()
    {
        QTest::addColumn<QString>("chartType");
        QTest::newRow("bar chart") << u"bar"_s;
        QTest::newRow("ranked list") << u"table"_s;
    }
    void aThemeChangeWhileOpen()
    {
        // Run once per view, since each draws with colours of its own and the hidden one must
        // survive the change too.
        QFETCH(QString, chartType);
        m_preferences->setString(scopedPreferenceKey(ScannerSignalsController::chartTypeKey(), kUser), chartType);
        answerRows({coin(u"AUSDT"_s, 4, 1, 0, u"BULLISH"_s), coin(u"DUSDT"_s, 0, 0, 3, u"NEUTRAL"_s)});
        ScannerSignalsPanel &panel = open({1000, 700});
        // Tests start in dark, so light comes first; that way both steps are real changes.
        for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
            applyTheme(theme);
            // Lets the event loop run, because the controls are rebuilt after applyTheme() has
            // returned.
            QTest::qWait(20);
            // Grabbing paints the whole tree, so a view that still used something from the old
            // theme would be drawn here.
            QVERIFY(!m_root->grab().isNull());
        }
        applyTheme(ThemeMode::Light);
        QTest::qWait(20);
        // Brings the bar chart's run to the list as well; in the other run the list is already
        // showing.
        panel.controller().onScannerSignalsChartTypeChosen(ScannerSignalsChartType::Table);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ScannerSignalsRankedList *list = panel.rankedList();
        QCOMPARE(list->delegate().partsOf(1, 600).net, u"0"_s);
        // Row 1 is DUSDT with a net of 0, the one case whose colour depends on the theme. It is
        // compared with the light tokens directly, so a colour kept from dark fails.
        QCOMPARE(list->delegate().partsOf(1, 600).netColour, themeTokens(ThemeMode::Light).onSurfaceVariant);
    }

    // Looked at by eye: the bar chart with a tooltip and the ranked list, in both themes, three
    // languages and two widths.
    void shots_data()
    {
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("width");
        // The short codes serve only to name the data rows. Two themes, three languages and two
        // widths make 12 rows.
        const QList<std::pair<AppLanguage, const char *>> languages{{AppLanguage::English, "en"},
                                                                    {AppLanguage::SimplifiedChinese, "zh"},
                                                                    {AppLanguage::TraditionalChinese, "zh_Hant"}};
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
            for (const auto &[language, code] : languages) {
                for (const int width : {600, 1400})
                    QTest::addRow("%s %s %d", theme == ThemeMode::Dark ? "dark" : "light", code, width)
                        << theme << language << width;
            }
        }
    }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Pictures are for people and not for checking, so an ordinary run skips them.
        const QString dir = qEnvironmentVariable("VANTOREL_SHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only when VANTOREL_SHOTS names a folder");
        QDir().mkpath(dir);
        // Theme and language are set before the panel is built, so its texts and colours are right
        // from the start.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = dir + u"/signals_%1_%2_%3"_s.arg(theme == ThemeMode::Dark ? u"dark"_s : u"light"_s,
                                                              appLanguageLocaleName(language), QString::number(width));
        // With 24 coins each of the three trends occurs eight times, and the bars need more room
        // than the narrow width has.
        answerRows(coins(24));
        m_preferences->setString(scopedPreferenceKey(ScannerSignalsController::sortKey(), kUser), u"MIXED"_s);
        ScannerSignalsPanel &panel = open({width, 720}, false);
        ScannerSignalsBarChart *chart = panel.barChart();
        // Points at the third bar directly, so the picture does not depend on where the real mouse
        // is.
        chart->pointAt(barOf(chart, 2).center());
        QVERIFY(chart->tooltipRow());
        QTest::qWait(250); // the bars' move is over
        QVERIFY(m_root->grab().save(name + u"_bars.png"_s));
        panel.controller().onScannerSignalsChartTypeChosen(ScannerSignalsChartType::Table);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(50);
        QVERIFY(m_root->grab().save(name + u"_list.png"_s));
        // The other tests expect dark and English, and init() sets neither, so both are put back
        // here.
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc file is included below it
// because the test class is declared in this source file.
QTEST_MAIN(ScannerSignalsPanelTest)
#include "test_scanner_signals_panel.moc"
