/*
 * Drives the scanner's rotation map and opportunity funnel as real widgets, feeding canned JSON
 * answers into the panel's state and checking texts, geometry, clicks and stored preferences. A
 * test calls open() for a panel, show() to set the view and its answer in one state update, then
 * finds the built widgets through map() or tile(). The fixture is rebuilt for each test, after
 * init() has cleared the preferences and the linked coin, which outlive it. Widgets follow the
 * state through the event loop, so settle() comes between a change and a look at them.
 */
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>

#include "dashboard/selection/linked_coin_controller.h"
#include "intelligence_panel_fixture.h"
#include "panels/scanner/intelligence/funnel/opportunity_funnel_view.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/rotation/rotation_map_grid.h"
#include "panels/scanner/intelligence/rotation/rotation_map_model.h"
#include "panels/scanner/intelligence/rotation/rotation_map_view.h"
#include "panels/scanner/intelligence/rotation/rotation_symbol_column.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::IntelligencePanelFixture;

namespace {
// The order matters: answerOf() makes index 1 bearish and gives index 2 its gaps, and the map is
// expected to list its rows in this same order.
const QStringList kCoins{u"BTCUSDT"_s, u"ETHUSDT"_s, u"SOLUSDT"_s};

// Columns are 300 seconds apart, like the answer's 5m timeframe, so column 3 is 00:15 UTC. Tests
// also use this text as the key when they ask the map for a cell.
QString timeOf(int column)
{
    return QDateTime(QDate(2025, 1, 31), QTime(0, 0), Qt::UTC).addSecs(column * 300).toString(Qt::ISODate);
}

// An answer of the view: three leaders and, for the map, each coin's readings over the columns
// (SOLUSDT misses every third one).
QJsonObject answerOf(IntelligenceView view, int columns = 24)
{
    // The totals and the per-coin entries differ: four early longs in the totals against three for
    // BTCUSDT. A count read from the wrong one of them therefore shows up in the funnel test.
    QJsonObject answer = QJsonDocument::fromJson(R"({"symbol":"ALL","timeframe":"5m",
        "available_symbols":["BTCUSDT","ETHUSDT","SOLUSDT"],"available_timeframes":["5m","1h"],
        "leaderboard":[{"symbol":"BTCUSDT","direction":"BULLISH","confidence":70,"confirmed_count":3},
                       {"symbol":"ETHUSDT","direction":"BEARISH","confidence":60,"confirmed_count":2},
                       {"symbol":"SOLUSDT","direction":"BULLISH","confidence":50,"confirmed_count":1}],
        "funnel":{"early_long_count":4,"early_short_count":1,"confirmed_long_count":2,
                  "follow_through_15m":{"success_rate":62.4,"average_return_pct":1.234}},
        "funnel_by_symbol":{"BTCUSDT":{"early_long_count":3,"confirmed_long_count":2},
                            "ETHUSDT":{"early_short_count":1}}})")
                             .object();
    answer.insert(u"view"_s, intelligenceViewName(view));
    QJsonArray rotation;
    for (int column = 0; column < columns; ++column) {
        for (int coin = 0; coin < kCoins.size(); ++coin) {
            // Skips columns 1, 4, 7 and so on for SOLUSDT. The other two coins still have readings
            // there, so the column stays in the map and just SOLUSDT's cell is blank.
            if (coin == 2 && column % 3 == 1)
                continue;
            // Values follow from the column, so a test can work them out: column 7 gives
            // confidence 47, one event and price 107. Confidence starts again at 40 in column 50.
            rotation.append(QJsonObject{{u"symbol"_s, kCoins[coin]},
                                        {u"timestamp"_s, timeOf(column)},
                                        {u"direction"_s, coin == 1 ? u"BEARISH"_s : u"BULLISH"_s},
                                        {u"confidence"_s, 40 + column % 50},
                                        {u"event_count"_s, column % 7 == 0 ? 1 : 0},
                                        {u"last_price"_s, 100 + column}});
        }
    }
    answer.insert(u"rotation"_s, rotation);
    return answer;
}

