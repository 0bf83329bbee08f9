/*
 * Checks how analytics rows and trade outcomes become text, list items and painted rows. The text
 * cases call the formatting functions directly with one JSON object, while the view cases go
 * through open(), which feeds both data sets into a fresh fixture's state and shows a view on it.
 * Those cases then read the view's model, its empty label or its rendered pixels. The display
 * language and the rising colour are set before the text or view that depends on them is made, and
 * the language goes back to English after each case.
 */
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include "confluence_outcomes_fixture.h"
#include "foundation/settings/app_language.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/outcomes/character_advances.h"
#include "panels/scanner/intelligence/outcomes/outcomes_delegate.h"
#include "panels/scanner/intelligence/outcomes/outcomes_list_model.h"
#include "panels/scanner/intelligence/outcomes/outcomes_rows.h"
#include "panels/scanner/intelligence/outcomes/outcomes_view.h"
#include "panels/scanner/painters/marker_colors.h"
#include "rising_color_rows.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ViewStateFixture;

// QTest::addColumn needs the enum as a metatype, as tradeTexts_data carries a language in each
// row. The declaration has to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
// Text that doesn't parse, or isn't a JSON object, gives an empty object, so a typing error in a
// row shows up as missing members and not as a parse failure.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The list's items as "cards:N", "title" and "trade:<title>".
QStringList itemsOf(const OutcomesListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        // For a line of cards, count is how many cards share that line, so "cards:2" also says
        // that both fit side by side. For a trade, first is its index among the model's trades,
        // not its row in the list.
        const OutcomesItem &item = model.item(row);
        if (item.kind == OutcomesItem::Kind::Cards)
            out.append(u"cards:"_s + QString::number(item.count));
        else if (item.kind == OutcomesItem::Kind::Title)
            out.append(u"title"_s);
        else
            out.append(u"trade:"_s + model.trade(item.first).title);
    }
    return out;
}

// The first row mixes numbers with a percentage sent as text, and the second leaves out the
// measured percentages. Each coin has one row, so a coin filter leaves exactly one card.
const QByteArray kAnalytics = R"([
    {"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","event_type":"BREAKOUT","sample_size":12,
     "success_rate":58.3,"average_return_pct":"1.2","maximum_favorable_excursion_pct":2.5,
     "maximum_adverse_excursion_pct":-0.8},
    {"symbol":"ETHUSDT","timeframe":"4h","direction":"BEARISH","event_type":"EARLY","sample_size":3}])";
// The BTCUSDT trade has an exit price and the ETHUSDT one has none, which gives both endings of a
// trade title: "→ 66000" and "→ Open".
const QByteArray kTrades = R"([
    {"symbol":"BTCUSDT","direction":"LONG","entry_time":"2025-01-31T06:05:00Z","entry_price":65000.5,
     "exit_price":66000,"sl":64000,"tp":67000,"exit_reason":"TP_HIT","status":"CLOSED","pnl":12.5},
    {"symbol":"ETHUSDT","direction":"SHORT","entry_time":"2025-01-31T07:00:00Z","entry_price":3200,
     "status":"OPEN"}])";
} // namespace

class OutcomesViewTest final : public QObject
{
    Q_OBJECT

private:
    // Made anew for each case. It holds the state that the shown view refers to, so the reference
    // returned by open() is good only until cleanup().
    std::unique_ptr<ViewStateFixture> m_fixture;

