/*
 * Checks the Confluence view on rows given as JSON text. The fixture puts the rows into a panel
 * state; confluenceRows() picks those of the filtered coin, confluenceGroups() applies the
 * direction and gathers cards by symbol, and the view shows the result. Some tests look at the
 * grouping or the painted card alone, others click and type in the whole view and read the panel
 * state that follows. The rows have to be in the state before the view is built, which open()
 * takes care of. Directions chosen in the view come back through a callback into m_chosen.
 */
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include "confluence_outcomes_fixture.h"
#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/confluence/confluence_card_painter.h"
#include "panels/scanner/intelligence/confluence/confluence_chip_bar.h"
#include "panels/scanner/intelligence/confluence/confluence_model.h"
#include "panels/scanner/intelligence/confluence/confluence_symbol_list.h"
#include "panels/scanner/intelligence/confluence/confluence_view.h"
#include "panels/scanner/painters/marker_colors.h"
#include "rising_color_rows.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ViewStateFixture;

namespace {
// Every group as "SYMBOL: tf DIRECTION confidence early/breakout, …".
QStringList describe(const QList<ConfluenceGroup> &groups)
{
    // Flattens the groups to text, so a failed comparison shows readable cards. A card without a
    // timeframe shows as "-", and confidenceText() supplies the rounded number or a dash.
    QStringList out;
    for (const ConfluenceGroup &group : groups) {
        QStringList cards;
        for (const ConfluenceCard &card : group.cards)
            cards.append(card.timeframe.value_or(u"-"_s) + u' ' + card.direction + u' ' + card.confidenceText() + u' '
                         + QString::number(card.early) + u'/' + QString::number(card.breakout));
        out.append(group.symbol + u": "_s + cards.join(u", "_s));
    }
    return out;
}

// The two BTCUSDT rows are split by the ETHUSDT one, so grouping has to gather them. The rows also
// mix numbers with numbers written as text, and capitals with lower case. Grouped, they give
// BTCUSDT with 1h and 4h, then ETHUSDT with 1h, the order the key and tap tests rely on.
const QByteArray kTwoCoins = R"([
    {"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","confidence":72.5,"early_warning":2,"breakout":1},
    {"symbol":"ETHUSDT","timeframe":"1h","direction":"BEARISH","confidence":"64.4","early_warning":"3","breakout":0},
    {"symbol":"BTCUSDT","timeframe":"4h","direction":"bullish","confidence":80,"early_warning":0,"breakout":2}])";

QPoint centreOf(const QRect &rect)
{
    return rect.center();
}
} // namespace

class ConfluenceViewTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ViewStateFixture> m_fixture;

    // The rows are answered first, so the view finds them in the state when it is built. The
    // callback only records the reported direction; the view regroups its list by itself.
    ConfluenceView &open(const QByteArray &rows, const QString &filter = u"ALL"_s, const QString &direction = u"ALL"_s,
                         QSize size = {1000, 700})
    {
        m_fixture->answer(u"confluence"_s, rows, filter);
        return m_fixture->show(new ConfluenceView(*m_fixture->state, direction, [this](const QString &value) {
            m_chosen.append(value);
        }), size);
    }
    QStringList m_chosen;

