/*
 * Checks the strip's rules as plain functions, with no window and no network: an answer becomes
 * rows, the reliable rows are picked and sorted, and these become styled pieces and then one line
 * of text. Most cases start from the good row that row() builds and change one field, so a failure
 * points at a single rule. initTestCase() has to run first, because it installs the hook that
 * words the horizons. The language is shared by the whole process, so cleanup() puts English back
 * after every test and data row.
 */
#include <QJsonArray>
#include <QTest>

#include "admin/forecast_labels.h"
#include "chart/forecast/forecast_strip_access.h"
#include "chart/forecast/forecast_strip_rules.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Both sets used by row() add up to 1: 0.347 + 0.4 + 0.253 and 0.31 + 0.42 + 0.27.
QJsonObject probabilities(double up, double sideways, double down)
{
    return {{u"UP"_s, up}, {u"SIDEWAYS"_s, sideways}, {u"DOWN"_s, down}};
}

// A published row of a promising model with no doubts, at the horizon.
QJsonObject row(int horizon, QJsonObject changes = {})
{
    // SHADOW is the status the rules accept as published. The values round to 35, 40 and 25
    // percent, with 31 and 27 as the usual ones, which are the numbers the expected lines repeat.
    QJsonObject row{{u"symbol"_s, u"BTCUSDT"_s},
                    {u"status"_s, u"SHADOW"_s},
                    {u"model_quality"_s, u"PROMISING"_s},
                    {u"horizon_minutes"_s, horizon},
                    {u"probabilities"_s, probabilities(0.347, 0.4, 0.253)},
                    {u"baseline_probabilities"_s, probabilities(0.31, 0.42, 0.27)},
                    {u"drift"_s, QJsonObject{{u"warning"_s, false}}},
                    {u"reliability"_s, QJsonObject{{u"status"_s, u"MEASURED_IMPROVEMENT"_s}}}};
    // A change replaces a whole top-level value and is not merged into it: passing probabilities
    // with UP and DOWN alone leaves the row without SIDEWAYS.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A null stands for a key that is not there.
        if (it.value().isNull())
            row.remove(it.key());
        else
            row.insert(it.key(), it.value());
    }
    return row;
}

// Keeps the order of the list, so the same helper can show both the order of arrival and the
// sorted one.
QList<int> horizonsOf(const QList<QJsonObject> &rows)
{
    QList<int> horizons;
    for (const QJsonObject &row : rows)
        horizons.append(row.value(u"horizon_minutes"_s).toInt());
    return horizons;
}

} // namespace