    // The default size is wide enough for the two cards of kAnalytics to share a line, which the
    // "cards:2" expectations rely on.
    OutcomesView &open(const QByteArray &analytics, const QByteArray &trades, const QString &filter = u"ALL"_s,
                       QSize size = {1000, 700})
    {
        m_fixture->answer(u"outcome_analytics"_s, analytics, filter);
        // The answer has to be in place first, because the trades are inserted into the data it
        // leaves and fields.data is dereferenced unchecked. Trades text that isn't a JSON array
        // becomes an empty array here, as "{}" does.
        m_fixture->state->update([&](ScannerIntelligenceFields &fields) {
            fields.data->insert(u"trade_outcomes"_s, QJsonDocument::fromJson(trades).array());
        });
        return m_fixture->show(new OutcomesView(*m_fixture->state), size);
    }

private Q_SLOTS:
    void initTestCase() { test::startWithTestPreferences(); }
    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        test::dropTestPreferences();
    }
    void init() { m_fixture = std::make_unique<ViewStateFixture>(); }
    // tradeTexts switches to Chinese for one row. Without the reset, later cases that compare
    // English text would fail. The fixture goes first, so its view is gone before the language
    // changes.
    void cleanup()
    {
        m_fixture.reset();
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Each row gives five lines in a fixed order. A null member and an absent one both show as a
    // dash, and the percent sign stays, hence "—%".
    void analyticsLines_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("lines");
        // The return is sent as the text "1.20" and keeps its last zero, which parsing it to a
        // number would lose.
        QTest::newRow("every member, shown as sent")
            << QByteArray(R"({"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","event_type":"MULTI",
                "sample_size":12,"success_rate":58.3,"average_return_pct":"1.20",
                "maximum_favorable_excursion_pct":2.5,"maximum_adverse_excursion_pct":-0.8})")
            << QStringList{u"BTCUSDT 1h · Bullish Multi-signal"_s, u"Samples: 12"_s, u"Success: 58.3%"_s,
                           u"Average return: 1.20%"_s, u"MFE / MAE: 2.5% / -0.8%"_s};
        // A type without a label of its column family shows as sent.
        QTest::newRow("missing members: —")
            << QByteArray(R"({"direction":"BEARISH","event_type":"EARLY","success_rate":null})")
            << QStringList{u"— — · Bearish EARLY"_s, u"Samples: —"_s, u"Success: —%"_s, u"Average return: —%"_s,
                           u"MFE / MAE: —% / —%"_s};
    }
    void analyticsLines()
    {
        QFETCH(QByteArray, row);
        QFETCH(QStringList, lines);
        QCOMPARE(outcomeAnalyticsLines(object(row)), lines);
    }

    // The title joins symbol, entry time and prices; the subtitle joins stop, target and a closing
    // part taken from the exit reason, or else from the status. With neither, that part is empty
    // and the subtitle ends in its separator, as in the second row.
    void tradeTexts_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("isLong");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("trailing");
        QTest::newRow("LONG, closed with a known reason")
            << QByteArray(R"({"symbol":"BTCUSDT","direction":"LONG","entry_time":"06:05","entry_price":65000.5,
                "exit_price":66000,"sl":64000,"tp":67000,"exit_reason":"TP_HIT","pnl":12.5})")
            << AppLanguage::English << true << u"BTCUSDT · 06:05 · 65000.5 → 66000"_s
            << u"SL 64000 · TP 67000 · TP hit"_s << u"PnL 12.5"_s;
        // Only the exact text counts as long.
        QTest::newRow("\"long\" is not LONG") << QByteArray(R"({"symbol":"BTCUSDT","direction":"long","exit_price":1})")
                                              << AppLanguage::English << false << u"BTCUSDT · — · — → 1"_s
                                              << u"SL — · TP — · "_s << u"PnL —"_s;
        // The two Chinese words differ on purpose: the title has its own word for a missing exit
        // price, while the subtitle shows the label of the OPEN status.
        QTest::newRow("no exit price: Open; OPEN without a reason: the status label")
            << QByteArray(R"({"symbol":"ETHUSDT","direction":"SHORT","entry_time":"07:00","entry_price":3200,
                "status":"OPEN"})")
            << AppLanguage::SimplifiedChinese << false << u"ETHUSDT · 07:00 · 3200 → 持仓中"_s
            << u"止损 — · 止盈 — · 未平仓"_s << u"盈亏 —"_s;
        // A null exit price counts as missing. Both a reason and a status are present, so the row
        // shows which wins. It has no direction either, which reads as not long.
        QTest::newRow("an unknown reason as sent, over the status")
            << QByteArray(R"({"symbol":"ETHUSDT","exit_price":null,"exit_reason":"manual_close_x","status":"OPEN"})")
            << AppLanguage::English << false << u"ETHUSDT · — · — → Open"_s << u"SL — · TP — · manual_close_x"_s
            << u"PnL —"_s;
    }
    void tradeTexts()
    {
        QFETCH(QByteArray, row);
        QFETCH(AppLanguage, language);
        QFETCH(bool, isLong);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, trailing);
        // The text is put together in the language current at the call, so this has to come before
        // tradeOutcomeText.
        AppLocalizations::setCurrent(language);
        const TradeOutcomeText text = tradeOutcomeText(object(row));
        QCOMPARE(text.isLong, isLong);
        QCOMPARE(text.title, title);
        QCOMPARE(text.subtitle, subtitle);
        QCOMPARE(text.trailing, trailing);
    }

    void viewItems_data()
    {
        QTest::addColumn<QByteArray>("analytics");
        QTest::addColumn<QByteArray>("trades");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("cards and trades under their title")
            << kAnalytics << kTrades << u"ALL"_s
            << QStringList{u"cards:2"_s, u"title"_s, u"trade:BTCUSDT · 2025-01-31T06:05:00Z · 65000.5 → 66000"_s,
                           u"trade:ETHUSDT · 2025-01-31T07:00:00Z · 3200 → Open"_s};
        // Without trades the list ends after its cards, with no heading left over nothing.
        QTest::newRow("no trades: no trades title") << kAnalytics << QByteArray("[]") << u"ALL"_s
                                                    << QStringList{u"cards:2"_s};
        QTest::newRow("the coin filter: that coin's cards and trades")
            << kAnalytics << kTrades << u"ETHUSDT"_s
            << QStringList{u"cards:1"_s, u"title"_s, u"trade:ETHUSDT · 2025-01-31T07:00:00Z · 3200 → Open"_s};
        // The analytics value 5 is valid JSON but no array, so there is no line of cards and the
        // title becomes the first item.
        QTest::newRow("trades only") << QByteArray("5") << kTrades << u"BTCUSDT"_s
                                     << QStringList{u"title"_s,
                                                    u"trade:BTCUSDT · 2025-01-31T06:05:00Z · 65000.5 → 66000"_s};
    }
    void viewItems()
    {
        QFETCH(QByteArray, analytics);
        QFETCH(QByteArray, trades);
        QFETCH(QString, filter);
        QFETCH(QStringList, items);
        OutcomesView &view = open(analytics, trades, filter);
        QVERIFY(!view.showsEmpty());
        QVERIFY(view.list()->isVisible());
        QCOMPARE(itemsOf(view.model()), items);
    }

    // Two ways to nothing: input that holds no usable rows, and good rows that the coin filter
    // removes completely. Both have to end in the same label.
    void emptyView_data()
    {
        QTest::addColumn<QByteArray>("analytics");
        QTest::addColumn<QByteArray>("trades");
        QTest::addColumn<QString>("filter");
        QTest::newRow("both missing or malformed") << QByteArray("\"x\"") << QByteArray("{}") << u"ALL"_s;
        QTest::newRow("only other coins") << kAnalytics << kTrades << u"SOLUSDT"_s;
    }
    void emptyView()
    {
        QFETCH(QByteArray, analytics);
        QFETCH(QByteArray, trades);
        QFETCH(QString, filter);
        OutcomesView &view = open(analytics, trades, filter);
        QVERIFY(view.showsEmpty());
        auto *empty = view.findChild<QLabel *>(u"scanner-outcomes-empty"_s);
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), u"No recent data"_s);
    }

    void cardsWrapToTheWidth()
    {
        QByteArray many = "[";
        // Each object is followed by a comma, and the last one is chopped off below because JSON
        // allows no trailing comma.
        for (int i = 0; i < 12; ++i)
            many += "{\"symbol\":\"BTCUSDT\",\"timeframe\":\"1h\",\"sample_size\":" + QByteArray::number(i) + "},";
        many.chop(1);
        many += "]";
        OutcomesView &view = open(many, "[]", u"ALL"_s, {600, 600});
        const OutcomesListModel &model = view.model();
        const int width = model.card(0).size.width();
        // A line of n cards takes n widths and n - 1 gaps, so adding one gap to the viewport makes
        // the division exact. With cards of 200, a gap of 8 and a viewport of 600, 608 / 208 gives
        // 2: two cards take 408, three would need 616.
        const int perLine = (view.list()->viewport()->width() + OutcomesListModel::kCardGap)
                            / (width + OutcomesListModel::kCardGap);
        // With all twelve on one line nothing would wrap, and the wider window at the end could
        // not raise the count.
        QVERIFY(perLine >= 1 && perLine < 12);
        QCOMPARE(model.item(0).count, perLine);
        // Between lines 8 pixels; the last line has none below.
        QCOMPARE(model.item(0).size.height(), model.card(0).size.height() + OutcomesListModel::kCardGap);
        // There are no trades, so the last item is a line of cards, and card 11 is on it.
        QCOMPARE(model.item(model.rowCount() - 1).size.height(), model.card(11).size.height());
        view.resize(1400, 600);
        m_fixture->window->resize(1400, 600);
        // The new width may reach the model only after further events, so the check is retried.
        QTRY_VERIFY(model.item(0).count > perLine);
    }

    void characterAdvances()
    {
        const QFont font;
        // One object serves all the texts, so its count of measured characters grows across them:
        // 11 after "Samples: 12", then 18, as "Success: 58.3%" brings seven new ones.
        CharacterAdvances widths(font);
        const QFontMetricsF metrics(font);
        QSet<QChar> seen;
        for (const QString &text : {u"Samples: 12"_s, u"Success: 58.3%"_s, u"样本数：12"_s, u"MFE / MAE: 2.5% / -0.8%"_s}) {
            // The font engine may fit neighbouring characters together, so widths taken character
            // by character can differ a little from the whole text's; up to one pixel is accepted.
            QCOMPARE_LE(qAbs(widths.width(text) - metrics.horizontalAdvance(text)), 1.0);
            for (QChar c : text)
                seen.insert(c);
            // Each character is measured once, however often it comes again.
            QCOMPARE(widths.measured(), seen.size());
        }
    }

    void tradeArrows_data()
    {
        // This also supplies the "rising" column that the test fetches. It runs before the other
        // columns are added, because values have to be streamed in column order.
        auto row = test::risingColorRows();
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("up");
        for (RisingColor setting : test::kBothSettings) {
            row("LONG: up, rising", setting) << u"LONG"_s << true;
            row("long: down, falling", setting) << u"long"_s << false;
        }
    }
    void tradeArrows()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QString, direction);
        QFETCH(bool, up);
        test::useRisingColor(rising);
        const QByteArray trades = u"[{\"symbol\":\"BTCUSDT\",\"direction\":\"%1\"}]"_s.arg(direction).toUtf8();
        OutcomesView &view = open("[]", trades);
        // With no analytics the list is the trades title at row 0 and the trade at row 1.
        const QModelIndex index = view.model().index(1);
        QCOMPARE(view.model().item(1).kind, OutcomesItem::Kind::Trade);
        const QRect rect = view.list()->visualRect(index);
        QImage image(view.list()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels, which could match the expected colour by
        // chance.
        image.fill(Qt::black);
        view.list()->viewport()->render(&image);
        // The arrow's shaft runs down the middle of its 20-pixel box, 16 pixels in; its head is at the top or bottom.
        const int x = rect.left() + 16 + 10;
        const QColor expected = up ? markerRisingColor() : markerFallingColor();
        // Smoothed edges blend with the background, so a channel may be off by up to 39: an
        // expected red of 200 accepts 161 to 239. Blue isn't compared.
        const auto near = [&expected](const QColor &c) {
            return qAbs(c.red() - expected.red()) < 40 && qAbs(c.green() - expected.green()) < 40;
        };
        QVERIFY(near(image.pixelColor(x, rect.center().y())));
        // The head's wings reach sideways near the pointed end only.
        const auto wing = [&](int y) {
            // Starts two pixels out so that the shaft itself isn't taken for a wing, and looks on
            // both sides.
            for (int dx = 2; dx <= 5; ++dx) {
                if (near(image.pixelColor(x - dx, y)) || near(image.pixelColor(x + dx, y)))
                    return true;
            }
            return false;
        };
        const int centre = rect.center().y();
        // y grows downwards, so centre - 3 lies above the middle. An up arrow must have wings
        // there and none at centre + 3; the second check is what tells the directions apart, since
        // the shaft looks the same in both.
        QVERIFY(wing(up ? centre - 3 : centre + 3));
        QVERIFY(!wing(up ? centre + 3 : centre - 3));
    }
};

QTEST_MAIN(OutcomesViewTest)
#include "test_outcomes_view.moc"
