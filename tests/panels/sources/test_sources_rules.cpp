/*
 * Checks the functions that turn a Source Agreement response into choices, labels, counts and tile
 * marks, by passing them JSON directly without building a panel. Most tests come as a pair: the
 * function ending in _data fills a table, and the test of the same name runs once for each of its
 * rows, where QTEST compares a result with the named column. Many of the rows hold missing, empty
 * or wrongly typed values, because the functions have to give a usable result for them too.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/evidence/sources/source_agreement_rules.h"
#include "panels/evidence/sources/source_agreement_texts.h"
#include "panels/evidence/window_choices.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The tables carry the language as an int, which is turned back into the enum here. Tests that
// fetch a local variable of the same name have to write ::language to reach this function.
const AppLocalizations &language(int index) { return AppLocalizations::of(AppLanguage(index)); }

// The counts are JSON values and not ints, so a test can also pass a text where a number is
// expected.
QJsonObject row(const QString &consensus, QJsonObject sources, QJsonValue agree = 0, QJsonValue disagree = 0)
{
    return {{u"symbol"_s, u"BTCUSDT"_s}, {u"consensus"_s, consensus}, {u"sources"_s, sources},
            {u"agree"_s, agree}, {u"disagree"_s, disagree}};
}
} // namespace

// Source Agreement's readings: coin choices, the offered windows and sorts and what the selectors
// show, the summary line, the card's agreement pieces in every language, tiles against the
// consensus.
class SourcesRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coinChoicesKeepTheChosenCoinLast()
    {
        // The same coin in two spellings, an empty symbol and a row without any symbol.
        const QList<QJsonObject> rows{{{u"symbol"_s, u"ETHUSDT"_s}}, {{u"symbol"_s, u"BTC/USDT"_s}},
                                      {{u"symbol"_s, u"btcusdt"_s}}, {{u"symbol"_s, u""_s}}, {}};
        // BTC/USDT and btcusdt become one choice, ETHUSDT gets its slash, and the two rows without
        // a usable symbol offer nothing. The result is ordered by name, not by position in the
        // rows.
        QCOMPARE(sourceAgreementSymbolChoices(rows, u"ALL"_s), (QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s}));
        // A chosen coin without a row is added to the choices, so the selector can still show it.
        // The next check makes sure that a coin which is already there isn't added twice.
        QCOMPARE(sourceAgreementSymbolChoices(rows, u"XRP/USDT"_s),
                 (QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s, u"XRP/USDT"_s}));
        QCOMPARE(sourceAgreementSymbolChoices(rows, u"ETH/USDT"_s), (QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s}));
        // The result holds positions in the given list, not rows: 1 and 2 are the two spellings of
        // the same coin. With ALL, even the rows without a symbol are kept, hence five.
        QCOMPARE(sourceAgreementShownRows(rows, u"BTC/USDT"_s), (QList<int>{1, 2}));
        QVERIFY(sourceAgreementShownRows(rows, u"XRP/USDT"_s).isEmpty());
        QCOMPARE(sourceAgreementShownRows(rows, u"ALL"_s).size(), 5);
    }

    void offeredChoices_data()
    {
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<QList<int>>("windows");
        QTest::addColumn<QStringList>("sorts");
        QTest::addColumn<QStringList>("sources");
        const QList<int> defaultWindows{1, 6, 24};
        const QStringList defaultSorts{u"conflicts"_s, u"agreement"_s, u"symbol"_s};
        const QStringList defaultSources{u"trend_states"_s, u"scanner_signals"_s, u"macd_states"_s, u"reversal_states"_s};
        QTest::newRow("absent") << QJsonObject() << defaultWindows << defaultSorts << defaultSources;
        // An empty list would leave a selector with nothing to pick and a card without tiles, so
        // it gets the same defaults as a missing one.
        QTest::newRow("empty lists count as absent")
            << QJsonObject{{u"window_choices"_s, QJsonArray()}, {u"sort_choices"_s, QJsonArray()}, {u"sources"_s, QJsonArray()}}
            << defaultWindows << defaultSorts << defaultSources;
        QTest::newRow("not lists") << QJsonObject{{u"window_choices"_s, 6}, {u"sort_choices"_s, u"symbol"_s}}
                                   << defaultWindows << defaultSorts << defaultSources;
        // Valid lists replace the defaults completely instead of adding to them. The text "24" is
        // read as the number 24, and 72 is accepted although it isn't among the defaults.
        QTest::newRow("given") << QJsonObject{{u"window_choices"_s, QJsonArray{6, u"24"_s, 72}},
                                              {u"sort_choices"_s, QJsonArray{u"symbol"_s}},
                                              {u"sources"_s, QJsonArray{u"a"_s, u"b"_s, u"c"_s}}}
                               << QList<int>{6, 24, 72} << QStringList{u"symbol"_s}
                               << QStringList{u"a"_s, u"b"_s, u"c"_s};
    }
    void offeredChoices()
    {
        QFETCH(QJsonObject, response);
        QTEST(sourceAgreementWindowChoices(response), "windows");
        QTEST(sourceAgreementSortChoices(response), "sorts");
        QTEST(evidenceSourceKeys(response), "sources");
    }

    // 24 hours are still written in hours, while 72 become 3 days.
    void windowLabelsOfTheOfferedWindows()
    {
        QStringList labels;
        for (const QuickPickOption &option : windowChoices({6, 24, 72}))
            labels.append(option.label);
        QCOMPARE(labels, (QStringList{u"6h"_s, u"24h"_s, u"3d"_s}));
    }

    // A held window or sort may be missing from what the response offers. The selector then shows
    // the first offered choice: for 12 with {1, 6, 24, 48} that is 1. The held value itself isn't
    // changed, so the summary line still ends in 12h.
    void shownWhenNotOffered_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("shownWindow");
        QTest::addColumn<QString>("shownSort");
        QTest::newRow("offered") << 24 << u"agreement"_s << 24 << u"agreement"_s;
        QTest::newRow("not offered: the first choice") << 12 << u"newest"_s << 1 << u"conflicts"_s;
    }
    void shownWhenNotOffered()
    {
        QFETCH(int, window);
        QFETCH(QString, sort);
        QTEST(shownSourceAgreementWindow(window, {1, 6, 24, 48}), "shownWindow");
        QTEST(shownSourceAgreementSort(sort, {u"conflicts"_s, u"agreement"_s, u"symbol"_s}), "shownSort");
        // The summary line names what the state holds and will send.
        QVERIFY(sourceAgreementSummaryLine(AppLocalizations::english(), u"ALL"_s, sort, window)
                    .endsWith(QString::number(window) + u'h'));
    }

    void summaryLines_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("line");
        QTest::newRow("en all") << int(AppLanguage::English) << u"ALL"_s << u"conflicts"_s << u"All · Conflicts first · 6h"_s;
        QTest::newRow("ms coin") << int(AppLanguage::Malay) << u"BTC/USDT"_s << u"agreement"_s
                                 << u"BTC/USDT · Persetujuan terbaik · 6h"_s;
        // An unknown sort gets the label of the conflicts sort, so the line never shows a raw key.
        QTest::newRow("zh unknown sort") << int(AppLanguage::SimplifiedChinese) << u"ALL"_s << u"newest"_s
                                         << u"全部 · 分歧优先 · 6h"_s;
        QTest::newRow("zh_Hant symbol") << int(AppLanguage::TraditionalChinese) << u"ALL"_s << u"symbol"_s
                                        << u"全部 · 幣種 · 6h"_s;
    }
    void summaryLines()
    {
        QFETCH(int, language);
        QFETCH(QString, symbol);
        QFETCH(QString, sort);
        // The window is always 6 here, which is why every expected line ends in 6h.
        QTEST(sourceAgreementSummaryLine(::language(language), symbol, sort, 6), "line");
    }

    void legendTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en") << int(AppLanguage::English) << QStringList{u"Conflicts"_s, u"Aligned"_s, u"Quiet"_s};
        QTest::newRow("ms") << int(AppLanguage::Malay) << QStringList{u"Percanggahan"_s, u"Sejajar"_s, u"Senyap"_s};
        QTest::newRow("zh") << int(AppLanguage::SimplifiedChinese) << QStringList{u"分歧"_s, u"一致"_s, u"无信号"_s};
        QTest::newRow("zh_Hant") << int(AppLanguage::TraditionalChinese) << QStringList{u"分歧"_s, u"一致"_s, u"無訊號"_s};
    }
    void legendTexts()
    {
        QFETCH(int, language);
        const AppLocalizations &l = ::language(language);
        // The outer parentheses are needed: the preprocessor doesn't treat braces as grouping and
        // would split the macro's arguments at the commas inside the list.
        QTEST((QStringList{sourceText::legendConflicts(l), sourceText::legendAligned(l), sourceText::legendQuiet(l)}),
              "labels");
    }

    void cardSummaries_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QJsonObject>("given");
        QTest::addColumn<int>("sourceCount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("against");
        // For a split consensus the text is counted from the source directions: a and b make 2
        // bullish, c makes 1 bearish, and NO_DATA counts on neither side. The disagree count of 2
        // is given on purpose and must not show up as an against text.
        const QJsonObject split = row(u"SPLIT"_s, {{u"a"_s, u"LONG"_s}, {u"b"_s, u"LONG"_s}, {u"c"_s, u"SHORT"_s},
                                                   {u"d"_s, u"NO_DATA"_s}}, 0, 2);
        // Here it is the other way round: there are no directions at all, so 3 and 1 can only come
        // from the agree and disagree fields. The total comes from the separate source count.
        const QJsonObject agreeing = row(u"LONG"_s, {}, 3, 1);
        QTest::newRow("en split, no against") << int(AppLanguage::English) << split << 4 << u"2 bullish · 1 bearish"_s
                                              << QString();
        QTest::newRow("ms split") << int(AppLanguage::Malay) << split << 4 << u"2 menaik · 1 menurun"_s << QString();
        QTest::newRow("zh split") << int(AppLanguage::SimplifiedChinese) << split << 4 << u"2 看涨 · 1 看跌"_s
                                  << QString();
        QTest::newRow("zh_Hant split") << int(AppLanguage::TraditionalChinese) << split << 4 << u"2 看漲 · 1 看跌"_s
                                       << QString();
        QTest::newRow("en agree") << int(AppLanguage::English) << agreeing << 4 << u"3 of 4 agree"_s << u"1 against"_s;
        QTest::newRow("ms agree") << int(AppLanguage::Malay) << agreeing << 4 << u"3 daripada 4 bersetuju"_s
                                  << u"1 bertentangan"_s;
        // Chinese names the total before the agreeing sources, so the translation has to place its
        // two numbers by meaning, not by the order used in English.
        QTest::newRow("zh count first") << int(AppLanguage::SimplifiedChinese) << agreeing << 4 << u"4 项中 3 项一致"_s
                                        << u"1 项相反"_s;
        QTest::newRow("zh_Hant count first") << int(AppLanguage::TraditionalChinese) << agreeing << 3
                                             << u"3 項中 3 項一致"_s << u"1 項相反"_s;
        // A count of zero gives no against text at all, rather than "0 against".
        QTest::newRow("against 0") << int(AppLanguage::English) << row(u"SHORT"_s, {}, 2, 0) << 4 << u"2 of 4 agree"_s
                                   << QString();
        // A text that holds a number is read as that number, so "2" counts as 2. The text "one"
        // can't be read and is treated like zero.
        QTest::newRow("against as text") << int(AppLanguage::English) << row(u"SHORT"_s, {}, u"2"_s, u"one"_s) << 4
                                         << u"2 of 4 agree"_s << QString();
        // Without a consensus the row isn't a split, so the agree form is used with a count of
        // zero.
        QTest::newRow("nothing given") << int(AppLanguage::English) << QJsonObject() << 4 << u"0 of 4 agree"_s
                                       << QString();
    }
    void cardSummaries()
    {
        QFETCH(int, language);
        QFETCH(QJsonObject, given);
        QFETCH(int, sourceCount);
        const SourceAgreementSummary summary = sourceAgreementSummary(::language(language), given, sourceCount);
        QTEST(summary.text, "text");
        // Turns a missing against text into an empty one, which the table writes as QString().
        QTEST(summary.against.value_or(QString()), "against");
    }

    // Only LONG against SHORT, in either direction, is a contradiction. A neutral or missing
    // direction takes no side, and a split or missing consensus gives nothing to contradict.
    void tilesAgainstTheConsensus_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("consensus");
        QTest::addColumn<bool>("contradicts");
        QTest::newRow("short against long") << u"SHORT"_s << u"LONG"_s << true;
        QTest::newRow("long against short") << u"LONG"_s << u"SHORT"_s << true;
        QTest::newRow("neutral") << u"NEUTRAL"_s << u"LONG"_s << false;
        QTest::newRow("no data") << u"NO_DATA"_s << u"LONG"_s << false;
        QTest::newRow("split marks none") << u"SHORT"_s << u"SPLIT"_s << false;
        QTest::newRow("no data consensus") << u"LONG"_s << u"NO_DATA"_s << false;
        QTest::newRow("agreeing") << u"LONG"_s << u"LONG"_s << false;
    }
    void tilesAgainstTheConsensus()
    {
        QFETCH(QString, direction);
        QFETCH(QString, consensus);
        QTEST(contradictsConsensus(direction, consensus), "contradicts");
    }

    void directionsOfARow()
    {
        const QJsonObject given = row(u"LONG"_s, {{u"trend_states"_s, u"LONG"_s}, {u"extra"_s, u"LONG"_s}});
        QCOMPARE(sourceDirection(given, u"trend_states"_s), u"LONG"_s);
        // A source without an entry reads as NO_DATA, and so does any source of a row that has no
        // sources object, as the next check shows.
        QCOMPARE(sourceDirection(given, u"macd_states"_s), u"NO_DATA"_s);
        QCOMPARE(sourceDirection(QJsonObject(), u"macd_states"_s), u"NO_DATA"_s);
        QCOMPARE(countSourcesInDirection(given[u"sources"_s].toObject(), u"LONG"_s), 2); // every key counts
        QCOMPARE(consensusOf(QJsonObject()), u"NO_DATA"_s);
        QCOMPARE(sourceText::consensusLabel(AppLocalizations::english(), u"NO_DATA"_s), u"No data"_s);
        QCOMPARE(sourceText::consensusLabel(AppLocalizations::traditionalChinese(), u"SPLIT"_s), u"對立"_s);
        // A key without a translation is shown as it came, so a source the texts don't know still
        // gets a label.
        QCOMPARE(sourceText::sourceKeyLabel(AppLocalizations::malay(), u"custom_source"_s), u"custom_source"_s);
    }
};

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(SourcesRulesTest)
#include "test_sources_rules.moc"
