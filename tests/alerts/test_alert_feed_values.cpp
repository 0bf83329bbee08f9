/*
 * Checks the small rules behind alerts: announcement keys and kinds, timestamps and freshness,
 * notification texts, number formatting, mute times, preference keys, and the copying and deleting
 * of sound files. A test with a _data() twin runs once per table row: the twin declares typed
 * columns, and the test fetches them by the same names before it calls the function under check.
 * The rows share no state, and the file tests build a fresh temporary folder on each run, so they
 * can be run singly and in any order. Most functions get their input as arguments, including the
 * current time and the number in a copy's name, which keeps the results repeatable.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "alerts/alert_feed_requests.h"
#include "alerts/alert_sound_files.h"
#include "alerts/alert_sound_profile.h"
#include "alerts/alert_sound_settings.h"
#include "alerts/announcement_item.h"
#include "alerts/services/data_sync_values.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preference_sync_records.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Gives the permission bits together with setuid, setgid and sticky, with the file type masked
// off. When stat fails the result is 0, which matches neither 0600 nor 0700, so a path that was
// not created fails the comparison instead of slipping through. Links are followed, as stat does.
unsigned modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

// Malformed text parses to a null document whose object() is empty. A typo in a literal therefore
// looks exactly like "{}" to the caller and shows up only as a wrong row count.
QJsonObject item(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
} // namespace

// The announcement, sound-file and background-service rules as tables.
class TestAlertFeedValues final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysAndPairs_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("tickerKey");
        QTest::addColumn<QString>("backgroundKey");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<bool>("showable");
        QTest::addColumn<bool>("gated");
        // The two keys differ on purpose: the ticker key keeps the surrounding spaces while the
        // background key drops them. A bare symbol gets "/USDT" appended, so BTC is shown as
        // BTC/USDT.
        QTest::newRow("alert key kept untrimmed by the ticker")
            << uR"({"alert_key":" early-signal:7 ","id":1,"symbol":"BTC","message":"x"})"_s
            << u" early-signal:7 "_s << u"early-signal:7"_s << u"BTC/USDT"_s << true << false;
        // Without an alert_key both keys are built as id, colon, timestamp. A symbol that already
        // holds a pair is left as it is, not turned into ETH/USDT/USDT.
        QTest::newRow("no alert key: id and timestamp")
            << uR"({"id":12,"timestamp":"2026-01-02 03:04:05","symbol":"ETH/USDT","message_code":"macd_crossover"})"_s
            << u"12:2026-01-02 03:04:05"_s << u"12:2026-01-02 03:04:05"_s << u"ETH/USDT"_s << true << true;
        // The fallback spells absent parts differently: "null:null" for the ticker and ":" for the
        // background. With no symbol the pair stays empty rather than becoming a lone "/USDT".
        QTest::newRow("nothing: null parts, or empty ones in the background")
            << u"{}"_s << u"null:null"_s << u":"_s << QString() << false << false;
        // An alert_key that is present but empty counts for the ticker, which returns the empty
        // text, while the background falls back to id and timestamp and gets ":". The message
        // holds only blanks, so it is the message_code that makes this item showable. The symbol
        // is trimmed but keeps its lower case.
        QTest::newRow("blank texts are not showable, a trimmed code still gates")
            << uR"({"alert_key":"","message":"  ","message_code":" price_oi_extreme ","symbol":"  sol "})"_s << QString()
            << u":"_s << u"sol/USDT"_s << true << true;
        // There is no message here, so a code by itself is enough to make an item showable. Gating
        // is narrower and depends on which code it is.
        QTest::newRow("an unknown code shows but does not gate")
            << uR"({"alert_key":"k","message_code":"trend_lifecycle_alert"})"_s << u"k"_s << u"k"_s << QString() << true
            << false;
    }

    void keysAndPairs()
    {
        QFETCH(QString, json);
        QFETCH(QString, tickerKey);
        QFETCH(QString, backgroundKey);
        QFETCH(QString, pair);
        QFETCH(bool, showable);
        QFETCH(bool, gated);
        const QJsonObject announcement = QJsonDocument::fromJson(json.toUtf8()).object();
        QCOMPARE(announcementKey(announcement), tickerKey);
        QCOMPARE(announcementAlertKey(announcement), backgroundKey);
        QCOMPARE(tickerPairText(announcement), pair);
        QCOMPARE(hasAnnouncementText(announcement), showable);
        QCOMPARE(isMacdOrPriceOiAlert(announcement), gated);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("link");
        // The enum travels through the table as an int, so a mismatch is reported as two plain
        // numbers.
        QTest::newRow("market collapse") << u"market-collapse:1"_s << int(AnnouncementKind::marketCollapse) << true;
        QTest::newRow("strategy") << u"strategy-mega:1"_s << int(AnnouncementKind::strategyMega) << true;
        QTest::newRow("registration") << u"registration-review:1"_s << int(AnnouncementKind::registrationReview) << true;
        QTest::newRow("early signal") << u"early-signal:1"_s << int(AnnouncementKind::earlySignal) << true;
        // Having a kind of its own does not make an item a link: this row and the donation row are
        // recognised by their prefix and still cannot be opened.
        QTest::newRow("premium trade") << u"manual-trade:1"_s << int(AnnouncementKind::manualTrade) << false;
        QTest::newRow("donation") << u"donation-review:1"_s << int(AnnouncementKind::donationReview) << false;
        QTest::newRow("prefix match is case-sensitive") << u"Early-Signal:1"_s << int(AnnouncementKind::plain) << false;
    }

    void kinds()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(bool, link);
        // The object holds nothing but the key, so the kind has to come from the key's prefix
        // alone.
        const AnnouncementKind found = announcementKind(QJsonObject{{u"alert_key"_s, key}});
        QCOMPARE(int(found), kind);
        QCOMPARE(isAnnouncementLink(found), link);
    }

    void shortTimestamps_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full form on the screen") << u"2026-03-04 05:06:07"_s << true << u"2026-03-04 05:06:07"_s;
        QTest::newRow("month-day hour:minute in the cards") << u"2026-03-04 05:06:07"_s << false << u"03-04 05:06"_s;
        // The lower limit of the shortening: 16 characters just reach the minutes, and dropping
        // the first five, "2026-", leaves "03-04 05:06".
        QTest::newRow("exactly 16 characters") << u"2026-03-04 05:06"_s << false << u"03-04 05:06"_s;
        // The T between date and time has to come out as a space, so both spellings look the same
        // in the cards.
        QTest::newRow("ISO time in the cards") << u"2026-03-04T05:06:07"_s << false << u"03-04 05:06"_s;
        // The text has 17 characters with its outer blanks and 15 without them. Expecting it uncut
        // shows that trimming comes before the length is measured.
        QTest::newRow("shorter than 16 stays whole") << u" 2026-03-04 05:0 "_s << false << u"2026-03-04 05:0"_s;
    }

    void shortTimestamps()
    {
        QFETCH(QString, timestamp);
        QFETCH(bool, full);
        QFETCH(QString, shown);
        QCOMPARE(shortAlertTimestamp(QJsonObject{{u"timestamp"_s, timestamp}}, full), shown);
    }

    void rowsOfAnAnswer()
    {
        // Of the five elements only the two objects count; the number, the string and the null are
        // skipped without failing the whole answer. In the next two checks a "data" that is not an
        // array, or is absent, gives an empty list.
        QCOMPARE(announcementRows(item(R"({"data":[{"a":1},2,"x",null,{"b":2}]})")).size(), 2);
        QVERIFY(announcementRows(item(R"({"data":{"a":1}})")).isEmpty());
        QVERIFY(announcementRows(item("{}")).isEmpty());
    }

    void freshness_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<bool>("fresh");
        // Both ends of the window belong to it: an age of 0 s and an age of exactly 120 s are
        // fresh, while one millisecond beyond either end is not.
        QTest::newRow("now") << u"2026-05-01T12:00:00Z"_s << true;
        QTest::newRow("120 s old") << u"2026-05-01T11:58:00Z"_s << true;
        QTest::newRow("just past 120 s") << u"2026-05-01T11:57:59.999Z"_s << false;
        QTest::newRow("in the future") << u"2026-05-01T12:00:00.001Z"_s << false;
        // 20:59 at +09:00 is 11:59 UTC, so the item is 60 s old. Comparing the clock digits
        // without the offset would put it nearly nine hours into the future.
        QTest::newRow("another offset, converted") << u"2026-05-01T20:59:00+09:00"_s << true;
        QTest::newRow("not a time") << u"yesterday"_s << false;
        QTest::newRow("missing") << QString() << false;
    }

    void freshness()
    {
        QFETCH(QString, timestamp);
        QFETCH(bool, fresh);
        const QDateTime now = QDateTime::fromString(u"2026-05-01T12:00:00Z"_s, Qt::ISODate);
        // The "missing" row leaves the field out altogether instead of inserting an empty string,
        // so it covers an object with no timestamp at all.
        QJsonObject announcement;
        if (!timestamp.isEmpty())
            announcement.insert(u"timestamp"_s, timestamp);
        QCOMPARE(isFreshAnnouncement(announcement, now), fresh);
    }

    void notificationLanguages_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("twCounts");
        QTest::addColumn<int>("language");
        // The flag decides whether the region TW alone means traditional script. With it zh_TW is
        // traditional, without it the same tag is simplified; the zh_Hant row shows that an
        // explicit script needs no flag.
        QTest::newRow("zh_TW for a price alert") << u"zh_TW"_s << true << int(NotificationLanguage::traditionalChinese);
        QTest::newRow("zh_TW for an announcement") << u"zh_TW"_s << false << int(NotificationLanguage::simplifiedChinese);
        QTest::newRow("zh_Hant") << u"zh_Hant"_s << false << int(NotificationLanguage::traditionalChinese);
        QTest::newRow("ms_MY") << u"ms_MY"_s << true << int(NotificationLanguage::malay);
        QTest::newRow("ZH upper case") << u"ZH"_s << false << int(NotificationLanguage::simplifiedChinese);
        // A language without texts of its own falls back to English; German stands for the rest
        // here.
        QTest::newRow("en and others") << u"de"_s << true << int(NotificationLanguage::english);
    }

    void notificationLanguages()
    {
        QFETCH(QString, tag);
        QFETCH(bool, twCounts);
        QFETCH(int, language);
        QCOMPARE(int(notificationLanguage(tag, twCounts)), language);
    }

    void notificationTexts()
    {
        // The same zh_TW tag gives simplified text here and traditional text in the price alert
        // further down, because the two notifications treat the region differently.
        QCOMPARE(appAlertNotificationText(u"zh_TW"_s).body, u"有新的应用提醒。"_s);
        // The prices arrive as finished strings and go into the sentence unchanged, thousands
        // separators included. The bool picks the direction: true reads "risen to", false "fallen
        // to".
        const NotificationText up = priceAlertNotificationText(u"en"_s, u"70,000.00"_s, u"70,010.00"_s, true, u"BTC/USDT"_s);
        QCOMPARE(up.title, u"BTC/USDT price alert"_s);
        QCOMPARE(up.body, u"BTC/USDT has risen to 70,000.00 (now 70,010.00)"_s);
        QCOMPARE(priceAlertNotificationText(u"zh_TW"_s, u"1"_s, u"2"_s, false, u"ETH/USDT"_s).body,
                 u"ETH/USDT 已跌到 1（現價 2）"_s);
        // The id has to be repeatable, so that the same key leads to the same notification again,
        // and it must not be negative.
        QCOMPARE(notificationIdOf(u"price-alert:1:2"_s), notificationIdOf(u"price-alert:1:2"_s));
        QVERIFY(notificationIdOf(u"price-alert:1:2"_s) >= 0);
    }

    void jsNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole values keep a ".0", which plain JavaScript number text would not have. Code that
        // expects "0" or "65000" from this function would not match.
        QTest::newRow("zero keeps .0") << 0.0 << u"0.0"_s;
        QTest::newRow("whole number") << 65000.0 << u"65000.0"_s;
        QTest::newRow("decimal") << 65000.5 << u"65000.5"_s;
        // The form changes with the magnitude: fixed notation from 1e-6 up to just below 1e21,
        // exponent notation outside that. The exponent form takes no added ".0" and no padded
        // exponent, hence "1e-7" and not "1.0e-07".
        QTest::newRow("1e-6 is still fixed") << 0.000001 << u"0.000001"_s;
        QTest::newRow("1e-7 is exponent form") << 0.0000001 << u"1e-7"_s;
        QTest::newRow("digits in exponent form") << 1.5e-7 << u"1.5e-7"_s;
        QTest::newRow("below 1e21 is fixed") << 1e20 << u"100000000000000000000.0"_s;
        QTest::newRow("1e21 is exponent form") << 1e21 << u"1e+21"_s;
        QTest::newRow("negative") << -0.25 << u"-0.25"_s;
        // The sum is not the double nearest to 0.3, so 17 significant digits are needed to read
        // the same value back. Rounding to 15 or 16 digits would lose the difference.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    }

    void jsNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(jsNumberText(value), text);
    }

    void copyNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        // The chosen file's name is kept for display with its own capitals, while the copy's name
        // is built from "alert_", the number and the extension in lower case.
        QTest::newRow("upper-case extension") << u"/music/Bell.MP3"_s << u"Bell.MP3"_s << u"alert_42.mp3"_s;
        QTest::newRow("no dot") << u"/music/bell"_s << u"bell"_s << u"alert_42"_s;
        // A dot at the very start or the very end does not begin an extension, so the copy's name
        // ends after the number in this row and the next.
        QTest::newRow("only a leading dot") << u"/music/.bell"_s << u".bell"_s << u"alert_42"_s;
        QTest::newRow("trailing dot") << u"/music/bell."_s << u"bell."_s << u"alert_42"_s;
        QTest::newRow("last dot counts, name trimmed") << u"/music/my.bell.Wav "_s << u"my.bell.Wav"_s << u"alert_42.wav"_s;
    }

    void copyNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(QString, copy);
        QCOMPARE(chosenSoundName(chosen), name);
        // The fetched name, already checked against chosenSoundName(), feeds the second function,
        // so the two steps are tested in the order a copy uses them.
        QCOMPARE(alertSoundCopyName(name, 42), copy);
    }

    void copyIsWrittenAndNamed()
    {
        QTemporaryDir dir;
        QFile source(dir.filePath(u"Chime.MP3"_s));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("ID3 sound bytes");
        // Closing flushes QFile's buffer; without it the copy could read a file that is still
        // empty.
        source.close();
        // Neither "support" nor "alert_sounds" exists yet, so the copy has to create both levels
        // itself.
        const QString folder = dir.filePath(u"support/alert_sounds"_s);
        const auto [path, name] = copyAlertSoundFile(source.fileName(), folder, 1234567);
        QCOMPARE(name, u"Chime.MP3"_s);
        QCOMPARE(path, QDir(folder).absoluteFilePath(u"alert_1234567.mp3"_s));
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("ID3 sound bytes"));
        // A missing source must throw rather than return an empty path, so a caller cannot store a
        // copy that was not made.
        QVERIFY_THROWS_EXCEPTION(std::exception, copyAlertSoundFile(dir.filePath(u"missing.wav"_s), folder, 1));
    }

    // The copy and its folder are the owner's alone.
    void copyIsOwnerOnly()
    {
        QTemporaryDir dir;
        QFile source(dir.filePath(u"bell.wav"_s));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("RIFF");
        source.close();
        // The source is opened up to group and others first. A copy that merely took over the
        // source's mode would then not come out as 0600.
        QVERIFY(source.setPermissions(source.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        const QString folder = dir.filePath(u"support/alert_sounds"_s);
        const auto [path, name] = copyAlertSoundFile(source.fileName(), folder, 5);
        QCOMPARE(modeOf(path), 0600u);
        QCOMPARE(modeOf(folder), 0700u);
    }

    // Only a regular file of at most 20 MiB is copied; the rest is refused at once, and a FIFO
    // without a writer does not hold the copy up. Large files are sparse: nothing big is written.
    void copyRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("copied");
        // The size column matters only for the kind "file"; the other rows carry 0 there as a
        // filler. The limit itself is still accepted, and one byte more is refused.
        QTest::newRow("exactly 20 MiB") << u"file"_s << kMaxAlertSoundBytes << true;
        QTest::newRow("a byte over 20 MiB") << u"file"_s << kMaxAlertSoundBytes + 1 << false;
        // The cast comes before the shift: 2 << 30 is 2147483648, one more than a 32-bit int can
        // hold.
        QTest::newRow("2 GiB") << u"file"_s << (qint64(2) << 30) << false;
        QTest::newRow("empty") << u"file"_s << qint64(0) << true;
        QTest::newRow("/dev/zero") << u"/dev/zero"_s << qint64(0) << false;
        QTest::newRow("/dev/null") << u"/dev/null"_s << qint64(0) << false;
        // The link itself has an ordinary name ending in .wav. It is refused for what it points
        // to, so the file type has to be judged after the link is followed.
        QTest::newRow("a link to /dev/zero") << u"link"_s << qint64(0) << false;
        QTest::newRow("a FIFO") << u"fifo"_s << qint64(0) << false;
        QTest::newRow("a directory") << u"directory"_s << qint64(0) << false;
    }
    void copyRefuses()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, size);
        QFETCH(bool, copied);
        QTemporaryDir dir;
        // The two device rows match none of the branches below, so their kind is used directly as
        // the path to copy.
        QString chosen = kind;
        if (kind == u"file") {
            chosen = dir.filePath(u"big.wav"_s);
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        } else if (kind == u"link") {
            chosen = dir.filePath(u"zero.wav"_s);
            QVERIFY(QFile::link(u"/dev/zero"_s, chosen));
        } else if (kind == u"fifo") {
            chosen = dir.filePath(u"pipe.wav"_s);
            QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
        } else if (kind == u"directory") {
            // The directory gets a .wav name like the others, so its name cannot be the reason for
            // the refusal.
            chosen = dir.filePath(u"folder.wav"_s);
            QVERIFY(QDir().mkpath(chosen));
        }
        const QString folder = dir.filePath(u"alert_sounds"_s);
        if (copied) {
            const auto [path, name] = copyAlertSoundFile(chosen, folder, 8);
            QCOMPARE(QFileInfo(path).size(), size);
        } else {
            // The exact type GeneralFailure is demanded here, while the missing source above only
            // has to throw some std::exception. The listing after it is also empty when the folder
            // was not created, so a refusal may come before or after that step.
            QVERIFY_THROWS_EXCEPTION(GeneralFailure, copyAlertSoundFile(chosen, folder, 8));
            // Nothing is left behind, not even a temporary file.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
        }
    }

    void deletionGuard_data()
    {
        QTest::addColumn<QString>("target"); // relative to the temporary folder
        QTest::addColumn<bool>("deleted");
        QTest::newRow("our copy") << u"alert_sounds/alert_123.wav"_s << true;
        QTest::newRow("our copy without extension") << u"alert_sounds/alert_9"_s << true;
        QTest::newRow("outside the folder") << u"alert_77.wav"_s << false;
        QTest::newRow("a foreign name inside") << u"alert_sounds/notes.wav"_s << false;
        QTest::newRow("digits missing") << u"alert_sounds/alert_.wav"_s << false;
        // The part before ">" is the link inside the folder, the part after it the real file
        // outside. Both have names that would pass the name rule, so only the location can decide.
        QTest::newRow("a symlink out of the folder") << u"alert_sounds/alert_5.wav>outside/alert_6.wav"_s << false;
        // The text starts with the right folder name, but ".." leads back out. A guard that only
        // compared the beginning of the path would delete this file.
        QTest::newRow("a path that climbs out") << u"alert_sounds/../alert_8.wav"_s << false;
    }

    void deletionGuard()
    {
        QFETCH(QString, target);
        QFETCH(bool, deleted);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"alert_sounds"_s);
        // Both folders exist before the call, so a refusal comes from the guard and not from a
        // path that could not be resolved.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(dir.filePath(u"outside"_s)));
        QString path;
        QString real;
        if (target.contains(u'>')) {
            path = dir.filePath(target.section(u'>', 0, 0));
            real = dir.filePath(target.section(u'>', 1));
            QFile file(real);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(QFile::link(real, path));
        } else {
            path = dir.filePath(target);
            // For "alert_sounds/../alert_8.wav" the file is created at the cleaned path, directly
            // in the temporary folder. The call below still receives the raw path with its "..".
            real = QDir::cleanPath(path);
            QFile file(real);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
        }
        QCOMPARE(deleteAlertSoundCopy(path, folder), deleted);
        // The real file is checked as well as the return value, so answering false after deleting
        // anyway would still fail the row.
        QCOMPARE(QFile::exists(real), !deleted);
    }

    void muteEnds()
    {
        // One minute before midnight separates the choices clearly: "tomorrow" ends at the next
        // local midnight, 60 s later, not after 24 hours, while "1h" and "8h" count from the
        // moment itself and run over into the next day.
        const QDateTime late(QDate(2026, 3, 9), QTime(23, 59), Qt::LocalTime);
        QCOMPARE(muteEnd(u"tomorrow"_s, late), QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(muteEnd(u"1h"_s, late), late.addSecs(3600));
        QCOMPARE(muteEnd(u"8h"_s, late), late.addSecs(8 * 3600));
        QCOMPARE(muteEndText(QDateTime(QDate(2026, 3, 10), QTime(7, 5), Qt::LocalTime)), u"2026-03-10 07:05"_s);
    }

    void preferenceKeys()
    {
        // The address is trimmed and put in lower case before it is appended, so different
        // spellings of one account share a single setting. A blank address, checked next, gives
        // the bare key without a trailing underscore.
        QCOMPARE(alertSoundPrefKey(alert_sound_key::enabled, u"  Trader@Example.COM "_s),
                 u"profile_alert_sound_enabled_trader@example.com"_s);
        QCOMPARE(alertSoundPrefKey(alert_sound_key::enabled, u"   "_s), u"profile_alert_sound_enabled"_s);
        // The sound profile stays on this device.
        for (const QString &key : {alert_sound_key::mutedUntil, alert_sound_key::path, alert_sound_key::name,
                                   alert_sound_key::ringtoneUri, alert_sound_key::ringtoneName, alert_sound_key::beepCount,
                                   alert_sound_key::enabled}) {
            // Both the bare key and the form with an account appended are asked for, since either
            // one may be stored.
            QVERIFY(!isPreferenceSyncAllowed(key));
            QVERIFY(!isPreferenceSyncAllowed(alertSoundPrefKey(key, u"a@b.c"_s)));
        }
        // The same rule from the other side: a sound key added to the list later is caught here
        // even if the loop above does not name it.
        for (const QString &key : preferenceSyncAllowList())
            QVERIFY(!key.startsWith(u"profile_alert_"_s));
    }

    void switchBodiesKeepTheirOrder()
    {
        // The order is deliberately not alphabetical. QJsonObject sorts its keys and would put
        // alert_sound_enabled first, so the body has to be written from the ordered pairs.
        QCOMPARE(tenantSwitchesJson({{u"macd_exit_alerts_enabled"_s, true}, {u"alert_sound_enabled"_s, false}}),
                 QByteArray(R"({"macd_exit_alerts_enabled":true,"alert_sound_enabled":false})"));
        QCOMPARE(tenantSwitchesJson({}), QByteArray("{}"));
    }
};

// Nothing here creates a widget, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestAlertFeedValues)
#include "test_alert_feed_values.moc"
