/*
 * Checks the plain functions that turn a signal's JSON into what a card shows, with no widget
 * involved. Most tests are tables: a row holds the signal as JSON text and the expected result,
 * of() parses the text, and the test function compares. The rows concentrate on loose input, such
 * as numbers and flags sent as text, null or absent fields, and on the fallback chosen then.
 * Functions that take no strings argument write in the current language, which is why it is set to
 * English first.
 */
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/trends/strategic/opportunity_card_rules.h"
#include "strategy_signal_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets the enum be the type of a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(StrategySignalCategory)

namespace {
// The UTF-8 buffer is a temporary that lives until the end of the statement, long enough for
// jsonObject() to copy the text.
QJsonObject of(const QString &json)
{
    return jsonObject(json.toUtf8().constData());
}
} // namespace

// What an opportunity card reads from its signal: key, timeframes, pills, evidence and times.
class OpportunityCardRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void passesPipelineSteps_data()
    {
        QTest::addColumn<StrategySignalCategory>("category");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QList<bool>>("steps");
        QTest::addColumn<QList<bool>>("tiles");
        const QString falseFields =
            uR"({"macd_confirmation": false, "htf_confirmation": false, "quality_score": 0, "rsi_confirmation": false,
                 "ema_confirmation": false, "early_signal": true, "technical_confirmation": "1"})"_s;
        // MEGA passes steps 1 to 3 and tiles 0 to 3 by its category, although the fields here say
        // false or 0. Only step 4, which has no trade_ready to read, stays open.
        QTest::newRow("MEGA passes Scanner, MACD and HTF")
            << StrategySignalCategory::mega << falseFields << QList<bool>{true, true, true, true, false}
            << QList<bool>{true, true, true, true, true};
        // The first step and the last tile are not granted by the category: with their fields
        // absent they fail even for MEGA, while trade_ready passes the last step.
        QTest::newRow("MEGA: KDJ / BBI follows its flag")
            << StrategySignalCategory::mega << u"{\"trade_ready\": true}"_s << QList<bool>{false, true, true, true, true}
            << QList<bool>{true, true, true, true, false};
        // The same fields without the MEGA rule: just the first step and the last tile remain.
        QTest::newRow("Super with the same fields") << StrategySignalCategory::superSignal << falseFields
                                                    << QList<bool>{true, false, false, false, false}
                                                    << QList<bool>{false, false, false, false, true};
        // The limit for the quality step is 3 and includes it: 2.9 fails here and 3 passes in the
        // next row.
        QTest::newRow("quality 2.9 leaves Scanner open")
            << StrategySignalCategory::upcoming << u"{\"quality_score\": 2.9}"_s
            << QList<bool>{false, false, false, false, false} << QList<bool>{false, false, false, false, false};
        QTest::newRow("quality 3 passes") << StrategySignalCategory::upcoming << u"{\"quality_score\": 3}"_s
                                          << QList<bool>{false, true, false, false, false}
                                          << QList<bool>{false, false, false, false, false};
        // Loose values count: the text "3" as a number, "TRUE" and 1 as true.
        QTest::newRow("quality text 3 passes")
            << StrategySignalCategory::superSignal
            << u"{\"quality_score\": \"3\", \"macd_confirmation\": \"TRUE\", \"htf_confirmation\": 1}"_s
            << QList<bool>{false, true, true, true, false} << QList<bool>{true, false, false, true, false};
    }
    void passesPipelineSteps()
    {
        QFETCH(StrategySignalCategory, category);
        QFETCH(QString, signal);
        QFETCH(QList<bool>, tiles);
        const std::array<bool, 5> steps = confirmationSteps(of(signal), category);
        // QTEST fetches the "steps" column itself, which is why it has no QFETCH above. The array
        // becomes a QList because the types must match the column's.
        QTEST((QList<bool>(steps.begin(), steps.end())), "steps");
        QList<bool> passed;
        for (const EvidenceTile &tile : confluenceTiles(of(signal), category, AppLocalizations::english()))
            passed.append(tile.passed);
        // Comparing whole lists also fixes the number and the order of the tiles.
        QCOMPARE(passed, tiles);
    }

    void readsTimeframes_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QStringList>("timeframes");
        // The order follows the length of the timeframe; sorted as text, "15m" and "1h" would come
        // before "5m". The null entry is dropped.
        QTest::newRow("array sorted, repeats dropped")
            << u"{\"timeframes\": [\"15m\", \"5m\", \"15m\", \"1h\", null]}"_s
            << QStringList{u"5m"_s, u"15m"_s, u"1h"_s};
        // Text is split at the comma and nothing more: the space before "5m" stays, and so does
        // the order, which the array form would have changed.
        QTest::newRow("comma text is not trimmed") << u"{\"timeframes\": \"1h, 5m\"}"_s
                                                   << QStringList{u"1h"_s, u" 5m"_s};
        QTest::newRow("the timeframe alone") << u"{\"timeframe\": \"4h\", \"timeframes\": null}"_s
                                             << QStringList{u"4h"_s};
        QTest::newRow("neither") << u"{}"_s << QStringList();
    }
    void readsTimeframes()
    {
        QFETCH(QString, signal);
        QTEST(signalTimeframes(of(signal)), "timeframes");
    }

    void showsStretched_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("pill");
        QTest::addColumn<QString>("tooltipEnd");
        QTest::newRow("two timeframes") << u"{\"stretched_timeframes\": [\"1h\", \"4h\"]}"_s << true
                                        << u"extended. (1h, 4h)"_s;
        // An empty list with the flag set still shows the pill, but the tooltip ends without
        // brackets. This is why the result is an optional list: no value means no pill, an empty
        // list means a pill without timeframes.
        QTest::newRow("empty list with the flag") << u"{\"stretched_timeframes\": [], \"stretched\": true}"_s << true
                                                  << u"may already be extended."_s;
        QTest::newRow("neither") << u"{\"stretched_timeframes\": []}"_s << false << QString();
    }
    void showsStretched()
    {
        QFETCH(QString, signal);
        QFETCH(bool, pill);
        QFETCH(QString, tooltipEnd);
        const std::optional<QStringList> list = stretchedTimeframes(of(signal));
        QCOMPARE(list.has_value(), pill);
        // QCOMPARE leaves the function on a mismatch, so the list holds a value whenever this
        // branch reads it.
        if (pill)
            QVERIFY2(stretchedTooltipText(*list).endsWith(tooltipEnd), qPrintable(stretchedTooltipText(*list)));
    }

    void writesEvidence_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("rsi");
        QTest::addColumn<QString>("macd");
        // One decimal is kept, so 72.46 is written as 72.5, and 0 candles ago reads as "this
        // candle".
        QTest::newRow("this candle, profiles 2 of 3")
            << u"{\"rsi_value\": 72.46, \"rsi_cross_candles_ago\": 0, \"macd_matching_profiles\": 2, "
               "\"macd_confirmation_required\": 3}"_s
            << u"RSI 72.5 · crossed 50 on this candle"_s << u"2/3"_s;
        // Two candles ago is worded as "the previous candle". Without a matching count the MACD
        // part starts from 0, giving "0/3".
        QTest::newRow("previous candle, only required")
            << u"{\"rsi_value\": 41, \"rsi_cross_candles_ago\": 2, \"macd_confirmation_required\": 3}"_s
            << u"RSI 41.0 · crossed 50 on the previous candle"_s << u"0/3"_s;
        // An RSI value sent as text is not taken as a number, so the tag is written instead and
        // the crossing is left out. For MACD the entries of the object are counted, not their
        // values: two keys give "2 TF".
        QTest::newRow("text value gives the tag, timeframes object")
            << u"{\"rsi_value\": \"72.4\", \"rsi_cross_candles_ago\": 0, \"rsi_tag\": \"RSI_OVERBOUGHT\", "
               "\"macd_by_timeframe\": {\"15m\": 1, \"1h\": 2}}"_s
            << u"RSI Overbought"_s << u"2 TF"_s;
        QTest::newRow("a preset name") << u"{\"macd_preset_name\": \"Swing\"}"_s << u"-"_s << u"Swing"_s;
        QTest::newRow("nothing") << u"{}"_s << u"-"_s << u"-"_s;
    }
    void writesEvidence()
    {
        QFETCH(QString, signal);
        QTEST(rsiEvidenceText(of(signal), AppLocalizations::english()), "rsi");
        QTEST(macdEvidenceText(of(signal)), "macd");
    }

    void writesTimesAndKeys()
    {
        // The year and the seconds are cut off, while a text too short for that comes back
        // unchanged.
        QCOMPARE(shortSignalTime(u"2025-03-01 10:00:00"_s), u"03-01 10:00"_s);
        QCOMPARE(shortSignalTime(u"10:00"_s), u"10:00"_s);
        const QJsonObject signal = of(uR"({"symbol": "BTC", "timeframe": "15m", "scanner_timestamp":
            "2025-03-01 10:00:00", "htf_timestamp": "2025-03-01 09:00:00", "source_skew_seconds": 1.5,
            "confidence_score": "87.5"})"_s);
        // The order is fixed: scanner time, HTF time, then the skew in seconds.
        const QList<EvidenceTime> times = evidenceTimes(signal);
        QCOMPARE(times.size(), 3);
        QCOMPARE(times[0].text, u"Scanner Time: 2025-03-01 10:00:00"_s);
        QCOMPARE(times[1].text, u"HTF Time: 2025-03-01 09:00:00"_s);
        QCOMPARE(times[2].text, u"1.5 s"_s);
        // The text "87.5" is read as a number and rounded to 88.
        QCOMPARE(confidenceText(signal), u"88"_s);
        QCOMPARE(confidenceText(QJsonObject()), u"-"_s);
        // The key joins category, symbol, timeframe and scanner time, so signals alike in all four
        // share one. An absent symbol or timeframe is written as "null", an absent time as
        // nothing.
        QCOMPARE(strategyCardKey(StrategySignalCategory::superSignal, signal),
                 u"superSignal:BTC:15m:2025-03-01 10:00:00"_s);
        QCOMPARE(strategyCardKey(StrategySignalCategory::mega, QJsonObject()), u"mega:null:null:"_s);
        // skewText() follows the current language, so the unit changes with it. English is put
        // back by hand, because initTestCase() sets it just once and there is no cleanup().
        AppLocalizations::setCurrent(AppLanguage::Malay);
        QCOMPARE(skewText(signal), std::optional(u"1.5 saat"_s));
        AppLocalizations::setCurrent(AppLanguage::English);
        QVERIFY(!skewText(QJsonObject()));
    }
};

// Starts only a QCoreApplication, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(OpportunityCardRulesTest)
#include "test_opportunity_card_rules.moc"
