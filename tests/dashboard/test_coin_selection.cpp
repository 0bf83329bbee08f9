/*
 * Checks how a chosen coin is spelled, remembered, restored and passed between panels. Table rows
 * feed symbols or small step scripts to the linked coin controller, the follower and the two
 * selections, then compare the resulting coin, the number of change signals, the stored values and
 * the logged failures. Stores live in temporary folders, and the controller is a singleton that is
 * pointed at a row's store before use. Restores are coroutines that read only once the event loop
 * runs, so many rows turn on what happens between starting a restore and its end.
 */
#include <optional>

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/linked_coin_follower.h"
#include "dashboard/selection/restore_once.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/values/symbol_helpers.h"
#include "fake_clock.h"
#include "foundation/settings/preferences_store.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Tables spell "no value" this way, so a failure prints something readable.
const QString kNone = u"<none>"_s;
// The capitals and the trailing blank matter: keys built from this address are expected to end in
// kUserScope, its trimmed lower-case form, so the tests that look up stored keys check that step
// too.
const QString kEmail = u"Trader@Example.com "_s;
const QString kUserScope = u"_trader@example.com"_s;

// Only the marker becomes "no value". An empty text stays a value that is present and empty, which
// is a different input for the code under test.
std::optional<QString> in(const QString &text)
{
    return text == kNone ? std::nullopt : std::optional<QString>(text);
}

// The reverse of in(). An optional holding empty text comes out empty rather than as the marker,
// so a comparison still tells the two apart.
QString shown(const std::optional<QString> &value)
{
    return value.value_or(kNone);
}

// Writes each value under its own type, which lets a row plant a bool or a text where another type
// is expected. Whatever is neither bool nor list is stored as text.
void putAll(PreferencesStore &store, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant &value = it.value();
        if (value.typeId() == QMetaType::Bool)
            store.setBool(it.key(), value.toBool());
        else if (value.typeId() == QMetaType::QStringList)
            store.setStringList(it.key(), value.toStringList());
        else
            store.setString(it.key(), value.toString());
    }
}

// What the file holds, read by a store of its own, as a restart would read it.
QVariant storedOnDisk(const QString &path, const QString &key)
{
    // The type is not known here, so each getter is asked in turn; that works only if a getter
    // yields nothing for a value of another type. A missing key ends as an invalid QVariant.
    const PreferencesStore fresh(path);
    if (const auto flag = fresh.getBool(key))
        return *flag;
    if (const auto text = fresh.getString(key))
        return *text;
    if (const auto list = fresh.getStringList(key))
        return *list;
    return {};
}

// Reduces captured log lines to their fixed part: "Unable to save recent coins: some reason"
// becomes "Unable to save recent coins:". Other lines are dropped and the order is kept, so a row
// can also check which failure came first.
QStringList failures(const QStringList &log)
{
    QStringList lines;
    for (const QString &line : log) {
        if (line.startsWith(u"Unable to"_s))
            lines.append(line.section(u':', 0, 0) + u':');
    }
    return lines;
}

// A folder named like the file's parent but made a plain file, so every write fails.
QString unwritablePath(const QTemporaryDir &dir)
{
    QFile blocker(dir.filePath(u"blocked"_s));
    // Opening for writing creates the file, and it stays there after blocker closes. The caller
    // must keep dir alive while the path is in use, since its removal takes the blocking file
    // along.
    blocker.open(QIODevice::WriteOnly);
    return dir.filePath(u"blocked/preferences.json"_s);
}

// A coin selector as a panel shows it; choose() lands unless the panel keeps its own coin.
struct FakeSelector
{
    // Stands for the selector's lifetime in the follower's eyes; it draws nothing, a plain QObject
    // is enough.
    QObject widget;
    // Read through in(), so the marker text here means that the selector shows no value.
    QString value;
    QList<LinkedSelectorOption> options;
    bool reverts = false;
    // Each choice the follower made, in order, including those a reverting selector did not keep.
    QStringList chosen;

    // The callback reads the fields anew on each call, so a test can change value, options or
    // reverts after the follower is built and the next application sees it. Both lambdas hold
    // this, so the selector must stay where it is and outlive the follower's use of it.
    LinkedCoinFollower::Describe describe()
    {
        return [this]() -> std::optional<LinkedSelectorDescription> {
            return LinkedSelectorDescription{in(value), options, [this](const QString &choice) {
                                                 chosen.append(choice);
                                                 if (!reverts)
                                                     value = choice;
                                             }};
        };
    }
};

// A leading "!" marks a disabled option: "!ETHUSDT" becomes the value ETHUSDT with enabled set to
// false.
QList<LinkedSelectorOption> optionsOf(const QStringList &spec)
{
    QList<LinkedSelectorOption> options;
    for (const QString &entry : spec) {
        const bool disabled = entry.startsWith(u'!');
        options.append({disabled ? entry.mid(1) : entry, !disabled});
    }
    return options;
}
} // namespace

class CoinSelectionTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after every data row, not just after each test function, so a controller that was given
    // one row's local store is not carried into the next row.
    void cleanup() { LinkedCoinController::resetForTests(); }

    void symbolForms_data();
    void symbolForms();
    void searchValues_data();
    void searchValues();
    void restoreRunsOnceForEveryCaller();
    void controllerScripts_data();
    void controllerScripts();
    void followerApplies_data();
    void followerApplies();
    void followerGivesUpOnRevertingSelector();
    void followerKeepsAllChosenAfterApplying();
    void followerStartsRestoreAndAppliesAfterFrame();
    void sharedRestore_data();
    void sharedRestore();
    void scannerRestore_data();
    void scannerRestore();
    void selectionSteps_data();
    void selectionSteps();
    void changesAreStoredPerUser();
};