// Which forecast rows the chart's strip shows and how its line reads.
class ForecastStripRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The rules reach the horizon wording through this table. The fetch entry returns an empty
        // object, so nothing here can go out to a server.
        setForecastStripAccess({.fetchSummary = [](const ApiClient &, QString, QString) -> QCoro::Task<QJsonObject> {
                                    co_return QJsonObject();
                                },
                                .horizonText = [](qint64 minutes) { return formatHorizonMinutes(minutes); }});
    }
    // Runs after each data row too, so a Malay or Chinese row cannot leak into the next test.
    void cleanup() { setCurrentAppLanguage(AppLanguage::English); }

    void reliableRows_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<bool>("shown");
        // A default QJsonValue is null, which row() turns into a removed key. Undefined would not
        // do: a QJsonObject drops such a key on insertion, so the change would be lost before
        // row() saw it.
        const QJsonValue missing;
        QTest::newRow("a promising published row") << QJsonObject{} << true;
        QTest::newRow("not published") << QJsonObject{{u"status"_s, u"STALE_DATA"_s}} << false;
        // The status is compared with regard to case.
        QTest::newRow("status in lower case") << QJsonObject{{u"status"_s, u"shadow"_s}} << false;
        QTest::newRow("no edge") << QJsonObject{{u"model_quality"_s, u"NO_EDGE"_s}} << false;
        QTest::newRow("quality missing") << QJsonObject{{u"model_quality"_s, missing}} << false;
        QTest::newRow("a drift warning") << QJsonObject{{u"drift"_s, QJsonObject{{u"warning"_s, true}}}} << false;
        // Just a JSON true counts as a warning; the text "true" does not, and the row stays.
        QTest::newRow("a drift warning that is text")
            << QJsonObject{{u"drift"_s, QJsonObject{{u"warning"_s, u"true"_s}}}} << true;
        // A missing drift or reliability block raises no doubt and the row is shown, whereas a
        // missing model_quality above hides it.
        QTest::newRow("no drift block") << QJsonObject{{u"drift"_s, missing}} << true;
        QTest::newRow("unfamiliar conditions")
            << QJsonObject{{u"reliability"_s, QJsonObject{{u"status"_s, u"UNFAMILIAR_CONDITIONS"_s}}}} << false;
        QTest::newRow("recent underperformance")
            << QJsonObject{{u"reliability"_s, QJsonObject{{u"status"_s, u"RECENT_UNDERPERFORMANCE"_s}}}} << false;
        QTest::newRow("no reliability block") << QJsonObject{{u"reliability"_s, missing}} << true;
        // The horizon has to be a whole JSON number: neither 60.5 nor the text "60" is rounded or
        // converted.
        QTest::newRow("a fractional horizon") << QJsonObject{{u"horizon_minutes"_s, 60.5}} << false;
        QTest::newRow("a horizon as text") << QJsonObject{{u"horizon_minutes"_s, u"60"_s}} << false;
        QTest::newRow("no probabilities") << QJsonObject{{u"probabilities"_s, missing}} << false;
        QTest::newRow("a probability as text")
            << QJsonObject{{u"probabilities"_s, QJsonObject{{u"UP"_s, u"0.3"_s}, {u"DOWN"_s, 0.3}, {u"SIDEWAYS"_s, 0.4}}}}
            << false;
        // All three chances have to be there as numbers; the third is not worked out from the
        // other two.
        QTest::newRow("a probability missing")
            << QJsonObject{{u"probabilities"_s, QJsonObject{{u"UP"_s, 0.3}, {u"DOWN"_s, 0.3}}}} << false;
    }
    void reliableRows()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(bool, shown);
        QCOMPARE(reliableForecastRows({row(60, changes)}).size(), shown ? 1 : 0);
    }

    void rowsOfAnAnswer()
    {
        // The text and the bare number between the rows are skipped without losing the rows after
        // them. The order 240, 30, 60 survives forecastRowsOf(), and reliableForecastRows() sorts
        // it to 30, 60, 240.
        const QJsonObject answer{{u"data"_s, QJsonArray{row(240), u"junk"_s, 3, row(30), row(60)}}};
        const QList<QJsonObject> rows = forecastRowsOf(answer);
        QCOMPARE(horizonsOf(rows), (QList<int>{240, 30, 60}));
        QCOMPARE(horizonsOf(reliableForecastRows(rows)), (QList<int>{30, 60, 240}));
        // Data that is not an array, or is not there, gives an empty list and no error.
        QVERIFY(forecastRowsOf(QJsonObject{{u"data"_s, u"none"_s}}).isEmpty());
        QVERIFY(forecastRowsOf(QJsonObject{}).isEmpty());
    }

    void percent_data()
    {
        QTest::addColumn<QJsonValue>("fraction");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.347") << QJsonValue(0.347) << u"35%"_s;
        QTest::newRow("0.31") << QJsonValue(0.31) << u"31%"_s;
        // 0.125 is exact in binary, so the product is 12.5 without error and the case really tests
        // the half.
        QTest::newRow("a half percent rounds up") << QJsonValue(0.125) << u"13%"_s;
        QTest::newRow("zero") << QJsonValue(0) << u"0%"_s;
        QTest::newRow("one") << QJsonValue(1) << u"100%"_s;
        // A value that is not a number reads "-", which keeps it apart from a true zero, shown as
        // "0%".
        QTest::newRow("text") << QJsonValue(u"0.3"_s) << u"-"_s;
        // Undefined is what QJsonObject::value() returns for a key that is not there.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"-"_s;
    }
    void percent()
    {
        QFETCH(QJsonValue, fraction);
        QFETCH(QString, expected);
        QCOMPARE(forecastPercent(fraction), expected);
    }

    void line_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("expected");
        const AppLanguage en = AppLanguage::English;
        QTest::newRow("4h") << en << QList<QJsonObject>{row(240)} << false
                            << u"Forecast  4h · Bullish 35% (usual 31%) · Neutral 40% · Bearish 25% (usual 27%)"_s;
        QTest::newRow("1d") << en << QList<QJsonObject>{row(1440)} << false
                            << u"Forecast  1d · Bullish 35% (usual 31%) · Neutral 40% · Bearish 25% (usual 27%)"_s;
        // The largest unit that divides evenly is used: 240 minutes read 4h and 1440 read 1d, but
        // 90 is no whole number of hours and stays 90m.
        QTest::newRow("90m") << en << QList<QJsonObject>{row(90)} << false
                             << u"Forecast  90m · Bullish 35% (usual 31%) · Neutral 40% · Bearish 25% (usual 27%)"_s;
        QTest::newRow("no baseline: no usual")
            << en << QList<QJsonObject>{row(60, {{u"baseline_probabilities"_s, QJsonValue()}})}
            << false << u"Forecast  1h · Bullish 35% · Neutral 40% · Bearish 25%"_s;
        // Each side looks up its own usual value, so a missing DOWN drops the bracket after
        // Bearish and leaves the one after Bullish.
        QTest::newRow("a baseline without DOWN")
            << en << QList<QJsonObject>{row(60, {{u"baseline_probabilities"_s, QJsonObject{{u"UP"_s, 0.31}}}})}
            << false << u"Forecast  1h · Bullish 35% (usual 31%) · Neutral 40% · Bearish 25%"_s;
        // The heading appears once, and two spaces part the horizons, while a dot parts the values
        // within one.
        QTest::newRow("two horizons") << en << QList<QJsonObject>{row(30), row(60)} << false
                                      << u"Forecast  30m · Bullish 35% (usual 31%) · Neutral 40% · Bearish 25% (usual "
                                         u"27%)  1h · Bullish 35% (usual 31%) · Neutral 40% · Bearish 25% (usual 27%)"_s;
        QTest::newRow("no reliable row") << en << QList<QJsonObject>{} << false
                                         << u"Forecast · No reliable forecast for this coin"_s;
        // The rows are empty here as in the case above; the failed flag alone picks the other
        // message.
        QTest::newRow("failed") << en << QList<QJsonObject>{} << true << u"Forecast · Unavailable"_s;
        QTest::newRow("Malay") << AppLanguage::Malay << QList<QJsonObject>{row(240)} << false
                               << u"Ramalan  4h · Menaik 35% (biasa 31%) · Neutral 40% · Menurun 25% (biasa 27%)"_s;
        QTest::newRow("Malay, failed") << AppLanguage::Malay << QList<QJsonObject>{} << true
                                       << u"Ramalan · Tidak tersedia"_s;
        QTest::newRow("Malay, none") << AppLanguage::Malay << QList<QJsonObject>{} << false
                                     << u"Ramalan · Tiada ramalan yang boleh dipercayai untuk syiling ini"_s;
        // Chinese uses full-width brackets with no space before them, so the brackets belong to
        // the translation and not to the joining code.
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese << QList<QJsonObject>{row(240)} << false
                                            << u"预测  4h · 看涨 35%（通常 31%） · 中性 40% · 看跌 25%（通常 27%）"_s;
        QTest::newRow("Simplified Chinese, failed") << AppLanguage::SimplifiedChinese << QList<QJsonObject>{} << true
                                                    << u"预测 · 暂不可用"_s;
        QTest::newRow("Simplified Chinese, none") << AppLanguage::SimplifiedChinese << QList<QJsonObject>{} << false
                                                  << u"预测 · 此币种暂无可靠预测"_s;
        QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese << QList<QJsonObject>{row(60)} << false
                                             << u"預測  1h · 看漲 35%（通常 31%） · 中性 40% · 看跌 25%（通常 27%）"_s;
        QTest::newRow("Traditional Chinese, failed") << AppLanguage::TraditionalChinese << QList<QJsonObject>{}
                                                     << true << u"預測 · 暫不可用"_s;
        QTest::newRow("Traditional Chinese, none") << AppLanguage::TraditionalChinese << QList<QJsonObject>{}
                                                   << false << u"預測 · 此幣種暫無可靠預測"_s;
    }
    void line()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(bool, failed);
        QFETCH(QString, expected);
        // Set before the pieces are built, because their words are already in the chosen language.
        setCurrentAppLanguage(language);
        QCOMPARE(forecastStripLine(forecastStripPieces(rows, failed)), expected);
    }

    // "Forecast" and the horizons are bold; the rise in the rising colour, the fall in the falling one.
    void piecesCarryWeightAndTone()
    {
        const QList<ForecastStripPiece> pieces = forecastStripPieces({row(240)}, false);
        // Heading, horizon, rise, neutral and fall sit at 0, 2, 4, 6 and 8, with a separator
        // between each two: five texts and four separators.
        QCOMPARE(pieces.size(), 9);
        QCOMPARE(pieces[0], (ForecastStripPiece{u"Forecast"_s, true, ForecastTone::Text}));
        QCOMPARE(pieces[2], (ForecastStripPiece{u"4h"_s, true, ForecastTone::Text}));
        QCOMPARE(pieces[4].tone, ForecastTone::Rising);
        QCOMPARE(pieces[6].tone, ForecastTone::Text);
        QCOMPARE(pieces[8].tone, ForecastTone::Falling);
        QVERIFY(!pieces[4].bold && !pieces[8].bold);
    }
};

// Needs no GUI application, as the rules work on JSON and strings alone.
QTEST_GUILESS_MAIN(ForecastStripRulesTest)
#include "test_forecast_strip_rules.moc"
