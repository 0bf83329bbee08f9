/*
 * Pins down the functions that judge MACD profiles: bias of a direction word, momentum phase,
 * crossover, agreement, stability, score, latest changes, propagation and transitions. They are
 * called with plain values, without widgets or a backend. Most tests come in pairs, where QtTest
 * runs a test once for each row added by the function of the same name ending in _data. Struct
 * results are compared whole, and the rows fill them by position, so the order of fields in those
 * structs matters here.
 */
#include <QTest>

#include "panels/macd/insights/macd_analytics.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

using Directions = QList<MacdDirection>;
using Histograms = QList<MacdHistogram>;
using ChangeIndices = QList<std::optional<int>>;

// Needed for the types that serve as test columns, so that addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(MacdDirectionBias)
Q_DECLARE_METATYPE(MacdMomentumPhase)
Q_DECLARE_METATYPE(MacdPropagationStatus)
Q_DECLARE_METATYPE(MacdProfileAgreement)
Q_DECLARE_METATYPE(MacdStability)
Q_DECLARE_METATYPE(MacdTransition)
Q_DECLARE_METATYPE(std::optional<MacdCrossoverDirection>)

namespace {
// "b", "s", "n" and "-" (none) as profile directions.
Directions directionsOf(const QString &codes)
{
    // "b,-,s" gives LONG, no direction, SHORT. A code other than b, s or n becomes no direction.
    Directions result;
    // Splitting an empty string would otherwise give one empty part, and so one missing direction.
    // Skipping empty parts makes it an empty list, which the "empty" rows rely on.
    for (const QString &code : codes.split(u',', Qt::SkipEmptyParts)) {
        if (code == u"b")
            result.append(u"LONG"_s);
        else if (code == u"s")
            result.append(u"SHORT"_s);
        else if (code == u"n")
            result.append(u"HOLD"_s);
        else
            result.append(std::nullopt);
    }
    return result;
}

// Wraps each number as a present value. Missing values can't be written this way; the transition
// rows use Histograms(n) for n of them.
Histograms histogramsOf(std::initializer_list<double> values)
{
    Histograms result;
    for (const double value : values)
        result.append(value);
    return result;
}
} // namespace