private Q_SLOTS:
    void initTestCase() { test::startWithTestPreferences(); }
    void cleanupTestCase() { test::dropTestPreferences(); }
    void init()
    {
        m_fixture = std::make_unique<ViewStateFixture>();
        m_chosen.clear();
    }
    void cleanup() { m_fixture.reset(); }

    void groupsOfRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("groups");
        // The 4h row comes third in the data yet lands in the first group, which keeps the place
        // of its first row. The text "64.4" is read as a number before it is rounded.
        QTest::newRow("ALL: every row, groups in first-seen order, 72.5 → 73 and \"64.4\" → 64")
            << kTwoCoins << u"ALL"_s << u"ALL"_s
            << QStringList{u"BTCUSDT: 1h BULLISH 73 2/1, 4h BULLISH 80 0/2"_s, u"ETHUSDT: 1h BEARISH 64 3/0"_s};
        QTest::newRow("only other coins' rows: nothing") << kTwoCoins << u"SOLUSDT"_s << u"ALL"_s << QStringList();
        QTest::newRow("a concrete coin: only its rows") << kTwoCoins << u"ETHUSDT"_s << u"ALL"_s
                                                        << QStringList{u"ETHUSDT: 1h BEARISH 64 3/0"_s};
        QTest::newRow("BULLISH takes \"bullish\"") << kTwoCoins << u"ALL"_s << u"BULLISH"_s
                                                   << QStringList{u"BTCUSDT: 1h BULLISH 73 2/1, 4h BULLISH 80 0/2"_s};
        QTest::newRow("BEARISH without bearish rows: no group")
            << QByteArray(R"([{"symbol":"BTCUSDT","direction":"BULLISH"}])") << u"ALL"_s << u"BEARISH"_s
            << QStringList();
        // One row has a direction outside the known ones and the other has none. Under ALL both
        // stay: the unknown word is shown as it is, and the missing one becomes NEUTRAL. Missing
        // confidence and counts read as 0.
        const QByteArray sideways = R"([{"symbol":"BTCUSDT","timeframe":"1h","direction":"SIDEWAYS"},
                                        {"symbol":"BTCUSDT","timeframe":"4h"}])";
        QTest::newRow("SIDEWAYS under ALL") << sideways << u"ALL"_s << u"ALL"_s
                                            << QStringList{u"BTCUSDT: 1h SIDEWAYS 0 0/0, 4h NEUTRAL 0 0/0"_s};
        QTest::newRow("NEUTRAL takes a missing direction, not SIDEWAYS")
            << sideways << u"ALL"_s << u"NEUTRAL"_s << QStringList{u"BTCUSDT: 4h NEUTRAL 0 0/0"_s};
        // The coin comes from the panel's symbol, which groupsOfRows() sets to DOGEUSDT and passes
        // on as the fallback. The half in -2.5 rounds away from zero and gives -3, just as 72.5
        // gives 73.
        QTest::newRow("no symbol: the panel's coin; no timeframe: none")
            << QByteArray(R"([{"direction":"BEARISH","confidence":-2.5}])") << u"ALL"_s << u"ALL"_s
            << QStringList{u"DOGEUSDT: - BEARISH -3 0/0"_s};
        // Text that is not a number shows as a dash, which sets it apart from a missing
        // confidence, shown as 0.
        QTest::newRow("a confidence that reads as no number")
            << QByteArray(R"([{"symbol":"BTCUSDT","confidence":"NaN"}])") << u"ALL"_s << u"ALL"_s
            << QStringList{u"BTCUSDT: - NEUTRAL — 0/0"_s};
    }
    void groupsOfRows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, filter);
        QFETCH(QString, direction);
        QFETCH(QStringList, groups);
        m_fixture->answer(u"confluence"_s, rows, filter, u"DOGEUSDT"_s);
        const ScannerIntelligenceFields &fields = m_fixture->state->fields();
        QCOMPARE(describe(confluenceGroups(confluenceRows(fields.data, filter), direction, fields.symbol)), groups);
    }

    // There are two empty states. When the coin filter leaves no rows, the view shows one message
    // and hides title and chips. When only the direction leaves none, title and chips stay, so
    // another direction can still be chosen, and the list shows a message of its own. viewShows()
    // returns early in the first state, so the last three values of those rows are not compared.
    void viewShows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("onlyEmpty");
        QTest::addColumn<bool>("listEmpty");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("headers");
        QTest::newRow("rows only of other coins: only No recent data")
            << kTwoCoins << u"SOLUSDT"_s << u"ALL"_s << true << false << QString() << false;
        QTest::newRow("no confluence member: only No recent data")
            << QByteArray("[]") << u"ALL"_s << u"ALL"_s << true << false << QString() << false;
        // Headers are expected even without a group, since they follow the ALL filter and not the
        // number of groups.
        QTest::newRow("BEARISH without bearish rows keeps the title and chips")
            << QByteArray(R"([{"symbol":"BTCUSDT","direction":"BULLISH"}])") << u"ALL"_s << u"BEARISH"_s << false
            << true << u"All Multi-timeframe confluence"_s << true;
        QTest::newRow("every coin: headers") << kTwoCoins << u"ALL"_s << u"ALL"_s << false << false
                                             << u"All Multi-timeframe confluence"_s << true;
        QTest::newRow("a concrete coin hides the headers") << kTwoCoins << u"BTCUSDT"_s << u"ALL"_s << false << false
                                                           << u"BTCUSDT Multi-timeframe confluence"_s << false;
    }
    void viewShows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, filter);
        QFETCH(QString, direction);
        QFETCH(bool, onlyEmpty);
        QFETCH(bool, listEmpty);
        QFETCH(QString, title);
        QFETCH(bool, headers);
        ConfluenceView &view = open(rows, filter, direction);
        QCOMPARE(view.showsOnlyEmpty(), onlyEmpty);
        QCOMPARE(view.findChild<QLabel *>(u"scanner-confluence-empty"_s)->isVisible(), onlyEmpty);
        QCOMPARE(view.title()->isVisible(), !onlyEmpty);
        QCOMPARE(view.chips()->isVisible(), !onlyEmpty);
        QCOMPARE(view.cardRect(u"scanner-confluence-filter:ALL"_s).has_value(), !onlyEmpty);
        if (onlyEmpty)
            return;
        QCOMPARE(view.listShowsEmpty(), listEmpty);
        QCOMPARE(view.findChild<QLabel *>(u"scanner-confluence-list-empty"_s)->isVisible(), listEmpty);
        QCOMPARE(view.title()->text(), title);
        QCOMPARE(view.list()->layout().metrics().headerHeight > 0, headers);
        // Only the row for the concrete coin BTCUSDT gets here, so a card of ETHUSDT must not be
        // found.
        if (!listEmpty && !headers)
            QVERIFY(!view.cardRect(u"scanner-confluence-card:ETHUSDT:1h"_s));
    }

    void cardColours_data()
    {
        // The rising column that cardColours() fetches comes from this helper, so it is called
        // before the other columns are added: values fill the columns in the order these were
        // added, the setting first and then the direction.
        auto row = test::risingColorRows();
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("expected");
        for (RisingColor setting : test::kBothSettings) {
            row("\"bullish\": the rising colour", setting) << u"bullish"_s << u"rising"_s;
            row("BEARISH: the falling colour", setting) << u"BEARISH"_s << u"falling"_s;
            row("SIDEWAYS: grey", setting) << u"SIDEWAYS"_s << u"slate"_s;
        }
    }
    void cardColours()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QString, direction);
        QFETCH(QString, expected);
        test::useRisingColor(rising);
        const QByteArray rows = u"[{\"symbol\":\"BTCUSDT\",\"timeframe\":\"1h\",\"direction\":\"%1\"}]"_s.arg(direction).toUtf8();
        m_fixture->answer(u"confluence"_s, rows);
        const QList<ConfluenceGroup> groups =
            confluenceGroups(confluenceRows(m_fixture->state->fields().data, u"ALL"_s), u"ALL"_s, std::nullopt);
        const ConfluenceCard &card = groups.value(0).cards.value(0);
        const QColor colour = expected == u"rising" ? markerRisingColor()
                              : expected == u"falling" ? markerFallingColor()
                                                       : QColor::fromRgba(0xFF94A3B8);
        // The card on black: its fill is the colour at 16 %, its border at 62 %.
        QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
        // Over black, a translucent colour leaves just its own channels times its opacity, so the
        // opacity can be read off a pixel. The grey 0xFF94A3B8 is 148, 163, 184, so at 16 % the
        // fill should be about 24, 26, 29.
        image.fill(Qt::black);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            const ConfluenceCardStyle style = confluenceCardStyle(QFont(), QFont(), Qt::white, QSizeF(120, 60));
            paintConfluenceCard(painter, QRectF(0, 0, 120, 60), card, confluenceCardTexts(card, style, 120, u"x"_s),
                                style);
        }
        const QColor fill = image.pixelColor(3, 30);
        QCOMPARE_LE(qAbs(fill.red() - qRound(colour.red() * 0.16)), 2);
        QCOMPARE_LE(qAbs(fill.green() - qRound(colour.green() * 0.16)), 2);
        QCOMPARE_LE(qAbs(fill.blue() - qRound(colour.blue() * 0.16)), 2);
        // The middle of the top edge. Green and red may differ by 24 here, against 2 for the fill;
        // for the grey about 101 and 92 are expected.
        const QColor border = image.pixelColor(60, 0);
        QCOMPARE_LE(qAbs(border.green() - qRound(colour.green() * 0.62)), 24);
        QCOMPARE_LE(qAbs(border.red() - qRound(colour.red() * 0.62)), 24);
    }

    void keys()
    {
        ConfluenceView &view = open(kTwoCoins);
        for (const QString &value : confluenceDirections())
            QVERIFY2(view.cardRect(u"scanner-confluence-filter:"_s + value), qPrintable(value));
        QVERIFY(!view.cardRect(u"scanner-confluence-filter:SIDEWAYS"_s));
        const std::optional<QRect> first = view.cardRect(u"scanner-confluence-card:BTCUSDT:1h"_s);
        const std::optional<QRect> second = view.cardRect(u"scanner-confluence-card:BTCUSDT:4h"_s);
        const std::optional<QRect> eth = view.cardRect(u"scanner-confluence-card:ETHUSDT:1h"_s);
        QVERIFY(first && second && eth);
        // Cards of a group side by side, 6 pixels apart; the next group under a divider and header.
        const QRectF firstCard = *view.list()->keyRect(u"scanner-confluence-card:BTCUSDT:1h"_s);
        // The exact gap needs the fractional rectangles of keyRect(): cardRect() deals in whole
        // pixels, and QRect::right() is one less than left plus width.
        QCOMPARE(view.list()->keyRect(u"scanner-confluence-card:BTCUSDT:4h"_s)->left() - firstCard.right(), 6.0);
        QCOMPARE(second->top(), first->top());
        QVERIFY(eth->top() > first->bottom() + 17);
        // 108 x 54 scaled by 14/11 off the compact layout.
        QCOMPARE(first->width(), int(std::ceil(108 * 14.0 / 11)));
        const std::optional<QRect> content = view.cardRect(u"scanner-confluence-card-content:BTCUSDT:1h"_s);
        QVERIFY(content && first->contains(*content));
        QVERIFY(view.cardRect(u"scanner-confluence-row:ETHUSDT"_s)->contains(*eth));
        QVERIFY(!view.cardRect(u"scanner-confluence-card:BTCUSDT:1d"_s));

        // A chip tap chooses its direction: the chip bar redraws, the list regroups, no request.
        const int generation = m_fixture->state->loadGeneration();
        QTest::mouseClick(view.chips(), Qt::LeftButton, {},
                          view.chips()->keyRect(u"scanner-confluence-filter:BEARISH"_s)->toAlignedRect().center());
        QCOMPARE(m_chosen, QStringList{u"BEARISH"_s});
        QCOMPARE(view.direction(), u"BEARISH"_s);
        QVERIFY(!view.cardRect(u"scanner-confluence-card:BTCUSDT:1h"_s));
        QVERIFY(view.cardRect(u"scanner-confluence-card:ETHUSDT:1h"_s));
        QCOMPARE(m_fixture->state->loadGeneration(), generation);
        // The new choice's chip fills over its animation.
        QTRY_COMPARE(view.chips()->selection(2), 1.0);
        QCOMPARE(view.chips()->selection(0), 0.0);
    }

    void cardTapOpensReplay()
    {
        ConfluenceView &view = open(kTwoCoins);
        const QRect card = *view.cardRect(u"scanner-confluence-card:BTCUSDT:4h"_s);
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {},
                          view.list()->viewport()->mapFrom(&view, centreOf(card)));
        const ScannerIntelligenceFields &fields = m_fixture->state->fields();
        QCOMPARE(fields.view, IntelligenceView::Replay);
        QCOMPARE(fields.symbol, std::optional(u"BTCUSDT"_s));
        QCOMPARE(fields.rotationSymbolFilter, u"BTCUSDT"_s);
        QCOMPARE(fields.timeframe, std::optional(u"4h"_s));
        // The saved choice is one JSON object. Without a saved value the empty text parses to an
        // empty object, so the comparisons below fail in the ordinary way.
        const QJsonObject stored = QJsonDocument::fromJson(m_fixture->stores.preferences
                                                               .getString(ScannerIntelligenceState::preferencesKey())
                                                               .value_or(QString())
                                                               .toUtf8())
                                       .object();
        QCOMPARE(stored.value(u"view"), QJsonValue(u"replay"_s));
        QCOMPARE(stored.value(u"symbol"), QJsonValue(u"BTCUSDT"_s));
        QCOMPARE(stored.value(u"timeframe"), QJsonValue(u"4h"_s));
    }

    void keyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("opened"); // symbol|timeframe; empty: nothing opened
        // The focus starts on the first card, so an empty key list opens BTCUSDT 1h. Both BTCUSDT
        // cards stand on one line, so Down leaves the group at once, while Right goes to 4h first.
        // At either end the focus stays where it is and does not wrap round.
        QTest::newRow("Enter on the first card") << QList<int>{} << u"BTCUSDT|1h"_s;
        QTest::newRow("Right moves along the group") << QList<int>{Qt::Key_Right} << u"BTCUSDT|4h"_s;
        QTest::newRow("Right past a group's end enters the next")
            << QList<int>{Qt::Key_Right, Qt::Key_Right} << u"ETHUSDT|1h"_s;
        QTest::newRow("Down from the last line enters the next group") << QList<int>{Qt::Key_Down} << u"ETHUSDT|1h"_s;
        QTest::newRow("Down then Up comes back") << QList<int>{Qt::Key_Down, Qt::Key_Up} << u"BTCUSDT|1h"_s;
        QTest::newRow("Left at the start stays") << QList<int>{Qt::Key_Left} << u"BTCUSDT|1h"_s;
        QTest::newRow("Down at the end stays") << QList<int>{Qt::Key_Down, Qt::Key_Down} << u"ETHUSDT|1h"_s;
    }
    void keyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, opened);
        ConfluenceView &view = open(kTwoCoins);
        view.list()->setFocus();
        // Window activation runs through the event loop, so the focus is waited for and not
        // assumed.
        QTRY_VERIFY(view.list()->hasFocus());
        for (int key : keys)
            QTest::keyClick(view.list(), Qt::Key(key));
        QTest::keyClick(view.list(), Qt::Key_Return);
        const ScannerIntelligenceFields &fields = m_fixture->state->fields();
        QCOMPARE(fields.view, IntelligenceView::Replay);
        QCOMPARE(fields.symbol.value_or(QString()) + u'|' + fields.timeframe.value_or(QString()), opened);
    }

    void keyboardOnChips()
    {
        ConfluenceView &view = open(kTwoCoins);
        view.chips()->setFocus();
        QTRY_VERIFY(view.chips()->hasFocus());
        // Right moves from ALL to BULLISH and Space chooses it. Three more steps and Return end on
        // NEUTRAL, so both keys are shown to choose a chip.
        QTest::keyClick(view.chips(), Qt::Key_Right);
        QTest::keyClick(view.chips(), Qt::Key_Space);
        QCOMPARE(view.direction(), u"BULLISH"_s);
        QTest::keyClick(view.chips(), Qt::Key_Right);
        QTest::keyClick(view.chips(), Qt::Key_Right);
        QTest::keyClick(view.chips(), Qt::Key_Right);
        QTest::keyClick(view.chips(), Qt::Key_Return);
        QCOMPARE(view.direction(), u"NEUTRAL"_s);
        // Neither coin has a neutral row, so the list is left with its empty message.
        QVERIFY(view.listShowsEmpty());
    }

    void wideListVirtualised()
    {
        // 300 coins: the list is as tall as its groups, and a card far down resolves once scrolled to.
        QByteArray rows = "[";
        // Three timeframes for each of 300 coins make 900 rows in 300 groups. They name no
        // direction, which reads as NEUTRAL and stays under ALL.
        for (int i = 0; i < 300; ++i) {
            for (const char *tf : {"5m", "1h", "4h"})
                rows += "{\"symbol\":\"C" + QByteArray::number(i) + "USDT\",\"timeframe\":\"" + tf + "\"},";
        }
        rows.chop(1);
        rows += "]";
        ConfluenceView &view = open(rows, u"ALL"_s, u"ALL"_s, {600, 500});
        ConfluenceSymbolList *list = view.list();
        QCOMPARE(list->layout().groupCount(), 300);
        // The bare card height of 54, without headers or scaling, already adds up to 16200 pixels
        // for 300 groups, and the scroll range must exceed that.
        QVERIFY(list->verticalScrollBar()->maximum() > 300 * 54);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        // Three cards of at most 138 pixels and two gaps of 6 take 426 pixels, so a group fits on
        // one line of the 600-pixel view. Each Down thus moves on by a whole group, and 40 presses
        // lead from group 0 to group 40.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        const ConfluenceCardIndex focus = list->focusCard();
        QCOMPARE(focus.group, 40);
        // The focused card can lie inside the viewport only if the list scrolled along with the
        // focus, which the offset check below confirms.
        const std::optional<QRectF> shown = list->keyRect(list->groups()[focus.group].cards[focus.card].key());
        QVERIFY(shown && QRectF(list->viewport()->rect()).contains(*shown));
        QVERIFY(list->scrollOffset() > 0);
    }
};

QTEST_MAIN(ConfluenceViewTest)
#include "test_confluence_view.moc"