// The same input in five forms. The canonical and linked forms add the USDT quote when none is
// given; upper only trims and raises the case; pair is a plain text that may be empty; base is the
// part before the quote.
void CoinSelectionTest::symbolForms_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<QString>("linked");
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("base");

    QTest::newRow("blanks around a lower-case pair") << u" btcusdt "_s << u"BTC/USDT"_s << u"BTC/USDT"_s
                                                     << u"BTC/USDT"_s << u"BTCUSDT"_s << u"BTC"_s;
    QTest::newRow("bare base") << u"eth"_s << u"ETH/USDT"_s << u"ETH/USDT"_s << u"ETH/USDT"_s << u"ETH"_s
                               << u"ETH"_s;
    QTest::newRow("canonical pair") << u"ETH/USDT"_s << u"ETH/USDT"_s << u"ETH/USDT"_s << u"ETH/USDT"_s
                                    << u"ETH/USDT"_s << u"ETH"_s;
    QTest::newRow("other quote") << u"btc/eth"_s << u"BTC/ETH"_s << u"BTC/ETH"_s << u"BTC/ETH"_s << u"BTC/ETH"_s
                                 << u"BTC"_s;
    // Here the forms part ways: the canonical form takes the text as a base and gives USDT/USDT,
    // the pair form leaves it as it is, and no base coin is found.
    QTest::newRow("quote alone") << u"USDT"_s << u"USDT/USDT"_s << u"USDT/USDT"_s << u"USDT"_s << u"USDT"_s
                                 << QString();
    // One letter before the quote is enough to split: "busdt" is read as B and USDT.
    QTest::newRow("shortest base before the quote") << u"busdt"_s << u"B/USDT"_s << u"B/USDT"_s << u"B/USDT"_s
                                                    << u"BUSDT"_s << u"B"_s;
    // ALL is a valid canonical value but not a coin that panels can be linked to, so the linked
    // form gives none and the pair form is empty.
    QTest::newRow("every coin") << u"ALL"_s << u"ALL"_s << kNone << QString() << u"ALL"_s << u"ALL"_s;
    QTest::newRow("every coin, lower case") << u" all "_s << u"ALL"_s << kNone << QString() << u"ALL"_s
                                            << u"ALL"_s;
    QTest::newRow("plain coin") << u"SOL"_s << u"SOL/USDT"_s << u"SOL/USDT"_s << u"SOL/USDT"_s << u"SOL"_s
                                << u"SOL"_s;
    // Only outer blanks are trimmed. The inner one survives in the other forms, while the base
    // comes out empty.
    QTest::newRow("inner blank") << u"BT C"_s << u"BT C/USDT"_s << u"BT C/USDT"_s << u"BT C/USDT"_s << u"BT C"_s
                                 << QString();
    // The forms returned as optionals give no value; pair and base are plain strings and give an
    // empty one instead.
    QTest::newRow("empty") << QString() << kNone << kNone << QString() << kNone << QString();
    QTest::newRow("blanks only") << u"   "_s << kNone << kNone << QString() << kNone << QString();
}

void CoinSelectionTest::symbolForms()
{
    QFETCH(QString, symbol);
    QFETCH(QString, canonical);
    QFETCH(QString, linked);
    QFETCH(QString, pair);
    QFETCH(QString, upper);
    QFETCH(QString, base);

    QCOMPARE(shown(canonicalPairSymbol(symbol)), canonical);
    QCOMPARE(shown(linkedSymbolOrNull(symbol)), linked);
    QCOMPARE(formatPairSymbol(symbol), pair);
    QCOMPARE(shown(normalizeUpperSymbol(symbol)), upper);
    QCOMPARE(baseCoinOf(symbol), base);
    // The canonical form is a fixed point: panels pass it around again and again.
    QCOMPARE(shown(canonicalPairSymbol(canonicalPairSymbol(symbol))), canonical);
    QCOMPARE(shown(canonicalPairSymbol(std::nullopt)), kNone);
}

// Blank entries are skipped, a plain value beats the SQL markers wherever it stands, and the first
// marker counts only when no plain value is left.
void CoinSelectionTest::searchValues_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("first");

    QTest::newRow("nothing") << QStringList() << kNone;
    QTest::newRow("blanks only") << QStringList{u""_s, u"  "_s, u"\t"_s} << kNone;
    // Traced: the blank entry is passed over, the marker is held back, and " eth" wins with its
    // leading blank intact; "btc" comes too late.
    QTest::newRow("mixed: first plain value, untrimmed")
        << QStringList{u"  "_s, u"__SQL_NULL__"_s, u" eth"_s, u"btc"_s} << u" eth"_s;
    QTest::newRow("all markers: the first of them")
        << QStringList{u" "_s, u"__SQL_NOT_NULL__"_s, u"__SQL_NULL__"_s} << u"__SQL_NOT_NULL__"_s;
    QTest::newRow("marker text inside a value is plain") << QStringList{u"x__SQL_"_s} << u"x__SQL_"_s;
}

void CoinSelectionTest::searchValues()
{
    QFETCH(QStringList, values);
    QFETCH(QString, first);

    const std::optional<QString> picked = firstSearchValue(values);
    QCOMPARE(shown(picked), first);
    // The value goes out as it came in, never rebuilt.
    if (picked)
        QVERIFY(values.contains(*picked));
}

// Two callers wait on one RestoreOnce before it has read anything, then a third arrives after it
// has finished. The counter is taken as each wait ends, which shows both that the read ran once
// and that no caller was released before it.
void CoinSelectionTest::restoreRunsOnceForEveryCaller()
{
    RestoreOnce once;
    int reads = 0;
    QList<int> readsAtEnd; // how many reads each caller saw when its wait ended
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame, so
    // waitFor has to stay alive until its tasks are done. Calling a temporary lambda here would
    // leave them dangling.
    auto waitFor = [&]() -> QCoro::Task<> {
        QCoro::Task<> run = once.run([&reads] { ++reads; });
        co_await std::move(run);
        readsAtEnd.append(reads);
    };

    // Both calls run up to their first suspension without the event loop turning, so the second
    // caller arrives while the restore is started but unfinished.
    QCoro::Task<> first = waitFor();
    QCoro::Task<> second = waitFor();
    QVERIFY(once.started());
    QCOMPARE(reads, 0); // nothing is read inside the event that started it
    QVERIFY(readsAtEnd.isEmpty());
    // The later caller is awaited first, so its wait must end without anyone having awaited the
    // earlier one.
    test::runTask(std::move(second));
    test::runTask(std::move(first));
    QCOMPARE(readsAtEnd, (QList<int>{1, 1}));
    QVERIFY(once.finished());

    // After the end a new caller gets through at once as far as reads go: the count stays at 1.
    test::runTask(waitFor());
    QCOMPARE(readsAtEnd, (QList<int>{1, 1, 1}));
}