// The on-device judgement of the MACD profiles, from plain values.
class MacdAnalyticsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Case and surrounding spaces don't matter, and a word without a known side is neutral, as are
    // an empty text and a missing one.
    void directionBias_data()
    {
        QTest::addColumn<MacdDirection>("value");
        QTest::addColumn<MacdDirectionBias>("bias");
        QTest::newRow("spaced lower-case long") << MacdDirection(u" long "_s) << MacdDirectionBias::bullish;
        QTest::newRow("BULLISH") << MacdDirection(u"BULLISH"_s) << MacdDirectionBias::bullish;
        QTest::newRow("up") << MacdDirection(u"up"_s) << MacdDirectionBias::bullish;
        QTest::newRow("BUY") << MacdDirection(u"BUY"_s) << MacdDirectionBias::bullish;
        QTest::newRow("sell") << MacdDirection(u"sell"_s) << MacdDirectionBias::bearish;
        QTest::newRow("SHORT") << MacdDirection(u"SHORT"_s) << MacdDirectionBias::bearish;
        QTest::newRow("Bearish") << MacdDirection(u"Bearish"_s) << MacdDirectionBias::bearish;
        QTest::newRow("DOWN") << MacdDirection(u"DOWN"_s) << MacdDirectionBias::bearish;
        QTest::newRow("HOLD") << MacdDirection(u"HOLD"_s) << MacdDirectionBias::neutral;
        QTest::newRow("empty") << MacdDirection(u""_s) << MacdDirectionBias::neutral;
        QTest::newRow("none") << MacdDirection() << MacdDirectionBias::neutral;
        // The whole word has to match; a search for LONG inside the text would call this bullish.
        QTest::newRow("a word that holds LONG") << MacdDirection(u"LONGISH"_s) << MacdDirectionBias::neutral;
    }
    void directionBias()
    {
        QFETCH(MacdDirection, value);
        QFETCH(MacdDirectionBias, bias);
        QCOMPARE(macdDirectionBiasOf(value), bias);
    }

    // The sign of the histogram gives the side, and its move since the previous value tells
    // accelerating from weakening. The current value comes first here, while the crossover table
    // puts the previous one first.
    void momentumPhase_data()
    {
        QTest::addColumn<MacdHistogram>("histogram");
        QTest::addColumn<MacdHistogram>("previous");
        QTest::addColumn<MacdMomentumPhase>("phase");
        // Without a move, or without a previous value to measure it from, the phase is flat
        // whatever the sign.
        QTest::newRow("equal") << MacdHistogram(1) << MacdHistogram(1) << MacdMomentumPhase::flat;
        QTest::newRow("no previous") << MacdHistogram(1) << MacdHistogram() << MacdMomentumPhase::flat;
        QTest::newRow("rising above zero") << MacdHistogram(0.3) << MacdHistogram(0.2)
                                           << MacdMomentumPhase::bullishAccelerating;
        // Reaching zero from below already counts as the bullish side; at -0.1 the same rise would
        // still be bearish weakening.
        QTest::newRow("zero from below") << MacdHistogram(0) << MacdHistogram(-0.1)
                                         << MacdMomentumPhase::bullishAccelerating;
        QTest::newRow("falling above zero") << MacdHistogram(0.1) << MacdHistogram(0.2)
                                            << MacdMomentumPhase::bullishWeakening;
        QTest::newRow("rising towards zero") << MacdHistogram(-0.1) << MacdHistogram(-0.2)
                                             << MacdMomentumPhase::bearishWeakening;
        QTest::newRow("falling below zero") << MacdHistogram(-0.3) << MacdHistogram(-0.2)
                                            << MacdMomentumPhase::bearishAccelerating;
    }
    void momentumPhase()
    {
        QFETCH(MacdHistogram, histogram);
        QFETCH(MacdHistogram, previous);
        QFETCH(MacdMomentumPhase, phase);
        QCOMPARE(momentumPhaseOf(histogram, previous), phase);
    }

    // Landing on zero is not yet a crossover; leaving it is, towards the side it leaves for. So
    // -0.2, 0, 0.3 holds one crossover, at the second step, and is not counted twice.
    void crossover_data()
    {
        QTest::addColumn<MacdHistogram>("previous");
        QTest::addColumn<MacdHistogram>("histogram");
        QTest::addColumn<std::optional<MacdCrossoverDirection>>("crossover");
        QTest::newRow("-0.2 to 0: not yet") << MacdHistogram(-0.2) << MacdHistogram(0.0)
                                            << std::optional<MacdCrossoverDirection>();
        QTest::newRow("0 to 0.3") << MacdHistogram(0.0) << MacdHistogram(0.3)
                                  << std::optional(MacdCrossoverDirection::bullish);
        QTest::newRow("0 to -0.1") << MacdHistogram(0.0) << MacdHistogram(-0.1)
                                   << std::optional(MacdCrossoverDirection::bearish);
        QTest::newRow("0.1 to 0") << MacdHistogram(0.1) << MacdHistogram(0.0)
                                  << std::optional<MacdCrossoverDirection>();
        // A gap is not read as zero; from zero, 0.3 would be a bullish crossover.
        QTest::newRow("missing value") << MacdHistogram() << MacdHistogram(0.3)
                                       << std::optional<MacdCrossoverDirection>();
    }
    void crossover()
    {
        QFETCH(MacdHistogram, previous);
        QFETCH(MacdHistogram, histogram);
        QFETCH(std::optional<MacdCrossoverDirection>, crossover);
        QCOMPARE(crossoverOf(previous, histogram), crossover);
    }

    // The three fields are the leading bias, the size of its group and the number of profiles. The
    // largest group leads even without a majority, as with two of four.
    void agreement_data()
    {
        QTest::addColumn<QString>("directions");
        QTest::addColumn<MacdProfileAgreement>("agreement");
        // Two against two is a tie for the lead, so the bias is mixed, but the 2 is still
        // reported.
        QTest::newRow("b,b,s,s,n") << u"b,b,s,s,n"_s << MacdProfileAgreement{MacdDirectionBias::mixed, 2, 5};
        QTest::newRow("b,b,s,n") << u"b,b,s,n"_s << MacdProfileAgreement{MacdDirectionBias::bullish, 2, 4};
        QTest::newRow("b,s,n,n") << u"b,s,n,n"_s << MacdProfileAgreement{MacdDirectionBias::neutral, 2, 4};
        // A missing direction counts towards the total of 3, though not for the bearish side.
        QTest::newRow("s,s,none") << u"s,s,-"_s << MacdProfileAgreement{MacdDirectionBias::bearish, 2, 3};
        // No profiles give mixed with zeros, and the score has to cope with that total of 0.
        QTest::newRow("empty") << QString() << MacdProfileAgreement{MacdDirectionBias::mixed, 0, 0};
    }
    void agreement()
    {
        QFETCH(QString, directions);
        QFETCH(MacdProfileAgreement, agreement);
        QCOMPARE(macdProfileAgreement(directionsOf(directions)), agreement);
    }

    // The fields are the length of the unchanged run at the end, the number of changes between
    // neighbouring samples, and a flag for too much flipping. The rows set the flag at 6 changes
    // and not at 1; they don't say where between the two the limit lies.
    void stability_data()
    {
        QTest::addColumn<QList<Directions>>("samples");
        QTest::addColumn<MacdStability>("stability");
        QTest::newRow("no samples") << QList<Directions>() << MacdStability{0, 0, false};
        // A single sample is a run of one, since there is no pair that could differ.
        QTest::newRow("one sample of three") << QList<Directions>{directionsOf(u"b,s,n"_s)} << MacdStability{1, 0, false};
        QList<Directions> flipping;
        // The first profile reads b,b,b,b,s,b,s,b,s,b. The first three pairs are equal and the
        // last six differ, which gives 6 changes and a final run of 1.
        for (int i = 0; i < 10; ++i)
            flipping.append(directionsOf((i < 4 || i % 2 == 1 ? u"b"_s : u"s"_s) + u",b,b"_s));
        QTest::newRow("one profile flips on each of the last 6 pairs") << flipping << MacdStability{1, 6, true};
        QList<Directions> steady;
        // The first profile reads s,s,b,b,b: one change, then a run of three.
        for (int i = 0; i < 5; ++i)
            steady.append(directionsOf(i < 2 ? u"s,b"_s : u"b,b"_s));
        QTest::newRow("a change three samples back") << steady << MacdStability{3, 1, false};
        // Samples with different numbers of profiles can't be compared, so the run stops there,
        // but this is not counted as a change.
        QTest::newRow("a shorter sample ends the run")
            << QList<Directions>{directionsOf(u"b"_s), directionsOf(u"b,b"_s), directionsOf(u"b,b"_s)}
            << MacdStability{2, 0, false};
        QTest::newRow("none counts as neutral")
            << QList<Directions>{directionsOf(u"-"_s), directionsOf(u"n"_s)} << MacdStability{2, 0, false};
    }
    void stability()
    {
        QFETCH(QList<Directions>, samples);
        QFETCH(MacdStability, stability);
        QCOMPARE(measureMacdStability(samples), stability);
    }

    // Agreement is worth up to 55 points by share: 3 of 3 gives 55, 1 of 2 gives 27.5, rounded up
    // to 28, and 1 of 4 gives 13.75, rounded to 14. The two rows without profiles differ by the
    // crossover and come to 25 and 15, so a crossover adds 10 and full stability 15.
    void score_data()
    {
        QTest::addColumn<int>("momentum");
        QTest::addColumn<MacdProfileAgreement>("agreement");
        QTest::addColumn<int>("opposing");
        QTest::addColumn<bool>("crossover");
        QTest::addColumn<int>("stable");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("agreementPoints");
        // 55 for agreement, 10 for the crossover and 10 for four stable samples make 75, which
        // leaves 13 for two of three profiles accelerating.
        QTest::newRow("3 bullish, 2 accelerating, 4 stable, crossover")
            << 2 << MacdProfileAgreement{MacdDirectionBias::bullish, 3, 3} << 0 << true << 4 << 88 << 55;
        // The parts are rounded before they are added: 28 and 3 make 31, while 27.5 and 2.5
        // rounded as a sum would make 30.
        QTest::newRow("mixed 1 of 2, 1 stable: halves round up")
            << 0 << MacdProfileAgreement{MacdDirectionBias::mixed, 1, 2} << 0 << false << 1 << 31 << 28;
        // One opposing profile takes 20 from the total. The agreement points stay at 55, since the
        // loss is not booked against them.
        QTest::newRow("bullish 1 of 1 with 1 opposing")
            << 0 << MacdProfileAgreement{MacdDirectionBias::bullish, 1, 1} << 1 << false << 0 << 35 << 55;
        QTest::newRow("no profiles: stability and crossover alone")
            << 0 << MacdProfileAgreement{MacdDirectionBias::mixed, 0, 0} << 0 << true << 6 << 25 << 0;
        QTest::newRow("stable beyond 6 counts as 6")
            << 0 << MacdProfileAgreement{MacdDirectionBias::mixed, 0, 0} << 0 << false << 40 << 15 << 0;
        // The loss exceeds the 14 points earned, and the total stops at 0.
        QTest::newRow("bearish 1 of 4 with 3 opposing: below zero gives 0")
            << 0 << MacdProfileAgreement{MacdDirectionBias::bearish, 1, 4} << 3 << false << 0 << 0 << 14;
    }
    void score()
    {
        QFETCH(int, momentum);
        QFETCH(MacdProfileAgreement, agreement);
        QFETCH(int, opposing);
        QFETCH(bool, crossover);
        QFETCH(int, stable);
        QFETCH(int, total);
        QFETCH(int, agreementPoints);
        // The change count and flag are fixed at 0 and false, so the table covers the run length
        // and not what flipping may do.
        const MacdSignalStrength strength =
            scoreMacdSignalStrength(momentum, agreement, opposing, crossover, MacdStability{stable, 0, false});
        QCOMPARE(strength.total, total);
        QCOMPARE(strength.agreementPoints, agreementPoints);
    }

    void latestChanges()
    {
        // The time text is made from the index, so two samples compare equal only when the right
        // record was returned, not just the right key.
        const auto at = [](const QString &key, const QString &direction, int index) {
            return MacdDirectionSample{key, direction, u"t%1"_s.arg(index), index};
        };
        // Records of three keys are interleaved, and each is compared with the one before it of
        // the same key. A turns at 1 and then holds, B turns at 2, and a key's first record is no
        // change.
        const QList<MacdDirectionSample> records{
            at(u"A"_s, u"LONG"_s, 0),  at(u"B"_s, u"LONG"_s, 0),  at(u"A"_s, u"SHORT"_s, 1),
            at(u"B"_s, u"LONG"_s, 1),  at(u"A"_s, u"SHORT"_s, 2), at(u"B"_s, u"SHORT"_s, 2),
            at(u"C"_s, u"BULLISH"_s, 2), at(u"C"_s, u"LONG"_s, 3)};
        // C's texts differ but its bias does not: no change.
        QCOMPARE(latestMacdDirectionChanges(records),
                 (QList<MacdDirectionSample>{at(u"A"_s, u"SHORT"_s, 1), at(u"B"_s, u"SHORT"_s, 2)}));
        // A changes twice, at 1 and at 5, and the later one is reported. The 5 is the record's own
        // index, not its place in the list.
        const QList<MacdDirectionSample> back{at(u"A"_s, u"LONG"_s, 0), at(u"A"_s, u"SHORT"_s, 1),
                                              at(u"A"_s, u"LONG"_s, 5)};
        QCOMPARE(latestMacdDirectionChanges(back), QList<MacdDirectionSample>{at(u"A"_s, u"LONG"_s, 5)});
    }

    // Directions are judged before indices: the profiles must share one bullish or bearish side,
    // and only then does the order of their changes count. Four bearish ones get as far as the
    // index check, just like bullish ones.
    void propagation_data()
    {
        QTest::addColumn<QString>("directions");
        QTest::addColumn<ChangeIndices>("indices");
        QTest::addColumn<MacdPropagationStatus>("status");
        // Ties are allowed within a sequence, so 5, 5 doesn't break it.
        QTest::newRow("3,5,5,9") << u"b,b,b,b"_s << ChangeIndices{3, 5, 5, 9} << MacdPropagationStatus::sequential;
        // Equal throughout also never falls, but it has a status of its own ahead of sequential.
        QTest::newRow("5,5,5,5") << u"b,b,b,b"_s << ChangeIndices{5, 5, 5, 5} << MacdPropagationStatus::synchronized;
        QTest::newRow("5,3,7,9") << u"s,s,s,s"_s << ChangeIndices{5, 3, 7, 9} << MacdPropagationStatus::notSequential;
        // The directions agree, so what is lacking here is the time of one change.
        QTest::newRow("a missing index") << u"b,b,b"_s << ChangeIndices{3, std::nullopt, 5}
                                         << MacdPropagationStatus::insufficientHistory;
        // The same indices as in the sequential row; the one bearish profile alone decides.
        QTest::newRow("one bearish") << u"b,b,s,b"_s << ChangeIndices{3, 5, 5, 9} << MacdPropagationStatus::notAligned;
        // Agreeing on neutral is not alignment.
        QTest::newRow("neutral first") << u"n,n"_s << ChangeIndices{3, 5} << MacdPropagationStatus::notAligned;
        QTest::newRow("unequal lists") << u"b,b"_s << ChangeIndices{3} << MacdPropagationStatus::notAligned;
        QTest::newRow("empty") << QString() << ChangeIndices{} << MacdPropagationStatus::notAligned;
    }
    void propagation()
    {
        QFETCH(QString, directions);
        QFETCH(ChangeIndices, indices);
        QFETCH(MacdPropagationStatus, status);
        QCOMPARE(classifyMacdPropagation(directionsOf(directions), indices), status);
    }

    // The fields are the sample's index, whether the direction changed, whether momentum shifted,
    // and the crossover. Samples where nothing happened get no entry.
    void transitions_data()
    {
        QTest::addColumn<Histograms>("histograms");
        QTest::addColumn<Directions>("directions");
        QTest::addColumn<QList<MacdTransition>>("transitions");
        // Directions(3) is three missing directions, so only the histogram can cause an entry.
        // Momentum is bullish accelerating at both 1 and 2, hence no shift beside the crossover.
        QTest::newRow("-0.2, 0, 0.3: a crossover at 2 only")
            << histogramsOf({-0.2, 0.0, 0.3}) << Directions(3)
            << QList<MacdTransition>{{2, false, false, MacdCrossoverDirection::bullish}};
        // The turn to weakening at 2 gives no entry; the turn back to accelerating at 3 does.
        QTest::newRow("0.1, 0.2, 0.15, 0.3: a momentum shift at 3 only")
            << histogramsOf({0.1, 0.2, 0.15, 0.3}) << Directions(4)
            << QList<MacdTransition>{{3, false, true, std::nullopt}};
        // Here the words themselves are compared, unlike in latestMacdDirectionChanges, where LONG
        // and BULLISH are the same bias. The parentheses matter: Histograms(2) is two missing
        // values, while braces would make one value of 2.
        QTest::newRow("LONG then BULLISH is a change")
            << Histograms(2) << Directions{u"LONG"_s, u" bullish"_s}
            << QList<MacdTransition>{{1, true, false, std::nullopt}};
        // A blank text counts as missing, and the gap is not bridged: LONG and SHORT are not
        // neighbours, so no change is reported.
        QTest::newRow("an empty direction is none")
            << Histograms(3) << Directions{u"LONG"_s, u" "_s, u"SHORT"_s} << QList<MacdTransition>{};
        QTest::newRow("one sample") << histogramsOf({0.3}) << Directions(1) << QList<MacdTransition>{};
    }
    void transitions()
    {
        QFETCH(Histograms, histograms);
        QFETCH(Directions, directions);
        QFETCH(QList<MacdTransition>, transitions);
        QCOMPARE(detectMacdTransitions(histograms, directions), transitions);
    }

    void transitionsOfUnequalLengthsFail()
    {
        // Written as try and catch because the message is checked too, which makes its wording
        // part of the contract. QFAIL ends the test if the call returns normally.
        try {
            detectMacdTransitions(histogramsOf({0.1, 0.2}), Directions(1));
            QFAIL("no failure");
        } catch (const MacdArgumentError &error) {
            QCOMPARE(error.message(), u"Histogram and direction samples must have equal length"_s);
        }
    }
};

// Only values are tested, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(MacdAnalyticsTest)
#include "test_macd_analytics.moc"
