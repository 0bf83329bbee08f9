/*
 * Pins down the indicator vocabulary through Qt's table-driven tests: which ids exist, which are
 * offered in each access mode, what the presets switch on and pin, and how stored lists and texts
 * come back. A slot ending in _data fills a table, and the slot of the same name without the
 * suffix runs once for each row, fetching the columns by name. Rows carry a Mode, which
 * availabilityOf turns into the flags the catalogue functions take. The preset tables and the
 * detect table describe the same sets from two sides, so a changed preset has to be changed in
 * both.
 */
#include <QTest>

#include "chart/indicators/indicator_catalogue.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// One value stands for the two access flags, so a row cannot ask for signed in and public at once.
// SMC is a separate argument because it varies within a mode.
enum class Mode { SignedIn, SignedOut, PublicLive };

// SignedOut is the case where both access flags come out false. For example (PublicLive, true)
// gives publicLive true, signedIn false and smcAvailable true, the mix with which offer shows that
// smc stays hidden.
IndicatorAvailability availabilityOf(Mode mode, bool smc = false)
{
    return IndicatorAvailability{
        .publicLive = mode == Mode::PublicLive, .signedIn = mode == Mode::SignedIn, .smcAvailable = smc};
}

QSet<QString> ids(std::initializer_list<QString> list)
{
    return QSet<QString>(list);
}

// Catalogue order, shared by the default shortcuts, the pro preset and the stored list test. ma
// has to stay in front, because readShortcuts drops the first entry with mid(1) and supplies ma
// itself.
const QStringList kFirstTwenty{u"ma"_s,     u"ema"_s, u"bbi"_s, u"boll"_s, u"sar"_s,         u"dc"_s, u"kc"_s,
                               u"ichimoku"_s, u"td"_s, u"volume"_s, u"takerFlow"_s, u"macd"_s, u"rsi"_s, u"kdj"_s,
                               u"fr"_s,     u"lsr"_s, u"basis"_s, u"largeTrades"_s, u"oi"_s, u"obv"_s};
} // namespace

// Table cells are stored and fetched by metatype, so the column types are declared here, at global
// scope and ahead of the class that uses them.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(ChartPreset)
Q_DECLARE_METATYPE(std::optional<ChartPreset>)
Q_DECLARE_METATYPE(std::optional<QSet<QString>>)
Q_DECLARE_METATYPE(std::optional<QString>)

