/*
 * Drives the coin picker's label and list functions directly, then its widgets with real key and
 * mouse events. Tables spell options and rows as short strings, which the helpers turn into specs
 * and back, so a failure prints readable text. The tests share one process-wide controller that
 * holds the recent coins and the link switch, and it is reset over a new preferences file before
 * each test row. Tests of the sheet alone build it on the stack, while tests of the full path open
 * it over a navigator window and act on it from a timer or a coroutine.
 */
#include <memory>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "test_paths.h"
#include "dashboard/panel_kit/coin_picker_link_switch.h"
#include "dashboard/panel_kit/coin_picker_list.h"
#include "dashboard/panel_kit/coin_picker_row_button.h"
#include "dashboard/panel_kit/controls_sheet_scope.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/quick_pick.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/quick_pick_sheet.h"
#include "foundation/widgets/selector_chip.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Options written as "value", "value=label" and a trailing "!" for a disabled one.
QList<QuickPickOption> optionsOf(const QStringList &written)
{
    // The "!" is cut off before the split at the first "=", so it never ends up in a label.
    // "ALL=All" gives value ALL and label All, and "SOLUSDT!" gives SOLUSDT for both and a
    // disabled option.
    QList<QuickPickOption> options;
    for (QString text : written) {
        const bool disabled = text.endsWith(u'!');
        if (disabled)
            text.chop(1);
        const qsizetype equals = text.indexOf(u'=');
        const QString value = equals < 0 ? text : text.left(equals);
        options.append({value, equals < 0 ? text : text.mid(equals + 1), !disabled});
    }
    return options;
}

std::optional<QString> optionalText(const QString &text)
{
    return text == u"<none>"_s ? std::nullopt : std::optional<QString>(text);
}

QuickPickSpec coinSpec(const QStringList &written, const std::optional<QString> &value = std::nullopt)
{
    // The defaults describe a coin choice. Tests of other choices clear followsLinkedCoin on the
    // returned copy, and that flag also decides whether the chip opens the picker or a menu.
    QuickPickSpec spec;
    spec.id = u"symbol"_s;
    spec.value = value;
    spec.options = optionsOf(written);
    spec.label = u"Symbol"_s;
    spec.followsLinkedCoin = true;
    return spec;
}

QStringList manyCoins(int count)
{
    // A count of 2 gives C0USDT and C1USDT, all distinct. A count of 0 gives an empty list, which
    // the chip tests use for a choice without options.
    QStringList coins;
    for (int i = 0; i < count; ++i)
        coins.append(u"C%1USDT"_s.arg(i));
    return coins;
}

// A row as the tables write it: "# recent", "# all", "none", or section:value with "*" for the
// check and "!" for a disabled row.
QStringList written(const CoinPickerList &list)
{
    // Keeps the order of the list, so comparing the result checks headers, sections and sorting at
    // once. A checked recent row of BTCUSDT reads "recent:BTCUSDT*", and a row both checked and
    // disabled would end in "*!".
    QStringList out;
    for (const CoinPickerRow &row : list.rows) {
        switch (row.kind) {
        case CoinPickerRowKind::RecentHeader:
            out.append(u"# recent"_s);
            break;
        case CoinPickerRowKind::AllHeader:
            out.append(u"# all"_s);
            break;
        case CoinPickerRowKind::NoMatch:
            out.append(u"none"_s);
            break;
        case CoinPickerRowKind::Option:
            out.append(row.section + u':' + row.option.value + (row.checked ? u"*"_s : QString())
                       + (row.option.enabled ? QString() : u"!"_s));
            break;
        }
    }
    return out;
}

QStringList rowKeys(const QuickPickSheet &sheet)
{
    // Looks through the child tree whether or not a row is visible. Comparing with a full list
    // therefore also proves that rows from an earlier search have left the sheet, not merely been
    // hidden.
    QStringList keys;
    for (const CoinPickerRowButton *row : sheet.findChildren<CoinPickerRowButton *>())
        keys.append(row->objectName());
    return keys;
}

QStringList labelTexts(const QuickPickSheet &sheet)
{
    // Collects hidden labels as well, so a header counts as gone only when its label is no longer
    // a child of the sheet.
    QStringList texts;
    for (const QLabel *label : sheet.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

QuickPickSheet *openSheet()
{
    // The picker is a top-level window and not a child of the navigator, so it is searched for
    // among the application's windows. Hidden sheets are passed over, which lets callers use a
    // null result as the sign that the picker has closed.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *sheet = qobject_cast<QuickPickSheet *>(widget); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// Runs the action once the picker or the menu is up, from inside the loop that waits for it.
void whenOpen(std::function<void(QWidget *)> action)
{
    // The timer lives on the heap because this function returns long before the picker is up. What
    // the action captures by reference must still exist when the timer fires.
    auto *poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        QWidget *open = openSheet();
        // The options menu of a choice that is not a coin is a popup, so it is looked for only
        // when no sheet is visible.
        if (!open)
            open = QApplication::activePopupWidget();
        if (!open)
            return;
        // The action sends events and can run for a while, so polling ends first and the action
        // runs once. Deletion is deferred to the event loop, which keeps the timer and the
        // captured action alive during the call.
        poll->stop();
        poll->deleteLater();
        action(open);
    });
    poll->start(10);
}

// The window with the navigator the picker opens over, and a chip on its first screen.
struct PickerWindow
{
    // Members are initialised in this order, and the layout needs the screen to exist before it.
    // Tests add their chip to the layout after construction and before show().
    Navigator navigator;
    QWidget *screen = new QWidget();
    QHBoxLayout *layout = new QHBoxLayout(screen);

    explicit PickerWindow(QSize size)
    {
        navigator.resize(size);
        navigator.replaceAll(screen);
    }

    bool show()
    {
        // The stretch goes in last, after the chip a test has added, so the chip keeps its own
        // width at the leading edge instead of being spread across the window.
        layout->addStretch(1);
        navigator.show();
        return QTest::qWaitForWindowExposed(&navigator);
    }
};
} // namespace