// Steps are "pick:coin", "enable:on or off:coin shown by the panel", "store:coin", which writes to
// the store past the controller, and "restore". storedAfter lists only the keys worth checking, so
// an empty map checks nothing on disk. Notifications count the signals sent during the steps.
void CoinSelectionTest::controllerScripts_data()
{
    QTest::addColumn<QVariantMap>("storedBefore");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("linked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QVariantMap>("storedAfter");
    QTest::addColumn<QStringList>("logged");

    const QString enabledKey = u"linked_coin_enabled_v1"_s;
    const QString symbolKey = u"linked_coin_symbol_v1"_s;
    const QString recentKey = u"quick_pick_recent_symbols_v1"_s;
    // An invalid QVariant, the same as storedOnDisk returns for a missing key; a row uses it to
    // demand that nothing was written.
    const QVariant absent;

    QTest::newRow("every coin, empty and blank picks change nothing")
        << QVariantMap() << QStringList{u"pick:ALL"_s, u"pick:"_s, u"pick:  "_s} << kNone << true << QStringList()
        << 0 << QVariantMap{{enabledKey, absent}, {symbolKey, absent}, {recentKey, absent}} << QStringList();
    // Two notifications: one when the restore brings BTC, one when the pick replaces it with ETH.
    QTest::newRow("a pick moves the linked coin")
        << QVariantMap{{symbolKey, u"BTC/USDT"_s}} << QStringList{u"restore"_s, u"pick:eth"_s} << u"ETH/USDT"_s
        << true << QStringList{u"ETH/USDT"_s} << 2
        << QVariantMap{{symbolKey, u"ETH/USDT"_s}, {recentKey, QStringList{u"ETH/USDT"_s}}} << QStringList();
    // "btcusdt" is BTC/USDT in another spelling, so the linked coin does not change and only the
    // restore notifies. The recent list is still reordered and saved, without a signal.
    QTest::newRow("picking the linked coin again only reorders the recent list")
        << QVariantMap{{symbolKey, u"BTC/USDT"_s}, {recentKey, QStringList{u"ETH/USDT"_s, u"BTC/USDT"_s}}}
        << QStringList{u"restore"_s, u"pick:btcusdt"_s} << u"BTC/USDT"_s << true
        << QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s} << 1
        << QVariantMap{{recentKey, QStringList{u"BTC/USDT"_s, u"ETH/USDT"_s}}} << QStringList();
    // Four signals: the first pick, the switch and both picks of ETH. With linking off a repeated
    // pick still signals, unlike the row above, and the coin is listed once in the recent list.
    QTest::newRow("with linking off every pick notifies and the coin stays")
        << QVariantMap() << QStringList{u"pick:btc"_s, u"enable:off:ALL"_s, u"pick:eth"_s, u"pick:eth"_s}
        << u"BTC/USDT"_s << false << QStringList{u"ETH/USDT"_s, u"BTC/USDT"_s} << 4
        << QVariantMap{{enabledKey, false}, {symbolKey, u"BTC/USDT"_s}} << QStringList();
    // After six picks the list is F, E, D, C, B, with A pushed out by the limit of five. Picking D
    // again takes it from the middle to the front: D, F, E, C, B. Nothing else is lost.
    QTest::newRow("six picks keep five and a repeat moves to the front")
        << QVariantMap()
        << QStringList{u"pick:a"_s, u"pick:b"_s, u"pick:c"_s, u"pick:d"_s, u"pick:e"_s, u"pick:f"_s, u"pick:d"_s}
        << u"D/USDT"_s << true << QStringList{u"D/USDT"_s, u"F/USDT"_s, u"E/USDT"_s, u"C/USDT"_s, u"B/USDT"_s}
        << 7 << QVariantMap{{recentKey, QStringList{u"D/USDT"_s, u"F/USDT"_s, u"E/USDT"_s, u"C/USDT"_s, u"B/USDT"_s}}} << QStringList();
    // ALL cannot be the linked coin, so BTC from before the switch-off stays in place.
    QTest::newRow("linking on while the panel shows every coin keeps the coin")
        << QVariantMap() << QStringList{u"pick:btc"_s, u"enable:off:ALL"_s, u"enable:on:ALL"_s} << u"BTC/USDT"_s
        << true << QStringList{u"BTC/USDT"_s} << 3 << QVariantMap{{enabledKey, true}, {symbolKey, u"BTC/USDT"_s}} << QStringList();
    // The panel's coin becomes the linked one, but this is not a pick: SOL does not enter the
    // recent list.
    QTest::newRow("linking on takes the panel's coin")
        << QVariantMap() << QStringList{u"pick:btc"_s, u"enable:off:ALL"_s, u"enable:on:sol"_s} << u"SOL/USDT"_s
        << true << QStringList{u"BTC/USDT"_s} << 3 << QVariantMap{{enabledKey, true}, {symbolKey, u"SOL/USDT"_s}} << QStringList();
    // Linking is on by default, so this call changes nothing. The coin passed along is ignored as
    // well, and neither key is written.
    QTest::newRow("the switch set to its value does nothing")
        << QVariantMap() << QStringList{u"enable:on:eth"_s} << kNone << true << QStringList() << 0
        << QVariantMap{{enabledKey, absent}, {symbolKey, absent}} << QStringList();
    // The three values arrive with a single signal. The coin is brought to its canonical form in
    // memory only; the file keeps "eth" as it was.
    QTest::newRow("restore takes every stored value")
        << QVariantMap{{enabledKey, false}, {symbolKey, u"eth"_s}, {recentKey, QStringList{u"XRP/USDT"_s}}}
        << QStringList{u"restore"_s} << u"ETH/USDT"_s << false << QStringList{u"XRP/USDT"_s} << 1
        << QVariantMap{{symbolKey, u"eth"_s}} << QStringList();
    QTest::newRow("a stored every-coin gives no linked coin")
        << QVariantMap{{symbolKey, u"ALL"_s}} << QStringList{u"restore"_s} << kNone << true << QStringList() << 1
        << QVariantMap() << QStringList();
    // The stored BTC must not overwrite the newer choice. The restore still signals when it ends,
    // which makes two.
    QTest::newRow("a pick before the restore keeps its coin")
        << QVariantMap{{symbolKey, u"BTC/USDT"_s}} << QStringList{u"pick:sol"_s, u"restore"_s} << u"SOL/USDT"_s
        << true << QStringList{u"SOL/USDT"_s} << 2 << QVariantMap{{symbolKey, u"SOL/USDT"_s}} << QStringList();
    // No explicit restore step: the pick itself starts one, which the test waits for after
    // counting. The stored list then stands as the recent list, without SOL, while SOL remains the
    // linked coin.
    QTest::newRow("a pick before the restore keeps the stored history")
        << QVariantMap{{recentKey, QStringList{u"XRP/USDT"_s, u"ADA/USDT"_s}}} << QStringList{u"pick:sol"_s}
        << u"SOL/USDT"_s << true << QStringList{u"XRP/USDT"_s, u"ADA/USDT"_s} << 1
        << QVariantMap{{recentKey, QStringList{u"XRP/USDT"_s, u"ADA/USDT"_s}}} << QStringList();
    // The store step changes the file after the first restore. The controller keeps BTC, which
    // shows that the second restore did not read ETH.
    QTest::newRow("a second restore reads nothing")
        << QVariantMap{{symbolKey, u"BTC/USDT"_s}} << QStringList{u"restore"_s, u"store:ETH/USDT"_s, u"restore"_s}
        << u"BTC/USDT"_s << true << QStringList() << 1 << QVariantMap{{symbolKey, u"ETH/USDT"_s}} << QStringList();
    // The switch is stored as text instead of a bool. The failure drops the whole restore: the
    // readable BTC is not taken either, no signal is sent, and one log line remains.
    QTest::newRow("a stored value of another type fails the restore silently")
        << QVariantMap{{enabledKey, u"yes"_s}, {symbolKey, u"BTC/USDT"_s}} << QStringList{u"restore"_s} << kNone
        << true << QStringList() << 0 << QVariantMap()
        << QStringList{u"Unable to restore the linked coin:"_s};
}

