/*
 * Checks how forecast codes and numbers become text, each test function running once per row of
 * its data table. Horizons and decimals are compared directly, while the label rows name a kind
 * that picks one of three label functions. Those functions treat unknown codes differently,
 * falling back to a default wording, to the code itself or to a dash. A label row holds only the
 * English and Malay texts; what is expected of the two Chinese scripts is derived from whether
 * these differ.
 */
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QTest>

#include "admin/forecast_labels.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The forecast vocabulary: qualities, failing checks, variants, horizons and three-decimal numbers.
class ForecastLabelsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void horizon_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("expected");
        // The largest unit that divides the minutes without remainder is used: days of 1440, then
        // hours of 60, else plain minutes. So 90 stays 90m, as an hour and a half is not a whole
        // number of hours.
        QTest::newRow("15") << qint64(15) << u"15m"_s;
        QTest::newRow("60") << qint64(60) << u"1h"_s;
        QTest::newRow("90") << qint64(90) << u"90m"_s;
        QTest::newRow("240") << qint64(240) << u"4h"_s;
        QTest::newRow("1440") << qint64(1440) << u"1d"_s;
        // 1500 leaves 60 when divided by 1440 but is exactly 25 times 60.
        QTest::newRow("1500: hours, not days") << qint64(1500) << u"25h"_s;
        QTest::newRow("2880") << qint64(2880) << u"2d"_s;
        // Zero is divisible by 1440, so it already matches at the first unit.
        QTest::newRow("0 counts as days") << qint64(0) << u"0d"_s;
        // Negative values follow the same rule and keep their sign: -120 is two whole hours, while
        // -90 below stays in minutes.
        QTest::newRow("-120") << qint64(-120) << u"-2h"_s;
        QTest::newRow("-90") << qint64(-90) << u"-90m"_s;
        QTest::newRow("-1440") << qint64(-1440) << u"-1d"_s;
    }
    void horizon()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, expected);
        QCOMPARE(formatHorizonMinutes(minutes), expected);
    }

    void decimal3_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("0.1") << QJsonValue(0.1) << u"0.100"_s;
        QTest::newRow("the integer 1") << QJsonValue(1) << u"1.000"_s;
        QTest::newRow("12.3456") << QJsonValue(12.3456) << u"12.346"_s;
        QTest::newRow("-0.0456") << QJsonValue(-0.0456) << u"-0.046"_s;
        // 0.0625 is 1/16 and exact in binary, so this is a true tie between 0.062 and 0.063. Ties
        // go away from zero; rounding to the even digit would give 0.062.
        QTest::newRow("an exact tie goes up") << QJsonValue(0.0625) << u"0.063"_s;
        QTest::newRow("a negative tie goes down") << QJsonValue(-0.0625) << u"-0.063"_s;
        // The minus sign is dropped once the rounded digits are all zero, so no "-0.000" appears.
        QTest::newRow("a tiny negative is zero") << QJsonValue(-0.0001) << u"0.000"_s;
        // From here on the value is not a finite number, and the dash keeps it apart from a real
        // 0.000.
        QTest::newRow("not a number") << QJsonValue(std::nan("")) << u"—"_s;
        QTest::newRow("infinity") << QJsonValue(infinity) << u"—"_s;
        QTest::newRow("minus infinity") << QJsonValue(-infinity) << u"—"_s;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"—"_s;
        QTest::newRow("null") << QJsonValue() << u"—"_s;
        // Text is not parsed, even when it reads as a number.
        QTest::newRow("a numeric text") << QJsonValue(u"0.5"_s) << u"—"_s;
    }
    void decimal3()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(formatDecimal3(value), expected);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("malay");
        QTest::newRow("promising") << u"quality"_s << QJsonValue(u"PROMISING"_s) << u"Promising research evidence"_s
                                   << u"Bukti penyelidikan berpotensi"_s;
        QTest::newRow("no edge") << u"quality"_s << QJsonValue(u"NO_EDGE"_s) << u"No demonstrated edge"_s
                                 << u"Tiada kelebihan terbukti"_s;
        QTest::newRow("insufficient") << u"quality"_s << QJsonValue(u"INSUFFICIENT_EVIDENCE"_s)
                                      << u"Insufficient evidence"_s << u"Bukti tidak mencukupi"_s;
        // A quality that is missing or not matched exactly falls back to the most cautious
        // wording, so an odd code cannot look promising.
        QTest::newRow("quality missing") << u"quality"_s << QJsonValue(QJsonValue::Undefined)
                                         << u"Insufficient evidence"_s << u"Bukti tidak mencukupi"_s;
        QTest::newRow("quality in lower case") << u"quality"_s << QJsonValue(u"promising"_s)
                                               << u"Insufficient evidence"_s << u"Bukti tidak mencukupi"_s;
        QTest::newRow("first check") << u"check"_s << QJsonValue(u"HELDOUT_SAMPLES"_s) << u"Held-out samples"_s
                                     << u"Sampel ketepikan"_s;
        QTest::newRow("last check") << u"check"_s << QJsonValue(u"HELDOUT_MAE_INTERVAL"_s)
                                    << u"Price-error advantage · 99% lower bound"_s
                                    << u"Kelebihan ralat harga · had bawah 99%"_s;
        // A check without wording shows its code, so a failing check does not disappear from view.
        QTest::newRow("an unknown check as it stands") << u"check"_s << QJsonValue(u"NEW_CHECK"_s)
                                                       << u"NEW_CHECK"_s << u"NEW_CHECK"_s;
        // Values other than text are shown in their JSON form, null included.
        QTest::newRow("a missing check") << u"check"_s << QJsonValue() << u"null"_s << u"null"_s;
        QTest::newRow("a numeric check") << u"check"_s << QJsonValue(3) << u"3"_s << u"3"_s;
        QTest::newRow("context boost") << u"variant"_s << QJsonValue(u"context_boost"_s)
                                       << u"Boosted challenger + closed context"_s
                                       << u"Pencabar dirangsang + konteks tertutup"_s;
        // Two codes share one label, so a label does not identify its variant.
        QTest::newRow("weekly context boost: the same label")
            << u"variant"_s << QJsonValue(u"weekly_context_boost"_s) << u"Boosted challenger + closed context"_s
            << u"Pencabar dirangsang + konteks tertutup"_s;
        QTest::newRow("BTC stays") << u"variant"_s << QJsonValue(u"market_boost"_s)
                                   << u"Boosted challenger + BTC context"_s << u"Pencabar dirangsang + konteks BTC"_s;
        // An unknown variant gives a dash and not its code, unlike a check; matching depends on
        // letter case.
        QTest::newRow("Linear with a capital") << u"variant"_s << QJsonValue(u"Linear"_s) << u"—"_s << u"—"_s;
        QTest::newRow("linear") << u"variant"_s << QJsonValue(u"linear"_s) << u"Linear baseline"_s
                                << u"Garis dasar linear"_s;
    }
    void labels()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonValue, code);
        QFETCH(QString, english);
        QFETCH(QString, malay);
        // Any kind other than quality and check ends in the variant branch, so a mistyped kind in
        // a row would test the wrong function.
        auto label = [&](const AppLocalizations &l10n) {
            if (kind == u"quality")
                return forecastQualityLabel(code, l10n);
            if (kind == u"check")
                return forecastCheckLabel(code, l10n);
            return forecastVariantLabel(code, l10n);
        };
        QCOMPARE(label(AppLocalizations::english()), english);
        QCOMPARE(label(AppLocalizations::malay()), malay);
        // Known codes have their own Chinese wording in both scripts.
        const bool known = english != malay;
        // For NEW_CHECK both columns hold the code, so known is false and the Chinese texts must
        // equal it too. A missing quality counts as known, because its default wording is
        // translated. A label spelled alike in English and Malay would not fit this rule.
        QCOMPARE(label(AppLocalizations::simplifiedChinese()) != english, known);
        QCOMPARE(label(AppLocalizations::traditionalChinese()) != english, known);
    }
};

// Nothing is drawn, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ForecastLabelsTest)
#include "test_forecast_labels.moc"