QJsonObject storedRecord(PreferencesStore &preferences)
{
    const QString text = preferences.getString(ScannerIntelligenceState::preferencesKey()).value_or(QString());
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

void settle()
{
    // One round may not be enough, as handling an event can post another. The rounds do not wait
    // for time to pass, so timers not yet due need a qWait() as well.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
} // namespace

// The Rotation Map and the Opportunity Funnel in the panel, over answers given to its state:
// keys, columns, taps, tooltips, alignment and the map's scroll across refreshes.
class RotationFunnelViewsTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IntelligencePanelFixture> m_fixture;

    // The stored record is removed after the panel is up, so whatever storedRecord() finds later
    // was written after this point and not during opening.
    ScannerIntelligencePanel &open(QSize size = {1000, 800})
    {
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        m_fixture->stores.preferences.remove(ScannerIntelligenceState::preferencesKey());
        return panel;
    }
    void show(IntelligenceView view, const QJsonObject &answer,
              const std::function<void(ScannerIntelligenceFields &)> &more = {})
    {
        m_fixture->state().update([view, &answer, &more](ScannerIntelligenceFields &fields) {
            fields.view = view;
            fields.data = answer;
            fields.loading = false;
            fields.rotationSymbolFilter = u"ALL"_s; // the shared coin may have set one at start
            if (more)
                more(fields);
        });
        settle();
    }
    RotationMapView *map() const { return m_fixture->panel->findChild<RotationMapView *>(); }
    FunnelTile *tile(const QString &key) const
    {
        return m_fixture->panel->findChild<FunnelTile *>(u"scanner-funnel-"_s + key);
    }

private Q_SLOTS:
    // Must come before init(), which deletes a preferences file: test mode sends Qt's standard
    // locations to separate test folders. QtTest runs this once, ahead of the first init().
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // A coin opened in replay becomes the linked coin of the process: each test starts without.
        QFile::remove(PreferencesStore::defaultFilePath());
        // Reloaded after the file is gone, so that the shared store does not go on serving values
        // it read earlier. The fixture comes last and starts from the cleared state.
        PreferencesStore::shared().reload();
        LinkedCoinController::resetForTests();
        LinkedCoinController::instance().setLinkedCoinEnabled(false, std::nullopt);
        m_fixture = std::make_unique<IntelligencePanelFixture>();
    }
    void cleanup() { m_fixture.reset(); }

    void funnelKeysAndCounts()
    {
        open();
        show(IntelligenceView::Funnel, answerOf(IntelligenceView::Funnel));
        const QStringList keys{u"EARLY"_s, u"WATCH"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s, u"performance"_s};
        for (const QString &key : keys) {
            QVERIFY2(tile(key) && tile(key)->isVisible(), qPrintable(key));
            QVERIFY(tile(key)->height() >= 148);
        }
        // Two coins have an early count, BTCUSDT and ETHUSDT, hence the headline. The items come
        // from the totals instead: 4 + 1 = 5 events, where the coins' own entries would add up to
        // 4.
        QCOMPARE(tile(u"EARLY"_s)->content().headline, u"Symbols: 2"_s);
        QCOMPARE(tile(u"EARLY"_s)->content().items, (QStringList{u"Events: 5"_s, u"Bullish: 4"_s, u"Bearish: 1"_s}));
        QCOMPARE(tile(u"CONFIRMED"_s)->content().headline, u"Symbols: 1"_s);
        // The rate is rounded to a whole percent and the return to two decimals, 62.4 to 62% and
        // 1.234 to 1.23%. Windows without figures in the answer show a dash.
        QCOMPARE(tile(u"performance"_s)->content().items,
                 (QStringList{u"15m  62%  1.23%"_s, u"30m  —"_s, u"60m  —"_s}));

        // One coin: its own entry, and no coin but it counts.
        onIntelligenceSymbolChosen(m_fixture->state(), u"ETHUSDT"_s);
        settle();
        // The items now read ETHUSDT's entry: 1 early short, and no key for longs, which counts as
        // 0. It has no confirmed count either, so that stage falls to zero coins.
        QCOMPARE(tile(u"EARLY"_s)->content().headline, u"Symbols: 1"_s);
        QCOMPARE(tile(u"EARLY"_s)->content().items, (QStringList{u"Events: 1"_s, u"Bullish: 0"_s, u"Bearish: 1"_s}));
        QCOMPARE(tile(u"CONFIRMED"_s)->content().headline, u"Symbols: 0"_s);
    }

    void malformedFunnelReadsAsEmpty_data()
    {
        QTest::addColumn<QJsonValue>("funnel");
        QTest::addColumn<QJsonValue>("bySymbol");
        QTest::newRow("funnel 5") << QJsonValue(5) << QJsonValue(QJsonObject());
        QTest::newRow("both texts") << QJsonValue(u"x"_s) << QJsonValue(u"y"_s);
        QTest::newRow("missing") << QJsonValue() << QJsonValue();
    }
    void malformedFunnelReadsAsEmpty()
    {
        QFETCH(QJsonValue, funnel);
        QFETCH(QJsonValue, bySymbol);
        open();
        QJsonObject answer = answerOf(IntelligenceView::Funnel);
        answer.remove(u"funnel"_s);
        answer.remove(u"funnel_by_symbol"_s);
        if (!funnel.isUndefined())
            answer.insert(u"funnel"_s, funnel);
        if (!bySymbol.isUndefined())
            answer.insert(u"funnel_by_symbol"_s, bySymbol);
        show(IntelligenceView::Funnel, answer);
        for (const QString &stage : {u"EARLY"_s, u"WATCH"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s}) {
            QCOMPARE(tile(stage)->content().headline, u"Symbols: 0"_s);
            QCOMPARE(tile(stage)->content().items, (QStringList{u"Events: 0"_s, u"Bullish: 0"_s, u"Bearish: 0"_s}));
        }
        QCOMPARE(tile(u"performance"_s)->content().items, (QStringList{u"15m  —"_s, u"30m  —"_s, u"60m  —"_s}));
    }

    void funnelColumnsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Widths are taken in pairs on either side of a break: two columns begin at exactly 700
        // and three at exactly 1100.
        QTest::newRow("699") << 699 << 1;
        QTest::newRow("700") << 700 << 2;
        QTest::newRow("1099") << 1099 << 2;
        QTest::newRow("1100") << 1100 << 3;
    }
    void funnelColumnsByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        open({1400, 900});
        show(IntelligenceView::Funnel, answerOf(IntelligenceView::Funnel));
        // A separate view on the same state gets its width set directly, so the breaks are tested
        // to the pixel without the panel's own layout coming into it.
        OpportunityFunnelView view(m_fixture->state());
        view.resize(width, 2000);
        view.show();
        settle();
        QCOMPARE(view.columns(), columns);
        QSet<int> lefts;
        for (const FunnelTile *tile : view.tiles())
            lefts.insert(tile->x());
        QCOMPARE(int(lefts.size()), columns);
        // Tiles 10 apart both ways.
        const QList<FunnelTile *> &tiles = view.tiles();
        // right() is the last pixel inside a widget, hence the extra 1: with a tile on 0 to 299
        // and the next at 310, 310 - 299 - 1 gives 10. A single column has no neighbour to the
        // side.
        if (columns > 1)
            QCOMPARE(tiles[1]->x() - tiles[0]->geometry().right() - 1, 10);
        QCOMPARE(tiles[columns]->y() - tiles[0]->geometry().bottom() - 1, 10);
    }

    void aStageOpensItsSummary_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("CONFIRMED tapped") << u"CONFIRMED"_s << false;
        QTest::newRow("FAILED by Enter") << u"FAILED"_s << true;
    }
    void aStageOpensItsSummary()
    {
        QFETCH(QString, stage);
        QFETCH(bool, byKeyboard);
        ScannerIntelligencePanel &panel = open();
        // These filters differ from the values expected after the tap, so the checks below prove
        // that opening a stage resets them and does not just leave them alone.
        show(IntelligenceView::Funnel, answerOf(IntelligenceView::Funnel), [](ScannerIntelligenceFields &fields) {
            fields.direction = u"BULLISH"_s;
            fields.minimumConfidence = 55;
            fields.leaderLimit = 25;
        });
        const int loads = panel.state().loadGeneration();
        FunnelTile *card = tile(stage);
        QVERIFY(card);
        if (byKeyboard) {
            card->setFocus();
            QTest::keyClick(card, Qt::Key_Return);
        } else {
            QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        }
        const ScannerIntelligenceFields &fields = panel.state().fields();
        QCOMPARE(fields.view, IntelligenceView::Leaders);
        QCOMPARE(fields.event, stage);
        QCOMPARE(fields.direction, u"ALL"_s);
        QCOMPARE(fields.minimumConfidence, 0.0);
        QCOMPARE(fields.leaderLimit, 9999);
        QCOMPARE(panel.state().loadGeneration(), loads + 1);
        QVERIFY(!fields.refreshing); // not silent
        const QJsonObject record = storedRecord(m_fixture->stores.preferences);
        QCOMPARE(record.value(u"view"_s).toString(), u"leaders"_s);
        QCOMPARE(record.value(u"event"_s).toString(), stage);
        QCOMPARE(record.value(u"direction"_s).toString(), u"ALL"_s);
        QCOMPARE(record.value(u"minimum_confidence"_s).toDouble(), 0.0);
        QCOMPARE(record.value(u"leader_limit"_s).toInt(), 9999);
        settle();
        QVERIFY(!panel.findChild<OpportunityFunnelView *>());
    }

    void theMapShowsItsCells()
    {
        open();
        show(IntelligenceView::Rotation, answerOf(IntelligenceView::Rotation, 24));
        RotationMapView *view = map();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->model().symbols(), kCoins);
        QCOMPARE(view->model().columnCount(), 24);
        QVERIFY(view->cellRect(u"BTCUSDT"_s, timeOf(1)));
        // Column 1 is SOLUSDT's first gap, while BTCUSDT has a reading there. A blank cell and an
        // unknown coin both yield no rectangle.
        QVERIFY(!view->cellRect(u"SOLUSDT"_s, timeOf(1))); // no reading there
        QVERIFY(!view->cellRect(u"DOGEUSDT"_s, timeOf(1)));

        // The tooltip of the cell under the pointer, none over a blank one.
        RotationMapGrid *grid = view->grid();
        const QPoint inside = view->cellRect(u"ETHUSDT"_s, timeOf(7))->center().toPoint();
        // Sending the help event directly skips the hover delay; it needs the point both in the
        // grid's coordinates and on the screen.
        QHelpEvent help(QEvent::ToolTip, inside, grid->mapToGlobal(inside));
        QApplication::sendEvent(grid, &help);
        // Row 1 is ETHUSDT. The first check ties the tooltip to the shared text function, the
        // second pins how that text begins, with column 7's values.
        QTRY_COMPARE(QToolTip::text(), rotationCellTooltip(view->model().reading(1, 7)));
        QVERIFY(QToolTip::text().startsWith(u"ETHUSDT  "_s + timeOf(7) + u"\nBearish  47.0/100\nPrice: 107"_s));
        const QRectF sol = *view->cellRect(u"SOLUSDT"_s, timeOf(0));
        // A cell is 2 pixels narrower than its column, so moving by its width plus 2 goes exactly
        // one column on, from SOLUSDT's reading in column 0 to the middle of its gap in column 1.
        const QPoint blank = (sol.center() + QPointF(sol.width() + 2, 0)).toPoint();
        QVERIFY(!grid->cellAt(blank));
        QHelpEvent none(QEvent::ToolTip, blank, grid->mapToGlobal(blank));
        QApplication::sendEvent(grid, &none);
        QTRY_VERIFY(QToolTip::text().isEmpty() || !QToolTip::isVisible());
    }

    void noReadingsShowNoRecentData_data()
    {
        QTest::addColumn<QJsonValue>("rotation");
        QTest::newRow("a text") << QJsonValue(u"x"_s);
        QTest::newRow("empty") << QJsonValue(QJsonArray());
    }
    void noReadingsShowNoRecentData()
    {
        QFETCH(QJsonValue, rotation);
        open();
        QJsonObject answer = answerOf(IntelligenceView::Rotation);
        answer.insert(u"rotation"_s, rotation);
        show(IntelligenceView::Rotation, answer);
        auto *empty = m_fixture->panel->findChild<QLabel *>(u"scanner-rotation-empty"_s);
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), u"No recent data"_s);
        QVERIFY(!map()->grid()->isVisible());
    }

    void aCellOpensItsReplay()
    {
        ScannerIntelligencePanel &panel = open();
        show(IntelligenceView::Rotation, answerOf(IntelligenceView::Rotation, 24));
        RotationMapView *view = map();
        const int loads = panel.state().loadGeneration();
        // A blank cell does nothing.
        RotationMapGrid *grid = view->grid();
        const QRectF sol = *view->cellRect(u"SOLUSDT"_s, timeOf(0));
        QTest::mouseClick(grid, Qt::LeftButton, {}, sol.center().toPoint() + QPoint(int(sol.width() + 2), 0));
        QCOMPARE(panel.state().fields().view, IntelligenceView::Rotation);
        QCOMPARE(panel.state().loadGeneration(), loads);

        QTest::mouseClick(grid, Qt::LeftButton, {}, view->cellRect(u"ETHUSDT"_s, timeOf(3))->center().toPoint());
        const ScannerIntelligenceFields &fields = panel.state().fields();
        QCOMPARE(fields.view, IntelligenceView::Replay);
        QCOMPARE(fields.symbol, u"ETHUSDT"_s);
        QCOMPARE(fields.rotationSymbolFilter, u"ETHUSDT"_s);
        QCOMPARE(fields.event, u"ALL"_s);
        QCOMPARE(panel.state().loadGeneration(), loads + 1);
        // The key's parts are separated by '|'. The first must name the tapped coin, which shows
        // that the new load is for ETHUSDT.
        QCOMPARE(panel.state().requestKey().section(u'|', 0, 0), u"ETHUSDT"_s);
    }

    void rowsAndCellsStayAligned_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("compact") << QSize(520, 900);
        QTest::newRow("wide") << QSize(1400, 800);
    }
    void rowsAndCellsStayAligned()
    {
        QFETCH(QSize, window);
        open(window);
        show(IntelligenceView::Rotation, answerOf(IntelligenceView::Rotation, 12));
        RotationMapView *view = map();
        // The metrics depend on the size of the whole root, not of the map, so the test has to ask
        // with that size to get the same numbers.
        const RotationMapMetrics metrics = RotationMapMetrics::of(QSizeF(m_fixture->root->size()));
        QCOMPARE(view->model().symbols(), kCoins);
        for (const QString &coin : kCoins) {
            const QRectF label = *view->symbolColumn()->labelRect(coin);
            // Labels and cells live in different child widgets, so both are mapped into the view's
            // coordinates before they are compared.
            const QPointF labelTop = view->symbolColumn()->mapTo(view, label.topLeft());
            QCOMPARE(label.height(), metrics.rowHeight);
            for (int column : {0, 1, 11}) {
                const std::optional<QRectF> cell = view->cellRect(coin, timeOf(column));
                if (!cell) // a blank cell still holds its row: the next one is in line
                    continue;
                const QPointF cellTop = view->grid()->mapTo(view, cell->topLeft());
                // A cell sits 1 pixel inside its row, which is also why it is 2 smaller than the
                // row and the column. Taking that pixel off gives the row's top; a difference
                // below one pixel is tolerated.
                QVERIFY2(std::abs(cellTop.y() - 1 - labelTop.y()) < 1, qPrintable(coin));
                QVERIFY(cellTop.x() >= view->symbolColumn()->mapTo(view, QPoint(0, 0)).x() + metrics.symbolWidth - 1);
                QCOMPARE(cell->size(), QSizeF(metrics.columnWidth - 2, metrics.rowHeight - 2));
            }
        }
        QCOMPARE(view->symbolColumn()->height(), view->grid()->height());
    }

    void aSilentRefreshKeepsTheScroll_data()
    {
        QTest::addColumn<int>("fromEnd");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("toEnd");
        QTest::newRow("silent, far from the end") << 300 << true << false;
        // Up to 44 pixels from the end still counts as being at the end and follows it; at 45 the
        // position is kept. A refresh that is not silent goes to the end even from 300 pixels
        // away.
        QTest::newRow("silent, 45 px from the end") << 45 << true << false;
        QTest::newRow("silent, 44 px from the end") << 44 << true << true;
        QTest::newRow("silent, at the end") << 0 << true << true;
        QTest::newRow("not silent, far from the end") << 300 << false << true;
    }
    void aSilentRefreshKeepsTheScroll()
    {
        QFETCH(int, fromEnd);
        QFETCH(bool, silent);
        QFETCH(bool, toEnd);
        ScannerIntelligencePanel &panel = open();
        show(IntelligenceView::Rotation, answerOf(IntelligenceView::Rotation, 100));
        QScrollBar *bar = map()->rotationScrollBar();
        QVERIFY(bar->maximum() > 400);
        bar->setValue(bar->maximum() - fromEnd);
        const int before = bar->value();
        QCOMPARE(panel.state().rotationScroll().offset(), double(before));

        // The next answer has more columns, so the end moves on.
        ScannerIntelligenceState &state = panel.state();
        // Read before the new answer is adopted: afterwards the end lies further right, and a bar
        // that stood at the old end would no longer seem to be there.
        const bool mapAtEnd = state.rotationScroll().atEnd();
        state.adoptScannerIntelligence(answerOf(IntelligenceView::Rotation, 110), std::nullopt, silent, mapAtEnd);
        settle();
        QTest::qWait(20);
        settle();
        QCOMPARE(map()->model().columnCount(), 110);
        // before + fromEnd is the old maximum. As the new one is larger, staying put and going to
        // the end give different values, so neither outcome can pass for the other.
        QVERIFY(bar->maximum() > before + fromEnd);
        if (toEnd)
            QCOMPARE(bar->value(), bar->maximum());
        else
            QCOMPARE(bar->value(), before);
    }

    void choosingTheMapScrollsToItsEnd()
    {
        ScannerIntelligencePanel &panel = open();
        show(IntelligenceView::Leaders, answerOf(IntelligenceView::Rotation, 100));
        onIntelligenceViewChosen(panel.state(), IntelligenceView::Rotation);
        settle();
        QTest::qWait(20);
        settle();
        QScrollBar *bar = map()->rotationScrollBar();
        // With nothing to scroll both values would be 0 and the comparison would pass without
        // proving anything.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }
};

// Brings a main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(RotationFunnelViewsTest)
#include "test_rotation_funnel_views.moc"