// Plays one script against a controller built on a prefilled store. The store is filled before the
// controller is reset onto it, so the script meets the values as left by an earlier run.
void CoinSelectionTest::controllerScripts()
{
    QFETCH(QVariantMap, storedBefore);
    QFETCH(QStringList, steps);
    QFETCH(QString, linked);
    QFETCH(bool, enabled);
    QFETCH(QStringList, recent);
    QFETCH(int, notifications);
    QFETCH(QVariantMap, storedAfter);
    QFETCH(QStringList, logged);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"preferences.json"_s);
    test::LogCapture log;
    PreferencesStore store(path);
    putAll(store, storedBefore);
    LinkedCoinController::resetForTests(&store);
    LinkedCoinController &controller = LinkedCoinController::instance();
    // Connected before the first step; a later start would miss signals that the script sends.
    QSignalSpy changed(&controller, &LinkedCoinController::changed);

    for (const QString &step : steps) {
        // "pick:" splits into two parts, the second empty, so parts[1] exists for blank picks. A
        // restore step has one part, and its branch reads no other.
        const QStringList parts = step.split(u':');
        if (parts[0] == u"pick")
            controller.pickCoin(parts[1]);
        else if (parts[0] == u"enable")
            controller.setLinkedCoinEnabled(parts[1] == u"on", in(parts[2]));
        else if (parts[0] == u"store")
            store.setString(u"linked_coin_symbol_v1"_s, parts[1]);
        else
            test::runTask(controller.restoreLinkedCoin());
    }

    // A pick before any restore starts one; the stored list is written once it has read back
    // what was there.
    const int notified = changed.count();
    // The count above is taken first because a finishing restore can signal too and does not
    // belong to the script. The check keeps rows that started no restore from starting one here.
    if (controller.restoreStarted())
        test::runTask(controller.restoreLinkedCoin());
    QCOMPARE(shown(controller.linkedSymbol()), linked);
    QCOMPARE(controller.linkedCoinEnabled(), enabled);
    QCOMPARE(controller.recentSymbols(), recent);
    QCOMPARE(notified, notifications);
    // Compared with the file through a separate store, so a value that only reached the
    // controller's memory would fail.
    for (auto it = storedAfter.cbegin(); it != storedAfter.cend(); ++it)
        QCOMPARE(storedOnDisk(path, it.key()), it.value());
    QCOMPARE(failures(log.lines), logged);
}

