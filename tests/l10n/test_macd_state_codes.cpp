/*
 * Checks the size, uniqueness and order of the list from macdStateCodes by sampling positions at
 * the block edges.
 */
#include <QSet>
#include <QTest>

#include "l10n/macd_state_codes.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class MacdStateCodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsEveryCodeInOrder();
};

void MacdStateCodesTest::listsEveryCodeInOrder()
{
    const QStringList &codes = macdStateCodes();
    // One leading code plus four stages of nine states gives 1 + 4 * 9 = 37, so the stages start
    // at 1, 10, 19 and 28.
    QCOMPARE(codes.size(), 37);
    // A set drops duplicates, so an equal size proves the codes distinct.
    QCOMPARE(QSet<QString>(codes.cbegin(), codes.cend()).size(), 37);
    QCOMPARE(codes.first(), u"MACD_NEUTRAL"_s);
    // Stages outside, states inside.
    QCOMPARE(codes.at(1), u"MACD_EARLY_NEUTRAL"_s);
    QCOMPARE(codes.at(2), u"MACD_EARLY_BULL_EARLY_WATCH"_s);
    QCOMPARE(codes.at(9), u"MACD_EARLY_LONG_EXIT_WATCH"_s);
    QCOMPARE(codes.at(10), u"MACD_SETUP_NEUTRAL"_s);
    QCOMPARE(codes.at(26), u"MACD_CONFIRM_BEAR_PULLBACK"_s);
    QCOMPARE(codes.at(28), u"MACD_TREND_NEUTRAL"_s);
    QCOMPARE(codes.last(), u"MACD_TREND_LONG_EXIT_WATCH"_s);
}

QTEST_GUILESS_MAIN(MacdStateCodesTest)
#include "test_macd_state_codes.moc"
