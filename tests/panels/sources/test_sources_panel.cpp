/*
 * Runs the Source Agreement panel in a root view against a fake fetch whose requests the tests
 * answer or fail by hand. open() wires the panel to the stores, shows it and waits for its first
 * request. A test then finishes that request through m_stores->last() and looks at which widget
 * the panel's body shows, waiting where the result comes later. Coin links end up in m_lanes. The
 * panel works with pointers into m_stores, so the stores have to outlive the widgets.
 */
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "../pulse/evidence_fakes.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "panels/evidence/pulse/evidence_panel_header.h"
#include "panels/evidence/sources/source_agreement_list.h"
#include "panels/evidence/sources/source_agreement_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Besides two good rows it holds values of the wrong type: a text as the quiet count and a text
// among the data rows. BTCUSDT has four source directions while the sources list names three, so
// tests can tell whether the list or the row decides on the tiles.
QJsonObject fixture(bool withSources = true)
{
    QJsonObject out{
        {u"conflicts"_s, 1},
        {u"aligned"_s, 1},
        {u"quiet"_s, u"x"_s},
        {u"last_updated"_s, u"2026-01-01 08:00:00"_s},
        {u"data"_s,
         QJsonArray{QJsonObject{{u"symbol"_s, u"BTCUSDT"_s},
                                {u"consensus"_s, u"LONG"_s},
                                {u"agree"_s, 2},
                                {u"disagree"_s, 1},
                                {u"sources"_s, QJsonObject{{u"trend_states"_s, u"LONG"_s},
                                                           {u"scanner_signals"_s, u"SHORT"_s},
                                                           {u"macd_states"_s, u"LONG"_s},
                                                           {u"reversal_states"_s, u"NEUTRAL"_s}}}},
                    QJsonObject{{u"symbol"_s, u"ETHUSDT"_s}, {u"consensus"_s, u"SPLIT"_s}}, u"not a row"_s}}};
    if (withSources)
        out.insert(u"sources"_s, QJsonArray{u"trend_states"_s, u"scanner_signals"_s, u"macd_states"_s});
    return out;
}
} // namespace

// The Source Agreement panel: its states in the body, the cards and their tiles, the coin link
// into Trend lanes and the embedded form.
class SourcesPanelTest final : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::EvidenceStores> m_stores;
    // Has to be destroyed before m_stores; cleanup() takes care of that order.
    std::unique_ptr<RootView> m_root;
    // A QPointer, because the widget tree under m_root deletes the panel; it then turns null by
    // itself.
    QPointer<SourceAgreementPanel> m_panel;
    // Symbols passed to the host when a coin name is clicked, in click order.
    QStringList m_lanes;

    SourceAgreementPanel &open(bool embedded = false)
    {
        m_root = std::make_unique<RootView>();
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        PanelHostInputs host;
        // The embedded form is the one with fullScreen set and without a fixed panel height.
        host.fullScreen = embedded;
        host.symbolSelection = &m_stores->selection;
        host.onOpenScannerInsights = [this](const QString &symbol) { m_lanes.append(symbol); };
        if (!embedded)
            host.panelHeight = 700;
        // The fetch function keeps this plain pointer, which stays valid because the root and its
        // panel go first in cleanup().
        test::EvidenceStores *stores = m_stores.get();
        m_panel = new SourceAgreementPanel(
            SourceAgreementState::Inputs{.session = &stores->session,
                                         .preferences = &stores->preferences,
                                         .fetch = [stores](QString, QString sort, QString, int hours) {
                                             // Only the window in hours and the sort are recorded.
                                             // The other two arguments are ignored, so these tests
                                             // say nothing about them.
                                             return stores->ask({QString::number(hours), sort});
                                         },
                                         .pickCoin = [](const QString &) {}},
            host, page);
        column->addWidget(m_panel);
        m_root->resize(1000, 800);
        m_root->navigator()->replaceAll(page);
        m_root->show();
        // Lets tests use m_stores->last() right after open(), since by then the panel has sent its
        // first request.
        std::ignore = QTest::qWaitFor([this] { return !m_stores->requests.empty(); }, 5000);
        return *m_panel;
    }
    // The body is a stack with one widget per state, so comparing this pointer with the list or
    // the empty text tells which state is shown.
    QWidget *body() const { return m_panel->content()->currentWidget(); }