// Options and shown values use spellings that differ from the linked form, and matching goes by
// the coin rather than the text. chosen holds what the selector was told to take; an empty list
// means that the follower left it alone.
void CoinSelectionTest::followerApplies_data()
{
    QTest::addColumn<bool>("linking");
    QTest::addColumn<QString>("linked");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("secondsAfterAllowAll"); // -1: never allowed
    QTest::addColumn<QStringList>("chosen");

    const QStringList coins{u"ALL"_s, u"BTCUSDT"_s, u"ETHUSDT"_s};
    // "eth" links as ETH/USDT and matches the option ETHUSDT. The selector must receive its own
    // spelling, since ETH/USDT is not among its options.
    QTest::newRow("moves to the linked coin, option value unchanged")
        << true << u"eth"_s << u"BTCUSDT"_s << coins << -1 << QStringList{u"ETHUSDT"_s};
    // The shown text is not one of the options, yet it names the linked coin, so no choice is
    // made.
    QTest::newRow("already on the linked coin") << true << u"eth"_s << u"eth/usdt"_s << coins << -1 << QStringList();
    QTest::newRow("linking off") << false << u"eth"_s << u"BTCUSDT"_s << coins << -1 << QStringList();
    QTest::newRow("no linked coin") << true << kNone << u"BTCUSDT"_s << coins << -1 << QStringList();
    QTest::newRow("only a disabled option matches")
        << true << u"eth"_s << u"BTCUSDT"_s << QStringList{u"BTCUSDT"_s, u"!ETHUSDT"_s} << -1 << QStringList();
    QTest::newRow("no option matches") << true << u"xrp"_s << u"BTCUSDT"_s << coins << -1 << QStringList();
    // The first match is disabled and passed over; "eth" then wins over ETHUSDT because it comes
    // earlier.
    QTest::newRow("first enabled match wins")
        << true << u"eth"_s << u"BTCUSDT"_s << QStringList{u"!ETH/USDT"_s, u"eth"_s, u"ETHUSDT"_s} << -1
        << QStringList{u"eth"_s};
    // Showing ALL does not by itself protect a selector: without the brief allowance it is moved
    // to the linked coin.
    QTest::newRow("every coin shown, nothing allowed") << true << u"eth"_s << u"ALL"_s << coins << -1
                                                       << QStringList{u"ETHUSDT"_s};
    // With the next row this fixes the edge of the allowance: after 4 seconds ALL still stands,
    // after exactly 5 it no longer does.
    QTest::newRow("every coin shown within the allowed 5 s") << true << u"eth"_s << u"ALL"_s << coins << 4
                                                             << QStringList();
    QTest::newRow("every coin shown at the end of the 5 s") << true << u"eth"_s << u"ALL"_s << coins << 5
                                                            << QStringList{u"ETHUSDT"_s};
    // The allowance covers only a selector showing ALL. One that shows another coin is moved even
    // while it runs.
    QTest::newRow("a coin shown while every coin is allowed") << true << u"eth"_s << u"BTCUSDT"_s << coins << 1
                                                              << QStringList{u"ETHUSDT"_s};
}

// Brings the controller into the row's state, then applies once by hand. The result is checked
// without returning to the event loop, so an application scheduled by the follower itself cannot
// add to it.
void CoinSelectionTest::followerApplies()
{
    QFETCH(bool, linking);
    QFETCH(QString, linked);
    QFETCH(QString, value);
    QFETCH(QStringList, options);
    QFETCH(int, secondsAfterAllowAll);
    QFETCH(QStringList, chosen);

    QTemporaryDir dir;
    PreferencesStore store(dir.filePath(u"p.json"_s));
    LinkedCoinController::resetForTests(&store);
    LinkedCoinController &controller = LinkedCoinController::instance();
    // Finished up front on an empty store, so no restore started later can change the state that
    // the row sets up.
    test::runTask(controller.restoreLinkedCoin());
    if (const auto coin = in(linked))
        controller.pickCoin(*coin);
    controller.setLinkedCoinEnabled(linking, std::nullopt);
    // Created before the allowance begins, so that its five seconds are measured on the clock
    // which the test moves; no real time has to pass.
    test::FakeClock clock;
    if (secondsAfterAllowAll >= 0) {
        controller.allowAllSymbolsBriefly();
        clock.advanceSeconds(secondsAfterAllowAll);
    }

    FakeSelector selector;
    selector.value = value;
    selector.options = optionsOf(options);
    LinkedCoinFollower follower(&selector.widget, selector.describe());
    follower.applyNow();
    QCOMPARE(selector.chosen, chosen);
}

// A panel that keeps its own coin would otherwise be asked again on every application. Eight
// applications lead to four attempts, after which the follower leaves the selector alone for that
// coin.
void CoinSelectionTest::followerGivesUpOnRevertingSelector()
{
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath(u"p.json"_s));
    LinkedCoinController::resetForTests(&store);
    LinkedCoinController &controller = LinkedCoinController::instance();
    test::runTask(controller.restoreLinkedCoin());
    controller.pickCoin(u"eth"_s);

    FakeSelector selector;
    selector.value = u"BTCUSDT"_s;
    selector.options = optionsOf({u"BTCUSDT"_s, u"ETHUSDT"_s});
    selector.reverts = true;
    LinkedCoinFollower follower(&selector.widget, selector.describe());
    for (int i = 0; i < 8; ++i)
        follower.applyNow();
    QCOMPARE(selector.chosen.size(), 4);

    // A new linked coin starts the count again.
    controller.pickCoin(u"btc"_s);
    // BTC is what the reverting selector still shows, so picking it led to no attempt. SOLUSDT has
    // to be on offer before SOL is picked, because a pick makes the follower apply at once and
    // that counts as the first attempt.
    selector.options = optionsOf({u"BTCUSDT"_s, u"SOLUSDT"_s});
    controller.pickCoin(u"sol"_s);
    for (int i = 0; i < 8; ++i)
        follower.applyNow();
    // Four attempts for ETH and four for SOL. The pick made one of the latter, so only three of
    // the eight calls above still reached the selector.
    QCOMPARE(selector.chosen.size(), 8);
    QCOMPARE(selector.chosen.last(), u"SOLUSDT"_s);
}

// Once the linked coin has been applied, a later ALL is left in place although no allowance was
// given. This differs from the table row where ALL is shown before the follower has applied
// anything.
void CoinSelectionTest::followerKeepsAllChosenAfterApplying()
{
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath(u"p.json"_s));
    LinkedCoinController::resetForTests(&store);
    LinkedCoinController &controller = LinkedCoinController::instance();
    test::runTask(controller.restoreLinkedCoin());
    controller.pickCoin(u"eth"_s);

    FakeSelector selector;
    selector.value = u"BTCUSDT"_s;
    selector.options = optionsOf({u"ALL"_s, u"BTCUSDT"_s, u"ETHUSDT"_s});
    LinkedCoinFollower follower(&selector.widget, selector.describe());
    follower.applyNow();
    QCOMPARE(selector.value, u"ETHUSDT"_s);

    selector.value = u"ALL"_s; // the user's own choice
    follower.applyNow();
    QCOMPARE(selector.value, u"ALL"_s);
    // Remembered in the linked form, not in the option's spelling ETHUSDT.
    QCOMPARE(shown(follower.lastApplied()), u"ETH/USDT"_s);

    // A different linked coin ends that restraint, so even ALL is replaced.
    controller.pickCoin(u"btc"_s); // notifies; the follower applies the new coin at once
    QCOMPARE(selector.value, u"BTCUSDT"_s);
}

