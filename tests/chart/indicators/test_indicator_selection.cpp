/*
 * Checks how an indicator selection reacts to taps, loads and saves its lists, holds pinned
 * shortcuts, applies presets and reorders sub-panels. Each test builds a fresh Chart from the
 * shared fixture with a mode and stored values, acts on its selection, and then reads back the
 * selection, the store, and the messages, handovers and cache clears the fixture recorded. The
 * mode matters throughout: signed out locks some indicators, and the exchange-only chart drops
 * some and hands others over. An absent key and a stored empty list mean different things, so most
 * tests store the indicator list even when it is empty.
 */
#include <QTest>

#include "foundation/settings/app_language.h"
#include "selection_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
using selection_fixture::Chart;
using selection_fixture::kScope;
using selection_fixture::Mode;

// The fixture is given the bare names, but the values lie in the store under the name with the
// scope behind it, so reading back needs these full keys.
const QString kIndicatorsKey = u"dashboard_price_candles_indicators"_s + kScope;
const QString kOrderKey = u"dashboard_price_candles_panel_order"_s + kScope;
const QString kShortcutsKey = u"dashboard_price_candles_shortcuts"_s + kScope;
const QString kReadoutKey = u"dashboard_price_candles_show_readout"_s + kScope;
const QString kDivergencesKey = u"dashboard_price_candles_taker_divergences"_s + kScope;

// Turns a list into a set for comparisons in which order does not matter.
QSet<QString> ids(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}
} // namespace

// Lets the optional set travel through addColumn and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(std::optional<QSet<QString>>)

