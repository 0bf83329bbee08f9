/*
 * Checks small helpers that turn loosely typed backend values into labels, numbers, limits and
 * colours, and a few that build widgets. Most tests are tables: a _data method fills the rows, and
 * QTest runs the method of the same name once for each row, looking the columns up by name. The
 * types given to QFETCH and QTEST therefore have to match the column types. The later tests create
 * real widgets, which is why the file ends in QTEST_MAIN and not in the guiless variant.
 */
#include <optional>

#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/scanner/legend_dot_row.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

using OptionalResponse = std::optional<QJsonObject>;
// Makes the optional object usable as a table column, so that a missing response and an empty one
// can be separate rows.
Q_DECLARE_METATYPE(OptionalResponse)

// The lenient readings, colours and display pieces the evidence, scanner, trend and MACD panels
// share.
class EvidenceHelpersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortensTimestamps_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // From 16 characters on, the label is characters 5 to 15, which drops the year and
        // anything after the minutes: "2025-03-07T14:05:00Z" becomes "03-07T14:05".
        QTest::newRow("ISO time") << QVariant(u"2025-03-07T14:05:00Z"_s) << u"03-07T14:05"_s;
        QTest::newRow("16 characters") << QVariant(u"2025-03-07 14:05"_s) << u"03-07 14:05"_s;
        QTest::newRow("15 characters unchanged") << QVariant(u"2025-03-07 14:0"_s) << u"2025-03-07 14:0"_s;
        QTest::newRow("empty") << QVariant(u""_s) << QString();
        QTest::newRow("none") << QVariant() << QString();
        // Values that are not text are turned into text first; "42" is too short to cut and comes
        // back whole.
        QTest::newRow("a number's text") << QVariant(42) << u"42"_s;
    }
    void shortensTimestamps()
    {
        QFETCH(QVariant, value);
        QTEST(shortTimestampLabel(value), "expected");
    }

    void readsNumbersLeniently_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<qint64>("asInt");
        // Text counts as an integer only if all of it is one, so "2.5" reads as 2.5 but as the
        // integer 0. A real number is truncated instead: 3.99 gives 3.
        QTest::newRow("text 2.5") << QVariant(u"2.5"_s) << 2.5 << qint64(0);
        QTest::newRow("number 7") << QVariant(7) << 7.0 << qint64(7);
        QTest::newRow("number 3.99") << QVariant(3.99) << 3.99 << qint64(3);
        // Truncation goes towards zero, so the result is -2 and not -3.
        QTest::newRow("number -2.9") << QVariant(-2.9) << -2.9 << qint64(-2);
        QTest::newRow("text 3.99") << QVariant(u"3.99"_s) << 3.99 << qint64(0);
        QTest::newRow("text -4") << QVariant(u"-4"_s) << -4.0 << qint64(-4);
        QTest::newRow("letters") << QVariant(u"abc"_s) << 0.0 << qint64(0);
        // A trailing character makes the whole text unreadable; the leading 5 is not salvaged.
        QTest::newRow("percent") << QVariant(u"5%"_s) << 0.0 << qint64(0);
        QTest::newRow("empty") << QVariant(u""_s) << 0.0 << qint64(0);
        QTest::newRow("none") << QVariant() << 0.0 << qint64(0);
    }
    void readsNumbersLeniently()
    {
        QFETCH(QVariant, value);
        // Both double readers are held to the same column, so they must agree on every row.
        QTEST(parseDoubleOrZero(value), "asDouble");
        QTEST(parseDoubleLoose(value), "asDouble");
        QTEST(parseIntOrZero(value), "asInt");
    }

    void limitsTheTopList_data()
    {
        QTest::addColumn<OptionalResponse>("response");
        QTest::addColumn<int>("expected");
        // 10 is the fallback whenever the response gives no usable positive number.
        QTest::newRow("no response") << OptionalResponse() << 10;
        QTest::newRow("absent") << OptionalResponse(QJsonObject{}) << 10;
        QTest::newRow("0") << OptionalResponse(QJsonObject{{u"summary_top_limit"_s, 0}}) << 10;
        QTest::newRow("-3") << OptionalResponse(QJsonObject{{u"summary_top_limit"_s, -3}}) << 10;
        // Numbers sent as text are not accepted here, unlike in parseIntOrZero().
        QTest::newRow("text 5") << OptionalResponse(QJsonObject{{u"summary_top_limit"_s, u"5"_s}}) << 10;
        QTest::newRow("25") << OptionalResponse(QJsonObject{{u"summary_top_limit"_s, 25}}) << 25;
        // The value is compared with zero before its fraction is cut off, so 0.5 passes the check
        // and then becomes 0. Callers can therefore get 0, although a plain 0 falls back to 10.
        QTest::newRow("0.5 gives 0") << OptionalResponse(QJsonObject{{u"summary_top_limit"_s, 0.5}}) << 0;
        QTest::newRow("12.7") << OptionalResponse(QJsonObject{{u"summary_top_limit"_s, 12.7}}) << 12;
    }
    void limitsTheTopList()
    {
        QFETCH(OptionalResponse, response);
        QTEST(summaryTopLimit(response), "expected");
    }

    void coloursSides_data()
    {
        // The enum travels as an int, which needs no registration as a column type, and is cast
        // back in coloursSides().
        QTest::addColumn<int>("rising");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QColor>("expected");
        const QColor green(76, 175, 80), red(255, 82, 82), amber(255, 143, 0);
        QTest::newRow("bullish, green rises") << int(RisingColor::Green) << u"BULLISH"_s << green;
        QTest::newRow("bearish, green rises") << int(RisingColor::Green) << u"BEARISH"_s << red;
        // The user's choice of rising colour swaps green and red; amber stays the colour for any
        // side that is not recognised.
        QTest::newRow("bullish, red rises") << int(RisingColor::Red) << u"BULLISH"_s << red;
        // Sides are matched by exact case, so "bullish" counts as unrecognised.
        QTest::newRow("lower case is amber") << int(RisingColor::Green) << u"bullish"_s << amber;
        QTest::newRow("other is amber") << int(RisingColor::Green) << u"MIXED"_s << amber;
    }
    void coloursSides()
    {
        QFETCH(int, rising);
        QFETCH(QString, side);
        QTEST(sideColor(side, MarketColors(RisingColor(rising))), "expected");
    }

    void readsTheTimeframe()
    {
        QCOMPARE(timeframeOf(QJsonObject{{u"timeframe"_s, u"4h"_s}}), u"4h"_s);
        QCOMPARE(timeframeOf(QJsonObject{}), QString());
        // An explicit JSON null reads like a missing key.
        QCOMPARE(timeframeOf(QJsonObject{{u"timeframe"_s, QJsonValue()}}), QString());
    }

    void saysNoDataInEveryLanguage()
    {
        QCOMPARE(noDataLabel(AppLocalizations::english()), u"No data available"_s);
        QCOMPARE(noDataLabel(AppLocalizations::malay()), u"Tiada data tersedia"_s);
        QCOMPARE(noDataLabel(AppLocalizations::simplifiedChinese()), u"暂无数据"_s);
        QCOMPARE(noDataLabel(AppLocalizations::traditionalChinese()), u"暫無資料"_s);
        // The label is created without a parent, so the test owns it and has to delete it.
        std::unique_ptr<QLabel> label(noDataText(AppLocalizations::malay()));
        QCOMPARE(label->text(), u"Tiada data tersedia"_s);
        QVERIFY(label->alignment() & Qt::AlignHCenter);
    }

    // The dot rows are as wide as their content, the dot of its size, the label after a 4 px gap.
    void drawsLegendDots()
    {
        std::unique_ptr<QWidget> evidence(legendDot(Qt::red, u"Bullish"_s));
        std::unique_ptr<QWidget> scanner(legendDotRow(Qt::red, u"Bullish"_s));
        // Direct children only, in the order they were added: the dot comes first and the label
        // last.
        const QList<QWidget *> evidenceParts = evidence->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        const QList<QWidget *> scannerParts = scanner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(evidenceParts.size(), 2);
        QCOMPARE(evidenceParts.first()->size(), QSize(8, 8));
        QCOMPARE(scannerParts.first()->size(), QSize(9, 9));
        auto *label = qobject_cast<QLabel *>(scannerParts.last());
        QVERIFY(label);
        QCOMPARE(label->text(), u"Bullish"_s);
        QCOMPARE(label->property("role").toString(), u"muted"_s);
        // An invalid variant means that the property was never set: only the scanner's label
        // carries the "muted" role.
        QVERIFY(!qobject_cast<QLabel *>(evidenceParts.last())->property("role").isValid());
        QCOMPARE(evidence->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    void sizesListGaps()
    {
        std::unique_ptr<QWidget> compact(itemSeparator(true));
        std::unique_ptr<QWidget> wide(itemSeparator(false));
        // The flag passed to itemSeparator() selects the compact gap, 5 px against 7 px.
        QCOMPARE(compact->height(), 5);
        QCOMPARE(wide->height(), 7);
        QVERIFY(boldCaptionStyle().contains(u"underline"_s));
    }
};

QTEST_MAIN(EvidenceHelpersTest)
#include "test_evidence_helpers.moc"