// Covers the follower's own timing, with no applyNow call: building it starts the controller's
// restore, and both the first application and one after changed inputs wait for the event loop.
void CoinSelectionTest::followerStartsRestoreAndAppliesAfterFrame()
{
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath(u"p.json"_s));
    store.setString(u"linked_coin_symbol_v1"_s, u"SOL/USDT"_s);
    LinkedCoinController::resetForTests(&store);
    LinkedCoinController &controller = LinkedCoinController::instance();

    FakeSelector gone;
    gone.value = u"BTCUSDT"_s;
    gone.options = optionsOf({u"BTCUSDT"_s, u"SOLUSDT"_s});
    // A separate object, because it must be destroyed while gone itself lives on to record any
    // choice made through it by mistake.
    auto goneWidget = std::make_unique<QObject>();
    LinkedCoinFollower orphan(goneWidget.get(), gone.describe());
    QVERIFY(controller.restoreStarted());
    // Destroyed before the event loop has turned, so orphan still has its first application ahead
    // of it and has to notice that the widget is gone.
    goneWidget.reset(); // the selector is no longer shown

    FakeSelector selector;
    selector.value = u"BTCUSDT"_s;
    selector.options = gone.options;
    LinkedCoinFollower follower(&selector.widget, selector.describe());
    QVERIFY(selector.chosen.isEmpty()); // nothing inside the building event
    // Polling turns the event loop, which lets the restore read SOL and the follower apply it.
    QTRY_COMPARE(selector.chosen, QStringList{u"SOLUSDT"_s});
    // Checked only after the live follower has acted; asked earlier, it would hold simply because
    // nothing had run yet.
    QVERIFY(gone.chosen.isEmpty());

    selector.value = u"BTCUSDT"_s;
    // The fake selector sends no signal when its value is set, so the follower has to be told. It
    // moves the selector again although SOL was applied before, as the value is a coin and not
    // ALL.
    follower.inputsChanged();
    QVERIFY(selector.chosen.size() == 1);
    QTRY_COMPARE(selector.chosen.size(), 2);
}

// Rows state what is stored, whether a fallback key is passed, and a coin chosen while the restore
// is pending. Keys carry the user's scope.
void CoinSelectionTest::sharedRestore_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<bool>("withFallback");
    QTest::addColumn<QString>("chosenMeanwhile");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("logged");

    const QString key = u"dashboard_confirmation_symbol_selection_v1"_s + kUserScope;
    const QString fallback = u"dashboard_multi_source_symbol"_s + kUserScope;
    QTest::newRow("stored coin") << QVariantMap{{key, u"btcusdt"_s}} << true << kNone << u"BTC/USDT"_s << false;
    QTest::newRow("fallback coin") << QVariantMap{{fallback, u"eth"_s}} << true << kNone << u"ETH/USDT"_s << false;
    QTest::newRow("stored coin wins over the fallback")
        << QVariantMap{{key, u"sol"_s}, {fallback, u"eth"_s}} << true << kNone << u"SOL/USDT"_s << false;
    // Blank text counts as nothing stored, so the fallback is still asked.
    QTest::newRow("blank stored text falls back")
        << QVariantMap{{key, u"  "_s}, {fallback, u"eth"_s}} << true << kNone << u"ETH/USDT"_s << false;
    QTest::newRow("fallback not asked for") << QVariantMap{{fallback, u"eth"_s}} << false << kNone << kNone << false;
    // Unlike the linked coin, a shared selection may be ALL, and it is restored in upper case.
    QTest::newRow("stored every coin") << QVariantMap{{key, u"all"_s}} << true << kNone << u"ALL"_s << false;
    // The key differs only in its user part. Reading it would hand one user's coin to another.
    QTest::newRow("other user's coin is not read")
        << QVariantMap{{u"dashboard_confirmation_symbol_selection_v1_other@example.com"_s, u"eth"_s}} << true
        << kNone << kNone << false;
    QTest::newRow("nothing stored") << QVariantMap() << true << kNone << kNone << false;
    QTest::newRow("a choice made before the restore ends is kept")
        << QVariantMap{{key, u"btc"_s}} << true << u"xrp"_s << u"XRP/USDT"_s << false;
    // A bool where text is expected: no coin results and the failure is logged, in contrast to the
    // rows with nothing stored, which stay silent.
    QTest::newRow("stored value of another type") << QVariantMap{{key, true}} << true << kNone << kNone << true;
}

void CoinSelectionTest::sharedRestore()
{
    QFETCH(QVariantMap, stored);
    QFETCH(bool, withFallback);
    QFETCH(QString, chosenMeanwhile);
    QFETCH(QString, symbol);
    QFETCH(bool, logged);

    QTemporaryDir dir;
    PreferencesStore store(dir.filePath(u"p.json"_s));
    putAll(store, stored);
    test::LogCapture log;
    SharedSymbolSelection selection;
    const std::optional<QString> fallback =
        withFallback ? std::optional<QString>(confirmationFallbackKey(kEmail)) : std::nullopt;
    // Starts the restore without running the event loop, which leaves a gap for the choice below
    // to land before anything has been read.
    QCoro::Task<> first = selection.restoreSharedSymbol(store, confirmationSelectionKey(kEmail), fallback);
    if (const auto coin = in(chosenMeanwhile))
        selection.selectSharedSymbol(*coin);
    // Joins the restore already under way. If it ran a second one, the row with the wrong type
    // would log two lines instead of the one expected.
    QCoro::Task<> second = selection.restoreSharedSymbol(store, confirmationSelectionKey(kEmail), fallback);
    test::runTask(std::move(second));
    test::runTask(std::move(first));

    QCOMPARE(shown(selection.symbol()), symbol);
    QCOMPARE(failures(log.lines),
             logged ? QStringList{u"Unable to restore shared confirmation symbol:"_s} : QStringList());
}