// The indicator vocabulary, the chart's offer in each mode and the presets.
class TestIndicatorCatalogue final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list keeps duplicates and the set drops them, so equal sizes prove that no id sits in
    // two groups: one id listed twice would give 30 entries but 29 distinct ones. A new indicator
    // changes the 29 here and the counts in offer_data and textsInEveryLanguage.
    void everyIdInOneGroup()
    {
        QStringList grouped;
        for (const IndicatorGroup &group : indicatorGroups())
            grouped += group.members;
        QCOMPARE(grouped.size(), 29);
        QCOMPARE(QSet<QString>(grouped.begin(), grouped.end()).size(), 29);
        for (const QString &id : grouped)
            QVERIFY2(isIndicatorId(id), qPrintable(id));
        QCOMPARE(overlayIndicatorIds().size() + subPanelIndicatorIds().size(), 29);
    }

    // An empty optional means that the stored text is no indicator. Matching is by exact case for
    // current and legacy ids alike: oiDelta becomes oi, while oidelta and OI give nothing.
    void storedIds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("legacy oiDelta") << u"oiDelta"_s << std::optional<QString>(u"oi"_s);
        QTest::newRow("known") << u"stochrsi"_s << std::optional<QString>(u"stochrsi"_s);
        QTest::newRow("other capitals") << u"OI"_s << std::optional<QString>();
        QTest::newRow("legacy in other capitals") << u"oidelta"_s << std::optional<QString>();
        QTest::newRow("outside the catalogue") << u"vwap"_s << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
    }

    void storedIds()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(catalogueIndicatorId(stored), expected);
    }

    // Each count is the 29 catalogue ids less the absent ones: 29 - 1 = 28 without smc, 29 - 6 =
    // 23 in exchange only mode. Count, last id and absent list therefore have to change together.
    void offer_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("smc");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("signed in") << Mode::SignedIn << false << 28 << u"swing"_s << QStringList{u"smc"_s};
        QTest::newRow("signed in with SMC") << Mode::SignedIn << true << 29 << u"smc"_s << QStringList{};
        // locked ids are still offered: they show a lock
        QTest::newRow("signed out") << Mode::SignedOut << false << 28 << u"swing"_s << QStringList{u"smc"_s};
        // SMC is passed as available on purpose: the mode must win over the flag, so smc is still
        // among the six absent ids and swing is last.
        QTest::newRow("exchange only, SMC never")
            << Mode::PublicLive << true << 23 << u"swing"_s
            << QStringList{u"takerFlow"_s, u"tradeCount"_s, u"liquidations"_s, u"ao"_s, u"brar"_s, u"smc"_s};
    }

    void offer()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, smc);
        QFETCH(int, count);
        QFETCH(QString, last);
        QFETCH(QStringList, absent);
        // The size is compared first, and a failed QCOMPARE leaves the slot, so first(), at(9) and
        // last() never run on a list that is too short.
        const QStringList offered = availableIndicatorIds(availabilityOf(mode, smc));
        QCOMPARE(offered.size(), count);
        QCOMPARE(offered.first(), u"ma"_s);
        // td and volume keep positions 8 and 9 in each mode, because the ids a mode hides come
        // after them in the order.
        QCOMPARE(offered.at(8), u"td"_s);
        QCOMPARE(offered.at(9), u"volume"_s);
        QCOMPARE(offered.last(), last);
        for (const QString &id : absent)
            QVERIFY2(!offered.contains(id), qPrintable(id));
    }

    // An absent choice and an empty one differ. nullopt yields the default twenty, even with smc
    // available, while a held set comes back unchanged, and an empty held set stays empty instead
    // of falling back to the default.
    void defaultShortcuts()
    {
        const QSet<QString> expected(kFirstTwenty.begin(), kFirstTwenty.end());
        QCOMPARE(currentIndicatorShortcuts(std::nullopt, availabilityOf(Mode::SignedIn, true)), expected);
        const QSet<QString> held = ids({u"rsi"_s});
        QCOMPARE(currentIndicatorShortcuts(held, availabilityOf(Mode::SignedIn)), held);
        QCOMPARE(currentIndicatorShortcuts(QSet<QString>(), availabilityOf(Mode::SignedIn)), QSet<QString>());
    }

    // The pro preset is the one that shrinks with the mode: ten ids signed in, nine signed out
    // without takerFlow, eight in exchange only mode without takerFlow and oi. Trader gives the
    // same five in both modes tested.
    void presetIndicators_data()
    {
        QTest::addColumn<ChartPreset>("preset");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QSet<QString>>("expected");
        QTest::newRow("simple") << ChartPreset::Simple << Mode::SignedOut << ids({u"ma"_s, u"volume"_s});
        QTest::newRow("trader") << ChartPreset::Trader << Mode::SignedIn
                                << ids({u"ma"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s});
        QTest::newRow("trader, exchange only") << ChartPreset::Trader << Mode::PublicLive
                                               << ids({u"ma"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s});
        QTest::newRow("pro, signed in") << ChartPreset::Pro << Mode::SignedIn
                                        << ids({u"ma"_s, u"ema"_s, u"boll"_s, u"td"_s, u"volume"_s, u"takerFlow"_s,
                                                u"macd"_s, u"rsi"_s, u"oi"_s, u"fr"_s});
        QTest::newRow("pro, signed out: no takerFlow")
            << ChartPreset::Pro << Mode::SignedOut
            << ids({u"ma"_s, u"ema"_s, u"boll"_s, u"td"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"oi"_s, u"fr"_s});
        // oi is left out of the active indicators here although this mode still offers it;
        // presetShortcuts_data keeps it among the pins for the same mode.
        QTest::newRow("pro, exchange only: no oi, no takerFlow")
            << ChartPreset::Pro << Mode::PublicLive
            << ids({u"ma"_s, u"ema"_s, u"boll"_s, u"td"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"fr"_s});
    }

    void presetIndicators()
    {
        QFETCH(ChartPreset, preset);
        QFETCH(Mode, mode);
        QFETCH(QSet<QString>, expected);
        // The namespace has to be spelled out: inside the class the plain name finds this slot and
        // hides the catalogue function.
        QCOMPARE(vantorel::presetIndicators(preset, availabilityOf(mode)), expected);
    }

    // These are the pinned shortcuts of a preset, a wider set than the indicators it switches on:
    // simple turns on two ids but pins six.
    void presetShortcuts_data()
    {
        QTest::addColumn<ChartPreset>("preset");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("smc");
        QTest::addColumn<QStringList>("expected");
        const QStringList trader{u"ma"_s,  u"ema"_s, u"bbi"_s, u"boll"_s, u"td"_s, u"volume"_s,
                                 u"macd"_s, u"rsi"_s, u"kdj"_s, u"oi"_s,  u"fr"_s};
        QTest::newRow("simple") << ChartPreset::Simple << Mode::SignedIn << false
                                << QStringList{u"ma"_s, u"ema"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s};
        QTest::newRow("trader keeps oi and fr") << ChartPreset::Trader << Mode::SignedIn << false << trader;
        QTest::newRow("trader, exchange only") << ChartPreset::Trader << Mode::PublicLive << false << trader;
        QTest::newRow("pro: the first 20 offered") << ChartPreset::Pro << Mode::SignedIn << false << kFirstTwenty;
        // With SMC available 29 ids are offered, but smc comes last and so falls outside the first
        // twenty; the result equals the row above.
        QTest::newRow("pro: smc is the 29th") << ChartPreset::Pro << Mode::SignedIn << true << kFirstTwenty;
        // The twenty are counted after the hidden ids are taken out. takerFlow is gone, so the ids
        // behind it move up one place and dmi comes in as the twentieth.
        QTest::newRow("pro, exchange only")
            << ChartPreset::Pro << Mode::PublicLive << false
            << QStringList{u"ma"_s,  u"ema"_s,   u"bbi"_s,   u"boll"_s,  u"sar"_s,         u"dc"_s,  u"kc"_s,
                           u"ichimoku"_s, u"td"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"kdj"_s, u"fr"_s,
                           u"lsr"_s, u"basis"_s, u"largeTrades"_s, u"oi"_s, u"obv"_s, u"dmi"_s};
    }

    void presetShortcuts()
    {
        QFETCH(ChartPreset, preset);
        QFETCH(Mode, mode);
        QFETCH(bool, smc);
        QFETCH(QStringList, expected);
        // Both sides are sets, so the order in which a row lists its ids does not matter here;
        // accountOrder covers order. The qualified name again avoids the slot of the same name.
        QCOMPARE(vantorel::presetShortcuts(preset, availabilityOf(mode, smc)),
                 QSet<QString>(expected.begin(), expected.end()));
    }

    // A preset is recognised only when the active indicators and the shortcuts both match it; an
    // empty expected value stands for a custom layout. In the held column nullopt means the
    // default shortcuts, which are the pro preset's twenty when signed in.
    void detect_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QSet<QString>>("active");
        QTest::addColumn<std::optional<QSet<QString>>>("held");
        QTest::addColumn<std::optional<ChartPreset>>("expected");
        const QSet<QString> simpleShortcuts =
            ids({u"ma"_s, u"ema"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s});
        const QSet<QString> traderShortcuts = ids({u"ma"_s, u"ema"_s, u"bbi"_s, u"boll"_s, u"td"_s, u"volume"_s,
                                                   u"macd"_s, u"rsi"_s, u"kdj"_s, u"oi"_s, u"fr"_s});
        const QSet<QString> trader = ids({u"ma"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s});
        const QSet<QString> pro = ids({u"ma"_s, u"ema"_s, u"boll"_s, u"td"_s, u"volume"_s, u"takerFlow"_s, u"macd"_s,
                                       u"rsi"_s, u"oi"_s, u"fr"_s});
        // The variants are derived from the preset sets by one id each, so these rows show that a
        // single id more or less decides the outcome.
        QSet<QString> proWithout = pro;
        proWithout.remove(u"takerFlow"_s);
        QSet<QString> traderAndOne = trader;
        traderAndOne.insert(u"ema"_s);
        using P = std::optional<ChartPreset>;
        QTest::newRow("simple") << Mode::SignedIn << ids({u"ma"_s, u"volume"_s})
                                << std::optional(simpleShortcuts) << P(ChartPreset::Simple);
        QTest::newRow("trader") << Mode::SignedIn << trader << std::optional(traderShortcuts) << P(ChartPreset::Trader);
        QTest::newRow("trader and one more: custom") << Mode::SignedIn << traderAndOne << std::optional(traderShortcuts)
                                                     << P();
        // The indicators are exactly trader's, but dc is pinned as a twelfth shortcut beside the
        // eleven, which is enough to make the layout custom.
        QTest::newRow("one pin more: custom") << Mode::SignedIn << trader << std::optional(traderShortcuts + ids({u"dc"_s}))
                                              << P();
        QTest::newRow("pro, default shortcuts") << Mode::SignedIn << pro << std::optional<QSet<QString>>()
                                                << P(ChartPreset::Pro);
        // the locked id is left out on both sides while nobody is signed in
        QTest::newRow("pro with takerFlow, signed out") << Mode::SignedOut << pro << std::optional<QSet<QString>>()
                                                        << P(ChartPreset::Pro);
        QTest::newRow("pro without takerFlow, signed out") << Mode::SignedOut << proWithout
                                                           << std::optional<QSet<QString>>() << P(ChartPreset::Pro);
        // Signed in, pro has ten indicators with takerFlow among them, so these nine no longer
        // match. The same nine do match in the signed out row above.
        QTest::newRow("pro without takerFlow, signed in: custom") << Mode::SignedIn << proWithout
                                                                  << std::optional<QSet<QString>>() << P();
        QTest::newRow("shortcuts match, indicators differ") << Mode::SignedIn << ids({u"ma"_s})
                                                            << std::optional(simpleShortcuts) << P();
        // nullopt resolves to the default twenty, not to simple's six pins, so matching indicators
        // alone do not make this the simple preset.
        QTest::newRow("simple indicators, default shortcuts") << Mode::SignedIn << ids({u"ma"_s, u"volume"_s})
                                                              << std::optional<QSet<QString>>() << P();
        QTest::newRow("trader, exchange only") << Mode::PublicLive << trader << std::optional(traderShortcuts)
                                               << P(ChartPreset::Trader);
        // The held set is present but empty, which must not be read as the default shortcuts;
        // nothing matches a preset on either side.
        QTest::newRow("nothing on") << Mode::SignedIn << QSet<QString>() << std::optional(QSet<QString>()) << P();
    }

    void detect()
    {
        QFETCH(Mode, mode);
        QFETCH(QSet<QString>, active);
        QFETCH(std::optional<QSet<QString>>, held);
        QFETCH(std::optional<ChartPreset>, expected);
        QCOMPARE(detectChartPreset(active, held, availabilityOf(mode)), expected);
    }

    // The pins arrive as a set without order, so the order of the expected list can only come from
    // the catalogue: overlays first, then panels, each in their own order.
    void accountOrder_data()
    {
        QTest::addColumn<QSet<QString>>("pinned");
        QTest::addColumn<bool>("publicLive");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("overlays, then panels") << ids({u"rsi"_s, u"boll"_s, u"volume"_s, u"ema"_s, u"ma"_s, u"smc"_s})
                                               << false
                                               << QStringList{u"ma"_s, u"ema"_s, u"boll"_s, u"smc"_s, u"volume"_s,
                                                              u"rsi"_s};
        QTest::newRow("panels in panel order") << ids({u"liquidations"_s, u"oi"_s, u"takerFlow"_s}) << false
                                               << QStringList{u"takerFlow"_s, u"oi"_s, u"liquidations"_s};
        // takerFlow and ao are hidden in this mode and dropped from the list; oi is still offered
        // there and stays.
        QTest::newRow("exchange only leaves what it hides") << ids({u"takerFlow"_s, u"ao"_s, u"oi"_s}) << true
                                                            << QStringList{u"oi"_s};
        QTest::newRow("none") << QSet<QString>() << false << QStringList{};
    }

    void accountOrder()
    {
        QFETCH(QSet<QString>, pinned);
        QFETCH(bool, publicLive);
        QFETCH(QStringList, expected);
        // The lists are compared as lists, so a wrong order fails even when the ids are right.
        // Only the public flag is passed: the list does not depend on sign-in or on SMC, and smc
        // is kept in the first row.
        QCOMPARE(canonicalShortcutList(pinned, publicLive), expected);
    }

    void readShortcuts()
    {
        // 24 entries go in: four here, the nineteen after ma, and dmi. bogus, the second ma and OI
        // fall away, which leaves 21 ids, and dmi is cut as the 21st. Cutting to twenty entries
        // before filtering would leave just 1 + 16 = 17 ids.
        QStringList stored{u"bogus"_s, u"ma"_s, u"ma"_s, u"OI"_s};
        stored += kFirstTwenty.mid(1);
        stored << u"dmi"_s;
        // the catalogue ids, once each, the first 20
        QCOMPARE(readShortcutList(stored), QSet<QString>(kFirstTwenty.begin(), kFirstTwenty.end()));
    }

    // Ids with a label of their own must not fall through to the upper case form: stochrsi gives
    // StochRSI and not STOCHRSI, whereas dmi gives plain DMI. volume, takerFlow and liquidations
    // cover wording that depends on the language.
    void shortLabels_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("special row over upper case") << u"stochrsi"_s << AppLanguage::English << u"StochRSI"_s;
        QTest::newRow("large trades") << u"largeTrades"_s << AppLanguage::SimplifiedChinese << u"L.Trades"_s;
        QTest::newRow("upper case") << u"dmi"_s << AppLanguage::Malay << u"DMI"_s;
        QTest::newRow("smc") << u"smc"_s << AppLanguage::English << u"SMC"_s;
        QTest::newRow("volume, English") << u"volume"_s << AppLanguage::English << u"Volume"_s;
        QTest::newRow("taker flow, Malay") << u"takerFlow"_s << AppLanguage::Malay << u"Aliran Taker"_s;
        QTest::newRow("liquidations, Traditional") << u"liquidations"_s << AppLanguage::TraditionalChinese
                                                   << u"強平事件"_s;
        QTest::newRow("ichimoku") << u"ichimoku"_s << AppLanguage::SimplifiedChinese << u"Ichimoku"_s;
    }

    void shortLabels()
    {
        QFETCH(QString, id);
        QFETCH(AppLanguage, language);
        QFETCH(QString, expected);
        QCOMPARE(indicatorShortLabel(id, language), expected);
    }

    // Every help paragraph and long name exists in all four languages, each its own wording.
    void textsInEveryLanguage()
    {
        // The exceptions are listed by id, so the checks below work both ways: a listed id must
        // have no text and an unlisted one must have it.
        const QSet<QString> withoutHelp = ids({u"ma"_s, u"boll"_s, u"td"_s, u"sr"_s, u"swing"_s, u"smc"_s});
        const QSet<QString> withoutName = ids({u"ichimoku"_s, u"volume"_s, u"takerFlow"_s, u"tradeCount"_s,
                                               u"largeTrades"_s, u"liquidations"_s, u"basis"_s});
        int helpCount = 0;
        for (const QString &id : overlayIndicatorIds() + subPanelIndicatorIds()) {
            const std::optional<QString> english = indicatorHelpText(id, AppLanguage::English);
            QCOMPARE(english.has_value(), !withoutHelp.contains(id));
            // This stands before the continue, so that ids without a help paragraph still have
            // their name checked.
            QCOMPARE(indicatorDisplayName(id, AppLanguage::English).has_value(), !withoutName.contains(id));
            if (!english)
                continue;
            ++helpCount;
            for (const AppLanguage language :
                 {AppLanguage::Malay, AppLanguage::SimplifiedChinese, AppLanguage::TraditionalChinese}) {
                const std::optional<QString> text = indicatorHelpText(id, language);
                // The presence test comes first because the two checks after it dereference the
                // optional. Wording equal to the English counts as untranslated.
                QVERIFY2(text && !text->isEmpty() && *text != *english, qPrintable(id));
            }
            // The loop compares each language with English only, so a Simplified text copied into
            // the Traditional one would pass it; this check tells the two apart.
            QVERIFY2(indicatorHelpText(id, AppLanguage::SimplifiedChinese) !=
                         indicatorHelpText(id, AppLanguage::TraditionalChinese),
                     qPrintable(id));
        }
        // 29 ids less the six without help. The count also fails if the id lists come back short,
        // when the loop would pass with little or nothing checked.
        QCOMPARE(helpCount, 23);
    }
};

// Supplies main with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIndicatorCatalogue)
#include "test_indicator_catalogue.moc"
