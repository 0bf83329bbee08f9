/*
 * Drives the shortcut bar and the indicators sheet with real mouse and key events and checks them
 * against the selection behind them. Controls are found by object names that carry an indicator id
 * or a segment number, so the names are part of what is tested. A click goes to the selection, and
 * the widgets are then rebuilt from its state, which is why the tests look controls up again after
 * a change and often wait for the result. The selection comes from the same kind of fixture Chart,
 * with stored values choosing the starting state.
 */
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "chart/indicators/indicator_shortcut_bar.h"
#include "chart/indicators/indicator_texts.h"
#include "chart/indicators/indicators_sheet.h"
#include "foundation/settings/app_language.h"
#include "selection_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
using selection_fixture::Chart;
using selection_fixture::Mode;

// The bar's row as text: chip ids, "|" for a separator, "Indicators" and "hint".
QStringList barItems(const IndicatorShortcutBar &bar)
{
    QStringList items;
    const QLayout *row = bar.widget()->layout();
    for (int i = 0; i < row->count(); ++i) {
        const QWidget *item = row->itemAt(i)->widget();
        // Spacers and stretches in the row have no widget.
        if (!item)
            continue;
        // Names are tested before the type, because a QLabel is a QFrame too and a named label
        // would otherwise be read as a separator.
        const QString name = item->objectName();
        // The prefix has 16 characters, so mid(16) leaves the id. "price-indicators-more" does not
        // match, since it has an "s" where the prefix has its colon.
        if (name.startsWith(u"price-indicator:"))
            items.append(name.mid(16));
        else if (name == u"price-indicators-more")
            items.append(u"Indicators"_s);
        else if (name == u"price-wheel-hint")
            items.append(u"hint"_s);
        else if (qobject_cast<const QFrame *>(item))
            items.append(u"|"_s);
    }
    return items;
}

// Returns the texts of the chosen segments. An empty list is the custom state, and more than one
// entry would show that the segments do not exclude each other.
QStringList checkedPresets(const IndicatorsSheet &sheet)
{
    QStringList checked;
    for (int i = 0; i < 3; ++i) {
        const auto *segment = sheet.findChild<QPushButton *>(u"price-chart-preset:"_s + QString::number(i));
        if (segment && segment->isChecked())
            checked.append(segment->text());
    }
    return checked;
}
} // namespace