// The scanner keeps two coins in one JSON text: the filter, which may be ALL, and the coin whose
// detail is shown. Both are trimmed and upper-cased but not turned into pairs, so " eth " gives
// ETH and not ETH/USDT.
void CoinSelectionTest::scannerRestore_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QString>("chosenMeanwhile");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<bool>("logged");

    QTest::newRow("every coin with a detail coin")
        << QVariant(u"{\"symbol\":\"ALL\",\"detail_symbol\":\" eth \"}"_s) << kNone << u"ALL"_s << u"ETH"_s << 1
        << false;
    // ALL is no single coin, so as a detail it counts as none; as the filter it stays.
    QTest::newRow("detail every coin") << QVariant(u"{\"symbol\":\"all\",\"detail_symbol\":\"ALL\"}"_s) << kNone
                                       << u"ALL"_s << kNone << 1 << false;
    QTest::newRow("detail missing") << QVariant(u"{\"symbol\":\"ALL\"}"_s) << kNone << u"ALL"_s << kNone << 1
                                    << false;
    // With one coin as the filter the stored detail ETH is overruled: both become BTCUSDT.
    QTest::newRow("a single coin is its own detail")
        << QVariant(u"{\"symbol\":\"btcusdt\",\"detail_symbol\":\"ETH\"}"_s) << kNone << u"BTCUSDT"_s
        << u"BTCUSDT"_s << 1 << false;
    // Without a filter coin the detail is dropped too. The text is well formed, so nothing is
    // logged and no signal is sent.
    QTest::newRow("blank coin") << QVariant(u"{\"symbol\":\" \",\"detail_symbol\":\"ETH\"}"_s) << kNone << kNone
                                << kNone << 0 << false;
    QTest::newRow("nothing stored") << QVariant() << kNone << kNone << kNone << 0 << false;
    QTest::newRow("corrupt text") << QVariant(u"{\"symbol\":"_s) << kNone << kNone << kNone << 0 << true;
    QTest::newRow("not an object") << QVariant(u"[\"BTC\"]"_s) << kNone << kNone << kNone << 0 << true;
    // The single signal comes from the choice; the restore that ends afterwards changes nothing
    // and adds none.
    QTest::newRow("a choice made before the restore ends is kept")
        << QVariant(u"{\"symbol\":\"ETH\",\"detail_symbol\":\"ETH\"}"_s) << u"sol"_s << u"SOL"_s << u"SOL"_s << 1
        << false;
}

void CoinSelectionTest::scannerRestore()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, chosenMeanwhile);
    QFETCH(QString, symbol);
    QFETCH(QString, detail);
    QFETCH(int, notifications);
    QFETCH(bool, logged);

    QTemporaryDir dir;
    PreferencesStore store(dir.filePath(u"p.json"_s));
    // An invalid QVariant writes no key at all, which is a different case from an empty text.
    if (stored.isValid())
        store.setString(u"dashboard_scanner_symbol_selection_v1"_s + kUserScope, stored.toString());
    test::LogCapture log;
    ScannerSymbolSelection selection;
    QSignalSpy changed(&selection, &ScannerSymbolSelection::changed);
    // As in sharedRestore, the choice falls between two calls for the same restore, and the later
    // call is awaited first.
    QCoro::Task<> first = selection.restoreScannerSelection(store, scannerSelectionKey(kEmail));
    if (const auto coin = in(chosenMeanwhile))
        selection.selectScannerSymbol(*coin);
    QCoro::Task<> second = selection.restoreScannerSelection(store, scannerSelectionKey(kEmail));
    test::runTask(std::move(second));
    test::runTask(std::move(first));

    QCOMPARE(shown(selection.symbol()), symbol);
    QCOMPARE(shown(selection.detailSymbol()), detail);
    QCOMPARE(changed.count(), notifications);
    QCOMPARE(failures(log.lines), logged ? QStringList{u"Unable to restore shared scanner symbol:"_s} : QStringList());
}

// One script runs against both selections, which differ in what they count as a change: the shared
// one compares canonical pairs, the scanner the upper-case text.
void CoinSelectionTest::selectionSteps_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shared");
    QTest::addColumn<int>("sharedNotifications");
    QTest::addColumn<QString>("scanner");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("scannerNotifications");

    // select:x / unset:x (only while none is set) / adopt:x (scanner detail) / dispose
    QTest::newRow("same coin in other spellings notifies once")
        << QStringList{u"select:eth"_s, u"select:ETHUSDT"_s, u"select:eth/usdt"_s, u"select: Eth "_s} << u"ETH/USDT"_s
        << 1 << u"ETH"_s << u"ETH"_s << 4;
    QTest::newRow("empty and blank choices do nothing")
        << QStringList{u"select:"_s, u"select:  "_s, u"adopt: "_s} << kNone << 0 << kNone << kNone << 0;
    // ALL replaces the filter only, so the detail view can go on showing BTC. Each step is a
    // change in both selections.
    QTest::newRow("every coin keeps the detail coin")
        << QStringList{u"select:btc"_s, u"select:ALL"_s} << u"ALL"_s << 2 << u"ALL"_s << u"BTC"_s << 2;
    // The first adoption sets filter and detail together and sends one signal. BTC then finds a
    // detail in place and is ignored, and so is ALL. The shared selection takes no part in
    // adopting.
    QTest::newRow("adopt fills an empty coin but never replaces a detail")
        << QStringList{u"adopt:sol"_s, u"adopt:btc"_s, u"adopt:ALL"_s} << kNone << 0 << u"SOL"_s << u"SOL"_s << 1;
    // ALL leaves the detail empty, so XRP may fill it while the filter stays at ALL; that is a
    // second signal.
    QTest::newRow("adopt after every coin fills only the detail")
        << QStringList{u"select:ALL"_s, u"adopt:xrp"_s} << u"ALL"_s << 1 << u"ALL"_s << u"XRP"_s << 2;
    QTest::newRow("if unset only while unset")
        << QStringList{u"unset:btc"_s, u"unset:eth"_s} << u"BTC/USDT"_s << 1 << u"BTC"_s << u"BTC"_s << 1;
    // Disposing keeps the last values readable but makes later choices and adoptions do nothing,
    // signals included.
    QTest::newRow("nothing after dispose")
        << QStringList{u"select:btc"_s, u"dispose"_s, u"select:eth"_s, u"adopt:eth"_s} << u"BTC/USDT"_s << 1
        << u"BTC"_s << u"BTC"_s << 1;
}