class QuickPicksTest final : public QObject
{
    Q_OBJECT

private:
    // Declared before the store, so it is destroyed after it. The folder with the preferences
    // files is still there while the last store goes away.
    QTemporaryDir m_dir;
    // Owns the store that the controller was given as a raw pointer, so it has to live as long as
    // the controller may use it. linkSwitch() also reads it to see what was saved.
    std::unique_ptr<PreferencesStore> m_store;
    // Numbers the preferences files, prefs-1.json, prefs-2.json and so on, so no test row starts
    // from values that an earlier one saved.
    int m_stores = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard locations to Qt's test folders, so code that asks for them during the
        // run does not touch the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    // A fresh controller over a fresh store for every test.
    void init()
    {
        auto store = std::make_unique<PreferencesStore>(m_dir.filePath(u"prefs-%1.json"_s.arg(++m_stores)));
        // The controller gets the new store before the assignment below destroys the previous one.
        // In the opposite order it would hold a dangling pointer for a moment. Moving the
        // unique_ptr leaves the address the same.
        LinkedCoinController::resetForTests(store.get());
        m_store = std::move(store);
        // Language and theme are global and some tests change them, so both return to a fixed
        // start. Expected texts such as "Recent" depend on English.
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    void chipLabel_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        // ETHUSDT appears twice on purpose: the first match must win, so the label is "ETH" and
        // not "Ether".
        const QStringList coins{u"ALL=All"_s, u"BTCUSDT=BTC"_s, u"ETHUSDT=ETH"_s, u"ETHUSDT=Ether"_s};
        QTest::newRow("matching option") << coins << u"ETHUSDT"_s << u"ETH"_s;
        QTest::newRow("carried all entry") << coins << u"ALL"_s << u"All"_s;
        // A value that no option carries is written as a pair. BTCUSDT becomes BTC/USDT, and " sol
        // " is trimmed, put in upper case and given the quote coin. ALL is not a coin and stays as
        // it is.
        QTest::newRow("uncarried BTCUSDT") << QStringList{u"ETHUSDT"_s} << u"BTCUSDT"_s << u"BTC/USDT"_s;
        QTest::newRow("uncarried lower case") << QStringList{} << u" sol "_s << u"SOL/USDT"_s;
        QTest::newRow("uncarried ALL") << QStringList{u"BTCUSDT"_s} << u"ALL"_s << u"ALL"_s;
        QTest::newRow("none") << coins << u"<none>"_s << u"—"_s;
        QTest::newRow("none, no options") << QStringList{} << u"<none>"_s << u"—"_s;
    }

