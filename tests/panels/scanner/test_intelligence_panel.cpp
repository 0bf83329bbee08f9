/*
 * Drives the scanner intelligence panel inside a fixture that holds its stores, then reads results
 * back from widgets found by object name, the fields of the panel's state and the record in the
 * preferences store. A test calls open() first, may put a view and an answer into the state with
 * show(), and then clicks or types. The load counter is read before a step and compared after it,
 * which tells a new load from a mere change of view. Sheet tests go through openSheet(), which
 * also activates the dialog, because key presses go to the application's focus widget.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/view_switch.h"
#include "intelligence_panel_fixture.h"
#include "panels/scanner/intelligence/filters/intelligence_controls.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/intelligence_header.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/lifecycle/breakout_feed_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::IntelligencePanelFixture;

namespace {
// An answer of the view with the lists the controls offer.
QJsonObject answerOf(IntelligenceView view)
{
    QJsonObject answer = QJsonDocument::fromJson(R"({"symbol":"ALL","timeframe":"1h",
        "available_symbols":["BTCUSDT","ETHUSDT"],"available_timeframes":["5m","1h","4h"],
        "data_age_seconds":30,"rollup_progress_pct":100,
        "leaderboard":[{"symbol":"BTCUSDT","direction":"BULLISH","confidence":70,"confirmed_count":2},
                       {"symbol":"ETHUSDT","direction":"BEARISH","confidence":60,"confirmed_count":1}]})")
                             .object();
    answer.insert(u"view"_s, intelligenceViewName(view));
    return answer;
}

// With no record stored the text is empty and parses to an empty object, so a field read from it
// comes out as an empty string or 0 and the caller's comparison fails.
QJsonObject storedRecord(PreferencesStore &preferences)
{
    const QString text = preferences.getString(ScannerIntelligenceState::preferencesKey()).value_or(QString());
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Several widgets can carry the same object name, so one of them being visible is enough.
// isVisibleTo() against the window asks whether the widget or a parent below the window was
// hidden, and does not depend on the window itself being shown.
bool shown(const QWidget *root, const QString &key)
{
    for (const QWidget *widget : root->findChildren<QWidget *>(key)) {
        if (widget->isVisibleTo(root->window()))
            return true;
    }
    return false;
}

// The key is the tab bar's object name, a colon and the view's name. The result is null when the
// bar has no such tab, so a test that clicks Breakout Lifecycle must open the panel as staff.
QAbstractButton *tab(ScannerIntelligencePanel &panel, IntelligenceView view)
{
    return panel.findChild<QAbstractButton *>(u"scanner-intelligence-view-tabs:"_s + intelligenceViewName(view));
}

// Keys go where the focus is, as a keyboard's would.
void press(Qt::Key key, int times = 1)
{
    // The focus widget is looked up again for each press, so after a Tab the next key goes to the
    // newly focused control. Some widget must hold the focus here, which the activation in
    // openSheet() is for.
    for (int i = 0; i < times; ++i)
        QTest::keyClick(QApplication::focusWidget(), key);
}
} // namespace

// The panel's screen without a backend: the tabs and what choosing one does, the filter bar and
// its button, the guide, and the "Scanner filters" sheet.
class IntelligencePanelTest final : public QObject
{
    Q_OBJECT

private:
    // Built by init() and destroyed by cleanup() for each test row, so references returned by
    // open() are valid only within that row.
    std::unique_ptr<IntelligencePanelFixture> m_fixture;

    ScannerIntelligencePanel &open(bool staff = false, QSize size = {1000, 800})
    {
        // The role goes into the session before the panel is opened, because the tabs depend on
        // it: six for a member, seven for staff.
        m_fixture->stores.session.setIsAdmin(staff);
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        // The record of the start, if any, is not what the tests look at.
        m_fixture->stores.preferences.remove(ScannerIntelligenceState::preferencesKey());
        return panel;
    }
    // Writes view and answer straight into the state, as if a load had finished, without using the
    // tabs. This saves no record, which clearThenCancelOrApply() relies on. The optional callback
    // runs last and can overwrite the fields set before it.
    void show(IntelligenceView view, const std::function<void(ScannerIntelligenceFields &)> &more = {})
    {
        m_fixture->state().update([view, &more](ScannerIntelligenceFields &fields) {
            fields.view = view;
            fields.data = answerOf(view);
            if (more)
                more(fields);
        });
    }
    // Opens the sheet through the filter button. The result is null if the button does not exist
    // or no dialog turned up in time, so callers check it before going on.
    QDialog *openSheet(ScannerIntelligencePanel &panel)
    {
        auto *button = panel.findChild<QAbstractButton *>(u"scanner-intelligence-filter-button"_s);
        if (!button)
            return nullptr;
        button->click();
        QDialog *sheet = nullptr;
        // Polls for up to 3 seconds while events are handled. Visibility is part of the condition
        // because a test may open the sheet twice, and a hidden dialog from the first time must
        // not pass for the new one.
        std::ignore = QTest::qWaitFor([&] {
            sheet = m_fixture->root->findChild<QDialog *>(u"scanner-filters"_s);
            return sheet && sheet->isVisible();
        }, 3000);
        if (sheet) {
            // QApplication::focusWidget() reports a widget of the active window, so press() needs
            // the sheet to be active first.
            sheet->activateWindow();
            std::ignore = QTest::qWaitForWindowActive(sheet);
        }
        return sheet;
    }

private Q_SLOTS:
    // Test mode moves the standard locations to separate test folders, so the settings of the
    // person running the tests stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_fixture = std::make_unique<IntelligencePanelFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void tabsForMembersAndStaff_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QStringList>("labels");
        const QStringList member{u"Summary"_s,           u"Rotation Map"_s,       u"Opportunity Funnel"_s,
                                 u"Signal Replay"_s,     u"Scanner Confluence"_s, u"Outcomes"_s};
        QTest::newRow("member: six") << false << member;
        // The member list is const and operator<< appends in place, so a copy is extended.
        QTest::newRow("staff: seven, Breakout Lifecycle last") << true
                                                               << (QStringList(member) << u"Breakout Lifecycle"_s);
    }
    void tabsForMembersAndStaff()
    {
        QFETCH(bool, staff);
        QFETCH(QStringList, labels);
        ScannerIntelligencePanel &panel = open(staff);
        auto *tabs = panel.findChild<ViewSwitch *>(u"scanner-intelligence-view-tabs"_s);
        QVERIFY(tabs);
        QStringList shownLabels;
        for (int i = 0; i < tabs->count(); ++i)
            shownLabels.append(tabs->segment(i)->text());
        QCOMPARE(shownLabels, labels);
        QVERIFY(tabs->showsLabels());
        QVERIFY(tabs->segment(0)->isChecked());
    }

    // Choosing the current view again must be a no-op, whether by a click or through
    // onIntelligenceViewChosen(). Choosing another one raises the load counter by exactly one,
    // saves the record and moves the check mark.
    void theCurrentTabStartsNoLoadAndNoSave()
    {
        ScannerIntelligencePanel &panel = open();
        const int loads = panel.state().loadGeneration();
        tab(panel, IntelligenceView::Leaders)->click();
        onIntelligenceViewChosen(panel.state(), IntelligenceView::Leaders); // as another control would
        QCOMPARE(panel.state().loadGeneration(), loads);
        // This check works because open() removed the record of the start: a record found now
        // would come from the two steps above.
        QVERIFY(!m_fixture->stores.preferences.contains(ScannerIntelligenceState::preferencesKey()));
        QVERIFY(tab(panel, IntelligenceView::Leaders)->isChecked());

        tab(panel, IntelligenceView::Outcomes)->click();
        QCOMPARE(panel.state().fields().view, IntelligenceView::Outcomes);
        QCOMPARE(panel.state().loadGeneration(), loads + 1);
        QCOMPARE(storedRecord(m_fixture->stores.preferences).value(u"view"_s).toString(), u"outcomes"_s);
        QVERIFY(tab(panel, IntelligenceView::Outcomes)->isChecked());
        QVERIFY(!tab(panel, IntelligenceView::Leaders)->isChecked());
    }

    // Choosing Breakout Lifecycle is saved like another tab, yet it starts no load and leaves the
    // lifecycle reload counter alone. Filter bar, freshness line and status disappear, while the
    // tabs and the legend toggle stay.
    void breakoutLifecycleShowsOnlyTheTabs()
    {
        ScannerIntelligencePanel &panel = open(true);
        show(IntelligenceView::Leaders);
        QVERIFY(shown(&panel, u"scanner-intelligence-filter-bar"_s));
        QVERIFY(shown(&panel, u"scanner-intelligence-freshness"_s));
        // The stack does not exist until Breakout Lifecycle is first chosen; after that the
        // lifecycle page is index 1 and Summary returns to index 0.
        QVERIFY(!panel.body()->stack());
        const int loads = panel.state().loadGeneration();
        const int lifecycleReloads = panel.state().fields().lifecycleReloadCounter;

        tab(panel, IntelligenceView::RecentBreakouts)->click();
        QCOMPARE(panel.state().loadGeneration(), loads);
        QCOMPARE(panel.state().fields().lifecycleReloadCounter, lifecycleReloads);
        QCOMPARE(storedRecord(m_fixture->stores.preferences).value(u"view"_s).toString(), u"recentBreakouts"_s);
        QVERIFY(shown(&panel, u"scanner-intelligence-view-tabs"_s));
        QVERIFY(!shown(&panel, u"scanner-intelligence-filter-bar"_s));
        QVERIFY(!shown(&panel, u"scanner-intelligence-freshness"_s));
        QVERIFY(!shown(&panel, u"scanner-intelligence-status"_s));
        QVERIFY(shown(&panel, u"scanner-intelligence-legend-toggle"_s));
        QStackedWidget *stack = panel.body()->stack();
        QVERIFY(stack);
        QCOMPARE(stack->currentIndex(), 1);
        // QPointer turns null when its widget is destroyed, so the last comparison of this test
        // fails if the page is thrown away on leaving and built again on return.
        QPointer<QWidget> lifecycle = stack->currentWidget();
        QCOMPARE(lifecycle->objectName(), u"scanner-intelligence-lifecycle"_s);
        // The cast gives null for a widget of another type, and two nulls compare equal, so the
        // non-null check that follows is needed too.
        QCOMPARE(qobject_cast<BreakoutFeedPanel *>(lifecycle.data()), panel.body()->lifecycleView());
        QVERIFY(panel.body()->lifecycleView());

        // Back on Summary the lifecycle view stays built behind it.
        tab(panel, IntelligenceView::Leaders)->click();
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(shown(&panel, u"scanner-intelligence-filter-bar"_s));
        tab(panel, IntelligenceView::RecentBreakouts)->click();
        QCOMPARE(stack->currentWidget(), lifecycle.data());
    }

    // The dot stands for a direction, an event or a confidence above 0. Sort and size do not
    // count: stability with 25 rows leaves it off, while a minimum confidence of 5 alone turns it
    // on.
    void filterButtonAndItsKeys_data()
    {
        QTest::addColumn<IntelligenceView>("view");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("event");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("dot");
        QTest::newRow("Summary, no filter") << IntelligenceView::Leaders << u"ALL"_s << u"ALL"_s << 0.0
                                            << u"opportunity"_s << 12 << true << false;
        QTest::newRow("Summary, sort and size only") << IntelligenceView::Leaders << u"ALL"_s << u"ALL"_s << 0.0
                                                     << u"stability"_s << 25 << true << false;
        QTest::newRow("Summary, a minimum confidence") << IntelligenceView::Leaders << u"ALL"_s << u"ALL"_s << 5.0
                                                       << u"opportunity"_s << 12 << true << true;
        QTest::newRow("Rotation Map, a direction") << IntelligenceView::Rotation << u"BULLISH"_s << u"ALL"_s << 0.0
                                                   << u"opportunity"_s << 12 << true << true;
        QTest::newRow("Rotation Map, an event") << IntelligenceView::Rotation << u"ALL"_s << u"FAILED"_s << 0.0
                                                << u"opportunity"_s << 12 << true << true;
        // These four rows carry BULLISH, which lights the dot on Rotation Map. Here both button
        // and dot must stay away, so a direction kept from another view leaves no mark.
        for (const IntelligenceView view : {IntelligenceView::Funnel, IntelligenceView::Replay,
                                            IntelligenceView::Confluence, IntelligenceView::Outcomes})
            QTest::addRow("%s: no button", qPrintable(intelligenceViewName(view)))
                << view << u"BULLISH"_s << u"ALL"_s << 0.0 << u"opportunity"_s << 12 << false << false;
    }
    void filterButtonAndItsKeys()
    {
        QFETCH(IntelligenceView, view);
        QFETCH(QString, direction);
        QFETCH(QString, event);
        QFETCH(double, confidence);
        QFETCH(QString, sort);
        QFETCH(int, limit);
        QFETCH(bool, button);
        QFETCH(bool, dot);
        ScannerIntelligencePanel &panel = open();
        show(view, [&](ScannerIntelligenceFields &fields) {
            fields.direction = direction;
            fields.event = event;
            fields.minimumConfidence = confidence;
            fields.leaderSort = sort;
            fields.leaderLimit = limit;
        });
        QTRY_COMPARE(shown(&panel, u"scanner-intelligence-filter-button"_s), button);
        QCOMPARE(shown(&panel, u"scanner-intelligence-filter-dot"_s), dot);
        // The wide controls of every view but Breakout Lifecycle.
        QVERIFY(!panel.controls()->filterBar()->isCollapsed());
        QVERIFY(shown(&panel, u"scanner-intelligence-symbol-selector"_s));
        QVERIFY(shown(&panel, u"scanner-intelligence-timeframe"_s));
        for (const char *hours : {"6", "24", "168"})
            QVERIFY(shown(&panel, u"scanner-intelligence-window:"_s + QLatin1String(hours)));
        QVERIFY(panel.findChild<QAbstractButton *>(u"scanner-intelligence-window:24"_s)->isChecked());
        if (button) {
            auto *tune = panel.findChild<QAbstractButton *>(u"scanner-intelligence-filter-button"_s);
            QCOMPARE(tune->toolTip(), u"Filter and sort"_s);
        }
    }

    // Button and guideFocus must name the tab before the first click and after each change. Staff
    // is needed because the loop passes through Breakout Lifecycle and leaves it again for
    // Opportunity Funnel.
    void guideFollowsTheTab()
    {
        ScannerIntelligencePanel &panel = open(true);
        auto *guide = panel.findChild<PanelGuideButton *>();
        QVERIFY(guide);
        QCOMPARE(guide->currentTab(), std::optional(u"leaders"_s));
        QCOMPARE(m_fixture->guideFocus.value(), u"leaders"_s);
        for (const IntelligenceView view : {IntelligenceView::Replay, IntelligenceView::RecentBreakouts,
                                            IntelligenceView::Funnel}) {
            tab(panel, view)->click();
            QCOMPARE(guide->currentTab(), std::optional(intelligenceViewName(view)));
            QCOMPARE(m_fixture->guideFocus.value(), intelligenceViewName(view));
        }
    }

    // The key presses depend on the order of the fields: Direction, Event, Minimum confidence,
    // Sort Summary, Leaderboard size. A new field or another tab order sends the later presses to
    // the wrong control.
    void theSheetWorksByKeyboard()
    {
        ScannerIntelligencePanel &panel = open();
        show(IntelligenceView::Leaders);
        const int loads = panel.state().loadGeneration();
        QDialog *sheet = openSheet(panel);
        QVERIFY(sheet);
        QCOMPARE(QApplication::focusWidget(), sheet->findChild<QWidget *>(u"scanner-filters-direction"_s));
        press(Qt::Key_Down, 2);   // Direction: Bearish
        press(Qt::Key_Tab);
        press(Qt::Key_Down, 3);   // Event: Confirmed
        press(Qt::Key_Tab);
        press(Qt::Key_Right, 3);  // Minimum confidence: 15
        QCOMPARE(sheet->findChild<QLabel *>(u"scanner-filters-confidence-label"_s)->text(),
                 u"Minimum confidence: 15"_s);
        press(Qt::Key_Tab);
        press(Qt::Key_Down);      // Sort Summary: Minimum confidence
        press(Qt::Key_Tab);
        press(Qt::Key_End);       // Leaderboard size: All
        QCOMPARE(panel.state().fields().direction, u"ALL"_s); // nothing reaches the panel before Apply
        press(Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
        const ScannerIntelligenceFields &fields = panel.state().fields();
        QCOMPARE(fields.direction, u"BEARISH"_s);
        QCOMPARE(fields.event, u"CONFIRMED"_s);
        QCOMPARE(fields.minimumConfidence, 15.0);
        QCOMPARE(fields.leaderSort, u"confidence"_s);
        // All is kept as the number 9999, in the fields as well as under "leader_limit" in the
        // record.
        QCOMPARE(fields.leaderLimit, 9999);
        // Apply changes the fields and the record without starting a load, so the counter still
        // has its value from before the sheet.
        QCOMPARE(panel.state().loadGeneration(), loads);
        const QJsonObject record = storedRecord(m_fixture->stores.preferences);
        QCOMPARE(record.value(u"direction"_s).toString(), u"BEARISH"_s);
        QCOMPARE(record.value(u"leader_limit"_s).toInt(), 9999);
        QTRY_VERIFY(shown(&panel, u"scanner-intelligence-filter-dot"_s));

        // Escape leaves everything as it was.
        sheet = openSheet(panel);
        QVERIFY(sheet);
        press(Qt::Key_Up);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(panel.state().fields().direction, u"BEARISH"_s);
    }

    void clearThenCancelOrApply_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("Clear filters, Cancel") << false;
        QTest::newRow("Clear filters, Apply") << true;
    }
    // Clear filters resets the controls of the sheet and leaves it open. Apply then writes the
    // five defaults to the fields and saves them; Cancel leaves fields, record and dot as they
    // were.
    void clearThenCancelOrApply()
    {
        QFETCH(bool, apply);
        ScannerIntelligencePanel &panel = open();
        // All five values differ from their defaults, so a field that Clear filters misses shows
        // up in the comparisons after Apply.
        show(IntelligenceView::Rotation, [](ScannerIntelligenceFields &fields) {
            fields.direction = u"BEARISH"_s;
            fields.event = u"CONFIRMED"_s;
            fields.minimumConfidence = 40;
            fields.leaderSort = u"stability"_s;
            fields.leaderLimit = 25;
        });
        QDialog *sheet = openSheet(panel);
        QVERIFY(sheet);
        auto *direction = sheet->findChild<QComboBox *>(u"scanner-filters-direction"_s);
        QCOMPARE(direction->currentData().toString(), u"BEARISH"_s);
        sheet->findChild<QAbstractButton *>(u"scanner-filters_clear"_s)->click();
        QCOMPARE(direction->currentData().toString(), u"ALL"_s);
        QCOMPARE(sheet->findChild<QSlider *>(u"scanner-filters-confidence"_s)->value(), 0);
        QCOMPARE(sheet->findChild<QComboBox *>(u"scanner-filters-limit"_s)->currentData().toInt(), 12);
        QCOMPARE(panel.state().fields().direction, u"BEARISH"_s); // the panel waits for Apply
        sheet->findChild<QAbstractButton *>(apply ? u"scanner-filters_main"_s : u"scanner-filters_dismiss"_s)->click();
        QTRY_VERIFY(!sheet->isVisible());
        const ScannerIntelligenceFields &fields = panel.state().fields();
        QCOMPARE(fields.direction, apply ? u"ALL"_s : u"BEARISH"_s);
        QCOMPARE(fields.event, apply ? u"ALL"_s : u"CONFIRMED"_s);
        QCOMPARE(fields.minimumConfidence, apply ? 0.0 : 40.0);
        QCOMPARE(fields.leaderSort, apply ? u"opportunity"_s : u"stability"_s);
        QCOMPARE(fields.leaderLimit, apply ? 12 : 25);
        // open() removed the record and show() wrote none, so one exists exactly when Apply was
        // pressed.
        QCOMPARE(m_fixture->stores.preferences.contains(ScannerIntelligenceState::preferencesKey()), apply);
        QTRY_COMPARE(shown(&panel, u"scanner-intelligence-filter-dot"_s), !apply);
    }

    // WATCH can be in the panel's state but is no entry of the sheet's Event list, so the box has
    // nothing selected. Apply must then keep the old event: the data of index -1 is an invalid
    // value and would wipe the filter.
    void aFunnelWatchSurvivesApply()
    {
        ScannerIntelligencePanel &panel = open();
        show(IntelligenceView::Leaders, [](ScannerIntelligenceFields &fields) { fields.event = u"WATCH"_s; });
        QDialog *sheet = openSheet(panel);
        QVERIFY(sheet);
        auto *event = sheet->findChild<QComboBox *>(u"scanner-filters-event"_s);
        QCOMPARE(event->currentIndex(), -1);
        QCOMPARE(event->currentText(), QString());
        sheet->findChild<QAbstractButton *>(u"scanner-filters_main"_s)->click();
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(panel.state().fields().event, u"WATCH"_s);
        QCOMPARE(storedRecord(m_fixture->stores.preferences).value(u"event"_s).toString(), u"WATCH"_s);
        QVERIFY(shown(&panel, u"scanner-intelligence-filter-dot"_s));
    }
};

// Q_OBJECT in a .cpp file needs its moc output included after the class. QTEST_MAIN supplies
// main() with the application object that widgets require.
QTEST_MAIN(IntelligencePanelTest)
#include "test_intelligence_panel.moc"
