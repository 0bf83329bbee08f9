/*
 * Checks the rules that lead from a pointer position to a replay row and its card. Row timestamps
 * become positions from 0 to 1, a pointer inside the box becomes an offset and the index of the
 * nearest position, and that offset or the selected position then places the floating card.
 * Further tests cover the texts built from an event's JSON, its record id and the follow-through
 * data chosen for it. Most tests take their cases from a _data slot, and the app language is the
 * one piece of shared state, reset after each run.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/replay/replay_event_texts.h"
#include "panels/scanner/intelligence/replay/replay_pointer.h"
#include "panels/scanner/intelligence/replay/replay_positions.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Builds one row per stamp. A null QString gives an object without a timestamp key, which stands
// for a missing time; any other text, even one that is no time, is stored as it is.
QList<QJsonObject> rowsAt(const QStringList &stamps)
{
    QList<QJsonObject> rows;
    for (const QString &stamp : stamps)
        rows.append(stamp.isNull() ? QJsonObject() : QJsonObject{{u"timestamp"_s, stamp}});
    return rows;
}

// Parses a JSON literal into an object. Text that does not parse yields an empty object and no
// error, so a typo in a literal turns its case into one about an event without members.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

using Positions = std::vector<double>;
using OptionalPoint = std::optional<QPointF>;
using OptionalIndex = std::optional<int>;
} // namespace

// The aliases live in the unnamed namespace, but these macros must stand outside it, at global
// scope, and after the aliases they name.
Q_DECLARE_METATYPE(Positions)
Q_DECLARE_METATYPE(OptionalPoint)
Q_DECLARE_METATYPE(OptionalIndex)

// Signal Replay's data rules: where each row sits, which row the pointer picks, where the
// floating card goes, what the cards and chips say and which follow-through a row has.
class SignalReplayRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. The card texts below are
    // expected in English, so the language must not carry over from one test to another.
    void cleanup() { AppLocalizations::setCurrent(AppLanguage::English); }

    void positions_data()
    {
        QTest::addColumn<QStringList>("stamps");
        QTest::addColumn<Positions>("positions");
        QTest::newRow("none") << QStringList() << Positions{};
        QTest::newRow("one row") << QStringList{u"2025-01-31T14:00:00Z"_s} << Positions{0};
        QTest::newRow("two rows an hour apart")
            << QStringList{u"2025-01-31T14:00:00Z"_s, u"2025-01-31T15:00:00Z"_s} << Positions{0, 1};
        // The first and last rows span 60 minutes, and the middle one lies 15 minutes in, so it
        // sits at 15 / 60 = 0.25.
        QTest::newRow("by time") << QStringList{u"2025-01-31T14:00:00Z"_s, u"2025-01-31T14:15:00Z"_s,
                                                u"2025-01-31T15:00:00Z"_s}
                                 << Positions{0, 0.25, 1};
        // The middle row would come out at -60 / 120 = -0.5 and is clamped to 0, so positions stay
        // within 0 to 1.
        QTest::newRow("a middle time before the first")
            << QStringList{u"2025-01-31T14:00:00Z"_s, u"2025-01-31T13:00:00Z"_s, u"2025-01-31T16:00:00Z"_s}
            << Positions{0, 0, 1};
        // One bad stamp switches all rows to even spacing by index, i / (n - 1). By time the
        // second row would sit at 5 / 120, about 0.04, and not at 0.25.
        QTest::newRow("one unparsable of five")
            << QStringList{u"2025-01-31T14:00:00Z"_s, u"2025-01-31T14:05:00Z"_s, u"yesterday"_s,
                           u"2025-01-31T14:50:00Z"_s, u"2025-01-31T16:00:00Z"_s}
            << Positions{0, 0.25, 0.5, 0.75, 1};
        QTest::newRow("one missing") << QStringList{u"2025-01-31T14:00:00Z"_s, QString(), u"2025-01-31T16:00:00Z"_s}
                                     << Positions{0, 0.5, 1};
        // With no time between first and last there is nothing to divide by, so the rows are again
        // spaced evenly.
        QTest::newRow("last not after the first")
            << QStringList{u"2025-01-31T14:00:00Z"_s, u"2025-01-31T15:00:00Z"_s, u"2025-01-31T14:00:00Z"_s}
            << Positions{0, 0.5, 1};
    }
    void positions()
    {
        QFETCH(QStringList, stamps);
        QFETCH(Positions, positions);
        // Vectors are compared with ==, without the tolerance QCOMPARE gives to single doubles.
        // The fractions expected here, such as 0.25 and 0.5, are exact in binary.
        QCOMPARE(replayTimePositions(rowsAt(stamps)), positions);
    }

    void nearest_data()
    {
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("index");
        QTest::newRow("no positions") << Positions{} << 0.5 << -1;
        // A tie goes to the lower index; the next row shows that the smallest step past the middle
        // moves on to the later one.
        QTest::newRow("half-way: the earlier") << Positions{0, 1} << 0.5 << 0;
        QTest::newRow("just past half-way") << Positions{0, 1} << 0.5001 << 1;
        QTest::newRow("before the first") << Positions{0.2, 0.6, 1} << 0.0 << 0;
        QTest::newRow("past the last") << Positions{0, 0.5, 0.9} << 1.0 << 2;
        QTest::newRow("exactly on a row") << Positions{0, 0.25, 0.5, 1} << 0.5 << 2;
        // Rows can share a position, for instance when their times are equal or clamped, and the
        // first of them is picked.
        QTest::newRow("equal positions: the first of them") << Positions{0, 0.5, 0.5, 1} << 0.5 << 1;
        // 0.4 is 0.15 away from 0.25 but only 0.1 away from 0.5, so index 2 wins.
        QTest::newRow("nearer the later") << Positions{0, 0.25, 0.5, 1} << 0.4 << 2;
    }
    void nearest()
    {
        QFETCH(Positions, positions);
        QFETCH(double, t);
        QFETCH(int, index);
        QCOMPARE(nearestReplayIndex(positions, t), index);
    }

    void pointer_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<OptionalIndex>("index");
        QTest::addColumn<QPointF>("offset");
        const Positions two{0, 1};
        // The plot lies 12 inside the box on each side: 224 wide leaves 200, and the pointer at
        // 112 gives an offset of 100. That is t = 0.5, a tie between the two rows, so the earlier
        // one is chosen.
        QTest::newRow("half-way between two rows") << QPointF(112, 50) << QSizeF(224, 100) << two << OptionalIndex(0)
                                                   << QPointF(100, 38);
        // x is 2 - 12 = -10, raised to 0; y is 200 - 12 = 188, lowered to the plot height of 100 -
        // 24 = 76. A pointer in the inset or beyond the box still selects a row.
        QTest::newRow("in the inset: clamped") << QPointF(2, 200) << QSizeF(224, 100) << two << OptionalIndex(0)
                                               << QPointF(0, 76);
        QTest::newRow("past the right edge") << QPointF(400, 20) << QSizeF(224, 100) << two << OptionalIndex(1)
                                             << QPointF(200, 8);
        // Two insets of 12 use up the whole side, which leaves no plot to point at, so there is no
        // selection. The same holds for the height in the next row, and a single row offers
        // nothing to choose between.
        QTest::newRow("a box 24 wide") << QPointF(10, 10) << QSizeF(24, 100) << two << OptionalIndex() << QPointF();
        QTest::newRow("a box 24 high") << QPointF(10, 10) << QSizeF(224, 24) << two << OptionalIndex() << QPointF();
        QTest::newRow("one row") << QPointF(10, 10) << QSizeF(224, 100) << Positions{0} << OptionalIndex()
                                 << QPointF();
    }
    void pointer()
    {
        QFETCH(QPointF, pointer);
        QFETCH(QSizeF, box);
        QFETCH(Positions, positions);
        QFETCH(OptionalIndex, index);
        QFETCH(QPointF, offset);
        const auto selection = replayPointerSelection(pointer, box, positions);
        // Whether there is a selection is compared first, so both optionals hold a value when they
        // are read below. Rows that expect none leave their offset column unchecked.
        QCOMPARE(selection.has_value(), index.has_value());
        if (!selection)
            return;
        QCOMPARE(selection->index, *index);
        QCOMPARE(selection->offset, offset);
    }

    void selectedIndex_data()
    {
        QTest::addColumn<OptionalIndex>("hover");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("index");
        // The result is clamped to 0 up to rows - 1, and an unset hover counts as the last row, so
        // with 5 rows both unset and 9 give 4.
        QTest::newRow("unset: the last row") << OptionalIndex() << 5 << 4;
        QTest::newRow("a hover index past the end: the last row") << OptionalIndex(9) << 5 << 4;
        QTest::newRow("negative: the first") << OptionalIndex(-3) << 5 << 0;
        QTest::newRow("within") << OptionalIndex(2) << 5 << 2;
    }
    void selectedIndex()
    {
        QFETCH(OptionalIndex, hover);
        QFETCH(int, rows);
        QFETCH(int, index);
        QCOMPARE(replaySelectedIndex(hover, rows), index);
    }

    // Plot 800 x 300 unless said: the card is 285 wide and placed as 116 high.
    void cardPosition_data()
    {
        QTest::addColumn<OptionalPoint>("hover");
        QTest::addColumn<double>("selected");
        QTest::addColumn<QSizeF>("plot");
        QTest::addColumn<QPointF>("position");
        const QSizeF plot(800, 300);
        // Without a hover the anchor is the selected fraction of the plot width at half its
        // height, and the card goes 12 right of and below it: y is 150 + 12 = 162. Here x would be
        // 812, far past the limit of 800 - 8, so the card moves to the left of the anchor, at 800
        // - 285 - 12 = 503.
        QTest::newRow("no selection: the last row, flipped left at the edge less 8")
            << OptionalPoint() << 1.0 << plot << QPointF(800 - 285 - 12, 162);
        QTest::newRow("a row to the left: right of and below it") << OptionalPoint() << 0.25 << plot << QPointF(212, 162);
        // The anchor is 495, given as a fraction of 800. The card starts at 507 and ends at 792,
        // exactly 8 short of the edge, so it stays on the right; an anchor of 496 would end it at
        // 793.
        QTest::newRow("right edge exactly fits") << OptionalPoint() << (800.0 - 8 - 285 - 12) / 800 << plot
                                                 << QPointF(800 - 8 - 285, 162);
        QTest::newRow("one pixel past it flips") << OptionalPoint() << (800.0 - 8 - 285 - 11) / 800 << plot
                                                 << QPointF(800 - 8 - 285 - 11 - 285 - 12, 162);
        // A hover point replaces the selected fraction. Below the pointer the card would end at
        // 250 + 12 + 116 = 378, past 300 - 8, so it goes above, at y = 122.
        QTest::newRow("hover low: above the pointer") << OptionalPoint(QPointF(100, 250)) << 0.0 << plot
                                                      << QPointF(112, 250 - 116 - 12);
        QTest::newRow("hover near the top left") << OptionalPoint(QPointF(0, 0)) << 0.0 << plot << QPointF(12, 12);
        // Flipping is not enough in a plot this small: y would be 50 - 116 - 12 = -78, so the
        // final clamp keeps the card's top left corner at 8 on both axes.
        QTest::newRow("a narrow plot clamps to 8") << OptionalPoint() << 1.0 << QSizeF(200, 100) << QPointF(8, 8);
    }
    void cardPosition()
    {
        QFETCH(OptionalPoint, hover);
        QFETCH(double, selected);
        QFETCH(QSizeF, plot);
        QFETCH(QPointF, position);
        QCOMPARE(replayCardPosition(hover, selected, plot), position);
    }

    void cardWidth()
    {
        // The card takes at most 285 and otherwise the plot width less 16, that is 8 on each side:
        // 200 gives 184. A plot narrower than 16 gives 0, never a negative width.
        QCOMPARE(replayCardWidth(800), 285.0);
        QCOMPARE(replayCardWidth(200), 184.0);
        QCOMPARE(replayCardWidth(10), 0.0);
    }

    // A move within one row's catchment keeps the row and moves the card with the pointer.
    void aMoveWithinOneCatchmentMovesTheCard()
    {
        const Positions positions{0, 0.5, 1};
        const QSizeF box(824, 324);
        // The box leaves a plot of 800 x 300, so the x offsets are 388 and 418, or t = 0.485 and
        // 0.5225. Both are nearest to 0.5, whose row holds everything between 0.25 and 0.75.
        const auto first = replayPointerSelection(QPointF(400, 100), box, positions);
        const auto second = replayPointerSelection(QPointF(430, 140), box, positions);
        QVERIFY(first && second);
        QCOMPARE(first->index, 1);
        QCOMPARE(second->index, 1);
        QVERIFY(first->offset != second->offset);
        const QSizeF plot(800, 300);
        // Neither position reaches the right or lower limit, so neither card flips and the
        // difference is exactly the pointer's own move of 30 and 40. Points nearer an edge could
        // put the two cards on different sides.
        QCOMPARE(replayCardPosition(second->offset, 0.5, plot) - replayCardPosition(first->offset, 0.5, plot),
                 QPointF(30, 40));
    }

    void cardTexts_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<QString>("inlineText");
        QTest::addColumn<QString>("floatingText");
        // Confidence arrives as text and is still rounded to one decimal, 72.46 to 72.5, while
        // prices and levels keep their digits. The inline text leaves out the breakout reason but
        // keeps the space after the direction, so the trailing space belongs to the expected
        // value.
        QTest::newRow("every member") << object(R"({"timestamp":"2025-01-31 14:05","price":65000.5,
            "confidence_score":"72.46","support_level":64000,"resistance_level":66000,"breakout_status":"CONFIRMED",
            "breakout_direction":"LONG","breakout_reason":"PRICE_ABOVE_RESISTANCE"})")
                                      << u"2025-01-31 14:05  ·  Price 65000.5  ·  Confidence 72.5  ·  Support Level "
                                         u"64000  ·  Resistance Level 66000  ·  Confirmed Long "_s
                                      << u"2025-01-31 14:05\nPrice 65000.5 · Confidence 72.5\nSupport Level 64000 · "
                                         u"Resistance Level 66000\nConfirmed Long Price above resistance"_s;
        // Absent prices and levels show a dash, but an absent confidence counts as 0.0. The two
        // spaces after "No breakout" remain because the empty direction still has its separators,
        // so trimming either text would fail this row.
        QTest::newRow("nothing") << QJsonObject()
                                 << u"—  ·  Price —  ·  Confidence 0.0  ·  Support Level —  ·  Resistance Level —  ·  "
                                    u"No breakout  "_s
                                 << u"—\nPrice — · Confidence 0.0\nSupport Level — · Resistance Level —\nNo breakout  "_s;
        QTest::newRow("a confidence that is no number counts as 0")
            << object(R"({"confidence_score":true,"price":"1.5"})")
            << u"—  ·  Price 1.5  ·  Confidence 0.0  ·  Support Level —  ·  Resistance Level —  ·  No breakout  "_s
            << u"—\nPrice 1.5 · Confidence 0.0\nSupport Level — · Resistance Level —\nNo breakout  "_s;
    }
    void cardTexts()
    {
        QFETCH(QJsonObject, event);
        QFETCH(QString, inlineText);
        QFETCH(QString, floatingText);
        QCOMPARE(replayInlineCardText(event), inlineText);
        QCOMPARE(replayFloatingCardText(event), floatingText);
    }

    void chips()
    {
        const QList<ReplayChip> chips = replayDetailChips(object(R"({"breakout_status":"WATCH","breakout_level":65000,
            "ema_tag":"BULLISH_CROSS","contributing_timeframes":["15m","1h"],"breakout_volume_ratio":1.8})"));
        QStringList keys;
        QStringList values;
        for (const ReplayChip &chip : chips) {
            keys.append(chip.key);
            values.append(chip.value);
        }
        // The chips come in a fixed order and all ten are present even if the event lacks their
        // members. This check runs before the indexed ones because a failed QCOMPARE leaves the
        // function, so a shorter list is never indexed past its end.
        QCOMPARE(keys, (QStringList{u"breakout_status"_s, u"breakout_level"_s, u"ema_tag"_s, u"macd_tag"_s,
                                    u"rsi_tag"_s, u"kdj_tag"_s, u"bbi_tag"_s, u"contributing_timeframes"_s,
                                    u"breakout_volume_ratio"_s, u"breakout_atr_ratio"_s}));
        QCOMPARE(values[1], u"65000"_s);
        QCOMPARE(values[3], u"—"_s);
        QCOMPARE(values[7], u"15m, 1h"_s);
        QCOMPARE(values[8], u"1.8"_s);
        QCOMPARE(values[9], u"—"_s);
        // Only the end of the text is compared, so the wording of the label in front of the colon
        // can change without breaking this test.
        QVERIFY(chips[0].text().endsWith(u": "_s + values[0]));
        QCOMPARE(replayDetailChips(QJsonObject()).first().value, u"—"_s);
        // A plain text in place of the list is shown as it is; a real list is joined with a comma
        // and a space.
        QCOMPARE(replayDetailChips(object(R"({"contributing_timeframes":"4h"})"))[7].value, u"4h"_s);
    }

    void recordId_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<QString>("id");
        QTest::newRow("a number") << object(R"({"id":1234})") << u"1234"_s;
        QTest::newRow("a text") << object(R"({"id":"abc"})") << u"abc"_s;
        QTest::newRow("null") << object(R"({"id":null})") << QString();
        QTest::newRow("missing") << QJsonObject() << QString();
    }
    void recordId()
    {
        QFETCH(QJsonObject, event);
        QFETCH(QString, id);
        // An absent id is folded into a null string, so a single text column can describe both
        // present and absent ids.
        QCOMPARE(replayRecordId(event).value_or(QString()), id);
    }

    void followThrough_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<bool>("summary");
        // The direction marks which record was chosen: LONG can only come from this map, SHORT
        // only from the event's own follow_through.
        const QJsonObject data = object(R"({"follow_through_episodes":{"7":{"direction":"LONG","windows":[]}},
            "follow_through_summary":{"windows":[]}})");
        // The map's keys are texts, so the number 7 has to be turned into "7" before the lookup;
        // an id given as text finds the same entry.
        QTest::newRow("by episode id, a number") << object(R"({"follow_through":{"episode_id":7}})") << data
                                                 << u"LONG"_s << true;
        QTest::newRow("by episode id, a text") << object(R"({"follow_through":{"episode_id":"7"}})") << data
                                               << u"LONG"_s << true;
        // Id 99 is not in the map, yet an episode is expected, because with this status the
        // event's own follow_through object is used and no lookup decides.
        QTest::newRow("LEFT_CENSORED shows its own record")
            << object(R"({"follow_through":{"status":"LEFT_CENSORED","episode_id":99,"direction":"SHORT"}})") << data
            << u"SHORT"_s << true;
        QTest::newRow("an unknown episode") << object(R"({"follow_through":{"episode_id":8}})") << data << QString()
                                            << true;
        QTest::newRow("no follow-through") << QJsonObject() << data << QString() << true;
        // The id is found, but its value 5 is no object and so counts as no episode; a summary
        // that is plain text is left out in the same way.
        QTest::newRow("an episode that is no map")
            << object(R"({"follow_through":{"episode_id":1}})")
            << object(R"({"follow_through_episodes":{"1":5},"follow_through_summary":"x"})") << QString() << false;
    }
    void followThrough()
    {
        QFETCH(QJsonObject, event);
        QFETCH(QJsonObject, data);
        QFETCH(QString, episode);
        QFETCH(bool, summary);
        const ReplayFollowThrough chosen = replayFollowThroughOf(event, data);
        // A null text in the episode column means that no episode is expected. New rows must use
        // QString() for that, since an empty literal is not null and would ask for an episode.
        QCOMPARE(chosen.episode.has_value(), !episode.isNull());
        if (chosen.episode)
            QCOMPARE(chosen.episode->value(u"direction"_s).toString(), episode);
        QCOMPARE(chosen.summary.has_value(), summary);
    }
};

// Starts the tests with a QCoreApplication and no GUI, which is enough for plain points, sizes and
// texts. The .moc include after it is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(SignalReplayRulesTest)
#include "test_signal_replay_rules.moc"