// The selection rules in the three modes of the chart, and what they keep on the device.
class TestIndicatorSelection final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected messages and labels below are English texts.
    void initTestCase() { setCurrentAppLanguage(AppLanguage::English); }

    // A step is a sign and an id: "+rsi" turns rsi on, "-rsi" turns it off. The column "saved"
    // tells whether the steps wrote the indicator list to the store.
    void toggle_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expectedEnabled");
        QTest::addColumn<QStringList>("expectedOrder");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("handedOver");
        QTest::addColumn<bool>("saved");
        const QStringList none;
        // ma is an overlay and has no place in the order; rsi has a panel, so it goes behind macd
        // and volume.
        QTest::newRow("rsi on appends its panel")
            << Mode::SignedIn << QStringList{u"ma"_s, u"volume"_s, u"macd"_s} << QStringList{u"macd"_s, u"volume"_s}
            << QStringList{u"+rsi"_s} << QStringList{u"ma"_s, u"volume"_s, u"macd"_s, u"rsi"_s}
            << QStringList{u"macd"_s, u"volume"_s, u"rsi"_s} << none << none << true;
        // Turning rsi off takes it out of the order and leaves volume alone there; turning it on
        // appends it, so its old first place is not remembered.
        QTest::newRow("off and on again moves it to the end")
            << Mode::SignedIn << QStringList{u"rsi"_s, u"volume"_s} << QStringList{u"rsi"_s, u"volume"_s}
            << QStringList{u"-rsi"_s, u"+rsi"_s} << QStringList{u"rsi"_s, u"volume"_s}
            << QStringList{u"volume"_s, u"rsi"_s} << none << none << true;
        // Neither sar nor ma has a panel, so only the enabled set changes, and that is still
        // saved.
        QTest::newRow("an overlay leaves the order alone")
            << Mode::SignedIn << QStringList{u"ma"_s, u"volume"_s} << QStringList{u"volume"_s}
            << QStringList{u"+sar"_s, u"-ma"_s} << QStringList{u"sar"_s, u"volume"_s} << QStringList{u"volume"_s} << none
            << none << true;
        // The lock answers in both directions: two taps give two messages, and nothing is changed
        // or written.
        QTest::newRow("signed out: a locked tap only tells")
            << Mode::SignedOut << QStringList{u"ma"_s} << none << QStringList{u"+takerFlow"_s, u"-takerFlow"_s}
            << QStringList{u"ma"_s} << none
            << QStringList{u"Sign in to use Taker Flow"_s, u"Sign in to use Taker Flow"_s} << none << false;
        // Signed out is not a lock on everything: oi turns on and gets its panel without a
        // message.
        QTest::newRow("signed out: an unlocked id works")
            << Mode::SignedOut << QStringList{u"ma"_s} << none << QStringList{u"+oi"_s}
            << QStringList{u"ma"_s, u"oi"_s} << QStringList{u"oi"_s} << none << none << true;
        QTest::newRow("signed in: takerFlow turns on")
            << Mode::SignedIn << none << none << QStringList{u"+takerFlow"_s} << QStringList{u"takerFlow"_s}
            << QStringList{u"takerFlow"_s} << none << none << true;
        // No message and no handover either, unlike oi in the next row.
        QTest::newRow("exchange only: ao does nothing at all")
            << Mode::PublicLive << QStringList{u"ma"_s} << none << QStringList{u"+ao"_s, u"-ao"_s}
            << QStringList{u"ma"_s} << none << none << none << false;
        // The handover carries the short label, "OI" and not "oi", one entry for each tap in the
        // order of the taps. The selection stays as it was.
        QTest::newRow("exchange only: oi is handed over")
            << Mode::PublicLive << QStringList{u"ma"_s} << none << QStringList{u"+oi"_s, u"+largeTrades"_s}
            << QStringList{u"ma"_s} << none << none << QStringList{u"OI"_s, u"Large Trades"_s} << false;
        // the lock is not the exchange-only chart's
        QTest::newRow("exchange only: no sign-in lock")
            << Mode::PublicLive << none << none << QStringList{u"+volume"_s, u"+fr"_s}
            << QStringList{u"volume"_s, u"fr"_s} << QStringList{u"volume"_s, u"fr"_s} << none << none << true;
    }

    void toggle()
    {
        QFETCH(Mode, mode);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, order);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expectedEnabled);
        QFETCH(QStringList, expectedOrder);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, handedOver);
        QFETCH(bool, saved);
        // The indicator list is stored even when it is empty, so the load does not take the chart
        // for a first run and fill in the preset.
        Chart chart(mode, {{u"dashboard_price_candles_indicators"_s, enabled},
                           {u"dashboard_price_candles_panel_order"_s, order}});
        // Emptied after the load and before the steps, so that a key found at the end can only
        // come from a save made by a toggle.
        chart.store.removeAll({kIndicatorsKey, kOrderKey, kReadoutKey});
        const int version = chart.selection->shortcutsVersion();
        // mid(1) cuts off the sign, and the sign itself gives the new state: "+oi" becomes the
        // call with "oi" and true.
        for (const QString &step : steps)
            chart.selection->toggleIndicator(step.mid(1), step.startsWith(u'+'));
        // Enabled ids are compared as a set, the panel order on the next line as an exact list.
        QCOMPARE(chart.selection->activeIndicators(), ids(expectedEnabled));
        QCOMPARE(chart.selection->panelOrder(), expectedOrder);
        QCOMPARE(chart.messages, messages);
        QCOMPARE(chart.handedOver, handedOver);
        QCOMPARE(chart.store.contains(kIndicatorsKey), saved);
        // toggles never touch the shortcuts or the results
        QCOMPARE(chart.selection->shortcutsVersion(), version);
        QCOMPARE(chart.clears, 0);
    }

    // The hint column is true in all three rows because rsi keeps a visible panel in each mode.
    void visiblePanels_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("wideHint");
        QTest::newRow("signed in") << Mode::SignedIn << QStringList{u"takerFlow"_s, u"rsi"_s} << true;
        // still enabled and in the order, only not built
        QTest::newRow("signed out") << Mode::SignedOut << QStringList{u"rsi"_s} << true;
        QTest::newRow("exchange only") << Mode::PublicLive << QStringList{u"rsi"_s} << true;
    }

    void visiblePanels()
    {
        QFETCH(Mode, mode);
        QFETCH(QStringList, visible);
        QFETCH(bool, wideHint);
        // ma is enabled too, but as an overlay it must not turn up among the panels.
        Chart chart(mode, {{u"dashboard_price_candles_indicators"_s, QStringList{u"takerFlow"_s, u"rsi"_s, u"ma"_s}},
                           {u"dashboard_price_candles_panel_order"_s, QStringList{u"takerFlow"_s, u"rsi"_s}}});
        if (mode == Mode::PublicLive) {
            // the exchange-only load already dropped takerFlow
            QCOMPARE(chart.selection->panelOrder(), QStringList{u"rsi"_s});
        } else {
            QCOMPARE(chart.selection->panelOrder(), (QStringList{u"takerFlow"_s, u"rsi"_s}));
            QVERIFY(chart.selection->activeIndicators().contains(u"takerFlow"_s));
        }
        QCOMPARE(chart.selection->visibleIndicatorPanels(), visible);
        QCOMPARE(chart.selection->hasEnabledSubPanel(false), wideHint);
        // With true the answer is no in each mode, although rsi has a panel that shows.
        QVERIFY(!chart.selection->hasEnabledSubPanel(true));
        // Lit is narrower than enabled: signed out, takerFlow is still in the active set, as
        // checked above, yet it must not light up.
        QCOMPARE(chart.selection->isLit(u"takerFlow"_s), mode == Mode::SignedIn);
    }

    // The stored maps use bare key names, and a key missing from the map is a key missing on the
    // device. Besides the lists, each row expects the flag for applied defaults and the two
    // switches.
    void load_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<std::optional<QSet<QString>>>("shortcuts");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<bool>("readout");
        QTest::addColumn<bool>("divergences");
        // No value at all means that no shortcuts were ever held, which is not the same as an
        // empty set of pins.
        const std::optional<QSet<QString>> unset;
        const auto set = [](const QStringList &list) { return std::optional<QSet<QString>>(ids(list)); };
        const QStringList simpleShortcuts{u"ma"_s, u"ema"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s};
        const QString indicators = u"dashboard_price_candles_indicators"_s;
        const QString order = u"dashboard_price_candles_panel_order"_s;
        const QString shortcuts = u"dashboard_price_candles_shortcuts"_s;
        // With nothing stored, ma and volume are on, six shortcuts are pinned and the defaults
        // flag is set. The readout starts on and the divergences start off.
        QTest::newRow("first run: the simple preset")
            << Mode::SignedIn << QVariantMap{} << QStringList{u"ma"_s, u"volume"_s} << QStringList{u"volume"_s}
            << set(simpleShortcuts) << true << true << false;
        // The missing indicator list alone makes it a first run. The preset then fills the
        // indicators and the order but leaves the stored pins kdj and dc.
        QTest::newRow("first run: stored shortcuts win")
            << Mode::SignedOut << QVariantMap{{shortcuts, QStringList{u"kdj"_s, u"dc"_s}}}
            << QStringList{u"ma"_s, u"volume"_s} << QStringList{u"volume"_s} << set({u"kdj"_s, u"dc"_s}) << true << true
            << false;
        // The key is there, so the user's empty choice is kept: nothing is enabled, no pins are
        // filled in and no defaults are applied.
        QTest::newRow("stored empty list is not a first run")
            << Mode::SignedIn << QVariantMap{{indicators, QStringList{}}} << QStringList{} << QStringList{} << unset
            << false << true << false;
        // oiDelta is read as oi, vwap is not known and falls away, and "RSI" falls away because
        // ids are matched with their exact capitals. That leaves oi and ma, of which only oi has a
        // panel.
        QTest::newRow("oiDelta, an unknown id and other capitals")
            << Mode::SignedIn << QVariantMap{{indicators, QStringList{u"oiDelta"_s, u"ma"_s, u"vwap"_s, u"RSI"_s}}}
            << QStringList{u"oi"_s, u"ma"_s} << QStringList{u"oi"_s} << unset << false << true << false;
        // rsi is dropped from the stored order because it is not enabled, macd keeps its place,
        // and volume is added behind it because the stored order lacks it.
        QTest::newRow("order keeps enabled sub-panels, then panel order")
            << Mode::SignedIn
            << QVariantMap{{indicators, QStringList{u"macd"_s, u"volume"_s}}, {order, QStringList{u"rsi"_s, u"macd"_s}}}
            << QStringList{u"macd"_s, u"volume"_s} << QStringList{u"macd"_s, u"volume"_s} << unset << false << true
            << false;
        // The rename from oiDelta to oi applies to the enabled list only. In the order the old id
        // is dropped, so rsi comes first and oi is added behind it as a missing panel.
        QTest::newRow("oiDelta in the order is not a panel id")
            << Mode::SignedIn
            << QVariantMap{{indicators, QStringList{u"oiDelta"_s, u"rsi"_s}}, {order, QStringList{u"oiDelta"_s, u"rsi"_s}}}
            << QStringList{u"oi"_s, u"rsi"_s} << QStringList{u"rsi"_s, u"oi"_s} << unset << false << true << false;
        // obv, ao and ichimoku go from the enabled ids, and obv and ao from the order as well, so
        // no panel is left without its indicator.
        QTest::newRow("exchange only drops advanced and hidden ids")
            << Mode::PublicLive
            << QVariantMap{{indicators, QStringList{u"obv"_s, u"ao"_s, u"ma"_s, u"rsi"_s, u"ichimoku"_s}},
                           {order, QStringList{u"ao"_s, u"obv"_s, u"rsi"_s}}}
            << QStringList{u"ma"_s, u"rsi"_s} << QStringList{u"rsi"_s} << unset << false << true << false;
        // One unknown id in front of 25 from the catalogue. Unknown ids must go before the cut at
        // 20: cutting first would keep "bogus" among the 20 and leave only 19 real ids, while
        // mid(1, 20) expects 20.
        QStringList many = QStringList{u"bogus"_s} + availableIndicatorIds(IndicatorAvailability{}).mid(0, 25);
        QTest::newRow("stored shortcuts: catalogue ids, the first 20")
            << Mode::SignedIn << QVariantMap{{indicators, QStringList{u"ma"_s}}, {shortcuts, many}}
            << QStringList{u"ma"_s} << QStringList{} << set(many.mid(1, 20)) << false << true << false;
        // Both switches are stored as the opposite of what the other rows expect without a stored
        // value, so a load that ignored them would fail here.
        QTest::newRow("switches") << Mode::SignedIn
                                  << QVariantMap{{indicators, QStringList{}},
                                                 {u"dashboard_price_candles_show_readout"_s, false},
                                                 {u"dashboard_price_candles_taker_divergences"_s, true}}
                                  << QStringList{} << QStringList{} << unset << false << false << true;
    }

    void load()
    {
        QFETCH(Mode, mode);
        QFETCH(QVariantMap, stored);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, order);
        QFETCH(std::optional<QSet<QString>>, shortcuts);
        QFETCH(bool, defaults);
        QFETCH(bool, readout);
        QFETCH(bool, divergences);
        Chart chart(mode, stored);
        const IndicatorSelection &s = *chart.selection;
        // The test calls no load itself: the fixture has already run it by the time the Chart is
        // built.
        QVERIFY(s.preferencesLoaded());
        QCOMPARE(s.activeIndicators(), ids(enabled));
        QCOMPARE(s.panelOrder(), order);
        // Compared as optionals, so a missing value and an empty set do not pass for each other.
        QCOMPARE(s.indicatorShortcuts(), shortcuts);
        QCOMPARE(s.indicatorDefaultsApplied(), defaults);
        QCOMPARE(s.preferences().showReadout, readout);
        QCOMPARE(s.preferences().takerDivergences, divergences);
    }

    // Written sorted on the device; the save writes every key of the selection.
    void saveWritesSortedLists()
    {
        // Indicators are stored but no shortcuts, so the pins start from the default twenty.
        Chart chart(Mode::SignedOut, {{u"dashboard_price_candles_indicators"_s, QStringList{u"rsi"_s, u"ma"_s}}});
        chart.selection->toggleIndicatorShortcut(u"stochrsi"_s);
        chart.selection->toggleIndicator(u"boll"_s, true);
        // rsi and ma were stored in that order and boll came last; the sorted list shows that the
        // save does not keep the order of arrival.
        QCOMPARE(chart.store.getStringList(kIndicatorsKey), (QStringList{u"boll"_s, u"ma"_s, u"rsi"_s}));
        QCOMPARE(chart.store.getStringList(kOrderKey), QStringList{u"rsi"_s});
        const QStringList shortcuts = *chart.store.getStringList(kShortcutsKey);
        // The default twenty and stochrsi.
        QCOMPARE(shortcuts.size(), 21);
        // Alphabetical order; in catalogue order ma would come first.
        QCOMPARE(shortcuts.mid(0, 4), (QStringList{u"basis"_s, u"bbi"_s, u"boll"_s, u"dc"_s}));
        // Neither toggle touched the two switches, yet both are written, with the values the load
        // gave them.
        QCOMPARE(chart.store.getBool(kReadoutKey), std::optional<bool>(true));
        QCOMPARE(chart.store.getBool(kDivergencesKey), std::optional<bool>(false));
    }

    // A row without a held value stands for a device that never stored shortcuts, where the change
    // starts from the default twenty.
    void pin_data()
    {
        QTest::addColumn<std::optional<QSet<QString>>>("held");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("unpin from the default twenty") << std::optional<QSet<QString>>() << u"rsi"_s << 19 << false;
        // 20 and 1 make 21: the selection itself sets no limit at twenty when a pin is added.
        QTest::newRow("pin beyond the default twenty") << std::optional<QSet<QString>>() << u"dmi"_s << 21 << true;
        QTest::newRow("pin into a held set") << std::optional(ids({u"ma"_s})) << u"td"_s << 2 << true;
        // The result is a held but empty set, which must stay different from never having held
        // one; pin() checks both the value and its size of 0.
        QTest::newRow("unpin the last one") << std::optional(ids({u"ma"_s})) << u"ma"_s << 0 << false;
    }

    void pin()
    {
        QFETCH(std::optional<QSet<QString>>, held);
        QFETCH(QString, id);
        QFETCH(int, count);
        QFETCH(bool, pinned);
        // Storing an empty indicator list avoids the first run, whose preset would pin six
        // shortcuts and spoil the counts.
        QVariantMap stored{{u"dashboard_price_candles_indicators"_s, QStringList{}}};
        if (held)
            stored.insert(u"dashboard_price_candles_shortcuts"_s, QStringList(held->begin(), held->end()));
        Chart chart(Mode::SignedOut, stored);
        chart.selection->toggleIndicatorShortcut(id);
        QVERIFY(chart.selection->indicatorShortcuts());
        QCOMPARE(chart.selection->indicatorShortcuts()->size(), count);
        QCOMPARE(chart.selection->indicatorShortcuts()->contains(id), pinned);
        // Loading leaves the version at 0, and one toggle moves it by one.
        QCOMPARE(chart.selection->shortcutsVersion(), 1);
        // Read straight after the toggle, without a wait, so the write must be done when the call
        // returns.
        QCOMPARE(chart.store.getStringList(kShortcutsKey)->size(), count);
    }

    void preset_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<ChartPreset>("preset");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("pro, signed out") << Mode::SignedOut << ChartPreset::Pro
                                         << QStringList{u"volume"_s, u"macd"_s, u"rsi"_s, u"oi"_s, u"fr"_s};
        // The same preset gives four panels here and five signed out, because oi is not built into
        // the exchange-only chart.
        QTest::newRow("pro, exchange only") << Mode::PublicLive << ChartPreset::Pro
                                            << QStringList{u"volume"_s, u"macd"_s, u"rsi"_s, u"fr"_s};
        QTest::newRow("trader") << Mode::SignedOut << ChartPreset::Trader
                                << QStringList{u"volume"_s, u"macd"_s, u"rsi"_s};
        QTest::newRow("simple") << Mode::PublicLive << ChartPreset::Simple << QStringList{u"volume"_s};
    }

    // A preset replaces the selection, is recognised again, clears the results and saves.
    void preset()
    {
        QFETCH(Mode, mode);
        QFETCH(ChartPreset, preset);
        QFETCH(QStringList, order);
        // Neither kdj nor sar belongs to the expected result, so a preset that only added its ids
        // would fail the comparisons below.
        Chart chart(mode, {{u"dashboard_price_candles_indicators"_s, QStringList{u"kdj"_s, u"sar"_s}}});
        // Counts how often the cache really calls the function, which shows whether a result was
        // kept or thrown away.
        int computed = 0;
        const auto compute = [&computed] {
            ++computed;
            return 1.0;
        };
        // Fills the cache under "ma", which brings the counter to 1.
        chart.cache.cachedIndicator<double>(u"ma"_s, compute);
        chart.selection->applyChartPreset(preset);
        IndicatorSelection &s = *chart.selection;
        QCOMPARE(s.panelOrder(), order);
        // The expected sets are asked for with the selection's own availability, so they leave out
        // what the mode does not offer.
        QCOMPARE(s.activeIndicators(), presetIndicators(preset, s.availability()));
        QCOMPARE(s.indicatorShortcuts(), std::optional(presetShortcuts(preset, s.availability())));
        QCOMPARE(s.detectChartPreset(), std::optional(preset));
        QCOMPARE(s.shortcutsVersion(), 1);
        QCOMPARE(chart.clears, 1);
        chart.cache.cachedIndicator<double>(u"ma"_s, compute);
        // The preset emptied the cache, so the request above had to compute again: 1 becomes 2. A
        // kept result would leave it at 1.
        QCOMPARE(computed, 2);
        QCOMPARE(chart.store.getStringList(kOrderKey), order);
        // an indicator off and on again reuses its result; the preset state turns custom meanwhile
        s.toggleIndicator(u"ma"_s, false);
        QCOMPARE(s.detectChartPreset(), std::nullopt);
        s.toggleIndicator(u"ma"_s, true);
        chart.cache.cachedIndicator<double>(u"ma"_s, compute);
        // Still 2: turning ma off and on did not drop the result computed after the preset.
        QCOMPARE(computed, 2);
        QCOMPARE(chart.clears, 1);
    }

    // Each row starts from volume, rsi, macd. The target is the index the panel has after the
    // move: from 0 to 1 puts volume behind rsi.
    void reorder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("one down") << 0 << 1 << QStringList{u"rsi"_s, u"volume"_s, u"macd"_s};
        // 9 is beyond the last index, so volume lands at index 2.
        QTest::newRow("clamped to the end") << 0 << 9 << QStringList{u"rsi"_s, u"macd"_s, u"volume"_s};
        // 3 is cut back to 2, where macd already stands.
        QTest::newRow("last one down: nothing") << 2 << 3 << QStringList{u"volume"_s, u"rsi"_s, u"macd"_s};
        // Only the target is clamped. A start index outside the list does nothing; clamping 5 to 2
        // would have moved macd to the front.
        QTest::newRow("outside the list") << 5 << 0 << QStringList{u"volume"_s, u"rsi"_s, u"macd"_s};
    }

    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        // Indicators and order hold the same three ids, so the load has nothing to drop or add and
        // the indexes are certain.
        Chart chart(Mode::SignedIn, {{u"dashboard_price_candles_indicators"_s, QStringList{u"volume"_s, u"rsi"_s, u"macd"_s}},
                                     {u"dashboard_price_candles_panel_order"_s,
                                      QStringList{u"volume"_s, u"rsi"_s, u"macd"_s}}});
        chart.selection->reorderChartPanels(from, to);
        QCOMPARE(chart.selection->panelOrder(), order);
    }
};

QTEST_GUILESS_MAIN(TestIndicatorSelection)
#include "test_indicator_selection.moc"
