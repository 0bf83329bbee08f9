/*
 * Checks the controls a dashboard panel filters with: width rules, dropdown chips, the options
 * menu, the view switch, and bars that collapse into a sheet. The tests build real widgets, show
 * them in a small host window or a Navigator, send key and mouse events, and compare what the
 * widgets show and report. A recurring rule is that a control only reports a choice; the panel
 * stores the value and hands it back before the control shows it. Menus block the call that opens
 * them, so a callback has to be armed before the click or key press. The last test saves pictures
 * and compares no pixels.
 */
#include <cmath>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "test_paths.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/compact_selector_metrics.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/controls_sheet_scope.h"
#include "dashboard/panel_kit/controls_summary_button.h"
#include "foundation/widgets/dropdown_definition.h"
#include "dashboard/selection/quick_pick.h"
#include "foundation/widgets/selector_chip.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Both enums travel as test data columns in pictures, and a column type has to be known to the
// meta-type system.
Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(AppLanguage)

namespace {
const QString kShotsDir = vantorel::test::shotsDir();

// A window of the given width with the piece on top, laid out as a panel would lay it out.
struct Window
{
    // Declared before layout on purpose: members are initialised in order, and the layout takes
    // &top as its parent. As a plain member it also deletes the widgets placed in it when the
    // Window leaves scope.
    QWidget top;
    QVBoxLayout *layout = new QVBoxLayout(&top);

    explicit Window(int width, int height = 500)
    {
        layout->setContentsMargins(0, 0, 0, 0);
        top.resize(width, height);
    }

    // Adding the piece to the layout gives it to top. The stretch below takes the spare height, so
    // the piece is not pulled down to fill the window. The result is false when the window does
    // not get exposed in time, so callers wrap it in QVERIFY.
    bool show(QWidget *piece)
    {
        layout->addWidget(piece);
        layout->addStretch(1);
        top.show();
        return QTest::qWaitForWindowExposed(&top);
    }

    // Returns only after the new width has been laid out, so a caller can check the widgets on its
    // next line.
    void resize(int width)
    {
        top.resize(width, top.height());
        QCoreApplication::processEvents();
        // processEvents leaves deletions requested through deleteLater pending, so they are
        // delivered here. Otherwise a widget dropped that way during the resize would still turn
        // up in findChildren.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The middle entry is disabled and the order matters: the keyboard tests count on stepping over
// 5m, and the label builder in dropdownChip returns its texts by the same positions.
QList<SelectorOption> timeframeOptions()
{
    return {{u"1m"_s, u"1 minute"_s, true, u"tf-1m"_s},
            {u"5m"_s, u"5 minutes"_s, false, u"tf-5m"_s},
            {u"15m"_s, u"15 minutes"_s, true, u"tf-15m"_s}};
}

// Runs `drive` on the options menu once it is open (the menu runs its own loop meanwhile).
void whenMenuOpens(std::function<void(QMenu *)> drive)
{
    // The function holds a pointer to itself so that it can schedule itself again and stays alive
    // between two timer shots. The timer runs a copy, so clearing *poll inside the lambda does not
    // destroy the closure being executed.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive, poll] {
        // No popup gives null, which the cast passes on, so the poll simply tries again 10 ms
        // later. A menu that exists but is not visible yet is waited for too, since its geometry
        // would not be settled.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            // The callback has to end by closing the menu, because the click that opened it does
            // not return before that.
            drive(menu);
            *poll = nullptr; // break the cycle
            return;
        }
        QTimer::singleShot(10, qApp, *poll);
    };
    QTimer::singleShot(0, qApp, *poll);
}

// Keys come as int because that is the type of the test data column; they are turned back into
// Qt::Key here.
void pressKeys(QMenu *menu, const QList<int> &keys)
{
    for (const int key : keys)
        QTest::keyClick(menu, Qt::Key(key));
}

// A panel's filter: one timeframe, shown in its controls and in their summary.
struct TimeframePanel
{
    // Created without a parent: the test puts it into a layout or a navigator. The callbacks set
    // in render capture this struct by address, so it must not be copied or moved and has to stay
    // alive while the controls can still be clicked.
    CollapsibleControls *controls = new CollapsibleControls();
    QString timeframe = u"1m"_s;
    int renders = 0;

    TimeframePanel() { render(); }

    // Hands the controls a builder instead of a finished widget, so the same content can be made
    // inline or in the sheet, whenever it is needed. Content and summary are set together and so
    // describe the same value.
    void render()
    {
        ++renders;
        // The builder keeps its own copy, so a dropdown shows the value of the render it belongs
        // to. A choice goes through this to the live field and starts the next render.
        const QString current = timeframe;
        controls->setContent([this, current] {
            DropdownDefinition definition{.options = timeframeOptions(),
                                          .current = current,
                                          .onChanged = [this](const QVariant &value) { choose(value.toString()); },
                                          .key = u"panel-timeframe"_s};
            return new CompactDropdown(definition);
        });
        controls->setSummary(u"Timeframe "_s + current);
    }

