/*
 * Table-driven checks of what two quick picks offer: window lengths built from hour counts, and
 * timeframes marked by whether they fit a chosen window. Each test slot takes its rows from the
 * slot of the same name ending in _data, which Qt Test runs first. The last two tables depend on
 * each other: the window found for a timeframe is the one its disabled entry names, so a change to
 * the fitting rule has to be carried into both.
 */
#include <optional>

#include <QTest>

#include "dashboard/selection/quick_pick.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/window_choices.h"
#include "panels/macd/smallest_fitting_window.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

using OptionalHours = std::optional<int>;
// Lets the optional travel through the cells of a test table. The macro specialises a Qt template,
// so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(OptionalHours)
Q_DECLARE_METATYPE(AppLanguage)

namespace {
// Ordered from shortest to longest. The marking test relies on this, because it describes the
// enabled entries as a leading run.
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                              u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};
}

// The window and timeframe choices of the panels' quick picks, and the smallest window a
// timeframe fits.
class WindowChoicesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersWindowLengths_data()
    {
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("1, 6, 24") << QList<int>{1, 6, 24} << QStringList{u"1h"_s, u"6h"_s, u"24h"_s};
        // 168 hours read as 7d, yet 24 stays 24h although it is also a whole day; days start at 48
        // hours in these rows.
        QTest::newRow("6, 24, 168") << QList<int>{6, 24, 168} << QStringList{u"6h"_s, u"24h"_s, u"7d"_s};
        QTest::newRow("48 gives 2d, 36 gives 36h") << QList<int>{48, 36} << QStringList{u"2d"_s, u"36h"_s};
        // The choices keep the order and number of the hours given, with no merging, so label i
        // belongs to hour i.
        QTest::newRow("duplicates stay") << QList<int>{6, 6} << QStringList{u"6h"_s, u"6h"_s};
        QTest::newRow("empty") << QList<int>{} << QStringList{};
    }
    void offersWindowLengths()
    {
        QFETCH(QList<int>, hours);
        QFETCH(QStringList, labels);
        const QList<QuickPickOption> choices = windowChoices(hours);
        QCOMPARE(choices.size(), labels.size());
        // The value is the bare hour count as text, such as 168 behind the label 7d, and a window
        // length is enabled in each row.
        for (qsizetype i = 0; i < choices.size(); ++i)
            QCOMPARE(choices[i], (QuickPickOption{QString::number(hours[i]), labels[i], true}));
    }

    void findsTheSmallestFittingWindow_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<OptionalHours>("expected");
        // Twelve candles of 30 minutes take exactly 6 hours, and an exact fit counts. Twelve of 1h
        // take 12 hours, which passes 6 and moves on to 24.
        QTest::newRow("30m fits 6h") << u"30m"_s << OptionalHours(6);
        QTest::newRow("1h needs 24h") << u"1h"_s << OptionalHours(24);
        QTest::newRow("2h needs 24h") << u"2h"_s << OptionalHours(24);
        QTest::newRow("4h needs 7d") << u"4h"_s << OptionalHours(168);
        QTest::newRow("12h needs 7d") << u"12h"_s << OptionalHours(168);
        // Twelve days are 288 hours, more than the 168 of the longest window, so the result is an
        // empty optional.
        QTest::newRow("1d fits none") << u"1d"_s << OptionalHours();
    }
    void findsTheSmallestFittingWindow()
    {
        QFETCH(QString, timeframe);
        QTEST(smallestFittingWindow(timeframe), "expected");
    }

    // The rule of 12 candles for the three windows, with the note of each timeframe that does not fit.
    void marksTimeframesThatDoNotFit_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<OptionalHours>("window");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("fitting"); // the first so many are enabled, the rest not
        // 5m, 15m and 30m fit, which gives the count 3. The last entry is disabled too but carries
        // no note, since there is no window to name for 1d.
        QTest::newRow("6h") << AppLanguage::English << OptionalHours(6)
                            << QStringList{u"5m"_s, u"15m"_s, u"30m"_s, u"1h  needs 24h"_s, u"2h  needs 24h"_s,
                                           u"4h  needs 7d"_s, u"6h  needs 7d"_s, u"8h  needs 7d"_s,
                                           u"12h  needs 7d"_s, u"1d"_s}
                            << 3;
        QTest::newRow("24h") << AppLanguage::English << OptionalHours(24)
                             << QStringList{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s, u"4h  needs 7d"_s,
                                            u"6h  needs 7d"_s, u"8h  needs 7d"_s, u"12h  needs 7d"_s, u"1d"_s}
                             << 5;
        QTest::newRow("7d") << AppLanguage::English << OptionalHours(168) << kTimeframes << 9;
        // Without a window nothing is ruled out, so even 1d is enabled.
        QTest::newRow("no window: all enabled") << AppLanguage::English << OptionalHours() << kTimeframes << 10;
        // Only the words of the note change with the language; timeframe and window names stay as
        // they are.
        QTest::newRow("Malay 6h") << AppLanguage::Malay << OptionalHours(6)
                                  << QStringList{u"5m"_s, u"15m"_s, u"30m"_s, u"1h  perlu 24h"_s, u"2h  perlu 24h"_s,
                                                 u"4h  perlu 7d"_s, u"6h  perlu 7d"_s, u"8h  perlu 7d"_s,
                                                 u"12h  perlu 7d"_s, u"1d"_s}
                                  << 3;
        QTest::newRow("Simplified Chinese 24h")
            << AppLanguage::SimplifiedChinese << OptionalHours(24)
            << QStringList{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s, u"4h  需 7d"_s, u"6h  需 7d"_s,
                           u"8h  需 7d"_s, u"12h  需 7d"_s, u"1d"_s}
            << 5;
        QTest::newRow("Traditional Chinese 6h")
            << AppLanguage::TraditionalChinese << OptionalHours(6)
            << QStringList{u"5m"_s, u"15m"_s, u"30m"_s, u"1h  需 24h"_s, u"2h  需 24h"_s, u"4h  需 7d"_s,
                           u"6h  需 7d"_s, u"8h  需 7d"_s, u"12h  需 7d"_s, u"1d"_s}
            << 3;
    }
    void marksTimeframesThatDoNotFit()
    {
        QFETCH(AppLanguage, language);
        QFETCH(OptionalHours, window);
        QFETCH(QStringList, labels);
        QFETCH(int, fitting);
        const QList<QuickPickOption> choices = timeframeChoicesForWindow(AppLocalizations::of(language), kTimeframes, window);
        // Comes before the loop because the loop indexes the lists by the number of choices.
        QCOMPARE(choices.size(), kTimeframes.size());
        for (qsizetype i = 0; i < choices.size(); ++i) {
            QCOMPARE(choices[i].value, kTimeframes[i]);
            QCOMPARE(choices[i].label, labels[i]);
            QCOMPARE(choices[i].enabled, i < fitting);
        }
    }
};

QTEST_GUILESS_MAIN(WindowChoicesTest)
#include "test_window_choices.moc"
