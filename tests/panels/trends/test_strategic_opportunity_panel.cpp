/*
 * Checks the strategic panel as a set of widgets fed by the fixture. A test opens a panel with
 * m_f.open(), hands it a response with m_f.feed(), then reads texts, counts and visibility, or
 * acts on a widget and looks at the controller. settle() stands between an action and the checks
 * that depend on the redraw. Opened tables and reported filters gather in the fixture's lists,
 * which cleanup() empties along with the panel. Most figures rest on the fixture's default
 * response, which holds three Up Coming, two MEGA and two Super signals.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "foundation/settings/rising_color_settings.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/selector_chip.h"
#include "l10n/app_localizations.h"
#include "panels/trends/strategic/opportunity_card.h"
#include "panels/trends/strategic/opportunity_controls.h"
#include "strategic_panel_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets QTest carry the enum in a data column, through addColumn<RisingColor>() and QFETCH.
Q_DECLARE_METATYPE(RisingColor)

namespace {
// An empty result means that no message is on screen, whether the label is missing or merely
// hidden. Visibility is asked relative to the panel, so the answer does not depend on the panel
// itself being shown.
QString emptyText(StrategicOpportunityPanel &panel)
{
    auto *label = panel.findChild<QLabel *>(u"strategy-signals-empty-text"_s);
    return label && label->isVisibleTo(&panel) ? label->text() : QString();
}

// Finds a dropdown by the key in its definition and returns null when none has it. Tests call it
// again after a change rather than count on the old pointer surviving the redraw.
CompactDropdown *dropdown(StrategicOpportunityPanel &panel, const QString &key)
{
    for (CompactDropdown *d : panel.findChildren<CompactDropdown *>()) {
        if (d->definition().key == key)
            return d;
    }
    return nullptr;
}

// Renders the row and reads one pixel at the dot's centre, so the test judges the painted colour
// and not a property that might never reach the screen.
QColor dotColour(QWidget *row)
{
    const QImage image = row->grab().toImage();
    // The dot is the row's first child, vertically centred at its left end.
    const QWidget *dot = row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
    return image.pixelColor(dot->geometry().center());
}
} // namespace

// The panel on screen: its states, keys, chips, tabs, banner, bar, legend and cards.
class StrategicOpportunityPanelTest final : public QObject
{
    Q_OBJECT

private:
    test::StrategicPanelFixture m_f;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::setCurrent(AppLanguage::English);
    }
    // Runs after each test and after each data row. The panel goes first, so the language and
    // colour resets below do not reach a live one; both settings are shared by the whole process
    // and would otherwise carry over into the next test.
    void cleanup()
    {
        m_f.panel.reset();
        m_f.opened.clear();
        m_f.reported.clear();
        AppLocalizations::setCurrent(AppLanguage::English);
        RisingColorSettings::instance().setRisingColor(RisingColor::Green);
    }

    void showsBothEmptyMessages()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        // No session: no request and the content with empty categories.
        QVERIFY(!panel.controller().loading());
        QCOMPARE(emptyText(panel), u"No fresh strategy signals"_s);
        QCOMPARE(panel.controls()->tab(0)->text(), u"MEGA (0)"_s);
        m_f.feed();
        QCOMPARE(panel.cards().size(), 3);
        QCOMPARE(emptyText(panel), QString());
        // None of the three Up Coming signals reaches 85. Signals exist but the filter hides them,
        // which calls for the other message.
        panel.controller().chooseMinimumStrength(85);
        test::StrategicPanelFixture::settle();
        QCOMPARE(emptyText(panel), u"No signals match the selected filters"_s);
        // Valid JSON of the wrong shape: an object where a list belongs, and numbers where signals
        // belong. Nothing usable remains, so the panel reports no signals, although the minimum of
        // 85 is still set.
        m_f.feed(jsonObject(R"({"upcoming": {"symbol": "BTC"}, "mega": [1, 2]})"));
        QCOMPARE(emptyText(panel), u"No fresh strategy signals"_s);
    }

    void chipsCarryKeysAndCounts()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        SummaryChip *ready = panel.findChild<SummaryChip *>(u"strategy-filter-TRADE_READY"_s);
        QVERIFY(ready);
        QCOMPARE(ready->accessibleName(), u"Confirmed setup: 3"_s);
        // The total runs over all three categories, not just the open tab: 3 + 2 + 2 = 7.
        QCOMPARE(panel.findChild<SummaryChip *>(u"strategy-filter-ALL"_s)->accessibleName(), u"Opportunities: 7"_s);
        QVERIFY(panel.findChild<SummaryChip *>(u"strategy-filter-ALL"_s)->isChecked());
        // MEGA holds one confirmed setup and Super two: the chip leads to Super.
        ready->click();
        QCOMPARE(panel.controller().filter().category, StrategySignalCategory::superSignal);
        QVERIFY(ready->isChecked());
        // A chip click also reaches the host: the fixture's list holds the filters the panel
        // reported outward.
        QCOMPARE(m_f.reported.last().tradeReadyOnly, true);
        QCOMPARE(panel.controls()->tab(1)->text(), u"Super (2)"_s);
        QVERIFY(panel.controls()->tab(1)->isChecked());
        // Bullish turns tradeReadyOnly off and keeps the tab; counts stay.
        panel.findChild<SummaryChip *>(u"strategy-filter-BULLISH"_s)->click();
        QVERIFY(!panel.controller().filter().tradeReadyOnly);
        QCOMPARE(panel.controller().filter().category, StrategySignalCategory::superSignal);
        QVERIFY(!ready->isChecked());
        // Still 3 although the filter no longer asks for confirmed setups: the chips count the
        // signals before the summary filter narrows them.
        QCOMPARE(ready->accessibleName(), u"Confirmed setup: 3"_s);
        QCOMPARE(panel.findChild<SummaryChip *>(u"strategy-filter-BULLISH"_s)->accessibleName(), u"Bullish: 4"_s);
        // Bullish counts 4 over all categories, but only one of the two Super signals is among
        // them.
        QCOMPARE(panel.cards().size(), 1);
    }

    void barControlsAndSummary()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        auto *symbol = panel.findChild<QuickPickSelector *>(u"strategy-symbol-filter"_s);
        QVERIFY(symbol);
        CompactDropdown *sort = dropdown(panel, u"strategy-sort-filter"_s);
        CompactDropdown *strength = dropdown(panel, u"strategy-strength-filter"_s);
        QVERIFY(sort && strength);
        // Symbol, sort and strength in that order. With no minimum chosen, the last part shows the
        // filter's name instead of a value.
        QCOMPARE(panel.controls()->filterBar()->summary(), u"All · Strongest · Minimum strength"_s);
        QCOMPARE(strength->chip()->label(), u"Minimum strength"_s);
        // Calls the handler that a pick from the menu would reach, without opening the menu.
        strength->definition().onChanged(85);
        test::StrategicPanelFixture::settle();
        QCOMPARE(panel.controls()->filterBar()->summary(), u"All · Strongest · ≥ 85"_s);
        strength = dropdown(panel, u"strategy-strength-filter"_s);
        QCOMPARE(strength->chip()->label(), u"≥ 85"_s);
        // The same choice has two texts: the short one on the chip and this longer one in the
        // menu.
        QCOMPARE(strength->definition().options.at(3).label, u"Minimum strength ≥ 85"_s);
        // An invalid QVariant carries no choice, so the sort order must stay at strongest.
        dropdown(panel, u"strategy-sort-filter"_s)->definition().onChanged(QVariant());
        QCOMPARE(panel.controller().filter().sort, StrategySignalSort::strongest);
        dropdown(panel, u"strategy-sort-filter"_s)->definition().onChanged(int(StrategySignalSort::symbol));
        test::StrategicPanelFixture::settle();
        QCOMPARE(panel.controls()->filterBar()->summary(), u"All · Symbol · ≥ 85"_s);
        // The symbol was never touched, so its chip must still read All after the other two
        // filters changed.
        symbol = panel.findChild<QuickPickSelector *>(u"strategy-symbol-filter"_s);
        QCOMPARE(symbol->chip()->chip()->label(), u"All"_s);
    }

    void aStoredSymbolNotOfferedReadsAll()
    {
        StrategySignalFilter stored;
        // The default response offers no such symbol. The panel then has to behave as if none were
        // chosen, in the summary, on the chip and in the cards, where all three stay.
        stored.symbol = u"DOGE"_s;
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs(false, stored));
        m_f.feed();
        QVERIFY(panel.controls()->filterBar()->summary().startsWith(u"All · "_s));
        QCOMPARE(panel.findChild<QuickPickSelector *>(u"strategy-symbol-filter"_s)->chip()->chip()->label(), u"All"_s);
        QCOMPARE(panel.cards().size(), 3);
        QJsonObject withDoge = test::strategyResponse();
        QJsonArray upcoming = withDoge.value(u"upcoming"_s).toArray();
        // Written in lower case and without the quote currency on purpose: it must still match the
        // stored DOGE and be shown as DOGE/USDT.
        upcoming.append(QJsonObject{{u"symbol"_s, u"doge"_s}, {u"confidence_score"_s, 70}});
        withDoge.insert(u"upcoming"_s, upcoming);
        m_f.feed(withDoge);
        // The stored symbol takes effect as soon as a response offers it, so the earlier fallback
        // to All did not erase it.
        QVERIFY(panel.controls()->filterBar()->summary().startsWith(u"DOGE/USDT · "_s));
        QCOMPARE(panel.cards().size(), 1);
    }

    // One row per language. The number stays 2 and only the words around it change, which also
    // covers its different place in each sentence.
    void bannerLeadsToMega_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << int(AppLanguage::English) << u"2 MEGA opportunities need your attention"_s;
        QTest::newRow("Malay") << int(AppLanguage::Malay) << u"2 peluang MEGA memerlukan perhatian anda"_s;
        QTest::newRow("Simplified Chinese") << int(AppLanguage::SimplifiedChinese) << u"有 2 个 MEGA 机会需要关注"_s;
        QTest::newRow("Traditional Chinese") << int(AppLanguage::TraditionalChinese) << u"有 2 個 MEGA 機會需要關注"_s;
    }
    void bannerLeadsToMega()
    {
        QFETCH(int, language);
        // Set before the panel opens, so its texts are built in this language from the start.
        AppLocalizations::setCurrent(AppLanguage(language));
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        auto *banner = panel.findChild<QAbstractButton *>(u"strategy-mega-banner"_s);
        QVERIFY(banner->isVisibleTo(&panel));
        QTEST(banner->text(), "text");
        banner->click();
        test::StrategicPanelFixture::settle();
        QCOMPARE(panel.controller().filter().category, StrategySignalCategory::mega);
        // The banner has done its work once the MEGA tab is open, and the move to Super below must
        // not bring it back.
        QVERIFY(!banner->isVisibleTo(&panel));
        panel.controller().chooseCategory(StrategySignalCategory::superSignal);
        QVERIFY(!banner->isVisibleTo(&panel));
        // Up Coming with every MEGA signal filtered out.
        panel.controller().chooseCategory(StrategySignalCategory::upcoming);
        panel.controller().chooseSummary(u"MIXED"_s);
        QVERIFY(!banner->isVisibleTo(&panel));
    }

    void legendHasSixEntries_data()
    {
        QTest::addColumn<RisingColor>("rising");
        QTest::addColumn<QColor>("bullish");
        QTest::addColumn<QColor>("bearish");
        // Both rows use the same two colours, swapped: the setting decides which one stands for a
        // rise, and bullish follows it.
        QTest::newRow("green rises") << RisingColor::Green << QColor(0x4C, 0xAF, 0x50) << QColor(0xFF, 0x52, 0x52);
        QTest::newRow("red rises") << RisingColor::Red << QColor(0xFF, 0x52, 0x52) << QColor(0x4C, 0xAF, 0x50);
    }
    void legendHasSixEntries()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QColor, bullish);
        QFETCH(QColor, bearish);
        RisingColorSettings::instance().setRisingColor(rising);
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        QWidget *legend = panel.statusBar()->legend();
        QVERIFY(legend && legend->isVisibleTo(&panel));
        QStringList names;
        QList<QWidget *> rows;
        for (QWidget *row : legend->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Direct children without an accessible name are not legend entries. Names and rows
            // are appended together, so rows[0] belongs to names[0].
            if (!row->accessibleName().isEmpty()) {
                names.append(row->accessibleName());
                rows.append(row);
            }
        }
        QCOMPARE(names, (QStringList{u"Bullish"_s, u"Bearish"_s, u"Mixed"_s, u"Confirmed setup"_s, u"MEGA"_s,
                                     u"Up Coming"_s}));
        // Only the first two entries are checked for colour, since those are the ones the data
        // rows vary.
        QCOMPARE(dotColour(rows[0]), bullish);
        QCOMPARE(dotColour(rows[1]), bearish);
    }

    void cardsExpandTogetherAndAreReused()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        QList<OpportunityCard *> cards = panel.cards();
        QCOMPARE(cards.size(), 3);
        // Two signals share one key, and expansion is kept by key and not by card. That is why a
        // click on the first card opens the second as well.
        QCOMPARE(cards[0]->key(), cards[1]->key());
        // Taken before the click. An unchanged figure afterwards, with the same pointers in the
        // list, shows that expanding built no new cards.
        const int made = panel.cardsMade();
        // Aims four pixels above the bottom edge, clear of the symbol link, which keeps its clicks
        // to itself.
        QTest::mouseClick(cards[0], Qt::LeftButton, {}, QPoint(cards[0]->width() / 2, cards[0]->height() - 4));
        test::StrategicPanelFixture::settle();
        QVERIFY(cards[0]->isExpanded() && cards[1]->isExpanded());
        QVERIFY(!cards[2]->isExpanded());
        // The evidence grows with the animation, so its height is polled until it passes 40.
        QTRY_VERIFY(cards[0]->evidence() && cards[0]->evidence()->height() > 40);
        QCOMPARE(panel.cards(), cards);
        QCOMPARE(panel.cardsMade(), made);
        // The keyboard toggles too; the set outlives a tab switch and a reload.
        cards[2]->setFocus();
        QTest::keyClick(cards[2], Qt::Key_Return);
        test::StrategicPanelFixture::settle();
        QVERIFY(cards[2]->isExpanded());
        panel.controller().chooseCategory(StrategySignalCategory::mega);
        panel.controller().chooseCategory(StrategySignalCategory::upcoming);
        // Stands for a reload: the same response arrives again, and the third card must still be
        // open.
        m_f.feed();
        QVERIFY(panel.cards()[2]->isExpanded());
        // Space on one card closes both that share the key, just as the click opened both.
        QTest::keyClick(panel.cards()[0], Qt::Key_Space);
        test::StrategicPanelFixture::settle();
        QVERIFY(!panel.cards()[0]->isExpanded() && !panel.cards()[1]->isExpanded());
        // Closing takes time too: evidence() turns null only once the card has finished, hence the
        // wait.
        QTRY_VERIFY(!panel.cards()[0]->evidence());
    }

    void megaCardShowsItsPills()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs(false, {}));
        m_f.feed();
        panel.controller().chooseCategory(StrategySignalCategory::mega);
        test::StrategicPanelFixture::settle();
        OpportunityCard *card = panel.cards().value(0);
        QVERIFY(card);
        // The name is made of category, symbol, timeframe and signal time, so a change to any of
        // them shows up here.
        QCOMPARE(card->objectName(), u"strategy-card:mega:BTC/USDT:15m:2025-03-01 10:00:00"_s);
        QWidget *stretched = card->findChild<QWidget *>(u"strategy-signal-stretched"_s);
        QVERIFY(stretched);
        // The tooltip ends with the timeframes concerned, here 1h and 4h; the start of the text is
        // checked separately.
        QVERIFY2(stretched->toolTip().endsWith(u" (1h, 4h)"_s), qPrintable(stretched->toolTip()));
        QVERIFY(stretched->toolTip().startsWith(u"RSI at 80 or above"_s));
        QStringList pills;
        for (QWidget *w : card->findChildren<QWidget *>()) {
            // Counts a widget as a pill only if it has an accessible name and sits exactly two
            // levels below the card. Another layer in the layout would leave the list empty and
            // fail the test.
            if (!w->accessibleName().isEmpty() && w->parentWidget() && w->parentWidget()->parentWidget() == card)
                pills.append(w->accessibleName());
        }
        // Each text must be present, in whatever order, and further pills do no harm. The price
        // shows the grouping comma and two decimals; the time is cut to month, day, hour and
        // minute.
        for (const QString &text : {u"MEGA"_s, u"Bullish"_s, u"Confirmed setup"_s, u"Stretched"_s, u"5m, 15m"_s,
                                    u"65,000.50"_s, u"Confidence: 90"_s, u"03-01 10:00"_s})
            QVERIFY2(pills.contains(text), qPrintable(pills.join(u" | "_s)));
    }

    void symbolLinkOpensTheTable()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        QLabel *link = panel.cards()[0]->symbolLink();
        QCOMPARE(link->text(), u"BTC/USDT"_s);
        link->setFocus();
        // The link answers Return as well as the mouse, so the table can be reached from the
        // keyboard.
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(m_f.opened.size(), 1);
        QCOMPARE(m_f.opened[0].table, u"scanner_signals"_s);
        QCOMPARE(m_f.opened[0].title, u"Scanner Signals"_s);
        QCOMPARE(m_f.opened[0].searchColumn, std::optional(u"symbol"_s));
        QCOMPARE(m_f.opened[0].searchValue, std::optional(u"BTC/USDT"_s));
        // A tap on the link does not expand the card.
        QTest::mouseClick(link, Qt::LeftButton);
        // The key press opened the first table and this click the second.
        QCOMPARE(m_f.opened.size(), 2);
        QVERIFY(!panel.cards()[0]->isExpanded());
    }

    void fullScreenShowsItsOwnButtons()
    {
        StrategySignalFilter start;
        start.category = StrategySignalCategory::mega;
        // Here true asks for the full-screen form, which brings its own guide and legend buttons
        // and starts from the filter handed in.
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs(true, start));
        m_f.feed();
        QCOMPARE(panel.controller().filter().category, StrategySignalCategory::mega);
        QVERIFY(panel.controls()->guideButton());
        QCOMPARE(panel.controls()->guideButton()->currentTab(), std::optional(u"mega"_s));
        LegendToggleButton *legend = panel.controls()->legendButton();
        QVERIFY(legend && legend->showLegend());
        QVERIFY(panel.statusBar()->legend()->isVisibleTo(&panel));
        legend->click();
        test::StrategicPanelFixture::settle();
        QVERIFY(!panel.controller().legendVisible());
        // Fetched again after settle(), like the dropdowns, in case the redraw replaced the
        // button.
        QVERIFY(!panel.controls()->legendButton()->showLegend());
        // Neither the starting filter nor the legend switch may be reported to the host.
        QVERIFY(m_f.reported.isEmpty());

        // In the card the host's buttons stand in the header instead.
        m_f.panel.reset();
        StrategicOpportunityPanel &hosted = m_f.open(m_f.inputs());
        QVERIFY(!hosted.controls()->guideButton());
        QVERIFY(!hosted.controls()->legendButton());
    }

    void aLanguageChangeRedrawsEveryText()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        AppLocalizations::setCurrent(AppLanguage::Malay);
        // The event is sent by hand because the panel redraws its texts on LanguageChange.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&panel, &change);
        test::StrategicPanelFixture::settle();
        QCOMPARE(panel.controls()->tab(0)->text(), u"Isyarat Mega (2)"_s);
        QCOMPARE(panel.findChild<SummaryChip *>(u"strategy-filter-MIXED"_s)->accessibleName(), u"Bercampur: 1"_s);
        QVERIFY(panel.controls()->filterBar()->summary().startsWith(u"Semua · Terkuat · "_s));
        QStringList pills;
        // Takes names at any depth, unlike the MEGA test, so the nesting of the pills does not
        // matter here.
        for (QWidget *w : panel.cards()[0]->findChildren<QWidget *>())
            pills.append(w->accessibleName());
        QVERIFY2(pills.contains(u"Akan Datang"_s) && pills.contains(u"Keyakinan: 50"_s), qPrintable(pills.join(u'|')));
        // The chips answer the keyboard.
        QTest::keyClick(panel.findChild<SummaryChip *>(u"strategy-filter-MIXED"_s), Qt::Key_Space);
        QCOMPARE(panel.controller().filter().direction, u"MIXED"_s);
    }

    void aFrameOfTheExpandMovesOneCard()
    {
        StrategicOpportunityPanel &panel = m_f.open(m_f.inputs());
        m_f.feed();
        OpportunityCard *card = panel.cards()[2];
        // Heights of the two cards that must not move. The third has a key of its own, so toggling
        // it leaves them closed.
        const QList<int> before{panel.cards()[0]->height(), panel.cards()[1]->height()};
        panel.controller().toggleExpanded(card->key());
        test::StrategicPanelFixture::settle();
        // Requires settle() to return before the 180 ms are over; a longer wait there would find
        // the animation already stopped.
        QCOMPARE(card->animation()->state(), QAbstractAnimation::Running);
        QCOMPARE(card->animation()->duration(), 180);
        QTRY_COMPARE(card->animation()->state(), QAbstractAnimation::Stopped);
        // Compared after the animation has ended: the neighbours kept their heights and only the
        // toggled card grew, measured against the closed first one.
        QCOMPARE((QList<int>{panel.cards()[0]->height(), panel.cards()[1]->height()}), before);
        QVERIFY(card->height() > before[0]);
    }
};

QTEST_MAIN(StrategicOpportunityPanelTest)
#include "test_strategic_opportunity_panel.moc"