    void chipLabel()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, value);
        QFETCH(QString, label);
        const QuickPickSpec spec = coinSpec(options, optionalText(value));
        // The function and the chip are both checked, so a chip that worked out its label in some
        // other way would fail here.
        QCOMPARE(quickPickLabel(spec), label);
        QCOMPARE(QuickPickChip(spec).chip()->label(), label);
    }

    void builtOptions()
    {
        // Without a label for the all entry, only the values come back, each as its own label.
        // With one, that entry is put first under the value ALL, or under the third argument when
        // it is given, even if there are no other options.
        const QList<QuickPickOption> plain = buildQuickPickOptions({u"BTCUSDT"_s, u"ETHUSDT"_s});
        QCOMPARE(plain, optionsOf({u"BTCUSDT"_s, u"ETHUSDT"_s}));
        const QList<QuickPickOption> withAll = buildQuickPickOptions({u"BTCUSDT"_s}, u"Semua"_s);
        QCOMPARE(withAll, optionsOf({u"ALL=Semua"_s, u"BTCUSDT"_s}));
        QCOMPARE(buildQuickPickOptions({}, u"All"_s, u"*"_s), optionsOf({u"*=All"_s}));
    }

    void pickerList_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("submit");
        const QStringList coins{u"ALL=All"_s, u"BTCUSDT"_s, u"ETHUSDT"_s, u"ETHFIUSDT"_s, u"SOLUSDT"_s};
        // Recent coins come as pairs while options carry joined values, so ETH/USDT has to find
        // ETHUSDT. The current coin is checked in both sections.
        const QStringList recent{u"ETH/USDT"_s, u"BTC/USDT"_s};
        QTest::newRow("recent first, in the controller's order")
            << coins << u"BTCUSDT"_s << QString() << recent
            << QStringList{u"# recent"_s, u"recent:ETHUSDT"_s, u"recent:BTCUSDT*"_s, u"# all"_s, u"all:ALL"_s,
                           u"all:BTCUSDT*"_s, u"all:ETHUSDT"_s, u"all:ETHFIUSDT"_s, u"all:SOLUSDT"_s}
            << u"<none>"_s;
        QTest::newRow("recent coin without an option is skipped")
            << coins << u"<none>"_s << QString() << QStringList{u"DOGE/USDT"_s, u"SOL/USDT"_s}
            << QStringList{u"# recent"_s, u"recent:SOLUSDT"_s, u"# all"_s, u"all:ALL"_s, u"all:BTCUSDT"_s,
                           u"all:ETHUSDT"_s, u"all:ETHFIUSDT"_s, u"all:SOLUSDT"_s}
            << u"<none>"_s;
        // ALL has an option here but does not count as a recent coin, and DOGE/USDT has no option.
        // With the Recent section empty, the "all" header is dropped too, since there is nothing
        // to separate.
        QTest::newRow("no usable recent coin: no headers")
            << coins << u"<none>"_s << QString() << QStringList{u"DOGE/USDT"_s, u"ALL"_s}
            << QStringList{u"all:ALL"_s, u"all:BTCUSDT"_s, u"all:ETHUSDT"_s, u"all:ETHFIUSDT"_s, u"all:SOLUSDT"_s}
            << u"<none>"_s;
        // Three spaces are trimmed to nothing, so the Recent section stays. Two enabled options
        // leave no single one for Enter to submit.
        QTest::newRow("a blank search is no search")
            << QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s} << u"<none>"_s << u"   "_s << QStringList{u"BTC/USDT"_s}
            << QStringList{u"# recent"_s, u"recent:BTCUSDT"_s, u"# all"_s, u"all:BTCUSDT"_s, u"all:ETHUSDT"_s}
            << u"<none>"_s;
        // BTCUSDT and btc/usdt name the same coin. Both stay in the full section, but the recent
        // row takes the later one, with its value as written.
        QTest::newRow("the later option of a coin is the recent one")
            << QStringList{u"BTCUSDT=BTC perp"_s, u"btc/usdt=BTC pair"_s} << u"<none>"_s << QString()
            << QStringList{u"BTC/USDT"_s}
            << QStringList{u"# recent"_s, u"recent:btc/usdt"_s, u"# all"_s, u"all:BTCUSDT"_s, u"all:btc/usdt"_s}
            << u"<none>"_s;
        // SOLUSDT is disabled, which leaves BTCUSDT as the only enabled option. It becomes the
        // submit value even though nothing was typed.
        QTest::newRow("disabled recent option stays disabled")
            << QStringList{u"BTCUSDT"_s, u"SOLUSDT!"_s} << u"<none>"_s << QString() << QStringList{u"SOL/USDT"_s}
            << QStringList{u"# recent"_s, u"recent:SOLUSDT!"_s, u"# all"_s, u"all:BTCUSDT"_s, u"all:SOLUSDT!"_s}
            << u"BTCUSDT"_s;
        QTest::newRow("eth hides recent and headers")
            << coins << u"ETHUSDT"_s << u"eth"_s << recent << QStringList{u"all:ETHUSDT*"_s, u"all:ETHFIUSDT"_s}
            << u"<none>"_s;
        QTest::newRow("search trimmed, one enabled match")
            << coins << u"<none>"_s << u"  sol "_s << recent << QStringList{u"all:SOLUSDT"_s} << u"SOLUSDT"_s;
        QTest::newRow("one disabled match")
            << QStringList{u"BTCUSDT"_s, u"SOLUSDT!"_s} << u"<none>"_s << u"sol"_s << QStringList{}
            << QStringList{u"all:SOLUSDT!"_s} << u"<none>"_s;
        // Only enabled matches count towards the submit value. Two rows are shown, yet ETHUSDT is
        // the single one that can be picked.
        QTest::newRow("one enabled of two matches")
            << QStringList{u"ETHUSDT"_s, u"ETHFIUSDT!"_s} << u"<none>"_s << u"eth"_s << QStringList{}
            << QStringList{u"all:ETHUSDT"_s, u"all:ETHFIUSDT!"_s} << u"ETHUSDT"_s;
        // The search looks at the label as well as the value: "coin" is found in Bitcoin but not
        // in BTCUSDT. The next row is the reverse, with "ethusdt" found in the value and not in
        // the label Ether.
        QTest::newRow("label match")
            << QStringList{u"BTCUSDT=Bitcoin"_s, u"ETHUSDT=Ether"_s} << u"<none>"_s << u"coin"_s << QStringList{}
            << QStringList{u"all:BTCUSDT"_s} << u"BTCUSDT"_s;
        QTest::newRow("value match behind another label")
            << QStringList{u"BTCUSDT=Bitcoin"_s, u"ETHUSDT=Ether"_s} << u"<none>"_s << u"ethusdt"_s
            << QStringList{} << QStringList{u"all:ETHUSDT"_s} << u"ETHUSDT"_s;
        QTest::newRow("nothing matches")
            << coins << u"<none>"_s << u"xyz"_s << recent << QStringList{u"none"_s} << u"<none>"_s;
        // An empty option list gives the same single row as a search without a match, and the
        // recent coins add nothing to it.
        QTest::newRow("no options at all")
            << QStringList{} << u"<none>"_s << QString() << recent << QStringList{u"none"_s} << u"<none>"_s;
        QTest::newRow("only the all entry")
            << QStringList{u"ALL=All"_s} << u"ALL"_s << QString() << QStringList{} << QStringList{u"all:ALL*"_s}
            << u"ALL"_s;
    }

    void pickerList()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, current);
        QFETCH(QString, search);
        QFETCH(QStringList, recent);
        QFETCH(QStringList, rows);
        QFETCH(QString, submit);
        const CoinPickerList list = coinPickerList(coinSpec(options, optionalText(current)), search, recent);
        QCOMPARE(written(list), rows);
        QCOMPARE(list.submitValue, optionalText(submit));
    }

    void rowKeysNameSectionAndValue()
    {
        // The same coin stands in both sections, so the section has to be part of the key to tell
        // the two rows apart. Headers have an empty key.
        const CoinPickerList list = coinPickerList(coinSpec({u"BTCUSDT"_s}), {}, {u"BTC/USDT"_s});
        QStringList keys;
        for (const CoinPickerRow &row : list.rows)
            keys.append(row.key());
        QCOMPARE(keys, (QStringList{QString(), u"coin-picker-recent-BTCUSDT"_s, QString(), u"coin-picker-all-BTCUSDT"_s}));
    }

    void chipDisplay_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<bool>("linking");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("linkIcon");
        QTest::addColumn<int>("labelWidth");
        // The columns are independent: having options decides whether the chip is enabled,
        // following the linked coin decides the label width, and the icon needs both following and
        // linking.
        QTest::newRow("coin, linking on") << true << true << 3 << true << true << 120;
        QTest::newRow("coin, linking off") << true << false << 3 << true << false << 120;
        QTest::newRow("coin without options") << true << true << 0 << false << true << 120;
        QTest::newRow("other choice") << false << true << 3 << true << false << 80;
        QTest::newRow("other choice without options") << false << true << 0 << false << false << 80;
    }

    void chipDisplay()
    {
        QFETCH(bool, follows);
        QFETCH(bool, linking);
        QFETCH(int, options);
        QFETCH(bool, enabled);
        QFETCH(bool, linkIcon);
        QFETCH(int, labelWidth);
        QuickPickSpec spec = coinSpec(manyCoins(options));
        spec.id = u"window"_s;
        spec.followsLinkedCoin = follows;
        QuickPickChip chip(spec);
        // Set after the chip exists, so the rows with linking off check that a live chip is
        // updated and not just built correctly.
        LinkedCoinController::instance().setLinkedCoinEnabled(linking, std::nullopt);
        QCOMPARE(chip.chip()->objectName(), u"quick-pick-window"_s);
        QCOMPARE(chip.chip()->isEnabled(), enabled);
        QCOMPARE(chip.showsLinkIcon(), linkIcon);
        QCOMPARE(chip.chip()->maximumLabelWidth(), labelWidth);
        QCOMPARE(chip.chip()->toolTip(), u"Symbol"_s);
    }

    // A coin chip redraws with the controller; a pick elsewhere does not change its own value.
    void coinChipFollowsTheLinkSwitch()
    {
        QuickPickChip chip(coinSpec({u"BTCUSDT"_s}, u"BTCUSDT"_s));
        QVERIFY(chip.showsLinkIcon());
        LinkedCoinController::instance().setLinkedCoinEnabled(false, std::nullopt);
        QVERIFY(!chip.showsLinkIcon());
        // The chip shows the value in its spec, and only its owner changes that. Picking ETHUSDT
        // in the controller therefore leaves BTCUSDT on the chip.
        LinkedCoinController::instance().pickCoin(u"ETHUSDT"_s);
        QCOMPARE(chip.chip()->label(), u"BTCUSDT"_s);
    }

    void selectorTakesNoSpaceInsideTheControlsSheet_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("markedAfterAdding");
        QTest::newRow("panel controls") << false << false;
        QTest::newRow("controls sheet") << true << false;
        // The scope may be marked before or after the selector joins the tree, and the selector
        // has to give up its place in both cases.
        QTest::newRow("controls sheet marked after the selector came in") << true << true;
    }

    void selectorTakesNoSpaceInsideTheControlsSheet()
    {
        QFETCH(bool, marked);
        QFETCH(bool, markedAfterAdding);
        QWidget content;
        auto *layout = new QHBoxLayout(&content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        if (marked && !markedAfterAdding)
            markControlsSheetScope(&content);
        auto *before = new QLabel(u"A"_s);
        auto *selector = new QuickPickSelector(coinSpec({u"BTCUSDT"_s}));
        auto *after = new QLabel(u"B"_s);
        layout->addWidget(before);
        layout->addWidget(selector);
        layout->addWidget(after);
        // Takes the width left over from the 400 pixels, so the gap between the labels comes only
        // from the spacing and the selector.
        layout->addStretch(1);
        if (markedAfterAdding)
            markControlsSheetScope(&content);
        content.resize(400, 60);
        content.show();
        QVERIFY(QTest::qWaitForWindowExposed(&content));
        // Lets layout requests that are still queued run before positions are read.
        QCoreApplication::processEvents();
        QCOMPARE(selector->isVisible(), !marked);
        QCOMPARE(selector->isSuppressed(), marked);
        // QRect::right() is left plus width minus one, hence the extra 1. A label 20 wide at 0 has
        // right 19, and with the next one at 30 the gap is 30 - 19 - 1 = 10, exactly one spacing.
        // A hidden widget must not leave a second spacing behind.
        const int gap = after->geometry().left() - before->geometry().right() - 1;
        if (marked)
            QCOMPARE(gap, layout->spacing());
        else
            QVERIFY(gap >= selector->chip()->sizeHint().width() + 2 * layout->spacing());
    }

    void searchTakesTheFocusAboveEightOptions_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("focused");
        // Eight is the last count without focus and nine the first with it, so the pair fixes the
        // limit from both sides.
        QTest::newRow("8") << 8 << false;
        QTest::newRow("9") << 9 << true;
    }

    void searchTakesTheFocusAboveEightOptions()
    {
        QFETCH(int, options);
        QFETCH(bool, focused);
        QuickPickSheet sheet(coinSpec(manyCoins(options)));
        sheet.show();
        // Waits for an active window and not just an exposed one, because a widget has keyboard
        // focus only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        QCOMPARE(sheet.searchField()->hasFocus(), focused);
    }

    void typingHidesRecentAndHeaders()
    {
        // Picks fill the recent list, newest first. ETHUSDT is picked last and so has to be the
        // first row.
        LinkedCoinController::instance().pickCoin(u"BTCUSDT"_s);
        LinkedCoinController::instance().pickCoin(u"ETHUSDT"_s);
        QuickPickSheet sheet(coinSpec({u"BTCUSDT"_s, u"ETHUSDT"_s, u"ETHFIUSDT"_s, u"SOLUSDT"_s}));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(labelTexts(sheet).contains(u"Recent"_s));
        QVERIFY(labelTexts(sheet).contains(u"All coins"_s));
        QCOMPARE(rowKeys(sheet).first(), u"coin-picker-recent-ETHUSDT"_s);

        // The characters arrive one at a time, so the list is rebuilt for "e", "et" and "eth". The
        // rows are compared right after, so the old ones must be gone by the time the key event
        // returns.
        QTest::keyClicks(sheet.searchField(), u"eth"_s);
        QCOMPARE(rowKeys(sheet), (QStringList{u"coin-picker-all-ETHUSDT"_s, u"coin-picker-all-ETHFIUSDT"_s}));
        QVERIFY(!labelTexts(sheet).contains(u"Recent"_s));
        QVERIFY(!labelTexts(sheet).contains(u"All coins"_s));

        // Adds to the text already there. The search is now "ethx", which matches nothing.
        QTest::keyClicks(sheet.searchField(), u"x"_s);
        QCOMPARE(rowKeys(sheet), QStringList());
        QVERIFY(labelTexts(sheet).contains(u"No coin matches"_s));
    }

    void enterPicks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("ups");
        QTest::addColumn<QString>("chosen");
        // No coin is recent here, so the rows are BTC, ETH, ETHFI, the disabled DOGE, and SOL. The
        // first Down goes from the search field to the first enabled row.
        QTest::newRow("one enabled match") << u"sol"_s << 0 << 0 << u"SOLUSDT"_s;
        QTest::newRow("two matches") << u"eth"_s << 0 << 0 << u"<none>"_s;
        QTest::newRow("one disabled match") << u"doge"_s << 0 << 0 << u"<none>"_s;
        QTest::newRow("focused row") << QString() << 2 << 0 << u"ETHUSDT"_s;
        // Three presses reach ETHFIUSDT, and the fourth passes over DOGEUSDT to SOLUSDT.
        QTest::newRow("down skips the disabled row") << QString() << 4 << 0 << u"SOLUSDT"_s;
        QTest::newRow("down stops at the last row") << QString() << 9 << 0 << u"SOLUSDT"_s;
        QTest::newRow("focused row among two matches") << u"eth"_s << 2 << 0 << u"ETHFIUSDT"_s;
        // Back in the search field, Enter follows the rule for a typed search again, and two
        // enabled matches choose nothing.
        QTest::newRow("up goes back to the search") << u"eth"_s << 1 << 1 << u"<none>"_s;
        QTest::newRow("up and down again") << QString() << 3 << 1 << u"ETHUSDT"_s;
    }

    void enterPicks()
    {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(int, ups);
        QFETCH(QString, chosen);
        QuickPickSheet sheet(coinSpec({u"BTCUSDT"_s, u"ETHUSDT"_s, u"ETHFIUSDT"_s, u"DOGEUSDT!"_s, u"SOLUSDT"_s}));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        // Five options are too few for the field to take the focus by itself, so it is given here
        // to start each row from the same place.
        sheet.searchField()->setFocus();
        QTest::keyClicks(sheet.searchField(), typed);
        // The focused widget is looked up again for each press, because every move hands the focus
        // to another row or back to the field.
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        for (int i = 0; i < ups; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(sheet.chosenValue(), optionalText(chosen));
        // Enter without a choice must leave the sheet open, with its result still at the 0 a
        // dialog starts with.
        QCOMPARE(sheet.isVisible(), chosen == u"<none>"_s);
        QCOMPARE(sheet.result(), chosen == u"<none>"_s ? 0 : int(QDialog::Accepted));
    }

    void linkSwitch_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("linked");
        // ALL is no coin, so switching on keeps BTC/USDT, picked before. A real current value such
        // as "sol" replaces it and is stored as the pair SOL/USDT.
        QTest::newRow("over ALL") << u"ALL"_s << u"BTC/USDT"_s;
        QTest::newRow("over sol") << u"sol"_s << u"SOL/USDT"_s;
        QTest::newRow("over no value") << u"<none>"_s << u"BTC/USDT"_s;
    }

    void linkSwitch()
    {
        QFETCH(QString, current);
        QFETCH(QString, linked);
        LinkedCoinController &controller = LinkedCoinController::instance();
        // The pick comes before linking is switched off, so the controller already holds a linked
        // coin that the click can either keep or replace.
        controller.pickCoin(u"BTCUSDT"_s);
        controller.setLinkedCoinEnabled(false, std::nullopt);
        QuickPickSheet sheet(coinSpec({u"ALL=All"_s, u"BTCUSDT"_s, u"SOLUSDT"_s}, optionalText(current)));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        CoinPickerLinkSwitch *link = sheet.findChild<CoinPickerLinkSwitch *>(u"coin-picker-link"_s);
        QVERIFY(link);
        QVERIFY(!link->isChecked());

        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(controller.linkedCoinEnabled());
        QCOMPARE(controller.linkedSymbol(), std::optional<QString>(linked));
        QVERIFY(link->isChecked());
        // The switch must reach the preferences as well as the controller, so the stored key is
        // read straight from the store.
        QCOMPARE(m_store->getBool(u"linked_coin_enabled_v1"_s), std::optional<bool>(true));

        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(!controller.linkedCoinEnabled());
        // Switching off only ends the linking. The coin stays remembered.
        QCOMPARE(controller.linkedSymbol(), std::optional<QString>(linked));
        QVERIFY(!link->isChecked());
    }

    // The open picker redraws on every notification: the switch and the Recent section follow
    // changes made elsewhere, and it stops listening once it is closed.
    void openPickerFollowsTheController()
    {
        LinkedCoinController &controller = LinkedCoinController::instance();
        QuickPickSheet sheet(coinSpec({u"BTCUSDT"_s, u"ETHUSDT"_s}));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(!rowKeys(sheet).contains(u"coin-picker-recent-ETHUSDT"_s));
        controller.pickCoin(u"eth"_s);
        QCOMPARE(rowKeys(sheet).first(), u"coin-picker-recent-ETHUSDT"_s);
        controller.setLinkedCoinEnabled(false, std::nullopt);
        QVERIFY(!sheet.linkSwitch()->isChecked());

        // Closing ends the subscription. The controller is switched on afterwards, and the switch
        // in the hidden sheet must keep its old state.
        sheet.hide();
        controller.setLinkedCoinEnabled(true, std::nullopt);
        QVERIFY(!sheet.linkSwitch()->isChecked());
    }

    void aChoiceReachesTheChangeAction_data()
    {
        QTest::addColumn<bool>("coin");
        // Either "escape" or the object name of the row or menu entry to choose.
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("changed");
        QTest::newRow("picker: escape") << true << u"escape"_s << u"<none>"_s;
        QTest::newRow("picker: row tap") << true << u"coin-picker-all-ETHUSDT"_s << u"ETHUSDT"_s;
        QTest::newRow("picker: disabled row") << true << u"coin-picker-all-DOGEUSDT"_s << u"<none>"_s;
        QTest::newRow("menu: escape") << false << u"escape"_s << u"<none>"_s;
        QTest::newRow("menu: entry") << false << u"quick-pick-symbol-ETHUSDT"_s << u"ETHUSDT"_s;
    }

    // The whole path from the chip: the picker as the navigator's sheet over the window's bottom,
    // or the options menu; only a choice calls the change action, and it is never stored here.
    void aChoiceReachesTheChangeAction()
    {
        QFETCH(bool, coin);
        QFETCH(QString, act);
        QFETCH(QString, changed);
        PickerWindow window(QSize(700, 500));
        QuickPickSpec spec = coinSpec({u"BTCUSDT"_s, u"ETHUSDT"_s, u"DOGEUSDT!"_s}, u"BTCUSDT"_s);
        spec.followsLinkedCoin = coin;
        // A list and not a single value, so a second call of the change action would also fail the
        // comparison.
        QStringList calls;
        spec.onChanged = [&calls](const QString &value) { calls.append(value); };
        auto *chip = new QuickPickChip(spec);
        window.layout->addWidget(chip);
        QVERIFY(window.show());

        bool acted = false;
        QRect sheetArea;
        // Armed before the click below, so the poll is already running in whichever event loop
        // then waits for the choice.
        whenOpen([&](QWidget *open) {
            acted = true;
            // The geometry has to be read while the sheet is open. For a menu it stays empty and
            // is not checked.
            if (auto *sheet = qobject_cast<QuickPickSheet *>(open))
                sheetArea = sheet->geometry();
            if (act == u"escape"_s) {
                QTest::keyClick(open, Qt::Key_Escape);
                return;
            }
            // Picker rows are widgets and are found by name. Menu entries are not widgets, so a
            // null result leads to the branch that goes through the actions.
            QWidget *target = open->findChild<QWidget *>(act);
            if (!target) {
                // Menu entries are actions; they carry the key as their object name.
                auto *menu = qobject_cast<QMenu *>(open);
                for (QAction *action : menu ? menu->actions() : QList<QAction *>{}) {
                    if (action->objectName() == act)
                        menu->setActiveAction(action);
                }
                QTest::keyClick(open, Qt::Key_Return);
                return;
            }
            QTest::mouseClick(target, Qt::LeftButton);
            if (target->isVisible())
                QTest::keyClick(open, Qt::Key_Escape); // a disabled row left the picker open
        });
        QTest::mouseClick(chip->chip(), Qt::LeftButton);
        // Without the acted flag the condition would already hold before anything had opened.
        QVERIFY(QTest::qWaitFor([&] { return acted && !openSheet() && !QApplication::activePopupWidget(); }));
        // Leaves a little time for a late or repeated call to reach the list before it is
        // compared.
        QTest::qWait(20);
        QCOMPARE(calls, changed == u"<none>"_s ? QStringList() : QStringList{changed});
        // Even after ETHUSDT is chosen the label stays, because the new value reaches the chip
        // only through a new spec from its owner.
        QCOMPARE(chip->chip()->label(), u"BTCUSDT"_s);
        if (coin) {
            const QRect area = window.navigator.geometry();
            QCOMPARE(sheetArea.bottom(), area.bottom());
            // The window is 500 high, so the sheet may take up to 400.
            QVERIFY(sheetArea.height() <= area.height() * 0.8);
        }
    }

    void sheetIsAtMostEightTenthsOfTheWindow_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("capped");
        QTest::newRow("two coins: as tall as its content") << 2 << false;
        QTest::newRow("forty coins: capped") << 40 << true;
    }

    void sheetIsAtMostEightTenthsOfTheWindow()
    {
        QFETCH(int, options);
        QFETCH(bool, capped);
        PickerWindow window(QSize(599, 700));
        QVERIFY(window.show());
        // Starts with a value that pick() would not give here, so the final comparison shows that
        // closing really delivered an empty result.
        std::optional<QString> chosen = u"unset"_s;
        bool done = false;
        const QuickPickSpec spec = coinSpec(manyCoins(options));
        // The coroutine reaches the test's variables through this lambda object, so the lambda
        // must be a named local that lives until the coroutine has finished.
        auto picking = [&]() -> QCoro::Task<> {
            auto task = QuickPickSheet::pick(spec);
            chosen = co_await std::move(task);
            done = true;
        };
        // The coroutine starts at once and runs until it waits for the choice. The returned task
        // is kept while the test works on the sheet.
        auto running = picking();
        QVERIFY(QTest::qWaitFor([] { return openSheet() != nullptr; }));
        QuickPickSheet *sheet = openSheet();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        const QRect area = window.navigator.geometry();
        QCOMPARE(sheet->geometry().bottom(), area.bottom());
        QCOMPARE(sheet->width(), area.width());
        // The limit is int(700 * 0.8) = 560. Forty coins have to fill it exactly, while two have
        // to stay below it.
        QCOMPARE(sheet->height() == int(area.height() * 0.8), capped);
        QVERIFY(sheet->height() <= int(area.height() * 0.8));
        sheet->reject();
        // Waits for the coroutine to end before the variables it writes to go out of scope.
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        QCOMPARE(chosen, std::nullopt);
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("texts");
        // The order matters, as the test reads by index: placeholder, switch title, switch
        // subtitle, the two headers, and the message for no match.
        QTest::newRow("English") << AppLanguage::English
                                 << QStringList{u"Search coin"_s, u"Link coin across widgets"_s,
                                                u"Picking a coin here switches the other widgets too"_s, u"Recent"_s,
                                                u"All coins"_s, u"No coin matches"_s};
        QTest::newRow("Malay") << AppLanguage::Malay
                               << QStringList{u"Cari syiling"_s, u"Pautkan syiling merentas widget"_s,
                                              u"Memilih syiling di sini turut menukar widget lain"_s, u"Terkini"_s,
                                              u"Semua syiling"_s, u"Tiada syiling sepadan"_s};
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese
                                            << QStringList{u"搜索币种"_s, u"跨组件联动币种"_s,
                                                           u"在此选择币种时，其他组件也会切换"_s, u"最近"_s,
                                                           u"全部币种"_s, u"没有匹配的币种"_s};
        QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese
                                             << QStringList{u"搜尋幣種"_s, u"跨元件連動幣種"_s,
                                                            u"在此選擇幣種時，其他元件也會切換"_s, u"最近"_s,
                                                            u"全部幣種"_s, u"沒有符合的幣種"_s};
    }

    void textsFollowTheLanguage()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, texts);
        AppLocalizations::setCurrent(language);
        // Without a recent coin there would be no headers to compare.
        LinkedCoinController::instance().pickCoin(u"BTCUSDT"_s);
        QuickPickSheet sheet(coinSpec({u"BTCUSDT"_s}));
        QCOMPARE(sheet.searchField()->placeholderText(), texts.at(0));
        QCOMPARE(sheet.linkSwitch()->title(), texts.at(1));
        QCOMPARE(sheet.linkSwitch()->subtitle(), texts.at(2));
        QVERIFY(labelTexts(sheet).contains(texts.at(3)));
        QVERIFY(labelTexts(sheet).contains(texts.at(4)));
        sheet.searchField()->setText(u"zzz"_s);
        // The whole list is compared, so the message must be the only label left. The switch's
        // title and subtitle therefore must not be QLabel children.
        QCOMPARE(labelTexts(sheet), QStringList{texts.at(5)});
    }

    void pictures_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, tag] : {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
            for (const auto &[theme, themeTag] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
                // Two languages, two themes and two widths make eight pictures. The tag, such as
                // "en-dark-599", also becomes part of the file name.
                for (const int width : {599, 1200})
                    QTest::addRow("%s-%s-%d", tag, themeTag, width) << language << theme << width;
            }
        }
    }

    // Pictures of the open picker over its window for review, in the shots folder.
    void pictures()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        LinkedCoinController &controller = LinkedCoinController::instance();
        // The newest pick comes first, so the Recent section shows BTC, ETH, SOL, the reverse of
        // this loop.
        for (const QString &coin : {u"SOLUSDT"_s, u"ETHUSDT"_s, u"BTCUSDT"_s})
            controller.pickCoin(coin);
        QStringList coins{u"ALL"_s, u"BTCUSDT"_s, u"ETHUSDT"_s, u"SOLUSDT"_s, u"BNBUSDT"_s, u"XRPUSDT"_s,
                          u"DOGEUSDT"_s, u"ADAUSDT"_s, u"AVAXUSDT"_s, u"LINKUSDT"_s, u"DOTUSDT"_s, u"TRXUSDT"_s};
        QuickPickSpec spec = coinSpec(coins, u"ETHUSDT"_s);
        // The all entry is first in the list and is the only label that depends on the language.
        spec.options.first().label = AppLocalizations::current().pick(u"All", u"Semua", u"全部");
        // Index 6 is DOGEUSDT, so the picture also shows a disabled row. Inserting a coin before
        // it would disable another one.
        spec.options[6].enabled = false;

        PickerWindow window(QSize(width, 800));
        window.layout->addWidget(new QuickPickChip(spec));
        QVERIFY(window.show());
        bool done = false;
        auto picking = [&]() -> QCoro::Task<> {
            auto task = QuickPickSheet::pick(spec);
            co_await std::move(task);
            done = true;
        };
        auto running = picking();
        QVERIFY(QTest::qWaitFor([] { return openSheet() != nullptr; }));
        QuickPickSheet *sheet = openSheet();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCoreApplication::processEvents();
        QCOMPARE(sheet->geometry().bottom(), window.navigator.geometry().bottom());

        // The grab holds only the navigator. The sheet is a window of its own and has to be
        // painted in afterwards.
        QImage shot = window.navigator.grab().toImage();
        {
            // The painter sits in its own block so that it has finished with the image before the
            // image is saved.
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 90));
            // Both positions are on the screen, and their difference is the sheet's place inside
            // the window. A window at (100, 50) and a sheet at (100, 300) give (0, 250).
            painter.drawPixmap(sheet->geometry().topLeft() - window.navigator.geometry().topLeft(), sheet->grab());
        }
        const QString name = vantorel::test::shotsDir() + u"/coin-picker-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(shot.save(name));
        sheet->reject();
        QVERIFY(QTest::qWaitFor([&] { return done; }));
    }
};

// Supplies a main() that creates the application object and runs the slots. The include after it
// is needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(QuickPicksTest)
#include "test_quick_picks.moc"
