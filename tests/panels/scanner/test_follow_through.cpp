/*
 * Checks how follow-through JSON becomes button labels, dialog lines, numbers, zoned date-times
 * and outcome colours. Most checks come in pairs: a _data() function fills a table, and the slot
 * of the same name runs once for each row and compares one result. JSON written inline goes
 * through object() into the label function or followThroughDetailsModel(), and the resulting lines
 * are looked up by label. Language and rising colour are shared settings that outlive a single
 * check, so a test that changes one depends on it being put back before the next runs.
 */
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include "foundation/values/time_zone_names.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/follow_through/follow_through_details_model.h"
#include "panels/scanner/intelligence/follow_through/follow_through_format.h"
#include "panels/scanner/intelligence/follow_through/follow_through_texts.h"
#include "rising_color_rows.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Parses an inline literal. Text that does not parse, or whose top level is no object, gives an
// empty QJsonObject rather than an error, so a typo in a literal shows up as a row with missing
// fields.
QJsonObject object(const char *json)
{
    // The const char * becomes a QByteArray read as UTF-8.
    return QJsonDocument::fromJson(json).object();
}

// 06:05 UTC on 31 January 2025.
const qint64 kInstant = QDateTime(QDate(2025, 1, 31), QTime(6, 5), QTimeZone::utc()).toMSecsSinceEpoch();

// Finds the first line with this label and returns its value. The two misses stay apart: a label
// without a value gives "(plain)", while an absent label gives a null string, so a check expecting
// "—" fails in both cases.
QString valueOf(const QList<FollowThroughLine> &lines, const QString &label)
{
    for (const FollowThroughLine &line : lines) {
        if (line.label == label)
            return line.value.value_or(u"(plain)"_s);
    }
    return QString();
}

// Unlike valueOf(), this goes on past a line that has the label and a value, and answers true only
// for a label standing alone.
bool hasPlainLine(const QList<FollowThroughLine> &lines, const QString &label)
{
    for (const FollowThroughLine &line : lines) {
        if (line.label == label && !line.value)
            return true;
    }
    return false;
}

// Runs one window through the whole details model and hands back the part built from it. The
// episode has a direction but no other fields, and no summary is passed. If the model yields no
// window, value(0) returns a default-built part instead of reading out of bounds, so the caller's
// comparison fails rather than the program.
FollowThroughPart onlyWindow(const QJsonObject &window)
{
    QJsonObject episode{{u"direction"_s, u"LONG"_s}, {u"windows"_s, QJsonArray{window}}};
    const FollowThroughDetailsModel model = followThroughDetailsModel(episode, std::nullopt, u"UTC"_s, darkTheme());
    return model.windows.value(0);
}

using OptionalObject = std::optional<QJsonObject>;
} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace. The tables store this type in a column, which needs it known to the meta-type system;
// an empty optional stands for "no episode".
Q_DECLARE_METATYPE(OptionalObject)

