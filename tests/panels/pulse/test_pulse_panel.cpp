/*
 * Builds a real Market Pulse panel in its own RootView and feeds it from a fake store that records
 * requests and lets the test answer them. Most tests call open(), which shows the page and by
 * default answers the first request, then act through the panel's state or its widgets and read
 * back what is shown. The panel keeps pointers into the stores, so the stores have to outlive the
 * root that holds the panel. Layout events are flushed by hand before sizes, visibility or
 * sections are read.
 */
#include <QAccessible>
#include <QJsonArray>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "evidence_fakes.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/widgets/busy_indicator.h"
#include "panels/evidence/pulse/evidence_panel_header.h"
#include "panels/evidence/pulse/market_pulse_panel.h"
#include "panels/evidence/pulse/pulse_heatmap.h"
#include "panels/evidence/pulse/pulse_texts.h"
#include "dashboard/panel_kit/view_switch.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Two coins, BTC on 1h and 4h (a bearish mixed cell), ETH on 1h only; the plan lists 1d too.
QJsonObject fixture()
{
    // Makes a COMPLETE cell with three bullish profiles and no bearish ones. Keys in extra replace
    // these defaults, which is how the ETH cell turns 3 and 0 into 0 and 3.
    const auto c = [](const QString &symbol, const QString &timeframe, const QString &alignment, QJsonObject extra = {}) {
        QJsonObject out{{u"symbol"_s, symbol},         {u"timeframe"_s, timeframe},
                        {u"source_status"_s, u"COMPLETE"_s}, {u"alignment"_s, alignment},
                        {u"bullish_profiles"_s, 3},    {u"bearish_profiles"_s, 0},
                        {u"alignment_score"_s, 70}};
        // insert() overwrites a key that is already there, so the defaults have to be in place
        // before this loop.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            out.insert(it.key(), it.value());
        return out;
    };
    // The gaps are deliberate: no coin has a 1d cell and ETH has no 4h cell, so the tests can tell
    // planned timeframes from delivered ones.
    return {{u"timeframes"_s, QJsonArray{u"1h"_s, u"4h"_s, u"1d"_s}},
            {u"macd_profiles"_s, QJsonArray{u"A"_s, u"B"_s, u"C"_s}},
            {u"last_updated"_s, u"2026-01-01 08:02:30"_s},
            {u"combined_heatmap"_s,
             QJsonArray{c(u"BTC/USDT"_s, u"1h"_s, u"BULLISH_ALIGNED"_s),
                        c(u"BTC/USDT"_s, u"4h"_s, u"MIXED"_s, {{u"macd_direction"_s, u"bearish"_s}}),
                        c(u"ETH/USDT"_s, u"1h"_s, u"BEARISH_ALIGNED"_s, {{u"bullish_profiles"_s, 0}, {u"bearish_profiles"_s, 3}})}}};
}
} // namespace

// The Market Pulse panel on a page of its own: frame, views, the painted heat map's taps and
// accessible tiles, the chips by width, and the full-screen form.
class PulsePanelTest final : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::EvidenceStores> m_stores;
    // Declared after m_stores, so even plain member destruction takes the widgets down before the
    // stores they point into.
    std::unique_ptr<RootView> m_root;
    // The widget tree owns the panel; the QPointer turns null once the panel is destroyed with its
    // root.
    QPointer<MarketPulsePanel> m_panel;
    // Symbol and timeframe pairs handed to onOpenMacdInsights, in call order. An empty list shows
    // that a tap did not open the insights.
    QList<std::pair<QString, QString>> m_opened;

    // Shows the panel and returns it once it has settled. With answer false the first request
    // stays pending, so a test can look at the loading state and answer later. The reference is
    // valid until cleanup() or the next open().
    MarketPulsePanel &open(QSize size = {1000, 800}, bool fullScreen = false, bool answer = true)
    {
        m_root = std::make_unique<RootView>();
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        PanelHostInputs host;
        host.fullScreen = fullScreen;
        host.symbolSelection = &m_stores->selection;
        // The full-screen form gets neither a full-screen callback nor a panel height; the hosted
        // form gets both.
        if (!fullScreen) {
            host.onOpenFullScreen = [](PanelStartState) {};
            host.panelHeight = 700;
        }
        host.onOpenMacdInsights = [this](const QString &symbol, const QString &timeframe) {
            m_opened.append({symbol, timeframe});
        };
        // The fetch callback captures this plain pointer by value, so it stays usable after open()
        // returns, for as long as m_stores keeps the same object.
        test::EvidenceStores *stores = m_stores.get();
        m_panel = new MarketPulsePanel(
            MarketPulseState::Inputs{.session = &stores->session,
                                     .preferences = &stores->preferences,
                                     .fetch = [stores](QString, QString zone) { return stores->ask({zone}); },
                                     .pickCoin = [](const QString &) {}},
            host, page);
        column->addWidget(m_panel);
        m_root->resize(size);
        m_root->navigator()->replaceAll(page);
        m_root->show();
        // The result is dropped because QVERIFY and QTRY_VERIFY return without a value and so
        // cannot be used in a function that returns a reference. A timeout shows up in the checks
        // of the calling test instead.
        std::ignore = QTest::qWaitFor([this] { return !m_stores->requests.empty(); }, 5000);
        // Without a request there is nothing to answer, so last() is not called on an empty list.
        if (answer && !m_stores->requests.empty()) {
            m_stores->last().answer(fixture());
            std::ignore = QTest::qWaitFor([this] { return !m_panel->state().fields().loading; }, 5000);
        }
        // Layout requests are posted, not handled at once. Delivering them here lets the caller
        // read geometry and visibility without another wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return *m_panel;
    }
    // Finds a heat map section by the coin's base, such as BTC for BTC/USDT. Pending layouts are
    // delivered first, so a lookup right after a view or filter change sees the current sections.
    PulseSection *section(const QString &base)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return m_panel->heatmap()->sectionFor(base);
    }