private Q_SLOTS:
    void init()
    {
        m_stores = std::make_unique<test::EvidenceStores>();
        m_lanes.clear();
    }
    // The panel holds pointers to the session, preferences and selection inside the stores, so the
    // widgets go first.
    void cleanup()
    {
        m_root.reset();
        m_stores.reset();
    }

    // With no earlier data to fall back on, a failed request replaces the spinner with a retry
    // button.
    void retryWithoutData()
    {
        SourceAgreementPanel &panel = open();
        QCOMPARE(body()->findChild<QWidget *>(u"source-agreement-spinner"_s) != nullptr, true);
        m_stores->last().fail(u"server_error"_s);
        QTRY_VERIFY(panel.retryButton()->isVisible());
        QCOMPARE(panel.retryButton()->text(), u"Retry"_s);
        QVERIFY(!panel.findChild<QLabel *>(u"source-agreement-error"_s)); // the error text is not shown
        panel.retryButton()->click();
        // Checked without waiting: the click itself has to send the second request. last() below
        // then means that new request, not the failed one.
        QCOMPARE(m_stores->requests.size(), 2u);
        m_stores->last().answer(fixture());
        QTRY_COMPARE(body(), static_cast<QWidget *>(panel.list()));
    }

    void cardsShowTheConsensusAndTheTiles()
    {
        SourceAgreementPanel &panel = open();
        m_stores->last().answer(fixture());
        QTRY_COMPARE(body(), static_cast<QWidget *>(panel.list()));
        // The data list has three entries; the text among them gets no card.
        QCOMPARE(panel.list()->count(), 2);
        SourceAgreementCard *btc = panel.list()->cardAt(0);
        QVERIFY(btc);
        QCOMPARE(btc->consensusChip()->label(), u"Bullish"_s);
        // The 2 is the row's own agree count, and the 3 is the length of the sources list, not the
        // four directions in the row.
        QCOMPARE(btc->summaryLabel()->text(), u"2 of 3 agree"_s);
        QCOMPARE(btc->againstLabel()->text(), u"1 against"_s);
        SourceTilesStrip *tiles = btc->tiles();
        QCOMPARE(tiles->keys().size(), 3);
        QVERIFY(!tiles->contradicts(0));
        // Tiles follow the order of the sources list, so index 1 is scanner_signals. It says SHORT
        // while the consensus is LONG.
        QVERIFY(tiles->contradicts(1));
        QCOMPARE(tiles->tooltipText(1), u"Scanner: Bearish"_s);
        SourceAgreementCard *eth = panel.list()->cardAt(1);
        QCOMPARE(eth->consensusChip()->label(), u"Split"_s);
        // The row has no sources, so a split consensus counts zero on both sides. Its missing
        // disagree count leaves the card without an against label.
        QCOMPARE(eth->summaryLabel()->text(), u"0 bullish · 0 bearish"_s);
        QVERIFY(!eth->againstLabel());
        // A tile is still made for each listed source, so both cards have the same columns even
        // when a row lacks the data.
        QCOMPARE(eth->tiles()->directions(), (QStringList{u"NO_DATA"_s, u"NO_DATA"_s, u"NO_DATA"_s}));
        // The coin name opens Trend lanes with the symbol as received.
        qobject_cast<QPushButton *>(btc->nameWidget())->click();
        QCOMPARE(m_lanes, QStringList{u"BTCUSDT"_s});
        QVERIFY(panel.statusBar()->legend());
        QVERIFY(panel.statusBar()->legend()->findChild<QLabel *>());
    }

    // Without a list in the answer the panel uses its four default sources. The reversal_states
    // tile appears, and the total in the summary grows from 3 to 4.
    void withoutASourcesListFourTiles()
    {
        SourceAgreementPanel &panel = open();
        m_stores->last().answer(fixture(false));
        QTRY_VERIFY(panel.list()->cardAt(0));
        QCOMPARE(panel.list()->cardAt(0)->tiles()->keys().size(), 4);
        QCOMPARE(panel.list()->cardAt(0)->summaryLabel()->text(), u"2 of 4 agree"_s);
    }

    void chosenCoinWithoutARowShowsTheEmptyText()
    {
        // Chosen before the panel opens, so it starts with a coin that has no row in the answer.
        m_stores->selection.selectSharedSymbol(u"XRP/USDT"_s);
        SourceAgreementPanel &panel = open();
        m_stores->last().answer(fixture());
        QTRY_COMPARE(body(), static_cast<QWidget *>(panel.emptyText()));
        QCOMPARE(panel.emptyText()->text(), u"No source evidence in this window"_s);
        m_stores->selection.selectSharedSymbol(u"BTC/USDT"_s);
        // Checked without waiting and without a new answer: changing the coin filters the rows
        // already held. The selection writes BTC/USDT where the row has BTCUSDT, so the two
        // spellings have to match.
        QCOMPARE(body(), static_cast<QWidget *>(panel.list()));
        QCOMPARE(panel.list()->count(), 1);
    }

    // Unlike in retryWithoutData there are cards to keep. They stay both while the new request
    // runs and after it has failed, and the refresh button comes back so the user can try again.
    void reloadKeepsTheCoinsAndShowsTheSpinners()
    {
        SourceAgreementPanel &panel = open();
        m_stores->last().answer(fixture());
        QTRY_COMPARE(body(), static_cast<QWidget *>(panel.list()));
        panel.header()->refreshButton()->click();
        QCOMPARE(body(), static_cast<QWidget *>(panel.list()));
        QVERIFY(panel.header()->spinner()->isVisible());
        QVERIFY(!panel.statusBar()->showsNothing());
        m_stores->last().fail(u"timeout"_s);
        QTRY_VERIFY(panel.header()->refreshButton()->isVisible());
        QCOMPARE(body(), static_cast<QWidget *>(panel.list()));
    }

    void embeddedHasNoHeader()
    {
        SourceAgreementPanel &panel = open(true);
        QVERIFY(!panel.header());
        // Looks through the whole panel, so a refresh button placed somewhere other than the
        // header would be found as well.
        QVERIFY(!panel.findChild<PanelIconButton *>(u"source-agreement-refresh"_s));
    }
};

QTEST_MAIN(SourcesPanelTest)
#include "test_sources_panel.moc"
