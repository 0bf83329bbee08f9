/*
 * Checks a store that keeps typed preferences in memory and writes them to one JSON file. Changes
 * made in one turn of the event loop share a single write, and each save keeps the file it
 * replaces as a backup. An unreadable file is set aside, and its values are rebuilt from the
 * backup and its own intact lines. Many tests read the file directly to tell what was really
 * written. One test kills a second copy of this program while it saves, so main either runs the
 * tests or acts as that child.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include "foundation/settings/preferences_store.h"
#include "log_capture.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// 20 saves of 10,000 drawings, spread over ten symbols.
constexpr int kChildSaves = 20;
constexpr int kChildSymbols = 10;
constexpr int kChildDrawingsPerSymbol = 1000;

// The child writes and the parent reads under the keys built here, so both sides agree on them;
// symbol 3 gives a key ending in S3USDT.
QString childKey(int symbol)
{
    return u"price_drawings_v2_ana@example.com_S"_s + QString::number(symbol) + u"USDT"_s;
}

// The text follows from the two numbers alone, so the parent can rebuild what a save must have
// written and compare it whole. Drawing 2 of save 4 and symbol 3 has the id 4-3-2 and the price
// 64002.5.
QString childDrawings(int save, int symbol)
{
    QString text = u"{\"version\":2,\"drawings\":["_s;
    for (int i = 0; i < kChildDrawingsPerSymbol; ++i) {
        if (i > 0)
            text += u',';
        text += u"{\"id\":\"%1-%2-%3\",\"tool\":\"horizontal\",\"points\":[{\"time\":1700000000000,\"price\":%4}],\"color\":4280723098}"_s
                    .arg(save).arg(symbol).arg(i).arg(64000.5 + i);
    }
    return text + u"]}"_s;
}
} // namespace

class PreferencesStoreTest final : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run; init clears its config part before each test.
    QTemporaryDir m_dir;
    // The config folder does not exist when a test starts, so the store has to create it.
    QString path() const { return m_dir.filePath(u"config/preferences.json"_s); }

    // Replaces the file behind the store's back. The folder is made first, because init has
    // removed it.
    void writeFile(const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    static QByteArray readFile(const QString &filePath)
    {
        QFile file(filePath);
        // The marker tells a file that does not exist from one that is there but empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The values object of the file as written, without a store in between (a second store would
    // have the pending changes written first).
    QJsonObject writtenValues() const
    {
        return QJsonDocument::fromJson(readFile(path())).object().value(u"values"_s).toObject();
    }
    // Puts a plain file where the store's folder is, so that the next write fails.
    void blockFolder() const
    {
        const QString folder = QFileInfo(path()).absolutePath();
        // A plain file cannot take the name while the folder exists, so the folder goes first,
        // with all that is in it.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QStringList keptCopies() const
    {
        const QDir folder = QFileInfo(path()).absoluteDir();
        QStringList copies;
        // Only plain files are asked for, so a folder that was set aside does not show up here.
        for (const QString &name : folder.entryList({u"preferences.json.corrupt-*"_s}, QDir::Files, QDir::Name))
            copies.append(folder.filePath(name));
        return copies;
    }
    // JSON has one kind of number, so comparing these objects does not tell an integer from a
    // double; keepsTypesAcrossARestart looks at the types.
    static QJsonObject valuesOf(const PreferencesStore &store)
    {
        QJsonObject values;
        for (const QString &key : store.keys())
            values.insert(key, QJsonValue::fromVariant(store.value(key)));
        return values;
    }
    // Two saves, so that the backup holds the first and the file the second; returns both states.
    std::pair<QJsonObject, QJsonObject> twoSaves() const
    {
        PreferencesStore store(path());
        store.setString(u"user_email"_s, u"ana@example.com"_s);
        store.setInt(u"price_drawings_v2_ana@example.com_BTCUSDT_modified_at"_s, 100);
        for (int i = 0; i < 6; ++i)
            store.setString(u"price_drawings_v2_ana@example.com_S"_s + QString::number(i) + u"USDT"_s,
                            u"{\"version\":2,\"drawings\":[{\"id\":\"a%1\"}]}"_s.arg(i));
        store.setBool(u"removed_later"_s, true);
        // On failure QVERIFY returns without a value, which would not compile in a function
        // returning a pair, so a lambda takes that return. The failure is recorded, but the
        // function goes on.
        [&] { QVERIFY(store.flush()); }();
        const QJsonObject first = valuesOf(store);
        // Both states have nine values. The second one changes the modification number and the
        // even symbols S0, S2 and S4, adds added_later and drops removed_later, so the entries
        // that differ show which save they came from.
        store.setInt(u"price_drawings_v2_ana@example.com_BTCUSDT_modified_at"_s, 200);
        for (int i = 0; i < 6; i += 2)
            store.setString(u"price_drawings_v2_ana@example.com_S"_s + QString::number(i) + u"USDT"_s,
                            u"{\"version\":2,\"drawings\":[{\"id\":\"b%1\"}]}"_s.arg(i));
        store.setStringList(u"added_later"_s, {u"x"_s});
        store.remove(u"removed_later"_s);
        [&] { QVERIFY(store.flush()); }();
        return {first, valuesOf(store)};
    }

private Q_SLOTS:
    void init()
    {
        const QString folder = QFileInfo(path()).absolutePath();
        // blockFolder may have left a plain file under the folder's name, which removing a
        // directory does not delete. On a real folder this call just fails and the next one clears
        // it.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    }

    // The changes of one turn are read back at once and reach the file in a single write at its end.
    void changesOfATurnAreWrittenOnce()
    {
        PreferencesStore store(path());
        // The 200 changes fall on 20 keys, each set ten times. The last value of n19 is 199.
        for (int i = 0; i < 200; ++i)
            QVERIFY(store.setInt(u"n"_s + QString::number(i % 20), i));
        QVERIFY(store.setString(u"user_email"_s, u"ana@example.com"_s));
        QVERIFY(store.setStringList(u"pinned"_s, {u"a"_s}));
        QVERIFY(store.remove(u"n0"_s));
        QCOMPARE(store.getInt(u"n19"_s), std::optional<qint64>(199));
        QCOMPARE(store.getString(u"user_email"_s), std::optional<QString>(u"ana@example.com"_s));
        QVERIFY(!store.contains(u"n0"_s));
        QVERIFY(store.hasPendingWrite());
        QCOMPARE(store.writeCount(), 0);
        QCOMPARE(readFile(path()), QByteArray("<missing>"));

        // Handling the events ends the turn and lets the deferred write run.
        QCoreApplication::processEvents();
        QCOMPARE(store.writeCount(), 1);
        QVERIFY(!store.hasPendingWrite());
        const QJsonObject values = writtenValues();
        // Twenty numbers without n0, plus user_email and pinned, make 21.
        QCOMPARE(values.size(), 21);
        QCOMPARE(values.value(u"n19"_s).toObject(), (QJsonObject{{u"type"_s, u"int"_s}, {u"value"_s, 199}}));
        QCOMPARE(values.value(u"pinned"_s).toObject().value(u"type"_s).toString(), u"string_list"_s);

        // The next turn's change is a write of its own; a turn without changes writes nothing.
        QVERIFY(store.setBool(u"remember_me"_s, true));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(store.writeCount(), 2);
        // With nothing pending, flush reports success and does not touch the file.
        QVERIFY(store.flush());
        QCOMPARE(store.writeCount(), 2);
    }

    // Whatever is pending when the store goes, or when someone asks, is on the file right after.
    void pendingChangesReachTheFile_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("flush") << false;
        QTest::newRow("destruction") << true;
    }
    void pendingChangesReachTheFile()
    {
        QFETCH(bool, destroy);
        // Held by pointer, so that one row can destroy the store in the middle of the test and the
        // other can go on using it.
        auto store = std::make_unique<PreferencesStore>(path());
        store->setDouble(u"text_scale"_s, 1.25);
        store->setString(u"locale_tag"_s, u"ms"_s);
        QCOMPARE(readFile(path()), QByteArray("<missing>"));
        if (destroy)
            store.reset();
        else
            QVERIFY(store->flush());
        QCOMPARE(writtenValues().value(u"text_scale"_s).toObject().value(u"value"_s).toDouble(), 1.25);
        QCOMPARE(writtenValues().value(u"locale_tag"_s).toObject().value(u"value"_s).toString(), u"ms"_s);
        // The write planned for the end of the turn is still due after the flush. It must find
        // nothing left to do, so the count stays at 1.
        if (store) {
            QCOMPARE(store->writeCount(), 1);
            QCoreApplication::processEvents();
            QCOMPARE(store->writeCount(), 1);
        }
    }

    // A write that fails at the end of the turn is logged; from then on each change is tried at
    // once and answers for itself, until a write succeeds and takes every value along.
    void failedDeferredWriteIsReported()
    {
        test::LogCapture log;
        PreferencesStore store(path());
        QVERIFY(store.setString(u"a"_s, u"first"_s));
        // The first change was accepted before any write was tried. The folder is blocked within
        // the same turn, so the failure comes only when the events are handled.
        blockFolder();
        QCoreApplication::processEvents();
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(log.lines.first().startsWith(u"Preferences could not be written"_s));
        QVERIFY(store.hasPendingWrite());
        // Now the change is written at once, so its own return value and a second log line tell of
        // the failure. The value still stays in memory, as the read below shows.
        QVERIFY(!store.setString(u"b"_s, u"second"_s));
        QCOMPARE(log.lines.size(), 2);
        QVERIFY(!store.flush());
        QCOMPARE(store.getString(u"b"_s), std::optional<QString>(u"second"_s));

        QVERIFY(QFile::remove(QFileInfo(path()).absolutePath()));
        QVERIFY(store.setString(u"c"_s, u"third"_s));
        QVERIFY(!store.hasPendingWrite());
        // Failed attempts do not count. The one successful write carries a and b along with c.
        QCOMPARE(store.writeCount(), 1);
        QCOMPARE(writtenValues().keys(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    }

    void keepsTypesAcrossARestart()
    {
        {
            PreferencesStore store(path());
            QVERIFY(store.setBool(u"remember_me"_s, true));
            // This number needs more than 32 bits, so a narrower integer on the way would spoil
            // it. The 1.0 on the next line looks like an integer in JSON and comes back as a
            // double only if its type is stored beside it.
            QVERIFY(store.setInt(u"app_update_last_check_v1"_s, 1'780'000'123'456));
            QVERIFY(store.setDouble(u"text_scale"_s, 1.0));
            QVERIFY(store.setString(u"user_email"_s, u"ana@example.com"_s));
            QVERIFY(store.setStringList(u"pinned"_s, {u"a"_s, u"b"_s}));
        }
        PreferencesStore again(path());
        QCOMPARE(again.getBool(u"remember_me"_s), std::optional<bool>(true));
        QCOMPARE(again.getInt(u"app_update_last_check_v1"_s), std::optional<qint64>(1'780'000'123'456));
        QCOMPARE(again.value(u"text_scale"_s).typeId(), QMetaType::Double);
        QCOMPARE(again.value(u"app_update_last_check_v1"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(again.getString(u"user_email"_s), std::optional<QString>(u"ana@example.com"_s));
        QCOMPARE(again.getStringList(u"pinned"_s), std::optional<QStringList>(QStringList{u"a"_s, u"b"_s}));
    }

    // The file's own writer escapes texts: every kind of character comes back as it was, and an
    // entry written earlier stays intact when another one changes.
    void textsComeBackAsTheyWere_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        const QString controls = u"\n\r\t\b\f"_s + QChar(1) + QChar(0x1f) + QChar(0x7f);
        QTest::newRow("quotes and backslashes") << u"k"_s << u"a\"b\\c\\\"d"_s << u"a\"b\\c\\\"d"_s;
        QTest::newRow("control characters") << u"k"_s << controls << controls;
        QTest::newRow("accents, CJK and an emoji") << u"k"_s << u"é中文😀"_s << u"é中文😀"_s;
        QTest::newRow("JSON in a text") << u"price_drawings_v2_a@b.c_BTCUSDT"_s
                                        << u"{\"version\":2,\"drawings\":[{\"id\":\"1\",\"text\":\"a\\\"b\"}]}"_s
                                        << u"{\"version\":2,\"drawings\":[{\"id\":\"1\",\"text\":\"a\\\"b\"}]}"_s;
        // The result has to be a present but empty text; an entry read back as absent would fail
        // the comparison of the optionals.
        QTest::newRow("empty") << u"k"_s << QString() << QString();
        QTest::newRow("an awkward key") << u"k\"ey\\中\n"_s << u"v"_s << u"v"_s;
        // Half of a surrogate pair has no valid UTF-8 form, so this is the one row whose text does
        // not come back unchanged.
        QTest::newRow("a lone surrogate becomes the replacement character")
            << u"k"_s << QString(QChar(0xD800)) + u"x"_s << QString(QChar(0xFFFD)) + u"x"_s;
    }
    void textsComeBackAsTheyWere()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        PreferencesStore store(path());
        QVERIFY(store.setString(key, text));
        QVERIFY(store.flush());
        // A second write in which only another key changes: the text has to survive being carried
        // over as well as being written the first time.
        QVERIFY(store.setDouble(u"later"_s, 0.1));
        QVERIFY(store.flush());
        QCOMPARE(writtenValues().value(key).toObject().value(u"value"_s).toString(), readBack);
        PreferencesStore again(path());
        QCOMPARE(again.getString(key), std::optional<QString>(readBack));
        QCOMPARE(again.getDouble(u"later"_s), std::optional<double>(0.1));
        // Two entries and no more: a badly escaped key or text could otherwise break up into
        // additional ones.
        QCOMPARE(again.keys().size(), 2);
    }

    // Texts long enough for the writer's runs of eight: each kind of character that is not
    // copied as it is, at the edges of a run, is written as the document writer writes it.
    void escapesAsTheDocumentWriter_data()
    {
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char *, QString>> kinds = {
            {"quote", u"\""_s},
            {"backslash", u"\\"_s},
            {"line break", u"\n"_s},
            {"control 1", QString(QChar(1))},
            {"delete", QString(QChar(0x7f))},
            {"e acute", u"\u00e9"_s},
            {"CJK", u"\u4e2d"_s},
            {"emoji", QString::fromUcs4(U"\U0001F600", 1)},
            {"two quotes", u"\"\""_s},
        };
        // The text has 42 characters, so the insert positions up to 30 all lie inside it and
        // insert does not have to pad with blanks.
        const QString plain = u"[[1700000000000.0,64000.5],{\x2a}]-abcdefghij"_s;
        for (const auto &[name, kind] : kinds) {
            // The positions lie on and beside the borders at 8 and 16. The emoji takes two UTF-16
            // units, so inserted at 7 it lies across the border, with one half on each side. With
            // the two rows below, each kind gets eleven rows.
            for (const int at : {0, 1, 7, 8, 9, 15, 16, 17, 30}) {
                QString text = plain;
                text.insert(at, kind);
                QTest::addRow("%s at %d", name, at) << text;
            }
            QTest::addRow("%s only", name) << kind;
            QTest::addRow("%s at the end", name) << plain + kind;
        }
    }
    void escapesAsTheDocumentWriter()
    {
        QFETCH(QString, text);
        PreferencesStore store(path());
        QVERIFY(store.setString(u"k"_s, text));
        QVERIFY(store.flush());
        const QByteArray file = readFile(path());
        // The value's raw bytes are cut out between this beginning and the closing braces of the
        // entry and of the values object. Parsing the file would hide a different but equally
        // valid escape.
        const QByteArray head = "\"k\": {\"type\": \"string\", \"value\": ";
        const qsizetype from = file.indexOf(head) + head.size();
        const qsizetype to = file.lastIndexOf("}\n    },");
        // A search without a hit gives -1, which makes from one less than the length of head, so
        // the first condition catches it.
        QVERIFY(from >= head.size() && to > from);
        // A JSON document is built here from an array, so the text is wrapped in one and the two
        // brackets are cut off again.
        const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        QCOMPARE(file.mid(from, to - from), wrapped.mid(1, wrapped.size() - 2));
    }

    // A file written before is written again byte for byte: the texts set anew from what was
    // read (escapes, every plane and a value of JSON among them) and the entries kept as read.
    void rewritesAStoredFileByteForByte()
    {
        const QByteArray stored = readFile(test::testDataDir() + u"/preferences_v1.json"_s);
        // For a missing test file readFile returns its nine-byte marker, which must not pass for
        // the stored file.
        QVERIFY(stored.size() > 1000);
        writeFile(stored);
        PreferencesStore store(path());
        const QStringList keys = store.keys();
        QCOMPARE(keys.size(), 9);
        int texts = 0;
        for (const QString &key : keys) {
            // Entries of other types give no text and stay as they were read. Four of the nine are
            // set again and so pass through the writer's escaping.
            if (const std::optional<QString> text = store.getString(key)) {
                QVERIFY(store.setString(key, *text));
                ++texts;
            }
        }
        QCOMPARE(texts, 4);
        QVERIFY(store.flush());
        QCOMPARE(readFile(path()), stored);
        // The bool is set to the value the stored file already holds, so the bytes must again stay
        // the same.
        QVERIFY(store.setBool(u"remember_me"_s, true));
        QVERIFY(store.flush());
        QCOMPARE(readFile(path()), stored);
    }

    void typeMismatchReadsAsAbsent()
    {
        PreferencesStore store(path());
        // The text "true" is not converted to a bool. The integer 3 may be read as the double 3.0,
        // which loses nothing, but not as a text.
        store.setString(u"remember_me"_s, u"true"_s);
        QVERIFY(!store.getBool(u"remember_me"_s).has_value());
        store.setInt(u"n"_s, 3);
        QCOMPARE(store.getDouble(u"n"_s), std::optional<double>(3.0));
        QVERIFY(!store.getString(u"n"_s).has_value());
    }

    void listsKeysByPrefixAndRemoves()
    {
        PreferencesStore store(path());
        store.setBool(u"dashboard_a_ana@example.com"_s, true);
        store.setBool(u"dashboard_b_ana@example.com"_s, false);
        store.setBool(u"theme_mode"_s, true);
        QStringList keys = store.keys(u"dashboard_"_s);
        keys.sort();
        QCOMPARE(keys, (QStringList{u"dashboard_a_ana@example.com"_s, u"dashboard_b_ana@example.com"_s}));
        QVERIFY(store.removeAll(keys));
        QVERIFY(store.keys(u"dashboard_"_s).isEmpty());
        // Removing a key that is not there counts as success, since the wanted state is reached.
        QVERIFY(store.remove(u"absent"_s));
        // The first store has not been flushed; its pending changes reach the file when this
        // second one opens it.
        PreferencesStore again(path());
        QCOMPARE(again.keys(), QStringList{u"theme_mode"_s});
    }

    void reloadSeesAnotherWriter()
    {
        PreferencesStore first(path());
        PreferencesStore second(path());
        second.setString(u"user_timezone"_s, u"Asia/Singapore"_s);
        // The first store answers from memory and does not notice the other's change. Its reload
        // also sees a change that the second store had not been told to flush.
        QVERIFY(!first.contains(u"user_timezone"_s));
        first.reload();
        QCOMPARE(first.getString(u"user_timezone"_s), std::optional<QString>(u"Asia/Singapore"_s));
    }

    // Each kind of damage is kept aside byte for byte, and the store starts empty and writable.
    void unreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{not json");
        QTest::newRow("truncated")
            << QByteArray(R"({"version":1,"values":{"user_email":{"type":"string","value":"ana@example.com")");
        QTest::newRow("array") << QByteArray(R"([{"type":"bool","value":true}])");
        QTest::newRow("bare text") << QByteArray(R"("ana@example.com")");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the content starts with a zero byte, which would end an
        // ordinary C string at once.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    }
    void unreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        writeFile(content);
        test::LogCapture log;
        PreferencesStore store(path());
        QVERIFY(store.recoveredFromUnreadableFile());
        // There is no backup yet, and no row holds a whole entry; in the truncated one the only
        // entry is cut off. So nothing can be restored.
        QVERIFY(store.keys().isEmpty());
        QCOMPARE(keptCopies().size(), 1);
        QCOMPARE(store.unreadableFileCopy(), keptCopies().first());
        QCOMPARE(readFile(store.unreadableFileCopy()), content);
        QCOMPARE(log.lines.size(), 1);
        // The log must not quote the content of the damaged file, which may hold an address.
        QVERIFY(!log.lines.first().contains(u"ana@example.com"_s));

        QVERIFY(store.setBool(u"ok"_s, true));
        QCOMPARE(PreferencesStore(path()).getBool(u"ok"_s), std::optional<bool>(true));
        // Later saves must leave the set-aside copy alone.
        QCOMPARE(readFile(store.unreadableFileCopy()), content);
    }

    void secondDamageGetsItsOwnCopy()
    {
        writeFile("{first");
        PreferencesStore first(path());
        // The second damage follows at once, so the name of its copy must differ even when both
        // fall into the same moment. Otherwise the first copy would be overwritten.
        writeFile("{second");
        PreferencesStore second(path());
        QCOMPARE(keptCopies().size(), 2);
        QVERIFY(first.unreadableFileCopy() != second.unreadableFileCopy());
        QCOMPARE(readFile(first.unreadableFileCopy()), QByteArray("{first"));
        QCOMPARE(readFile(second.unreadableFileCopy()), QByteArray("{second"));
    }

    // A well-formed file, even one holding nothing usable, is the user's settings as they are.
    void readableFileIsNotReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("entries") << QByteArray(R"({"version":1,"values":{"a":{"type":"bool","value":true}}})");
        QTest::newRow("odd entries") << QByteArray(R"({"version":1,"values":{"a":3,"b":[]}})");
    }
    void readableFileIsNotReported()
    {
        QFETCH(QByteArray, content);
        writeFile(content);
        PreferencesStore store(path());
        QVERIFY(!store.recoveredFromUnreadableFile());
        QVERIFY(!store.takeRecoveryNotice());
        QVERIFY(keptCopies().isEmpty());
        // Opening the store must not rewrite the file, even when its entries are of no use.
        QCOMPARE(readFile(path()), content);
    }

    // The session reloads the store during start-up; the reset must still be told, and only once.
    void resetIsToldOnceAcrossReloads()
    {
        writeFile("{damaged");
        PreferencesStore store(path());
        store.reload();
        // The flag and the notice differ: the flag can be asked again and again, while the notice
        // is handed out once. A new damage brings a new notice, as the end of this test shows.
        QVERIFY(store.recoveredFromUnreadableFile());
        QVERIFY(store.takeRecoveryNotice());
        QVERIFY(!store.takeRecoveryNotice());
        store.reload();
        QVERIFY(!store.takeRecoveryNotice());
        writeFile("{damaged again");
        store.reload();
        QVERIFY(store.takeRecoveryNotice());
        QCOMPARE(keptCopies().size(), 2);
    }

    void recoveryTextFollowsTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("restored");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QStringList>("fragments");
        const QString copy = u"/home/ana/.config/Vantorel/preferences.json.corrupt-20260101-120000"_s;
        QTest::newRow("English, restored") << int(AppLanguage::English) << 7 << copy
                                           << QStringList{u"7 settings were restored"_s, u"4 from the last backup"_s,
                                                          u"3 read from the damaged file"_s, copy};
        QTest::newRow("English, one") << int(AppLanguage::English) << 1 << copy
                                      << QStringList{u"1 setting was restored"_s};
        QTest::newRow("English, nothing") << int(AppLanguage::English) << 0 << copy
                                          << QStringList{u"start afresh"_s, copy};
        // An empty path means that the damaged file could not be set aside, and the text then has
        // to say so.
        QTest::newRow("English, left in place") << int(AppLanguage::English) << 7 << QString()
                                                << QStringList{u"could not be moved"_s};
        QTest::newRow("Malay") << int(AppLanguage::Malay) << 7 << copy << QStringList{u"7 tetapan telah dipulihkan"_s, copy};
        QTest::newRow("Simplified Chinese") << int(AppLanguage::SimplifiedChinese) << 7 << copy
                                            << QStringList{u"已恢复7项设置"_s, copy};
        QTest::newRow("Traditional Chinese") << int(AppLanguage::TraditionalChinese) << 7 << copy
                                             << QStringList{u"已還原7項設定"_s, copy};
    }
    void recoveryTextFollowsTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(int, restored);
        QFETCH(QString, copy);
        QFETCH(QStringList, fragments);
        // The counts have to add up: 7 restored settings are split into 4 from the backup and 3
        // from the damaged file, while 1 or 0 is put down to the backup alone.
        const PreferencesRecovery recovery{.damagedCopy = copy, .fromBackup = restored > 1 ? 4 : restored,
                                           .salvaged = restored > 1 ? 3 : 0, .restored = restored};
        const QString text = preferencesRecoveryText(recovery, AppLanguage(language));
        for (const QString &fragment : fragments)
            QVERIFY2(text.contains(fragment), qPrintable(text));
        // A percent sign left in the text would be a placeholder that was not filled in.
        QVERIFY(!text.contains(u'%'));
    }

    // Whatever the damage, the store comes back with the backup and, over it, every entry of the
    // damaged file that is still whole; the damaged copy is kept and the user is told once.
    void damagedFileIsRestored_data()
    {
        QTest::addColumn<QString>("damage");
        // A fraction of the file's length where the damage starts; a negative number counts bytes
        // from the end instead, so -2 cuts off the last two.
        QTest::addColumn<double>("at");
        QTest::newRow("truncated in the first entry") << u"truncate"_s << 0.05;
        QTest::newRow("truncated a third in") << u"truncate"_s << 0.33;
        QTest::newRow("truncated in the middle") << u"truncate"_s << 0.5;
        QTest::newRow("truncated near the end") << u"truncate"_s << 0.9;
        QTest::newRow("truncated before the last brace") << u"truncate"_s << -2.0;
        QTest::newRow("random bytes over the middle") << u"overwrite"_s << 0.45;
        QTest::newRow("random bytes") << u"random"_s << 0.0;
        QTest::newRow("a JSON list") << u"replace:[1,2,3]"_s << 0.0;
        QTest::newRow("values that are not an object") << u"replace:{\"values\":7,\"version\":1}"_s << 0.0;
        QTest::newRow("an empty file") << u"replace:"_s << 0.0;
        QTest::newRow("a folder") << u"folder"_s << 0.0;
    }
    void damagedFileIsRestored()
    {
        QFETCH(QString, damage);
        QFETCH(double, at);
        // Afterwards the file holds the second state and the backup the first.
        const auto [first, second] = twoSaves();
        const QByteArray good = readFile(path());
        QByteArray damaged = good;
        // All three start at the file's length, which means no damage. Each kind of damage moves
        // only its own limits, so the check of the lines further down works for both cutting and
        // overwriting.
        qsizetype cut = good.size(), hitFrom = good.size(), hitTo = good.size();
        if (damage == u"truncate") {
            cut = at < 0 ? good.size() + qsizetype(at) : qsizetype(good.size() * at);
            damaged.truncate(cut);
        } else if (damage == u"overwrite") {
            hitFrom = qsizetype(good.size() * at);
            hitTo = hitFrom + 40;
            // A fixed seed gives the same bytes in each run, so a failure can be repeated.
            QRandomGenerator random(7);
            for (qsizetype i = hitFrom; i < hitTo; ++i)
                damaged[i] = char(random.bounded(256));
        } else if (damage == u"random") {
            QRandomGenerator random(11);
            damaged.resize(3000);
            for (char &c : damaged)
                c = char(random.bounded(256));
        } else if (damage.startsWith(u"replace:")) {
            // Takes what follows the eight characters of "replace:"; for the empty-file row
            // nothing is left.
            damaged = damage.mid(8).toUtf8();
        }
        // An entry of the second save reads back when its line is whole; the rest is the first's.
        QJsonObject expected = first;
        // Other kinds of damage leave no line to read, so the first state alone is expected.
        // removed_later stays among the expected values in each row: the backup has it, and a
        // damaged file cannot show that it was removed.
        if (damage == u"truncate" || damage == u"overwrite") {
            for (auto it = second.begin(); it != second.end(); ++it) {
                // The key is quoted and escaped as in the file by writing it as a one-element
                // array and cutting off the brackets. The search starts with the opening quote, so
                // a key that is the end of a longer one does not match there.
                const QByteArray quoted = QJsonDocument(QJsonArray{it.key()}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
                const qsizetype from = good.indexOf(QByteArray(quoted + ": {"));
                const qsizetype to = good.indexOf('\n', from);
                QVERIFY(from > 0 && to > from);
                // A line also goes with the break before it, where the next entry is looked for.
                const qsizetype lineStart = good.lastIndexOf('\n', from);
                // The entry counts as whole if its line break lies at or before the cut: a break
                // at 500 passes for a cut at 500, not for one at 499. For an overwrite the line
                // must end before the damaged bytes, or the break in front of it must come after
                // them.
                if (to <= cut && (to < hitFrom || lineStart >= hitTo))
                    expected.insert(it.key(), it.value());
            }
        }
        // A folder in place of the file cannot be read as one. The one inside it makes sure that
        // it is not empty and has to be moved as a whole.
        if (damage == u"folder") {
            QVERIFY(QFile::remove(path()));
            QVERIFY(QDir().mkpath(path() + u"/inside"_s));
        } else {
            writeFile(damaged);
        }

        test::LogCapture log;
        PreferencesStore store(path());
        QCOMPARE(valuesOf(store), expected);
        QVERIFY(store.recoveredFromUnreadableFile());
        const std::optional<PreferencesRecovery> notice = store.takeRecoveryNotice();
        QVERIFY(notice);
        QVERIFY(!store.takeRecoveryNotice());
        // Each restored value is counted once, either for the backup or for the damaged file, so
        // the two numbers add up even where both held the key.
        QCOMPARE(notice->restored, expected.size());
        QCOMPARE(notice->fromBackup + notice->salvaged, notice->restored);
        QCOMPARE(notice->damagedCopy, store.unreadableFileCopy());
        // The set-aside copy is a folder here, so its content is looked up instead of being
        // compared byte for byte.
        if (damage == u"folder")
            QVERIFY(QFileInfo(notice->damagedCopy + u"/inside"_s).isDir());
        else
            QCOMPARE(readFile(notice->damagedCopy), damaged);
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(!log.lines.first().contains(u"ana@example.com"_s));

        // The restored entries are the file now: the next start reads them and has nothing to tell.
        PreferencesStore again(path());
        QVERIFY(!again.recoveredFromUnreadableFile());
        QCOMPARE(valuesOf(again), expected);
    }

    // Each save keeps the file it replaces as the backup, whole.
    void backupIsThePreviousSave()
    {
        PreferencesStore store(path());
        QByteArray previous;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(store.setInt(u"n"_s, i));
            QVERIFY(store.flush());
            // The first save replaces no file, so there is no backup to compare yet. After the
            // loop the file holds 2 and the backup 1.
            if (i > 0)
                QCOMPARE(readFile(store.backupFilePath()), previous);
            previous = readFile(path());
        }
        // A damaged file is never taken as the backup.
        const QByteArray lastGood = readFile(store.backupFilePath());
        writeFile("{damaged");
        store.reload();
        // The value 2 went with the damaged file, so the store falls back to the backup's 1. The
        // recovery itself must leave the backup as it was.
        QCOMPARE(store.getInt(u"n"_s), std::optional<qint64>(1));
        QCOMPARE(readFile(store.backupFilePath()), lastGood);
        QVERIFY(store.setInt(u"n"_s, 5));
        QVERIFY(store.flush());
        // The file replaced by this save is the restored one, which holds 1, so the backup does
        // too. Had the damaged file become the backup, nothing could be read here. The backup has
        // the same format and opens as a store.
        QCOMPARE(PreferencesStore(store.backupFilePath()).getInt(u"n"_s), std::optional<qint64>(1));
    }

    // The file holds e-mail addresses: it, its backup and a damaged copy are the owner's alone.
    void filesAreTheOwnersAlone()
    {
        const QString folder = QFileInfo(path()).absolutePath();
        // Qt reports the rights of the current user beside those of the owner, so for files of
        // one's own both groups of flags appear together.
        constexpr auto file = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                              | QFileDevice::WriteUser;
        {
            PreferencesStore store(path());
            QVERIFY(store.setString(u"user_email"_s, u"ana@example.com"_s));
            QVERIFY(store.flush());
            // The folder also needs the execute right, without which its files could not be
            // reached.
            QCOMPARE(QFileInfo(folder).permissions(), file | QFileDevice::ExeOwner | QFileDevice::ExeUser);
            QCOMPARE(QFileInfo(path()).permissions(), file);
        }
        // A file left readable by others is closed by the next save, and so is its backup.
        QVERIFY(QFile::setPermissions(path(), QFileDevice::Permissions(0x6644)));
        {
            PreferencesStore store(path());
            QVERIFY(store.setBool(u"remember_me"_s, true));
            QVERIFY(store.flush());
            QCOMPARE(QFileInfo(path()).permissions(), file);
            QCOMPARE(QFileInfo(store.backupFilePath()).permissions(), file);
            QVERIFY(store.setBool(u"remember_me"_s, false));
            QVERIFY(store.flush());
            QCOMPARE(QFileInfo(path()).permissions(), file);
            QCOMPARE(QFileInfo(store.backupFilePath()).permissions(), file);
        }
        writeFile("{damaged");
        QVERIFY(QFile::setPermissions(path(), QFileDevice::Permissions(0x6644)));
        PreferencesStore damaged(path());
        // The copy of a file that others could read must be closed to them as well, and so must
        // the new file that takes its place.
        QCOMPARE(QFileInfo(damaged.unreadableFileCopy()).permissions(), file);
        QCOMPARE(QFileInfo(path()).permissions(), file);
    }

    // A folder the store did not make, such as a shared one, keeps its mode.
    void aSharedFolderKeepsItsMode()
    {
        const QString shared = m_dir.filePath(u"shared"_s);
        QVERIFY(QDir().mkpath(shared));
        // Read and search rights for others are added to whatever the folder got when it was made,
        // so the test does not depend on the process's default mode.
        const auto open = QFileInfo(shared).permissions() | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(shared, open));
        PreferencesStore store(shared + u"/preferences.json"_s);
        QVERIFY(store.setBool(u"remember_me"_s, true));
        QVERIFY(store.flush());
        QCOMPARE(QFileInfo(shared).permissions(), open);
        QCOMPARE(QFileInfo(store.filePath()).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    // A process killed at any point of its saves leaves every symbol's drawings of its last
    // completed save (or the one before), never a file that does not read.
    void killedWhileSavingLosesAtMostOneSave()
    {
        QRandomGenerator random(2026);
        for (int run = 0; run < 4; ++run) {
            // The test framework calls init only once for this test, so each further run has to
            // clear the folder itself.
            init();
            QProcess child;
            // The child is this same program; the first argument makes main call runSaveChild
            // instead of running the tests.
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({u"--save-child"_s, path()});
            child.start();
            QVERIFY(child.waitForStarted());
            // Between 0 and 19, the number of the save after which the child is to be killed.
            const int killAfter = random.bounded(kChildSaves);
            int completed = -1;
            QByteArray out;
            while (completed < killAfter && child.state() == QProcess::Running) {
                child.waitForReadyRead(2000);
                out += child.readAllStandardOutput();
                // The first line says "started" and each further one reports a save. One line
                // gives -1, no save completed; two lines give 0, the number of the first save; six
                // lines give 4.
                completed = int(out.count('\n')) - 2;
            }
            // Somewhere inside the next save.
            QThread::usleep(random.bounded(30000));
            child.kill();
            QVERIFY(child.waitForFinished());
            // The child may have reported more saves between the last read and the kill, so the
            // rest is read and the count taken again.
            out += child.readAllStandardOutput();
            completed = int(out.count('\n')) - 2;

            PreferencesStore store(path());
            QVERIFY(!store.recoveredFromUnreadableFile());
            for (int symbol = 0; symbol < kChildSymbols; ++symbol) {
                const std::optional<qint64> saved = store.getInt(childKey(symbol) + u"_modified_at"_s);
                const std::optional<QString> text = store.getString(childKey(symbol));
                // Killed before the first save was reported, the child may have left no file at
                // all, and then there is nothing to check.
                if (completed < 0 && !saved)
                    continue;
                // The number found may be one above the last reported save, as a save can reach
                // the file before its line is printed, and one below is allowed too. With 4
                // reported, 3, 4 and 5 pass. The value -1 in the message stands for a missing
                // entry.
                QVERIFY2(saved && *saved >= completed - 1 && *saved <= completed + 1,
                         qPrintable(u"run %1 symbol %2: save %3 after %4 completed"_s.arg(run).arg(symbol)
                                        .arg(saved.value_or(-1)).arg(completed)));
                QVERIFY(text);
                // The text must belong to the very save named by the number beside it, so a
                // mixture of two saves fails.
                QCOMPARE(*text, childDrawings(int(*saved), symbol));
            }
        }
    }

    void failedWriteKeepsTheValueAndSaysSo()
    {
        test::LogCapture log;
        // /dev/null is a device and not a folder, so no folder can be made below it. Here the
        // first change already returns false, whereas a store with a usable folder accepts it and
        // writes later.
        PreferencesStore store(u"/dev/null/cannot/preferences.json"_s);
        QVERIFY(!store.setString(u"locale_tag"_s, u"ms"_s));
        QCOMPARE(store.getString(u"locale_tag"_s), std::optional<QString>(u"ms"_s));
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(log.lines.first().startsWith(u"Preferences could not be written"_s));
    }
};

// The child of killedWhileSavingLosesAtMostOneSave: saves, and after each one says so.
int runSaveChild(const QString &file)
{
    PreferencesStore store(file);
    QTextStream out(stdout);
    // Qt::endl also flushes the stream, so the parent sees each line at once; without that it
    // would kill the child at the wrong time.
    out << "started" << Qt::endl;
    for (int save = 0; save < kChildSaves; ++save) {
        // The drawings and their save number are set for all ten symbols before the one flush, so
        // they reach the file together.
        for (int symbol = 0; symbol < kChildSymbols; ++symbol) {
            store.setString(childKey(symbol), childDrawings(save, symbol));
            store.setInt(childKey(symbol) + u"_modified_at"_s, save);
        }
        // No event loop runs in the child, so the deferred write would not come by itself. The
        // save is reported only after it has succeeded.
        if (!store.flush())
            return 1;
        out << "saved " << save << Qt::endl;
    }
    return 0;
}

// Written out instead of using the QTest macro, because the child's call must be told apart before
// any test runs. The application object comes first in both cases; the tests need it for the
// program's own path and for handling events.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--save-child") == 0)
        return runSaveChild(QString::fromLocal8Bit(argv[2]));
    PreferencesStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_preferences_store.moc"