private Q_SLOTS:
    // One test object serves all the test functions, so the stores and the recorded openings are
    // renewed before each of them.
    void init()
    {
        m_stores = std::make_unique<test::EvidenceStores>();
        m_opened.clear();
    }
    // The root goes first: the panel and its callbacks refer to the stores until they are
    // destroyed.
    void cleanup()
    {
        m_root.reset();
        m_stores.reset();
    }

    // The button and the spinner swap within the click itself, so both are checked without
    // waiting; after the answer the button's return is polled.
    void refreshTurnsIntoASpinnerWhileLoading()
    {
        MarketPulsePanel &panel = open();
        QVERIFY(panel.header());
        QVERIFY(panel.header()->refreshButton()->isVisible());
        panel.header()->refreshButton()->click();
        // One request came from opening the panel and was answered in open(); the click adds the
        // second.
        QCOMPARE(m_stores->requests.size(), 2u);
        QVERIFY(!panel.header()->refreshButton()->isVisible());
        QVERIFY(panel.header()->spinner()->isVisible());
        m_stores->last().answer(fixture());
        QTRY_VERIFY(panel.header()->refreshButton()->isVisible());
    }

    // Opens with the request unanswered, so the placeholder stands in for the card until the
    // fixture arrives.
    void placeholderUntilTheFirstAnswer()
    {
        MarketPulsePanel &panel = open({1000, 800}, false, false);
        QVERIFY(panel.placeholder()->isVisible());
        QVERIFY(!panel.card()->isVisible());
        m_stores->last().answer(fixture());
        QTRY_VERIFY(panel.card()->isVisible());
        // The summary is the view shown when none has been chosen.
        QCOMPARE(panel.content()->currentWidget(), static_cast<QWidget *>(panel.summary()));
        // BTC's two timeframes, both with 3 bullish profiles and 0 bearish, make a single bullish
        // row. ETH with 0 and 3 makes the single bearish one.
        QCOMPARE(panel.summary()->spec().bullish.size(), 1);
        QCOMPARE(panel.summary()->spec().bearish.size(), 1);
    }

    // In full screen the card is visible even while the first request is pending, unlike the
    // hosted form, where the placeholder covers that time.
    void fullScreenHasNoHeaderNorPlaceholder()
    {
        MarketPulsePanel &panel = open({1000, 800}, true, false);
        QVERIFY(!panel.header());
        QVERIFY(!panel.placeholder());
        QVERIFY(panel.card()->isVisible());
        QVERIFY(!panel.findChild<PanelIconButton *>(u"market-pulse-refresh"_s));
    }

    // With several coins on show, a tap on a tile narrows the panel to that coin and does not open
    // the insights.
    void gridTilesSelectTheirCoin()
    {
        MarketPulsePanel &panel = open();
        panel.state().setView(u"heatmap"_s);
        QCOMPARE(panel.content()->currentWidget(), static_cast<QWidget *>(panel.heatmap()));
        QCOMPARE(panel.heatmap()->sectionCount(), 2);
        // ETH is used because its 4h tile is empty: the tap has to work without a cell behind it.
        PulseTileStrip *strip = section(u"ETH"_s)->strip();
        QCOMPARE(strip->tiles().size(), 3); // 1h, 4h and 1d, with or without a cell
        QVERIFY(!strip->tiles()[1].cell);
        // In this view an empty tile can be tapped, since the tap needs just the coin and not the
        // cell's data.
        QVERIFY(strip->tiles()[1].tappable);
        strip->tap(1);
        // The panel's own state keeps the base, ETH, while the selection shared between panels
        // receives the whole pair, ETH/USDT.
        QCOMPARE(panel.state().fields().symbol, u"ETH"_s);
        QCOMPARE(m_stores->selection.symbol(), std::optional(u"ETH/USDT"_s));
        QVERIFY(m_opened.isEmpty());
    }

    // Once a single coin is selected, a tile with a cell opens the insights for its timeframe and
    // an empty tile ignores the tap. The same rule is checked through accessibility, taps and
    // keys.
    void oneCoinTilesOpenInsightsAndEmptyOnesCannotBeTapped()
    {
        MarketPulsePanel &panel = open();
        panel.state().setView(u"heatmap"_s);
        panel.state().selectPulseSymbol(u"BTC"_s);
        QCOMPARE(panel.heatmap()->sectionCount(), 1);
        PulseTileStrip *strip = section(u"BTC"_s)->strip();
        QVERIFY(strip);
        QCOMPARE(strip->tiles().size(), 3);
        const PulseTileModel &mixed = strip->tiles()[1];
        // The arrow is split off the label for painting, which leaves the trailing space: "Mixed "
        // and the arrow together read "Mixed ▼".
        QCOMPARE(mixed.style.label, u"Mixed "_s);
        QCOMPARE(mixed.arrow, u"▼"_s);
        // The strip exposes its painted tiles as accessible children, so a screen reader can reach
        // them although they are not widgets.
        QAccessibleInterface *strips = QAccessible::queryAccessibleInterface(strip);
        QVERIFY(strips);
        QCOMPARE(strips->childCount(), 3);
        QCOMPARE(strips->child(0)->role(), QAccessible::Button);
        // Index 2 is the 1d tile, which has no cell. It is plain text to assistive tools, because
        // a button role would promise an action it does not have.
        QCOMPARE(strips->child(2)->role(), QAccessible::StaticText);
        QCOMPARE(strips->child(2)->text(QAccessible::Name), u"BTC 1d\nSource status: Missing"_s);
        strip->tap(2);
        QVERIFY(m_opened.isEmpty());
        // By keyboard: the first tile, then Enter.
        strip->setFocus();
        // Key focus starts on the first tile, so Right moves to index 1, the 4h tile, and Return
        // opens that one.
        QTest::keyClick(strip, Qt::Key_Right);
        QTest::keyClick(strip, Qt::Key_Return);
        // Exactly one entry also proves that the earlier tap on the empty tile recorded nothing.
        // The callback gets the full pair, not the base.
        QCOMPARE(m_opened, (QList<std::pair<QString, QString>>{{u"BTC/USDT"_s, u"4h"_s}}));
        // A bullish filter leaves BTC its 1h tile; a neutral one leaves nothing.
        panel.state().setPulseAlignment(u"BULLISH"_s);
        // The 4h cell is MIXED and the 1d tile has no cell, so both fail the BULLISH filter and 1h
        // alone remains.
        QCOMPARE(section(u"BTC"_s)->strip()->tiles().size(), 1);
        panel.state().setPulseAlignment(u"NEUTRAL"_s);
        QCOMPARE(panel.content()->currentWidget()->objectName(), u"market-pulse-empty"_s);
    }

    // One width on each side of the point where the chips move between a row of their own and the
    // filter controls.
    void chipsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compactRow");
        QTest::newRow("compact") << 500 << true;
        QTest::newRow("wide") << 1000 << false;
    }
    // The chips have the same object names in both layouts, so the search starts from the layout's
    // own container; a search from the panel could find the wrong one.
    void chipsByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, compactRow);
        MarketPulsePanel &panel = open({width, 800});
        panel.state().setView(u"heatmap"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(panel.compactChips()->isVisible(), compactRow);
        if (compactRow) {
            auto *bearish = panel.compactChips()->findChild<QToolButton *>(u"market-pulse-alignment:BEARISH"_s);
            QVERIFY(bearish);
            QCOMPARE(bearish->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            QCOMPARE(bearish->height(), 36);
            bearish->click();
            QCOMPARE(panel.state().fields().alignment, u"BEARISH"_s);
        } else {
            // Polled, because the inline content need not exist as soon as the view has changed.
            QTRY_VERIFY(panel.filters()->inlineContent());
            auto *bearish = panel.filters()->inlineContent()->findChild<QToolButton *>(u"market-pulse-alignment:BEARISH"_s);
            QVERIFY(bearish);
            QCOMPARE(bearish->toolButtonStyle(), Qt::ToolButtonIconOnly);
            // An icon-only chip shows no text, so its tooltip has to carry the label.
            QCOMPARE(bearish->toolTip(), u"Bearish"_s);
        }
    }

    // A language chosen while the panel is open reaches the view switch too.
    void theViewSwitchFollowsTheLanguage()
    {
        MarketPulsePanel &panel = open();
        ViewSwitch *views = panel.viewSwitch();
        QVERIFY(views);
        const QString english = views->segment(0)->text();
        // The current language is global to the process. Setting it does not by itself stand in
        // for the event, which is sent to the panel by hand below.
        AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers before it returns, so the segment's new text can be read on the
        // next line.
        QCoreApplication::sendEvent(&panel, &change);
        const QString chinese = views->segment(0)->text();
        // English is restored before the checks, since a failing check leaves the function at once
        // and would keep Chinese for the tests that follow.
        AppLocalizations::setCurrent(AppLanguage::English);
        QCoreApplication::sendEvent(&panel, &change);
        QVERIFY(chinese != english);
        QCOMPARE(chinese, pulseText::viewSummary(AppLocalizations::simplifiedChinese()));
        QCOMPARE(views->segment(0)->text(), english);
        QCOMPARE(views->segment(0)->toolTip(), english);
    }
};

// QTEST_MAIN creates the QApplication that widgets need.
QTEST_MAIN(PulsePanelTest)
#include "test_pulse_panel.moc"