// The shortcut bar and the Indicators sheet over a selection.
class TestIndicatorWidgets final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setCurrentAppLanguage(AppLanguage::English); }

    void barRow_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QStringList>("indicators");
        QTest::addColumn<QStringList>("shortcuts");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QStringList>("expected");
        // "-" stands for a key that is not stored; an empty list in a row is stored as an empty
        // list.
        const QStringList unset{u"-"_s};
        // Overlays come first, then a separator, the sub-panels, another separator and the button.
        // The hint is there because the preset turns on volume, which has a panel.
        QTest::newRow("first run") << Mode::SignedIn << unset << unset << false
                                   << QStringList{u"ma"_s,   u"ema"_s, u"boll"_s, u"|"_s,          u"volume"_s,
                                                  u"macd"_s, u"rsi"_s, u"|"_s,    u"Indicators"_s, u"hint"_s};
        QTest::newRow("first run, compact: no hint")
            << Mode::SignedIn << unset << unset << true
            << QStringList{u"ma"_s, u"ema"_s, u"boll"_s, u"|"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"|"_s, u"Indicators"_s};
        // 9 overlays and 11 sub-panels make the 20. No hint follows although the bar is not
        // compact, because ma is the only indicator on and it has no panel.
        QTest::newRow("stored indicators, no shortcuts: the first 20")
            << Mode::SignedIn << QStringList{u"ma"_s} << unset << false
            << QStringList{u"ma"_s,     u"ema"_s,  u"bbi"_s,       u"boll"_s,  u"sar"_s,         u"dc"_s,
                           u"kc"_s,     u"ichimoku"_s, u"td"_s,   u"|"_s,     u"volume"_s,      u"takerFlow"_s,
                           u"macd"_s,   u"rsi"_s,  u"kdj"_s,       u"fr"_s,    u"lsr"_s,         u"basis"_s,
                           u"largeTrades"_s, u"oi"_s, u"obv"_s,   u"|"_s,     u"Indicators"_s};
        // The pin stays stored but gets no chip. The separator before the button is still there,
        // unlike in the next row, where nothing is pinned at all.
        QTest::newRow("a pin the exchange-only chart does not offer")
            << Mode::PublicLive << QStringList{} << QStringList{u"takerFlow"_s} << false
            << QStringList{u"|"_s, u"Indicators"_s};
        // rsi has no chip here but its panel is on, and that alone brings the hint.
        QTest::newRow("nothing pinned") << Mode::SignedIn << QStringList{u"rsi"_s} << QStringList{} << false
                                        << QStringList{u"Indicators"_s, u"hint"_s};
    }

    void barRow()
    {
        QFETCH(Mode, mode);
        QFETCH(QStringList, indicators);
        QFETCH(QStringList, shortcuts);
        QFETCH(bool, compact);
        QFETCH(QStringList, expected);
        QVariantMap stored;
        // Leaves the key out for the "-" marker, so that the load sees it as never stored.
        if (indicators != QStringList{u"-"_s})
            stored.insert(u"dashboard_price_candles_indicators"_s, indicators);
        if (shortcuts != QStringList{u"-"_s})
            stored.insert(u"dashboard_price_candles_shortcuts"_s, shortcuts);
        Chart chart(mode, stored);
        IndicatorShortcutBar bar(*chart.selection, {});
        bar.rebuild(compact, 11);
        QCOMPARE(barItems(bar), expected);
    }

    // A locked chip shows its lock and never lights up, even while its id is on.
    void lockedChip()
    {
        // takerFlow is stored as on while nobody is signed in, so enabled and lit come apart.
        Chart chart(Mode::SignedOut, {{u"dashboard_price_candles_indicators"_s, QStringList{u"takerFlow"_s, u"ma"_s}},
                                      {u"dashboard_price_candles_shortcuts"_s, QStringList{u"takerFlow"_s, u"ma"_s}}});
        IndicatorShortcutBar bar(*chart.selection, {});
        bar.rebuild(false, 11);
        auto *locked = bar.findChild<QPushButton *>(u"price-indicator:takerFlow"_s);
        auto *ma = bar.findChild<QPushButton *>(u"price-indicator:ma"_s);
        QVERIFY(locked && ma);
        QVERIFY(!locked->isChecked());
        QVERIFY(ma->isChecked());
        QVERIFY(locked->findChild<QLabel *>(u"price-indicator-locked:takerFlow"_s));
        QVERIFY(!ma->findChild<QLabel *>(u"price-indicator-locked:ma"_s));
        QCOMPARE(locked->toolTip(), u"Sign in to use Taker Flow"_s);
        // ma has neither a lock nor a help text, so its tooltip stays empty.
        QCOMPARE(ma->toolTip(), QString());
        QTest::mouseClick(locked, Qt::LeftButton);
        QCOMPARE(chart.messages, QStringList{u"Sign in to use Taker Flow"_s});
        // The tap on a locked chip must not turn the indicator off either.
        QVERIFY(chart.selection->activeIndicators().contains(u"takerFlow"_s));
        // Builds the chips from the selection once more, where the id is still on; the lock has to
        // win again.
        bar.rebuild(false, 11);
        QVERIFY(!bar.findChild<QPushButton *>(u"price-indicator:takerFlow"_s)->isChecked());
    }

    // A tap turns the indicator on or off; the help text is the tooltip.
    void chipTogglesItsIndicator()
    {
        Chart chart(Mode::SignedIn);
        IndicatorShortcutBar bar(*chart.selection, {});
        // The test does the rebuild on each change itself. With the bar as context, the connection
        // ends when the bar is destroyed.
        QObject::connect(chart.selection.get(), &IndicatorSelection::changed, &bar, [&bar] { bar.rebuild(false, 11); });
        bar.rebuild(false, 11);
        auto *ema = bar.findChild<QPushButton *>(u"price-indicator:ema"_s);
        QCOMPARE(ema->toolTip(), *indicatorHelpText(u"ema"_s, AppLanguage::English));
        QTest::mouseClick(ema, Qt::LeftButton);
        QVERIFY(chart.selection->activeIndicators().contains(u"ema"_s));
        // The chip is looked up again because the rebuild may have replaced the one clicked; the
        // pointer from before is not used after the click.
        QTRY_VERIFY(bar.findChild<QPushButton *>(u"price-indicator:ema"_s)->isChecked());
        QTest::mouseClick(bar.findChild<QPushButton *>(u"price-indicator:ema"_s), Qt::LeftButton);
        QVERIFY(!chart.selection->activeIndicators().contains(u"ema"_s));
    }

    // With 20 pinned, only the pinned rows can still change their pin.
    void pinsStopAtTwenty()
    {
        // Stored indicators without stored shortcuts give the default twenty; a plain first run
        // would pin only six and never reach the limit.
        Chart chart(Mode::SignedOut, {{u"dashboard_price_candles_indicators"_s, QStringList{u"ma"_s}}});
        IndicatorsSheet sheet(*chart.selection);
        QCOMPARE(chart.selection->currentIndicatorShortcuts().size(), 20);
        // Looks the button up at each call, since the sheet is rebuilt after a change and a kept
        // pointer could be stale.
        const auto pin = [&sheet](const QString &id) {
            return sheet.findChild<QToolButton *>(u"price-indicator-pin:"_s + id);
        };
        QVERIFY(pin(u"ma"_s)->isEnabled());
        // obv is the last of the default twenty, while dmi and swing are not among them.
        QVERIFY(pin(u"obv"_s)->isEnabled());
        QVERIFY(!pin(u"dmi"_s)->isEnabled());
        QVERIFY(!pin(u"swing"_s)->isEnabled());
        // Unpinning rsi leaves 19, so the rows without a pin open up again.
        QTest::mouseClick(pin(u"rsi"_s), Qt::LeftButton);
        // The button may be missing for a moment during the rebuild, so the pointer is tested
        // before its state.
        QTRY_VERIFY(pin(u"dmi"_s) && pin(u"dmi"_s)->isEnabled());
        QVERIFY(pin(u"swing"_s)->isEnabled());
        QVERIFY(!pin(u"rsi"_s)->isChecked());
    }

    void presetSelection()
    {
        Chart chart(Mode::SignedIn);
        IndicatorsSheet sheet(*chart.selection);
        // The first run applied the simple preset, and the sheet recognises it without a click.
        QCOMPARE(checkedPresets(sheet), QStringList{u"Simple"_s});
        QTest::mouseClick(sheet.findChild<QPushButton *>(u"price-chart-preset:1"_s), Qt::LeftButton);
        QTRY_COMPARE(checkedPresets(sheet), QStringList{u"Trader"_s});
        // Five ids that Trader turns on, and two, ema and td, that it must leave off.
        for (const QString &id : {u"ma"_s, u"boll"_s, u"volume"_s, u"macd"_s, u"rsi"_s, u"ema"_s, u"td"_s}) {
            const bool ticked = id != u"ema" && id != u"td";
            QCOMPARE(sheet.findChild<QCheckBox *>(u"price-indicator-check:"_s + id)->isChecked(), ticked);
        }
        QCOMPARE(chart.selection->currentIndicatorShortcuts(),
                 presetShortcuts(ChartPreset::Trader, chart.selection->availability()));
        // a click on the chosen segment changes nothing
        QTest::mouseClick(sheet.findChild<QPushButton *>(u"price-chart-preset:1"_s), Qt::LeftButton);
        QTRY_COMPARE(checkedPresets(sheet), QStringList{u"Trader"_s});
        // 1 comes from the first click. Had the second click applied the preset again, the version
        // would be 2.
        QCOMPARE(chart.selection->shortcutsVersion(), 1);
        // one more tick: the custom state
        QTest::mouseClick(sheet.findChild<QCheckBox *>(u"price-indicator-check:ema"_s), Qt::LeftButton);
        // Trader with ema added matches no preset, so no segment may stay checked.
        QTRY_COMPARE(checkedPresets(sheet), QStringList{});
        QCOMPARE(sheet.findChild<QLabel *>(u"price-chart-preset-hint"_s)->text(),
                 u"Custom: your own choice below"_s);
    }

    void sheetRows_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("signed in") << Mode::SignedIn << 28 << QStringList{u"smc"_s};
        // Five rows fewer than signed in; three of the five are named here. smc has no row in
        // either mode.
        QTest::newRow("exchange only") << Mode::PublicLive << 23
                                       << QStringList{u"takerFlow"_s, u"ao"_s, u"brar"_s, u"smc"_s};
    }

    void sheetRows()
    {
        QFETCH(Mode, mode);
        QFETCH(int, rows);
        QFETCH(QStringList, absent);
        Chart chart(mode);
        IndicatorsSheet sheet(*chart.selection);
        int found = 0;
        // Searches all levels of the sheet, so the count does not depend on how the rows are
        // nested.
        for (const QWidget *row : sheet.findChildren<QWidget *>()) {
            if (row->objectName().startsWith(u"price-indicator-setting:"))
                ++found;
        }
        QCOMPARE(found, rows);
        for (const QString &id : absent)
            QVERIFY(!sheet.findChild<QWidget *>(u"price-indicator-setting:"_s + id));
        // the long name follows the short label
        QVERIFY(sheet.findChild<QLabel *>(u"price-indicator-label:boll"_s)->text().contains(u"Bollinger Bands"_s));
    }

    // A locked row stays unticked and tells why; Space works a focused row.
    void lockedRowAndKeys()
    {
        Chart chart(Mode::SignedOut);
        IndicatorsSheet sheet(*chart.selection);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(sheet.findChild<QCheckBox *>(u"price-indicator-check:takerFlow"_s), Qt::LeftButton);
        QCOMPARE(chart.messages, QStringList{u"Sign in to use Taker Flow"_s});
        // A QCheckBox flips its own tick on a click, so the sheet has to take the tick back when
        // the selection refuses.
        QVERIFY(!sheet.findChild<QCheckBox *>(u"price-indicator-check:takerFlow"_s)->isChecked());
        auto *kdj = sheet.findChild<QCheckBox *>(u"price-indicator-check:kdj"_s);
        kdj->setFocus();
        QTest::keyClick(kdj, Qt::Key_Space);
        QVERIFY(chart.selection->activeIndicators().contains(u"kdj"_s));
        // after the rebuild the keys stay on the same row
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"price-indicator-check:kdj"_s);
        // Sent to whatever has the focus now, because the box held in kdj may have been replaced
        // by the rebuild.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!chart.selection->activeIndicators().contains(u"kdj"_s));
    }

    // The whole sheet by keyboard alone: Tab reaches a style, a row's tick and its pin, Space
    // works each, the keys stay in place across the rebuilds, and Escape closes.
    void keyboardAlone()
    {
        // Declared before the window, so the selection outlives the sheet even if a failed check
        // leaves the function early and the window deletes it.
        Chart chart(Mode::SignedIn);
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *sheet = new IndicatorsSheet(*chart.selection, &window);
        sheet->setWindowFlag(Qt::Dialog);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // Key focus follows the active window, and the walk with Tab can only begin once the focus
        // is inside the sheet.
        QApplication::setActiveWindow(sheet);
        QTRY_VERIFY(QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()));
        // Tab on until the named control has the keys; each stop is inside the sheet.
        const auto tabTo = [sheet](const QString &key) {
            // The limit ends the walk when Tab goes round the sheet without ever reaching the
            // control.
            for (int i = 0; i < 200; ++i) {
                QWidget *focused = QApplication::focusWidget();
                // Focus lost or moved outside the sheet counts as a failure, not as one more stop.
                if (!focused || !sheet->isAncestorOf(focused))
                    return false;
                // Compared before Tab is sent, so a control that already has the focus is found
                // without a key.
                if (focused->objectName() == key)
                    return true;
                QTest::keyClick(focused, Qt::Key_Tab);
            }
            return false;
        };
        QVERIFY(tabTo(u"price-chart-preset:1"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(checkedPresets(*sheet), QStringList{u"Trader"_s});
        // The rebuild must hand the focus to the control of the same name; otherwise the user
        // would start again from the top after each change.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"price-chart-preset:1"_s);
        QVERIFY(tabTo(u"price-indicator-check:kdj"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(chart.selection->activeIndicators().contains(u"kdj"_s));
        QVERIFY(tabTo(u"price-indicator-pin:kdj"_s));
        // Remembered first, so the check below holds whether or not the Trader preset had pinned
        // kdj.
        const bool pinned = chart.selection->currentIndicatorShortcuts().contains(u"kdj"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(chart.selection->currentIndicatorShortcuts().contains(u"kdj"_s), !pinned);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"price-indicator-pin:kdj"_s);
        // Escape goes to the focused pin button, so it has to work from inside the sheet and not
        // just when sent to the sheet itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        delete sheet;
    }

    // Three ways out, each tried on a freshly opened sheet.
    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << u"escape"_s;
        QTest::newRow("a click outside") << u"outside"_s;
        QTest::newRow("Done") << u"done"_s;
    }

    void closing()
    {
        QFETCH(QString, how);
        Chart chart(Mode::SignedIn);
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *sheet = new IndicatorsSheet(*chart.selection, &window);
        sheet->setWindowFlag(Qt::Dialog);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The outside click is sent to the parent window, near its corner, and not to the sheet.
        if (how == u"escape")
            QTest::keyClick(sheet, Qt::Key_Escape);
        else if (how == u"outside")
            QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseClick(sheet->findChild<QPushButton *>(u"price-indicators-done"_s), Qt::LeftButton);
        QTRY_VERIFY(!sheet->isVisible());
        // nothing was asked or changed on the way out
        QCOMPARE(chart.selection->shortcutsVersion(), 0);
        // Deleted by hand while the window and the selection still exist; after an early return
        // the parent window would do it.
        delete sheet;
    }
};

// Widgets need a full QApplication, so this is not the variant without a GUI that the selection
// tests use.
QTEST_MAIN(TestIndicatorWidgets)
#include "test_indicator_widgets.moc"
