/*
 * Builds forecast cards directly from fixture rows, without a panel or backend, and checks the
 * frames, tile and notices they contain. The card rows and context come from two helpers, and a
 * ForecastPageStore passed by pointer carries the research tile's open state from one card to the
 * next. One test follows that state through a rebuild and into a separate store; the other checks
 * the Trade risk tab for several book filters.
 */
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "evidence_fixtures.h"
#include "foundation/settings/theme_apply.h"
#include "panels/forecast/cards/forecast_expansion_tile.h"
#include "panels/forecast/cards/forecast_section_frame.h"
#include "panels/forecast/evidence/forecast_research_report.h"
#include "panels/forecast/forecast_card_view.h"
#include "panels/forecast/forecast_widgets.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Returns full object names, prefix included, in the order findChildren walks them.
QStringList frameIds(const QWidget *under)
{
    QStringList ids;
    for (const ForecastSectionFrame *frame : under->findChildren<ForecastSectionFrame *>())
        ids.append(frame->objectName());
    return ids;
}

// BTCUSDT ready at 60 minutes with two open trades on two books, and its research.
ForecastCardRows tradeCard()
{
    // The two trades sit in different books, so an unfiltered tab must draw two book frames and a
    // filter can leave one.
    return test::evidenceCard({{60, test::evidenceRow(60, R"({"trade_risks":[
        {"book_key":"a","trade_id":1,"timeframe":"15m","direction":"LONG","status":"SHADOW"},
        {"book_key":"b","trade_id":2,"timeframe":"15m","direction":"SHORT","status":"SHADOW"}]})")}},
                              {60});
}

ForecastCardContext contextOf(int view, const QString &book = {})
{
    ForecastCardContext context = test::cardContext(true, view);
    context.filters.tab = view;
    context.filters.book = book;
    // Research is set whichever tab is asked for, so a missing tile on Trade risk comes from the
    // tab and not from missing data.
    context.historicalResearch = test::jsonObject(R"({"BTCUSDT":{"status":"COMPLETE",
        "coverage":{"1d":{"status":"COMPLETE"}}}})");
    return context;
}

ForecastExpansionTile *researchTile(const QWidget &card)
{
    for (ForecastExpansionTile *tile : card.findChildren<ForecastExpansionTile *>()) {
        if (tile->header()->objectName() == u"BTCUSDT:research-expand")
            return tile;
    }
    return nullptr;
}
} // namespace

// The evidence blocks drawn in a card: the research tile's opening, its state across rebuilds,
// and the Trade risk tab under a book filter.
class ForecastEvidenceViewTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        test::installForecastLabels();
        applyTheme(ThemeMode::Dark);
    }

    void researchOpensAndSurvivesARebuild()
    {
        ForecastPageStore store;
        auto card = std::make_unique<ForecastCardView>(tradeCard(), contextOf(2), &store);
        ForecastExpansionTile *tile = researchTile(*card);
        QVERIFY(tile);
        // The header holds the title and the subtitle in one text, split by a line break; only the
        // title is checked here.
        QVERIFY(tile->header()->text().startsWith(u"Historical research \u2014 separate from live evidence\n"_s));
        // Closed, and nothing inside made yet.
        QVERIFY(!tile->isOpen());
        // The content is made on the first opening, so a closed tile adds no frames to the card.
        QVERIFY(!tile->content());
        QVERIFY(!frameIds(card.get()).contains(u"forecast-panel:BTCUSDT:research-timing"_s));
        // Clicks the header as a user would, because the click must also save the open state
        // checked below.
        tile->header()->click();
        QVERIFY(tile->isOpen());
        QCOMPARE(frameIds(tile->content()), (QStringList{u"forecast-panel:BTCUSDT:research-timing"_s,
                                                         u"forecast-panel:BTCUSDT:history-audit"_s}));
        QCOMPARE(store.value(researchStorageKey(u"BTCUSDT"_s)), QVariant(true));

        // A new answer rebuilds the card: the tile comes back open with its content.
        card = std::make_unique<ForecastCardView>(tradeCard(), contextOf(2), &store);
        tile = researchTile(*card);
        QVERIFY(tile->isOpen());
        QVERIFY(tile->content() && frameIds(tile->content()).contains(u"forecast-panel:BTCUSDT:history-audit"_s));
        // The validation sections follow the tile.
        QVERIFY(frameIds(card.get()).contains(u"forecast-panel:BTCUSDT:held-out"_s));

        // A copy with a store of its own (the full screen's) starts closed.
        ForecastPageStore own;
        const ForecastCardView copy(tradeCard(), contextOf(2), &own);
        QVERIFY(!researchTile(copy)->isOpen());
        // Building a closed tile must write nothing; the store gets its entry when the tile is
        // opened.
        QVERIFY(!own.contains(researchStorageKey(u"BTCUSDT"_s)));
    }

    void tradeRiskUnderABookFilter_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<bool>("noTrades");
        QTest::newRow("all books") << QString()
                                   << QStringList{u"forecast-panel:BTCUSDT:book:a"_s, u"forecast-panel:BTCUSDT:book:b"_s}
                                   << false;
        QTest::newRow("book b") << u"b"_s << QStringList{u"forecast-panel:BTCUSDT:book:b"_s} << false;
        // No trade belongs to book "c", so the readiness frame and a notice take the place of book
        // frames.
        QTest::newRow("a book without trades") << u"c"_s << QStringList{u"forecast-panel:BTCUSDT:readiness"_s} << true;
    }
    void tradeRiskUnderABookFilter()
    {
        QFETCH(QString, book);
        QFETCH(QStringList, frames);
        ForecastPageStore store;
        const ForecastCardView card(tradeCard(), contextOf(1, book), &store);
        QStringList shown = frameIds(&card);
        // The reliability frame is not part of this comparison; removeAll does nothing if it is
        // absent.
        shown.removeAll(u"forecast-panel:BTCUSDT:reliability"_s);
        QCOMPARE(shown, frames);
        QVERIFY(!researchTile(card));
        auto *notice = card.findChild<ForecastNotice *>(u"forecast-no-trades:BTCUSDT"_s);
        QFETCH(bool, noTrades);
        QCOMPARE(notice != nullptr, noTrades);
        // The notice is null in the rows that have trades, so its text is read only when it
        // exists.
        if (notice)
            QCOMPARE(notice->text(), u"No open MACD shadow trades for this selection."_s);
    }
};

// Cards are widgets, so this test needs a full QApplication.
QTEST_MAIN(ForecastEvidenceViewTest)
#include "test_forecast_evidence_view.moc"