// The measured follow-through: its button label, the dialog's content, numbers, date-times in a
// zone, and the outcome colours in both rising-colour settings.
class FollowThroughTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::startWithTestPreferences(); }
    void cleanupTestCase() { test::dropTestPreferences(); }
    // Runs after every test row, also when a comparison has failed and left the function early, so
    // the Chinese texts of one test cannot leak into the English expectations of another.
    void cleanup() { AppLocalizations::setCurrent(AppLanguage::English); }

    void buttonLabel_data()
    {
        QTest::addColumn<OptionalObject>("episode");
        QTest::addColumn<QString>("label");
        // Three windows with three different statuses show which one is picked: the label reads
        // "+1 ATR first" from the 60-minute CONTINUED, not the text of its neighbours.
        QTest::newRow("30, 60 and 240 minutes: the hour's status")
            << OptionalObject(object(R"({"windows":[{"minutes":30,"status":"REVERSED"},
                {"minutes":60,"status":"CONTINUED"},{"minutes":240,"status":"PENDING"}]})"))
            << u"Measured follow-through · 1h: +1 ATR first"_s;
        // The bare 5 is skipped because it is no object. Of the two 60-minute windows the earlier
        // one wins, so REVERSED gives "−1 ATR first" and the later CONTINUED is ignored.
        QTest::newRow("the first 60-minute window") << OptionalObject(object(R"({"windows":[5,
                {"minutes":60,"status":"REVERSED"},{"minutes":60,"status":"CONTINUED"}]})"))
                                                    << u"Measured follow-through · 1h: \u22121 ATR first"_s;
        QTest::newRow("no 60-minute window: the bare title")
            << OptionalObject(object(R"({"windows":[{"minutes":30,"status":"CONTINUED"}]})"))
            << u"Measured follow-through"_s;
        QTest::newRow("no episode") << OptionalObject() << u"Measured follow-through"_s;
        // An object where a list is expected counts as having no windows, even though it holds
        // minutes 60.
        QTest::newRow("windows no list") << OptionalObject(object(R"({"windows":{"minutes":60}})"))
                                         << u"Measured follow-through"_s;
    }
    void buttonLabel()
    {
        QFETCH(OptionalObject, episode);
        QFETCH(QString, label);
        QCOMPARE(followThroughButtonLabel(episode), label);
    }

    void statusLabels_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("CONTINUED") << u"CONTINUED"_s << u"+1 ATR first"_s;
        // The expected text uses U+2212, the typographic minus, not the ASCII hyphen; the two look
        // alike but compare as different.
        QTest::newRow("REVERSED, with the minus sign") << u"REVERSED"_s << u"\u22121 ATR first"_s;
        QTest::newRow("UNRESOLVED") << u"UNRESOLVED"_s << u"Neither barrier reached"_s;
        QTest::newRow("PENDING") << u"PENDING"_s << u"Window still developing"_s;
        QTest::newRow("AMBIGUOUS") << u"AMBIGUOUS"_s << u"Timing / order ambiguous"_s;
        QTest::newRow("DATA_GAP") << u"DATA_GAP"_s << u"Missing / invalid candle data"_s;
        // Codes match by exact case. Any code outside the known ones, like the null string in the
        // next row, falls back to the text for an unavailable reference price.
        QTest::newRow("lower case is another code") << u"continued"_s << u"Reference price / ATR unavailable"_s;
        QTest::newRow("none") << QString() << u"Reference price / ATR unavailable"_s;
    }
    void statusLabels()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QCOMPARE(followThroughStatusLabel(code), label);
    }

    void windowTitles_data()
    {
        QTest::addColumn<QJsonObject>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("30 minutes") << object(R"({"minutes":30,"status":"CONTINUED"})") << u"30m · +1 ATR first"_s;
        QTest::newRow("240 minutes") << object(R"({"minutes":240,"status":"PENDING"})")
                                     << u"4h · Window still developing"_s;
        // A length without a title of its own shows a dash, yet the status half is still written:
        // 120 with UNRESOLVED gives "— · Neither barrier reached".
        QTest::newRow("120 minutes is titled —") << object(R"({"minutes":120,"status":"UNRESOLVED"})")
                                                 << u"— · Neither barrier reached"_s;
        // Minutes must be a JSON number, so "60" in quotes is not read as an hour. The unknown
        // status X takes the fallback text as well.
        QTest::newRow("minutes as text") << object(R"({"minutes":"60","status":"X"})")
                                         << u"— · Reference price / ATR unavailable"_s;
    }
    void windowTitles()
    {
        QFETCH(QJsonObject, window);
        QFETCH(QString, title);
        QCOMPARE(onlyWindow(window).title, title);
    }

    void windowLines_data()
    {
        QTest::addColumn<QJsonObject>("window");
        QTest::addColumn<bool>("notComplete");
        QTest::addColumn<QString>("reclaim");
        QTest::addColumn<QString>("move");
        // The instant is spliced into the JSON as digits, so the input and the expected 06:05:00
        // come from the same constant.
        const QString at = QString::number(kInstant);
        QTest::newRow("mature, reclaimed") << QJsonDocument::fromJson((u"{\"mature\":true,\"observed_until_ms\":"_s + at
                                                                        + u",\"level_reclaimed_at_ms\":"_s + at
                                                                        + u",\"directional_return_pct\":1.234}"_s)
                                                                           .toUtf8())
                                                  .object()
                                           << false << u"2025-01-31 06:05:00 +00:00 (UTC)"_s << u"1.23%"_s;
        // An observation time without a reclaim time reads "No observed reclaim". The next row has
        // neither and reads a dash: nothing was observed, so nothing can be said about a reclaim.
        QTest::newRow("mature false: the line, no observed reclaim")
            << QJsonDocument::fromJson((u"{\"mature\":false,\"observed_until_ms\":"_s + at + u"}"_s).toUtf8()).object()
            << true << u"No observed reclaim"_s << u"—"_s;
        QTest::newRow("mature missing: the line, nothing observed") << QJsonObject() << true << u"—"_s << u"—"_s;
        // Only a JSON true counts as mature; the text "true" still brings the not-complete line.
        // The return is already a percentage and is rounded to two places, so -0.005 reads
        // "-0.01%", here with an ASCII hyphen.
        QTest::newRow("mature as a text is not true") << object(R"({"mature":"true","directional_return_pct":-0.005})")
                                                      << true << u"—"_s << u"-0.01%"_s;
        // A mature window drops the not-complete line even when its other fields are missing. The
        // return as text is not converted and reads a dash.
        QTest::newRow("a return as text") << object(R"({"mature":true,"directional_return_pct":"2.5"})") << false
                                          << u"—"_s << u"—"_s;
    }
    void windowLines()
    {
        QFETCH(QJsonObject, window);
        QFETCH(bool, notComplete);
        QFETCH(QString, reclaim);
        QFETCH(QString, move);
        const FollowThroughPart part = onlyWindow(window);
        QCOMPARE(hasPlainLine(part.lines, followThroughText::notComplete()), notComplete);
        // The not-complete line has to lead the list. Calling first() is allowed here because the
        // comparison above has already found that line, so the list is not empty.
        if (notComplete)
            QCOMPARE(part.lines.first().label, followThroughText::notComplete());
        QCOMPARE(valueOf(part.lines, followThroughText::reclaimed()), reclaim);
        QCOMPARE(valueOf(part.lines, followThroughText::moveInDirection()), move);
        // Six lines are present whatever the input, since missing values show a dash instead of
        // dropping their line; the not-complete line makes seven.
        QCOMPARE(part.lines.size(), notComplete ? 7 : 6);
    }

    void summaryEntries_data()
    {
        QTest::addColumn<OptionalObject>("episode");
        QTest::addColumn<QStringList>("titles");
        const QJsonObject windows = object(R"({"windows":[{"minutes":60}]})");
        // A copy, so inserting the direction leaves the shared object without one; the "no
        // direction" row below relies on that.
        QJsonObject longEpisode = windows;
        longEpisode.insert(u"direction"_s, u"LONG"_s);
        QJsonObject lowerEpisode = windows;
        lowerEpisode.insert(u"direction"_s, u"long"_s);
        QTest::newRow("LONG: the LONG entries") << OptionalObject(longEpisode)
                                                << QStringList{u"Long · 30m"_s, u"Long · 1h"_s};
        // Direction is matched by exact case. A present but unknown direction filters out every
        // entry, whereas a missing one does not filter at all.
        QTest::newRow("long in lower case matches none") << OptionalObject(lowerEpisode) << QStringList();
        QTest::newRow("no direction: all") << OptionalObject(windows)
                                           << QStringList{u"Long · 30m"_s, u"Short · 30m"_s, u"Long · 1h"_s};
        QTest::newRow("no episode: all") << OptionalObject() << QStringList{u"Long · 30m"_s, u"Short · 30m"_s,
                                                                            u"Long · 1h"_s};
    }
    void summaryEntries()
    {
        QFETCH(OptionalObject, episode);
        QFETCH(QStringList, titles);
        // Two LONG entries, one SHORT and a stray text. The text is skipped in every row, and the
        // remaining entries keep their input order, which the title lists check too.
        const QJsonObject summary = object(R"({"windows":[{"direction":"LONG","minutes":30},"x",
            {"direction":"SHORT","minutes":30},{"direction":"LONG","minutes":60}]})");
        QStringList shown;
        for (const FollowThroughPart &part :
             followThroughDetailsModel(episode, summary, u"UTC"_s, darkTheme()).summary)
            shown.append(part.title);
        QCOMPARE(shown, titles);
    }

    void summaryLines_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("continued");
        // The rate is a fraction shown as a percentage with two decimals: 0.5625 × 100 gives
        // "56.25%". Without insufficient_evidence there is no small-sample line.
        QTest::newRow("0.5625 reads 56.25%") << object(R"({"continuation_rate":0.5625,"continued":9})") << u"56.25%"_s
                                             << false << u"9"_s;
        QTest::newRow("a text reads —") << object(R"({"continuation_rate":"0.5","insufficient_evidence":true})")
                                        << u"—"_s << true << u"—"_s;
        // A rate of 0 is a real value and reads "0.00%", not a dash. The count given as the text
        // "3" is shown, although a rate given as text is not.
        QTest::newRow("a small sample") << object(R"({"continuation_rate":0,"insufficient_evidence":true,
            "continued":"3"})") << u"0.00%"_s << true << u"3"_s;
    }
    void summaryLines()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, rate);
        QFETCH(bool, small);
        QFETCH(QString, continued);
        // The entry is the only one in the summary and there is no episode, so no direction filter
        // applies and value(0) is its part.
        const QJsonObject summary{{u"windows"_s, QJsonArray{entry}}};
        const FollowThroughPart part =
            followThroughDetailsModel(std::nullopt, summary, u"UTC"_s, darkTheme()).summary.value(0);
        QCOMPARE(valueOf(part.lines, followThroughText::continuationRate()), rate);
        QCOMPARE(hasPlainLine(part.lines, followThroughText::smallSample()), small);
        // The count is labelled with the same words as the CONTINUED status.
        QCOMPARE(valueOf(part.lines, u"+1 ATR first"_s), continued);
        // No entry in the table carries an excluded count, so its line must be there with a dash.
        QCOMPARE(valueOf(part.lines, followThroughText::excluded()), u"—"_s);
        QVERIFY(!part.accent);
    }

    void messages_data()
    {
        QTest::addColumn<OptionalObject>("episode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::newRow("no episode") << OptionalObject() << followThroughText::selectConfirmed() << 0;
        // This status has a message of its own, which takes the place of the general one when the
        // window list is empty.
        QTest::newRow("LEFT_CENSORED") << OptionalObject(object(R"({"status":"LEFT_CENSORED","windows":[]})"))
                                       << followThroughText::leftCensored() << 0;
        // Elements that are no objects are dropped first, so this list counts as empty and gives
        // the same message and zero rows as no episode.
        QTest::newRow("windows of no objects") << OptionalObject(object(R"({"windows":[1,"a"]})"))
                                               << followThroughText::selectConfirmed() << 0;
        QTest::newRow("a window: six rows") << OptionalObject(object(R"({"windows":[{"minutes":30}]})")) << QString()
                                            << 6;
    }
    void messages()
    {
        QFETCH(OptionalObject, episode);
        QFETCH(QString, message);
        QFETCH(int, rows);
        const FollowThroughDetailsModel model = followThroughDetailsModel(episode, std::nullopt, u"UTC"_s, darkTheme());
        // A missing message is read as an empty string, which is what the row with a usable window
        // expects.
        QCOMPARE(model.message.value_or(QString()), message);
        QCOMPARE(model.rows.size(), rows);
        QCOMPARE(model.heading, followThroughText::episodesHeading());
        QVERIFY(model.summary.isEmpty());
    }

    // Without a direction the row reads "Neutral". The two prices take different numbers of
    // decimals, while the ATR given as text and the missing confirmation time both read a dash.
    void episodeRows()
    {
        const FollowThroughDetailsModel model = followThroughDetailsModel(
            object(R"({"windows":[{"minutes":60}],"original_level":65000.5,"reference_price":0.012345,"atr":"2"})"),
            std::nullopt, u"UTC"_s, darkTheme());
        QCOMPARE(valueOf(model.rows, followThroughText::direction()), u"Neutral"_s);
        QCOMPARE(valueOf(model.rows, followThroughText::originalLevel()), u"65000.50"_s);
        QCOMPARE(valueOf(model.rows, followThroughText::firstConfirmationPrice()), u"0.01234500"_s);
        QCOMPARE(valueOf(model.rows, followThroughText::frozenAtr()), u"—"_s);
        QCOMPARE(valueOf(model.rows, followThroughText::firstConfirmation()), u"—"_s);
    }

    void numbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        // The larger the number, the fewer the decimals: 65000.5 gets two, 2.5 gets six and
        // 0.012345 gets eight, padded with zeros.
        QTest::newRow("65000.5") << QJsonValue(65000.5) << u"65000.50"_s;
        QTest::newRow("0.012345") << QJsonValue(0.012345) << u"0.01234500"_s;
        QTest::newRow("2.5") << QJsonValue(2.5) << u"2.500000"_s;
        QTest::newRow("a text") << QJsonValue(u"2.5"_s) << u"—"_s;
        // Undefined is what QJsonObject::value() returns for an absent key, so this row stands for
        // a missing field.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"—"_s;
    }
    void numbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(formatFollowThroughNumber(value), text);
    }

    void zonedTimestamps_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");
        // JSON numbers are doubles; an instant of this size in milliseconds is far below 2^53 and
        // is held exactly.
        const QJsonValue at = QJsonValue(double(kInstant));
        // 06:05 UTC plus eight hours is 14:05. The text carries both the offset and the zone name.
        QTest::newRow("Asia/Singapore") << at << u"Asia/Singapore"_s << u"2025-01-31 14:05:00 +08:00 (Asia/Singapore)"_s;
        // In January this zone is on standard time, five hours behind UTC, hence 01:05 and -05:00.
        QTest::newRow("a western zone") << at << u"America/New_York"_s
                                        << u"2025-01-31 01:05:00 -05:00 (America/New_York)"_s;
        QTest::newRow("a half-hour zone") << at << u"Asia/Kolkata"_s << u"2025-01-31 11:35:00 +05:30 (Asia/Kolkata)"_s;
        // The name in brackets is the zone really used, so an unknown name shows as UTC and not as
        // it was typed.
        QTest::newRow("an unknown zone as UTC") << at << u"Mars/Olympus"_s << u"2025-01-31 06:05:00 +00:00 (UTC)"_s;
        QTest::newRow("fractions dropped") << QJsonValue(double(kInstant) + 0.9) << u"UTC"_s
                                           << u"2025-01-31 06:05:00 +00:00 (UTC)"_s;
        // 1e300 does not fit a 64-bit millisecond count, so the result is a dash.
        QTest::newRow("out of range") << QJsonValue(1e300) << u"UTC"_s << u"—"_s;
        // The same instant as digits in a text is not converted.
        QTest::newRow("a text") << QJsonValue(u"1738303500000"_s) << u"UTC"_s << u"—"_s;
    }
    void zonedTimestamps()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, zone);
        QFETCH(QString, text);
        QCOMPARE(formatZonedTimestamp(value, normalizeTimeZoneName(zone)), text);
    }

    void colours_data()
    {
        // colours() fetches a "rising" column that is not added below, so it has to come from this
        // helper, which also takes the setting as the second argument of each row. The call stands
        // before the other columns and rows.
        const auto row = test::risingColorRows();
        QTest::addColumn<QString>("code");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QColor>("colour");
        // Rows come in pairs with the setting swapped: in the dark theme REVERSED is E57373 when
        // rising is green and 66BB6A when rising is red, and CONTINUED has the same two colours
        // the other way round.
        row("REVERSED dark", RisingColor::Green) << u"REVERSED"_s << ThemeMode::Dark << QColor::fromRgba(0xFFE57373);
        row("REVERSED dark", RisingColor::Red) << u"REVERSED"_s << ThemeMode::Dark << QColor::fromRgba(0xFF66BB6A);
        row("REVERSED light", RisingColor::Green) << u"REVERSED"_s << ThemeMode::Light << QColor::fromRgba(0xFFC62828);
        row("REVERSED light", RisingColor::Red) << u"REVERSED"_s << ThemeMode::Light << QColor::fromRgba(0xFF2E7D32);
        row("CONTINUED dark", RisingColor::Green) << u"CONTINUED"_s << ThemeMode::Dark << QColor::fromRgba(0xFF66BB6A);
        row("CONTINUED dark", RisingColor::Red) << u"CONTINUED"_s << ThemeMode::Dark << QColor::fromRgba(0xFFE57373);
        row("AMBIGUOUS light", RisingColor::Green) << u"AMBIGUOUS"_s << ThemeMode::Light << QColor::fromRgba(0xFFFF6F00);
        row("DATA_GAP dark", RisingColor::Red) << u"DATA_GAP"_s << ThemeMode::Dark << QColor::fromRgba(0xFFFFD54F);
        // The invalid QColor() is a marker for "the theme's outline", which is resolved in
        // colours().
        row("PENDING light", RisingColor::Green) << u"PENDING"_s << ThemeMode::Light << QColor();
    }
    void colours()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QString, code);
        QFETCH(ThemeMode, mode);
        QFETCH(QColor, colour);
        // The setting is applied before the theme is fetched, so the tokens are read with this
        // row's rising colour in force.
        test::useRisingColor(rising);
        const ThemeTokens &theme = mode == ThemeMode::Dark ? darkTheme() : lightTheme();
        // Neutral outcomes take the theme's outline.
        QCOMPARE(followThroughStatusColor(code, theme), colour.isValid() ? colour : theme.outline);
        // Back to green, so the tests that follow do not inherit the row's setting.
        test::useRisingColor(RisingColor::Green);
    }

    void traditionalChinese()
    {
        // Set before any text is built; cleanup() returns to English.
        AppLocalizations::setCurrent(AppLanguage::TraditionalChinese);
        QCOMPARE(followThroughStatusLabel(u"REVERSED"_s), u"先達\u22121 ATR"_s);
        // The status is translated, but the "1h" in the middle stays as in English.
        QCOMPARE(followThroughButtonLabel(object(R"({"windows":[{"minutes":60,"status":"PENDING"}]})")),
                 u"實測後續走勢 · 1h: 觀察視窗尚未結束"_s);
        // The first of the model's rows is the direction; with none in the episode it reads the
        // Chinese word for neutral.
        QCOMPARE(followThroughDetailsModel(object(R"({"windows":[{"minutes":60}]})"), std::nullopt, u"UTC"_s,
                                           darkTheme())
                     .rows.first()
                     .value,
                 u"中性"_s);
    }
};

// The guiless main creates only a QCoreApplication, which is enough because the tests use text,
// JSON and colour values but no widgets.
QTEST_GUILESS_MAIN(FollowThroughTest)
#include "test_follow_through.moc"