    // The one way the value changes, used by the dropdown and by tests that act as the panel. The
    // value is stored first because render reads it.
    void choose(const QString &value)
    {
        timeframe = value;
        render();
    }
};

// Gives null for no sheet, for a sheet without content and for content of another type, so it can
// be polled while the sheet is being rebuilt. Fetch it again after a change, since the rebuild
// replaces the dropdown.
CompactDropdown *sheetDropdown(const ControlsSheet *sheet)
{
    return sheet && sheet->content() ? qobject_cast<CompactDropdown *>(sheet->content()) : nullptr;
}

// A failed QVERIFY2 in a helper returns from the helper only: the test is marked as failed, but
// the caller carries on.
void saveShot(QWidget *widget, const QString &name)
{
    QDir().mkpath(kShotsDir);
    QVERIFY2(widget->grab().save(kShotsDir + u'/' + name + u".png"_s), qPrintable(name));
}
} // namespace

// Qt Test finds the private slots by name: initTestCase runs once, init runs before every data
// row, and a slot ending in _data supplies the rows for its namesake. The language and theme are
// application-wide, so they carry over from one test to the next unless init resets them.
class PanelSelectorsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard locations to test directories, so that a run does not touch the
        // settings of the user who starts it.
        QStandardPaths::setTestModeEnabled(true);
    }

    // pictures leaves another language and theme behind, while other tests compare English texts
    // such as "Filter and sort". Setting both here keeps the tests independent of their order.
    void init()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    // The expected numbers follow one pattern: a box is its label width plus 18, and wide windows
    // scale the label by 1.3 first. For 72/150 this gives 90 and 168 when compact; when wide, 93.6
    // + 18 = 111.6 and 195 + 18 = 213. The label width is the scaled maximum without the 18.
    void compactSelectorWidths_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("boxMinimum");
        QTest::addColumn<double>("boxMaximum");
        QTest::addColumn<double>("labelWidth");
        QTest::newRow("compact 72/150") << 72.0 << 150.0 << QSize(599, 800) << 90.0 << 168.0 << 150.0;
        QTest::newRow("wide 72/150") << 72.0 << 150.0 << QSize(1200, 800) << 111.6 << 213.0 << 195.0;
        QTest::newRow("short window is compact") << 72.0 << 150.0 << QSize(1200, 599) << 90.0 << 168.0 << 150.0;
        QTest::newRow("600 square is wide") << 72.0 << 150.0 << QSize(600, 600) << 111.6 << 213.0 << 195.0;
        QTest::newRow("narrowest compact 56/86") << 56.0 << 86.0 << QSize(599, 800) << 74.0 << 104.0 << 86.0;
        QTest::newRow("widest wide 72/240") << 72.0 << 240.0 << QSize(1200, 800) << 111.6 << 330.0 << 312.0;
    }

    // Checks the calculation by itself first, then that real selectors reach the same numbers from
    // the size of their window.
    void compactSelectorWidths()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QSize, window);
        QFETCH(double, boxMinimum);
        QFETCH(double, boxMaximum);
        QFETCH(double, labelWidth);

        // The shorter side decides: 1200 x 599 is compact although it is broad, and 600 x 600 is
        // already wide because the comparison is strict.
        const bool compact = std::min(window.width(), window.height()) < 600;
        // The namespace is needed here, since this slot has the same name and hides the free
        // function.
        const CompactSelectorWidths widths = vantorel::compactSelectorWidths(minimum, maximum, compact);
        QCOMPARE(widths.minimum, boxMinimum);
        QCOMPARE(widths.maximum, boxMaximum);
        QCOMPARE(widths.labelWidth, labelWidth);

        // The widgets take the same widths from the window they stand in.
        Window host(window.width(), window.height());
        auto *row = new QWidget();
        auto *rowLayout = new QHBoxLayout(row);
        // The blanks around the text are deliberate: the tooltip is expected to come out trimmed,
        // as "Window".
        auto *boxed = new CompactSelector(new QLabel(u"Window"_s), minimum, maximum, u"  Window  "_s);
        auto *dropdown = new CompactSelector(DropdownDefinition{.options = timeframeOptions(), .current = u"1m"_s},
                                             minimum, maximum, u"Timeframe"_s);
        rowLayout->addWidget(boxed);
        rowLayout->addWidget(dropdown);
        QVERIFY(host.show(row));
        // Fractional widths are rounded inwards, so the whole-pixel range stays within the
        // calculated one: a minimum of 111.6 becomes 112.
        QCOMPARE(boxed->minimumWidth(), int(std::ceil(boxMinimum)));
        QCOMPARE(boxed->maximumWidth(), int(std::floor(boxMaximum)));
        QCOMPARE(boxed->toolTip(), u"Window"_s);
        QVERIFY(boxed->height() >= 36);
        QCOMPARE(dropdown->dropdown()->chip()->maximumLabelWidth(), int(labelWidth));
        QCOMPARE(dropdown->dropdown()->chip()->toolTip(), u"Timeframe"_s);
    }

    // The rows cover two separate rules. The label comes from the matching option, or from the
    // builder's entry at its position, then from the placeholder, then from a dash. The chip is
    // enabled only if there are options and a change action; whether the current option itself is
    // disabled makes no difference.
    void dropdownChip_data()
    {
        QTest::addColumn<QList<SelectorOption>>("options");
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("withBuilder");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        const QList<SelectorOption> options = timeframeOptions();
        QTest::newRow("matching option") << options << QVariant(u"15m"_s) << QString() << false << true
                                         << u"15 minutes"_s << true;
        QTest::newRow("selected-value form") << options << QVariant(u"15m"_s) << QString() << true << true
                                             << u"short 15m"_s << true;
        QTest::newRow("matching disabled option") << options << QVariant(u"5m"_s) << QString() << false << true
                                                  << u"5 minutes"_s << true;
        // The builder is switched on here to show that it has no say without a match: 4h is not
        // among the options, so the placeholder is shown.
        QTest::newRow("no match, placeholder") << options << QVariant(u"4h"_s) << u"Pick one"_s << true << true
                                               << u"Pick one"_s << true;
        QTest::newRow("no match, no placeholder") << options << QVariant(u"4h"_s) << QString() << false << true
                                                  << u"\u2014"_s << true;
        QTest::newRow("no options") << QList<SelectorOption>() << QVariant(u"1m"_s) << QString() << false << true
                                    << u"\u2014"_s << false;
        QTest::newRow("no options, placeholder") << QList<SelectorOption>() << QVariant() << u"None yet"_s << false
                                                 << true << u"None yet"_s << false;
        QTest::newRow("read-only") << options << QVariant(u"1m"_s) << QString() << false << false
                                   << u"1 minute"_s << false;
    }

    // Tests the label and enabled rules twice, first through the free functions and then on a
    // shown chip, so a failure tells whether the rule or the widget is at fault.
    void dropdownChip()
    {
        QFETCH(QList<SelectorOption>, options);
        QFETCH(QVariant, current);
        QFETCH(QString, placeholder);
        QFETCH(bool, withBuilder);
        QFETCH(bool, withAction);
        QFETCH(QString, label);
        QFETCH(bool, enabled);

        int changes = 0;
        DropdownDefinition definition{.options = options, .current = current, .key = u"test-dropdown"_s};
        // An empty column means that the field stays untouched, so the row sees the definition's
        // own default and not an explicitly empty text.
        if (!placeholder.isEmpty())
            definition.placeholder = placeholder;
        if (withBuilder) {
            // Returns one text per option in option order, whatever value is passed. For 15m, the
            // third option, the chip picks "short 15m".
            definition.selectedLabels = [](const QVariant &) {
                return QStringList{u"short 1m"_s, u"short 5m"_s, u"short 15m"_s};
            };
        }
        if (withAction)
            definition.onChanged = [&changes](const QVariant &) { ++changes; };
        QCOMPARE(dropdownLabel(definition), label);
        QCOMPARE(isDropdownEnabled(definition), enabled);

        Window host(800);
        auto *dropdown = new CompactDropdown(definition);
        dropdown->setTooltipText(u"   "_s);
        QVERIFY(host.show(dropdown));
        SelectorChip *chip = dropdown->chip();
        QCOMPARE(chip->objectName(), u"test-dropdown"_s);
        QCOMPARE(chip->label(), label);
        QCOMPARE(chip->isEnabled(), enabled);
        QCOMPARE(chip->labelColor(), enabled ? appliedTheme().onSurface : appliedTheme().onSurfaceVariant);
        QVERIFY2(chip->toolTip().isEmpty(), "a tooltip of blanks attaches none");
        QVERIFY(chip->height() >= SelectorChip::kMinimumHeight);
        // Only disabled chips are clicked. An enabled one would open its menu, and with no
        // callback armed to close it the click would not return.
        if (!enabled) {
            QTest::mouseClick(chip, Qt::LeftButton);
            QVERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(changes, 0);
    }

    // The label is cut for display only: shownLabel is the drawn text, which ends in an ellipsis
    // when it had to be shortened.
    void chipCutsLongLabels()
    {
        Window host(800);
        auto *chip = new SelectorChip();
        chip->setLabel(u"A very long label that a panel would never want to show in full"_s);
        chip->setMaximumLabelWidth(60);
        chip->setOnTap([] {});
        QVERIFY(host.show(chip));
        QVERIFY(chip->shownLabel().endsWith(u'\u2026'));
        // Measured with the chip's own font and with the ellipsis included, so the whole drawn
        // text has to fit into the 60 pixels.
        QVERIFY(QFontMetrics(chip->labelFont()).horizontalAdvance(chip->shownLabel()) <= 60);
    }

    // The menu opens with the current entry, 1m, active, so Return alone reports 1m again. One
    // Down passes the disabled 5m and lands on 15m, and Up from there passes it again on the way
    // back to 1m.
    void optionsMenuByKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QVariant>("chosen"); // invalid: nothing reported
        QTest::newRow("enter takes the current") << QList<int>{Qt::Key_Return} << QVariant(u"1m"_s);
        QTest::newRow("down skips the disabled entry") << QList<int>{Qt::Key_Down, Qt::Key_Return}
                                                       << QVariant(u"15m"_s);
        QTest::newRow("up skips it as well") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}
                                             << QVariant(u"1m"_s);
        QTest::newRow("escape changes nothing") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << QVariant();
    }

    // Opens the menu from the keyboard, notes its state from inside the callback and compares
    // after it has closed.
    void optionsMenuByKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QVariant, chosen);

        QList<QVariant> reported;
        Window host(800);
        auto *dropdown = new CompactDropdown(DropdownDefinition{
            .options = timeframeOptions(),
            .current = u"1m"_s,
            .onChanged = [&reported](const QVariant &value) { reported.append(value); },
            .key = u"test-dropdown"_s});
        QVERIFY(host.show(dropdown));
        SelectorChip *chip = dropdown->chip();

        // Looked at first, compared after the menu closed: a failed check must not leave it open.
        struct Seen
        {
            QStringList keys;
            QList<bool> checked;
            QList<bool> enabled;
            QList<int> rowHeights;
            QPoint topLeft;
        } seen;
        bool opened = false;
        // Armed before the key press below, because that press returns only once the menu is gone.
        whenMenuOpens([&](QMenu *menu) {
            opened = true;
            for (QAction *action : menu->actions()) {
                seen.keys.append(action->objectName());
                seen.checked.append(action->isChecked());
                seen.enabled.append(action->isVisible() && action->isEnabled());
                seen.rowHeights.append(menu->actionGeometry(action).height());
            }
            seen.topLeft = menu->geometry().topLeft();
            // Has to come last in the callback: Return or Escape closes the menu, and its geometry
            // has to be read while it is open.
            pressKeys(menu, keys);
        });
        chip->setFocus();
        QTest::keyClick(chip, Qt::Key_Space);
        // Shows that the callback ran at all; without it the lists in seen would be empty and the
        // later failures misleading.
        QVERIFY(opened);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(seen.keys, (QStringList{u"tf-1m"_s, u"tf-5m"_s, u"tf-15m"_s}));
        QCOMPARE(seen.checked, (QList<bool>{true, false, false}));
        QCOMPARE(seen.enabled, (QList<bool>{true, false, true}));
        QCOMPARE(seen.rowHeights, (QList<int>{48, 48, 48}));
        // Directly under the chip.
        QCOMPARE(seen.topLeft, chip->mapToGlobal(QPoint(0, chip->height())));
        // An invalid value stands for the Escape row, where nothing may be reported. For the
        // others the whole list is compared, so a choice reported twice fails as well.
        if (chosen.isValid())
            QCOMPARE(reported, QList<QVariant>{chosen});
        else
            QVERIFY(reported.isEmpty());
        // Only reported: the chip keeps its label until the panel passes the value back.
        QCOMPARE(chip->label(), u"1 minute"_s);
    }

    void viewSwitchLabels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("labels");
        QTest::newRow("359 icons only") << 359 << false;
        QTest::newRow("360 labels") << 360 << true;
        QTest::newRow("1200 labels") << 1200 << true;
    }

    // Checks the style on both sides of the 360 pixel limit, then the selection, and finally that
    // a resize across the limit changes the style of the same switch.
    void viewSwitchLabels()
    {
        QFETCH(int, width);
        QFETCH(bool, labels);

        QList<QVariant> reported;
        Window host(width);
        auto *switcher = new ViewSwitch(u"test-view"_s,
                                        {{u"summary"_s, Glyph::SummarizeOutlined, u"Summary"_s},
                                         {u"heatmap"_s, Glyph::TableChartOutlined, u"Heat map"_s}},
                                        u"summary"_s, [&reported](const QVariant &value) { reported.append(value); });
        QVERIFY(host.show(switcher));
        QCOMPARE(switcher->width(), width);
        QCOMPARE(switcher->showsLabels(), labels);
        for (int i = 0; i < switcher->count(); ++i) {
            auto *segment = qobject_cast<QToolButton *>(switcher->segment(i));
            QCOMPARE(segment->toolButtonStyle(), labels ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
            // Guards against a label being clipped just above the limit, where the room is
            // tightest.
            QVERIFY2(segment->width() >= segment->sizeHint().width(), "the segment has room for what it shows");
            QVERIFY(!segment->toolTip().isEmpty());
        }
        QCOMPARE(switcher->segment(1)->toolTip(), u"Heat map"_s);
        // A segment at the start; the switch does not spread its segments.
        QCOMPARE(switcher->segment(0)->x(), 0);

        QTest::mouseClick(switcher->segment(1), Qt::LeftButton);
        QCOMPARE(reported, QList<QVariant>{u"heatmap"_s});
        QVERIFY2(switcher->segment(0)->isChecked(), "the selection waits for the panel");
        QTest::mouseClick(switcher->segment(0), Qt::LeftButton);
        QCOMPARE(reported.size(), 1); // the current one reports nothing
        // Plays the part of the panel, which passes the reported value back; only now does the
        // checked segment move.
        switcher->setCurrent(u"heatmap"_s);
        QVERIFY(switcher->segment(1)->isChecked());
        QVERIFY(!switcher->segment(0)->isChecked());

        // The switch follows its own width as the window changes.
        host.resize(labels ? 359 : 360);
        QCOMPARE(switcher->showsLabels(), !labels);
    }

    // Controls collapse when the width is below the breakpoint, so 600 against 600 stays inline
    // and 599 collapses. No width reaches an infinite breakpoint, hence the collapsed rows at 1200
    // and 2400. Quick picks alter how the collapsed bar looks, not when it collapses.
    void collapsibleControlsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("breakpoint");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("collapsed");
        const double never = CollapsibleControls::kNeverInline;
        QTest::newRow("600 inline") << 600 << 600.0 << false << QString() << false;
        QTest::newRow("599 summary line") << 599 << 600.0 << false << QString() << true;
        QTest::newRow("599 chips") << 599 << 600.0 << true << QString() << true;
        QTest::newRow("600 chips inline") << 600 << 600.0 << true << QString() << false;
        QTest::newRow("own key") << 400 << 600.0 << false << u"forecast-controls"_s << true;
        QTest::newRow("infinite breakpoint at 1200") << 1200 << never << false << QString() << true;
        QTest::newRow("infinite breakpoint, chips") << 2400 << never << true << QString() << true;
    }

    // Checks one width first, then a step across the breakpoint and back, and last an update of
    // the quick picks.
    void collapsibleControlsByWidth()
    {
        QFETCH(int, width);
        QFETCH(double, breakpoint);
        QFETCH(bool, chips);
        QFETCH(QString, key);
        QFETCH(bool, collapsed);

        Window host(width);
        TimeframePanel panel;
        panel.controls->setBreakpoint(breakpoint);
        if (!key.isEmpty())
            panel.controls->setKey(key);
        QList<QuickPickSpec> quickPicks;
        if (chips) {
            for (const QString &id : {u"timeframe"_s, u"window"_s})
                quickPicks.append({.id = id, .value = u"a"_s, .options = {{u"a"_s, id.toUpper()}}, .label = id});
            panel.controls->setQuickPicks(quickPicks);
        }
        QVERIFY(host.show(panel.controls));
        CollapsibleControls *controls = panel.controls;
        QCOMPARE(controls->width(), width);
        QCOMPARE(controls->isCollapsed(), collapsed);
        QList<QWidget *> chipWidgets;
        for (const QuickPickSpec &spec : std::as_const(quickPicks)) {
            auto *chip = host.top.findChild<QWidget *>(u"quick-pick-"_s + spec.id);
            QVERIFY2(chip, qPrintable(spec.id));
            chipWidgets.append(chip);
        }

        // The opening control is found by its object name, which is a fixed default unless the
        // controls were given a key.
        const QString openKey = key.isEmpty() ? u"mobile-widget-controls-toggle"_s : key;
        auto *opener = host.top.findChild<QAbstractButton *>(openKey);
        auto *inlineDropdown = host.top.findChild<CompactDropdown *>();
        // Inline, the opening control may be missing or merely hidden. Collapsed, the dropdown
        // must not exist at all, which is stricter than being invisible.
        if (!collapsed) {
            QVERIFY(inlineDropdown && inlineDropdown->isVisible());
            QCOMPARE(controls->inlineContent(), inlineDropdown);
            QVERIFY(!opener || !opener->isVisible());
            for (QWidget *chip : chipWidgets)
                QVERIFY(!chip->isVisible());
        } else {
            QVERIFY2(!inlineDropdown, "collapsed controls are not built inline");
            QVERIFY(opener && opener->isVisible());
            QCOMPARE(controls->openControl(), opener);
            QCOMPARE(controls->collapsedBar()->showsChips(), chips);
            if (chips) {
                QVERIFY(qobject_cast<QToolButton *>(opener));
                QCOMPARE(opener->toolTip(), u"Filter and sort"_s);
                for (QWidget *chip : chipWidgets)
                    QVERIFY(chip->isVisible());
                QVERIFY(!host.top.findChild<ControlsSummaryButton *>());
            } else {
                auto *line = qobject_cast<ControlsSummaryButton *>(opener);
                QVERIFY(line);
                QCOMPARE(line->height(), ControlsSummaryButton::kHeight);
                QCOMPARE(line->shownTitle(), u"Filter and sort"_s);
                QCOMPARE(line->shownSummary(), u"Timeframe 1m"_s);
            }
        }

        // A step across the breakpoint switches, and back; the chips survive both.
        if (std::isfinite(breakpoint)) {
            // With a breakpoint of 600, collapsed rows grow to exactly 600 and inline rows shrink
            // to 599, the smallest step that has to switch.
            host.resize(collapsed ? int(breakpoint) : int(breakpoint) - 1);
            QCOMPARE(controls->isCollapsed(), !collapsed);
            host.resize(width);
            QCOMPARE(controls->isCollapsed(), collapsed);
            QCOMPARE(host.top.findChildren<CompactDropdown *>().size(), collapsed ? 0 : 1);
            for (QWidget *chip : chipWidgets)
                QCOMPARE(chip->isVisible(), collapsed);
        }
        // A redraw with the same picks keeps the chips and shows the new values.
        if (chips) {
            // The ids stay the same, so the widget must be the same object, compared by pointer,
            // while its label moves from "WINDOW" to "B".
            quickPicks[1].options.append({u"b"_s, u"B"_s});
            quickPicks[1].value = u"b"_s;
            panel.controls->setQuickPicks(quickPicks);
            QCOMPARE(host.top.findChild<QWidget *>(u"quick-pick-window"_s), chipWidgets.at(1));
            QCOMPARE(host.top.findChild<SelectorChip *>(u"quick-pick-window"_s)->label(), u"B"_s);
        }
    }

    // Follows one sheet through its life: opened, changed from inside, changed by the panel,
    // closed, opened again, and closed by the panel's deletion. The summary and the dropdown are
    // checked at both kinds of change, since both have to follow the filter.
    void openSheetFollowsTheFilter()
    {
        Navigator navigator;
        navigator.resize(599, 800);
        auto *screen = new QWidget();
        auto *layout = new QVBoxLayout(screen);
        TimeframePanel panel;
        layout->addWidget(panel.controls);
        layout->addStretch(1);
        navigator.push(screen);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        CollapsibleControls *controls = panel.controls;
        QVERIFY(controls->isCollapsed());
        QVERIFY(!controls->sheetValues());

        QTest::mouseClick(controls->openControl(), Qt::LeftButton);
        QTRY_VERIFY(controls->sheet() && controls->sheet()->isVisible());
        // These guarded pointers turn null when their objects are deleted, which is how the checks
        // further down see that the sheet and its values are gone.
        QPointer<ControlsSheet> sheet = controls->sheet();
        QPointer<ControlsSheetValues> firstValues = controls->sheetValues();
        QVERIFY(firstValues);
        QCOMPARE(sheet->summaryText(), u"Timeframe 1m"_s);
        CompactDropdown *dropdown = sheetDropdown(sheet);
        QVERIFY(dropdown);
        QVERIFY(isInsideControlsSheetScope(dropdown));
        QVERIFY(!isInsideControlsSheetScope(controls));
        // At the window's bottom, never taller than 85 % of it.
        const QRect window(navigator.mapToGlobal(QPoint(0, 0)), navigator.size());
        // Both rectangles are in screen coordinates, because the sheet is a window of its own.
        QCOMPARE(sheet->geometry().bottom(), window.bottom());
        QCOMPARE(sheet->width(), window.width());
        QVERIFY(sheet->height() <= int(800 * ControlsSheet::kMaximumHeightShare));
        QCOMPARE(sheet->fittedHeight(100), 85);

        // Choosing in the sheet: the panel rebuilds, the sheet follows after the frame.
        whenMenuOpens([](QMenu *menu) { pressKeys(menu, {Qt::Key_Down, Qt::Key_Return}); });
        // The click returns after the menu has closed, so the panel's value can be compared at
        // once. The sheet follows later from the event loop and is waited for.
        QTest::mouseClick(dropdown->chip(), Qt::LeftButton);
        QCOMPARE(panel.timeframe, u"15m"_s);
        QTRY_COMPARE(sheet->summaryText(), u"Timeframe 15m"_s);
        // The old pointer serves only for comparison from here on, as its widget may already be
        // deleted.
        QTRY_VERIFY(sheetDropdown(sheet) && sheetDropdown(sheet) != dropdown);
        QCOMPARE(sheetDropdown(sheet)->chip()->label(), u"15 minutes"_s);
        QVERIFY(isInsideControlsSheetScope(sheetDropdown(sheet)));
        QCOMPARE(qobject_cast<ControlsSummaryButton *>(controls->openControl())->summary(), u"Timeframe 15m"_s);

        // A change from the panel's side reaches the open sheet too, and the keyboard stays on
        // the control it was on.
        sheet->activateWindow();
        // A widget reports keyboard focus only in the active window, so the focus check below
        // would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        sheetDropdown(sheet)->chip()->setFocus();
        panel.choose(u"1m"_s);
        QCOMPARE(sheet->summaryText(), u"Timeframe 15m"_s); // not during the build
        QTRY_COMPARE(sheet->summaryText(), u"Timeframe 1m"_s);
        QCOMPARE(sheetDropdown(sheet)->chip()->label(), u"1 minute"_s);
        QVERIFY2(sheetDropdown(sheet)->chip()->hasFocus(), "the rebuilt chip keeps the keyboard");
        // The values object outlives both changes: updates go through it, and only the content
        // built from it is replaced.
        QCOMPARE(controls->sheetValues(), firstValues.data());

        // Closing releases the pair; a second opening makes a fresh one with the present state.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QTRY_VERIFY(!firstValues);
        QVERIFY(!controls->sheetValues());
        // Changes the filter while no sheet is open, so the next sheet has to start from 15m and
        // cannot reuse what the first one showed.
        panel.choose(u"15m"_s);
        QTest::mouseClick(controls->openControl(), Qt::LeftButton);
        QTRY_VERIFY(controls->sheet() && controls->sheet()->isVisible());
        QVERIFY(controls->sheetValues());
        QCOMPARE(controls->sheet()->summaryText(), u"Timeframe 15m"_s);
        QCOMPARE(sheetDropdown(controls->sheet())->chip()->label(), u"15 minutes"_s);
        QPointer<ControlsSheetValues> secondValues = controls->sheetValues();

        // The panel going away closes its sheet.
        QPointer<ControlsSheet> secondSheet = controls->sheet();
        // The values go together with the controls and are checked at once, whereas the sheet is
        // given time to close through the event loop.
        delete panel.controls;
        QVERIFY(!secondValues);
        QTRY_VERIFY(!secondSheet);
    }

    // With an open action set, the click on the opening control runs that action and creates
    // neither a sheet nor its values.
    void inlineOpenActionReplacesTheSheet()
    {
        Navigator navigator;
        navigator.resize(500, 600);
        TimeframePanel panel;
        int opened = 0;
        panel.controls->setInlineOpenAction([&opened] { ++opened; });
        navigator.push(panel.controls);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QTest::mouseClick(panel.controls->openControl(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // Gives an opening that was merely queued the chance to happen, so the two checks below do
        // not pass too early.
        QCoreApplication::processEvents();
        QVERIFY(!panel.controls->sheet());
        QVERIFY(!panel.controls->sheetValues());
    }

    // Two languages, two themes and two widths make eight rows, with names such as "en dark 599".
    // The row name also becomes part of the picture names, so it has to stay unique.
    void pictures_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, tag] : {std::pair{AppLanguage::English, "en"},
                                            std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
            for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                for (const int width : {599, 1200}) {
                    QTest::addRow("%s %s %d", tag, theme == ThemeMode::Dark ? "dark" : "light", width)
                        << language << theme << width;
                }
            }
        }
    }

    // The menu, both collapsed bars and the sheet, saved for a look.
    void pictures()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        // The language and theme are set before any widget is built, so the widgets take their
        // texts and colours from them from the start.
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        const bool chinese = language == AppLanguage::TraditionalChinese;
        // Blanks become underscores, so "zh_Hant dark 599" ends up as zh_Hant_dark_599 in the file
        // name.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');

        Navigator navigator;
        navigator.resize(width, 700);
        auto *screen = new QWidget();
        auto *layout = new QVBoxLayout(screen);
        // The Chinese text goes through fromUtf8 because its characters do not fit Latin-1, which
        // is enough for the values and the English labels.
        const auto option = [chinese](const char *value, const char *en, const char *zh, bool enabled) {
            return SelectorOption{QString::fromLatin1(value), chinese ? QString::fromUtf8(zh) : QString::fromLatin1(en),
                                  enabled, QString()};
        };
        const QList<SelectorOption> windows{option("1h", "1 hour", "1 小時", true),
                                            option("4h", "4 hours", "4 小時", true),
                                            option("1d", "1 day", "1 天", false),
                                            option("1w", "1 week", "1 週", true)};
        const QString window = chinese ? u"時間範圍"_s : u"Window"_s;
        // Captures by value, since the controls may call it later and more than once. Three bars
        // share it, so every call has to build a new box.
        const auto content = [windows, window, chinese] {
            auto *box = new QWidget();
            auto *row = new QHBoxLayout(box);
            row->addWidget(new CompactSelector(DropdownDefinition{.options = windows,
                                                                  .current = u"4h"_s,
                                                                  .onChanged = [](const QVariant &) {},
                                                                  .key = u"shot-window"_s},
                                               72, 150, window));
            row->addWidget(new ViewSwitch(u"shot-view"_s,
                                          {{u"summary"_s, Glyph::SummarizeOutlined, chinese ? u"摘要"_s : u"Summary"_s},
                                           {u"heatmap"_s, Glyph::TableChartOutlined, chinese ? u"熱圖"_s : u"Heat map"_s}},
                                          u"summary"_s, [](const QVariant &) {}),
                           1);
            return box;
        };
        const QString summary = chinese ? u"4 小時 · BTC · 依分數排序"_s : u"4 hours · BTC · sorted by score"_s;
        auto *lineBar = new CollapsibleControls();
        lineBar->setContent(content);
        lineBar->setSummary(summary);
        lineBar->setOuterSpacing(QMargins(8, 4, 8, 4));
        auto *chipBar = new CollapsibleControls();
        chipBar->setContent(content);
        // Gives the second bar a name of its own, because the first one uses the default for its
        // opening control.
        chipBar->setKey(u"shot-chip-toggle"_s);
        auto *chip = new SelectorChip();
        chip->setLabel(u"BTC/USDT"_s);
        chip->setOnTap([] {});
        auto *timeframe = new SelectorChip();
        timeframe->setLabel(chinese ? u"4 小時"_s : u"4 hours"_s);
        timeframe->setOnTap([] {});
        chipBar->setQuickPickChips({chip, timeframe});
        auto *inlineControls = new CollapsibleControls();
        inlineControls->setContent(content);
        // At 1200 the first two bars would lie inline, so they are forced to collapse. The third
        // keeps its default breakpoint and shows how the same content looks at either width.
        if (width >= 600) {
            lineBar->setBreakpoint(CollapsibleControls::kNeverInline);
            chipBar->setBreakpoint(CollapsibleControls::kNeverInline);
        }
        layout->addWidget(lineBar);
        layout->addWidget(chipBar);
        layout->addWidget(inlineControls);
        layout->addStretch(1);
        navigator.push(screen);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QVERIFY(lineBar->isCollapsed() && chipBar->isCollapsed());
        saveShot(&navigator, u"panel_selectors_bars_"_s + name);

        QTest::mouseClick(lineBar->openControl(), Qt::LeftButton);
        QTRY_VERIFY(lineBar->sheet() && lineBar->sheet()->isVisible());
        ControlsSheet *sheet = lineBar->sheet();
        QCoreApplication::processEvents();
        // The window behind and the sheet over it, as one picture.
        QImage picture = navigator.grab().toImage();
        {
            // The sheet is a separate window and therefore missing from the navigator's grab, so
            // it is painted in at its own place, converted from screen coordinates. The painter
            // sits in a block so that it has finished before the image is saved.
            QPainter painter(&picture);
            painter.drawPixmap(navigator.mapFromGlobal(sheet->geometry().topLeft()), sheet->grab());
        }
        QVERIFY(picture.save(kShotsDir + u"/panel_selectors_sheet_"_s + name + u".png"_s));

        auto *dropdown = sheet->findChild<CompactDropdown *>();
        QVERIFY(dropdown);
        bool shot = false;
        // Takes the picture while the menu is open and then closes it with Escape. The result is
        // kept in shot and checked afterwards, so that a failed save cannot leave the menu open.
        whenMenuOpens([&](QMenu *menu) {
            shot = menu->grab().save(kShotsDir + u"/panel_selectors_menu_"_s + name + u".png"_s);
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTest::mouseClick(dropdown->chip(), Qt::LeftButton);
        QVERIFY(shot);
        lineBar->sheet()->reject();
        // Waits for the sheet to be released before the navigator and the bars leave scope.
        QTRY_VERIFY(!lineBar->sheet());
    }
};

// Supplies main with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(PanelSelectorsTest)
#include "test_panel_selectors.moc"