void CoinSelectionTest::selectionSteps()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shared);
    QFETCH(int, sharedNotifications);
    QFETCH(QString, scanner);
    QFETCH(QString, detail);
    QFETCH(int, scannerNotifications);

    SharedSymbolSelection pulse;
    ScannerSymbolSelection scan;
    int pulseCount = 0;
    int scanCount = 0;
    connect(&pulse, &SharedSymbolSelection::changed, this, [&pulseCount] { ++pulseCount; });
    connect(&scan, &ScannerSymbolSelection::changed, this, [&scanCount] { ++scanCount; });
    for (const QString &step : steps) {
        const QString verb = step.section(u':', 0, 0);
        // Everything after the first colon, blanks included; a step without one, such as dispose,
        // gives an empty text.
        const QString coin = step.section(u':', 1);
        if (verb == u"select") {
            pulse.selectSharedSymbol(coin);
            scan.selectScannerSymbol(coin);
        } else if (verb == u"unset") {
            pulse.selectSharedSymbolIfUnset(coin);
            scan.selectSymbolIfUnset(coin);
        } else if (verb == u"adopt") {
            scan.adoptDetailSymbol(coin);
        } else {
            // Reached by any verb not named above, so a misspelled step in a row would dispose
            // both selections.
            pulse.dispose();
            scan.dispose();
        }
    }
    QCOMPARE(shown(pulse.symbol()), shared);
    QCOMPARE(pulseCount, sharedNotifications);
    QCOMPARE(shown(scan.symbol()), scanner);
    QCOMPARE(shown(scan.detailSymbol()), detail);
    QCOMPARE(scanCount, scannerNotifications);
}

// Follows choices from the signal to the file, back through a fresh selection, and then through a
// store whose writes fail. The selections are declared after the store they write to, so at the
// end of the test they and their connections go first.
void CoinSelectionTest::changesAreStoredPerUser()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.json"_s);
    PreferencesStore store(path);
    SharedSymbolSelection pulse;
    SharedSymbolSelection confirmation;
    ScannerSymbolSelection scanner;
    // As the page listens: every change written under the user's key at once.
    connect(&pulse, &SharedSymbolSelection::changed, this, [&] { storePulseSelection(store, kEmail, pulse); });
    connect(&confirmation, &SharedSymbolSelection::changed, this,
            [&] { storeConfirmationSelection(store, kEmail, confirmation); });
    connect(&scanner, &ScannerSymbolSelection::changed, this, [&] { storeScannerSelection(store, kEmail, scanner); });

    const QString pulseKey = u"dashboard_market_pulse_symbol_selection_v1"_s + kUserScope;
    const QString confirmationKey = u"dashboard_confirmation_symbol_selection_v1"_s + kUserScope;
    const QString scannerKey = u"dashboard_scanner_symbol_selection_v1"_s + kUserScope;
    QVERIFY(!storePulseSelection(store, kEmail, pulse)); // no coin yet: nothing written
    QCOMPARE(storedOnDisk(path, pulseKey), QVariant());

    pulse.selectSharedSymbol(u"btc"_s);
    pulse.selectSharedSymbol(u"ALL"_s);
    confirmation.selectSharedSymbol(u"ethusdt"_s);
    scanner.selectScannerSymbol(u"sol"_s);
    // SOL moves into the detail when ALL is chosen, so both coins appear in the stored text
    // checked below.
    scanner.selectScannerSymbol(u"ALL"_s);
    QCOMPARE(storedOnDisk(path, pulseKey), QVariant(u"ALL"_s));
    QCOMPARE(storedOnDisk(path, confirmationKey), QVariant(u"ETH/USDT"_s));
    // Compared as exact text: no blanks, keys in alphabetical order. A change of layout fails here
    // even if it could still be read back.
    QCOMPARE(storedOnDisk(path, scannerKey), QVariant(u"{\"detail_symbol\":\"SOL\",\"symbol\":\"ALL\"}"_s));

    // What was stored comes back on the next start.
    ScannerSymbolSelection restored;
    test::runTask(restored.restoreScannerSelection(store, scannerSelectionKey(kEmail)));
    QCOMPARE(shown(restored.symbol()), u"ALL"_s);
    QCOMPARE(shown(restored.detailSymbol()), u"SOL"_s);

    // A store that cannot write says so with each selection's text.
    QTemporaryDir blockedDir;
    PreferencesStore blocked(unwritablePath(blockedDir));
    test::LogCapture log;
    // These selections hold coins by now, so false means that the write failed, and not that there
    // was no coin to write, as in the earlier check on pulse.
    QVERIFY(!storePulseSelection(blocked, kEmail, pulse));
    QVERIFY(!storeConfirmationSelection(blocked, kEmail, confirmation));
    QVERIFY(!storeScannerSelection(blocked, kEmail, scanner));
    LinkedCoinController::resetForTests(&blocked);
    LinkedCoinController &controller = LinkedCoinController::instance();
    // Finished before the pick, because the recent list is only written once the stored one has
    // been read; a pending restore would delay that line and upset the order expected below.
    test::runTask(controller.restoreLinkedCoin());
    controller.pickCoin(u"eth"_s);
    controller.setLinkedCoinEnabled(false, std::nullopt);
    // The order is part of the check: a pick saves the recent list before the linked coin, and the
    // switch comes last. The restore itself adds no line, as a file that is not there is no
    // failure.
    QCOMPARE(failures(log.lines),
             (QStringList{u"Unable to save shared Market Pulse symbol:"_s, u"Unable to save shared confirmation symbol:"_s,
                          u"Unable to save shared scanner symbol:"_s, u"Unable to save recent coins:"_s,
                          u"Unable to save the linked coin:"_s, u"Unable to save the linked coin setting:"_s}));
    // In memory the change holds even when the file could not take it.
    QCOMPARE(shown(controller.linkedSymbol()), u"ETH/USDT"_s);
}

// No widgets are created here, so a core application is enough; it still supplies the event loop
// that restores and followers depend on.
QTEST_GUILESS_MAIN(CoinSelectionTest)
#include "test_coin_selection.moc"
