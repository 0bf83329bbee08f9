/*
 * Checks the functions that turn a bias, an event code and a list of profile keys into the text
 * and colours of the MACD view. The two _data slots fill tables, and Qt Test runs the slot of the
 * same name once per row. The tests keep no state between them, so they can run in any order.
 */
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/macd/insights/macd_insight_labels.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

Q_DECLARE_METATYPE(MacdDirectionBias)

// The shared words and colours of the MACD view: bias labels, event colours, profile palette.
class MacdInsightLabelsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void biasLabels_data()
    {
        // The labels are compared by position, so the four words of a row must stay in the order
        // English, Malay, Simplified, Traditional. Only the bullish row has four different words;
        // in the others a mix-up of two languages could go unnoticed.
        QTest::addColumn<MacdDirectionBias>("bias");
        QTest::addColumn<QStringList>("labels"); // English, Malay, Simplified, Traditional
        QTest::newRow("bullish") << MacdDirectionBias::bullish << QStringList{u"Bullish"_s, u"Menaik"_s, u"看涨"_s, u"看漲"_s};
        QTest::newRow("bearish") << MacdDirectionBias::bearish << QStringList{u"Bearish"_s, u"Menurun"_s, u"看跌"_s, u"看跌"_s};
        QTest::newRow("neutral") << MacdDirectionBias::neutral << QStringList{u"Neutral"_s, u"Neutral"_s, u"中性"_s, u"中性"_s};
        QTest::newRow("mixed") << MacdDirectionBias::mixed << QStringList{u"Mixed"_s, u"Bercampur"_s, u"混合"_s, u"混合"_s};
    }
    void biasLabels()
    {
        QFETCH(MacdDirectionBias, bias);
        QFETCH(QStringList, labels);
        QCOMPARE(macdBiasLabel(bias, AppLocalizations::english()), labels[0]);
        QCOMPARE(macdBiasLabel(bias, AppLocalizations::malay()), labels[1]);
        QCOMPARE(macdBiasLabel(bias, AppLocalizations::simplifiedChinese()), labels[2]);
        QCOMPARE(macdBiasLabel(bias, AppLocalizations::traditionalChinese()), labels[3]);
    }

    void eventColours_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("risesRed");
        QTest::addColumn<QString>("colour");
        // Lower case is matched as well.
        QTest::newRow("exit_short") << u"exit_short"_s << false << u"#ff6e40"_s;
        // The code holds both DIVERGENCE and EXIT and gets the divergence colour, so divergence
        // must win over exit.
        QTest::newRow("bearish divergence with EXIT") << u"BEARISH_DIVERGENCE_EXIT"_s << false << u"#673ab7"_s;
        // The spaces around the code must be ignored.
        QTest::newRow("bullish divergence") << u" bullish_divergence "_s << false << u"#e040fb"_s;
        QTest::newRow("PULLBACK_DOWN") << u"PULLBACK_DOWN"_s << false << u"#607d8b"_s;
        QTest::newRow("CONFIRM_LONG with PULLBACK: the rise colour") << u"CONFIRM_LONG_PULLBACK"_s << false
                                                                     << u"#4caf50"_s;
        // With red rises a long takes the same #f44336 that a short takes when rises are green.
        QTest::newRow("CONFIRM_LONG when rises are red") << u"CONFIRM_LONG"_s << true << u"#f44336"_s;
        QTest::newRow("CONFIRM_SHORT") << u"CONFIRM_SHORT"_s << false << u"#f44336"_s;
        QTest::newRow("EARLY_WATCH") << u"EARLY_WATCH"_s << false << u"#ffc107"_s;
        QTest::newRow("empty") << QString() << false << u"#ffc107"_s;
    }
    void eventColours()
    {
        QFETCH(QString, code);
        QFETCH(bool, risesRed);
        QFETCH(QString, colour);
        const MarketColors colors(risesRed ? RisingColor::Red : RisingColor::Green);
        QCOMPARE(macdEventColor(code, colors).name(), colour);
    }

    void palette()
    {
        // QColor::name() gives lower-case #rrggbb, so these strings must be lower case too. The
        // order counts, because profiles take their colours by position.
        const QStringList expected{u"#16d0e0"_s, u"#3768fa"_s, u"#9750fa"_s, u"#f545e6"_s,
                                   u"#5fd3fa"_s, u"#6671f2"_s, u"#c076f5"_s, u"#f26dd1"_s};
        QStringList names;
        for (const QColor &colour : macdProfilePalette())
            names.append(colour.name());
        QCOMPARE(names, expected);
    }

    void profileColours()
    {
        QStringList keys;
        for (int i = 0; i < 10; ++i)
            keys.append(u"p%1"_s.arg(i));
        const QHash<QString, QColor> colours = macdProfileColors(keys);
        QCOMPARE(colours.value(u"p0"_s), macdProfilePalette()[0]);
        // Eight palette entries serve p0 to p7; p8 and p9 run past the end and get colours that
        // are not in the palette.
        QCOMPARE(colours.value(u"p8"_s).name(), u"#3053c7"_s);
        QCOMPARE(colours.value(u"p9"_s).name(), u"#9360e6"_s);

        // " a " is trimmed to the "a" already seen, so five keys leave three entries and "c" gets
        // slot 2, not 4.
        const QHash<QString, QColor> repeated = macdProfileColors({u"a"_s, u"b"_s, u" a "_s, u"  "_s, u"c"_s});
        QCOMPARE(repeated.size(), 3);
        QCOMPARE(repeated.value(u"a"_s), macdProfilePalette()[0]);
        QCOMPARE(repeated.value(u"b"_s), macdProfilePalette()[1]);
        QCOMPARE(repeated.value(u"c"_s), macdProfilePalette()[2]); // the blank key took no slot
    }
};

QTEST_GUILESS_MAIN(MacdInsightLabelsTest)
#include "test_macd_insight_labels.moc"
