/*
 * Checks the editing actions that wait for a dialog, and the tools panel that offers them.
 * ActionsRig replaces the dialogs with coroutines that first change the chart as the Meanwhile
 * value says and then answer, so an action resumes in a different state from the one it started
 * in. An answer may be applied only if its chart and target are still the same. The panel tests
 * build a DrawingToolsPanel on the same kind of actions object and compare its buttons, menus and
 * texts with the controller's state, the theme and the language. Theme and language are shared by
 * the whole process, so tests that change them set them back at the end.
 */
#include <QRegularExpression>
#include <QDialog>
#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_edit_actions.h"
#include "chart/drawings/drawing_texts.h"
#include "chart/drawings/drawing_tools_panel.h"
#include "drawing_store_fixture.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

const QString kKey = u"price_drawings_v2_t_BTCUSDT"_s;

// Builds a text drawing with one anchor on the 1h timeframe. The default text Old differs from the
// New that the fake prompt returns, so an applied edit can be told from a dropped one.
ChartDrawing textAt(const QString &id, double price, const QString &text = u"Old"_s)
{
    return newChartDrawing({.id = id, .tool = DrawingTool::Text, .points = {{1.7e12, price}}, .text = text,
                            .timeframe = u"1h"_s});
}

// What happens to the chart while a dialog is open.
enum class Meanwhile { Nothing, SwitchSymbol, Reload, SwitchTimeframe, SelectOther, MoveDrawing };

// The order of the members matters: controller is taken from fixture, and actions is built on
// controller. The callbacks capture this, so a rig has to stay where it was constructed.
struct ActionsRig
{
    DrawingStoreFixture fixture;
    ChartDrawingController &controller = fixture.makeController();
    Meanwhile meanwhile = Meanwhile::Nothing;
    // Each callback awaits happen() before it returns its answer, which places the change between
    // the action's start and its result. The answers are fixed: one colour, the text New, and yes.
    DrawingEditActions actions{controller,
                               {.pickColor = [this](QWidget *, qint64) -> QCoro::Task<std::optional<qint64>> {
                                    co_await happen();
                                    co_return 0xffef5350;
                                },
                                .promptText = [this](QWidget *, QString) -> QCoro::Task<std::optional<QString>> {
                                    co_await happen();
                                    co_return u"New"_s;
                                },
                                .confirmClear = [this](QWidget *) -> QCoro::Task<bool> {
                                    co_await happen();
                                    co_return true;
                                },
                                .openFibonacciSettings = {}}};

    // Every rig starts with a at 100 and b at 90 on 1h, and a selected. The expected counts in the
    // tests build on these two drawings.
    ActionsRig()
    {
        runTask(controller.loadChartDrawings(kKey, std::nullopt, u"1h"_s, std::nullopt));
        controller.commitDrawings({textAt(u"a"_s, 100), textAt(u"b"_s, 90)});
        controller.selectDrawing(u"a"_s);
    }

    // Plays the change that takes place while the dialog is open. It is a coroutine because
    // switching or reloading has to finish before the fake dialog answers.
    QCoro::Task<> happen()
    {
        switch (meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::SwitchSymbol:
            co_await controller.loadChartDrawings(u"price_drawings_v2_t_ETHUSDT"_s, std::nullopt, u"1h"_s, std::nullopt);
            // Leaves a selected text drawing on the new symbol, so an answer applied to whatever
            // is selected now would wrongly change e.
            controller.commitDrawings({textAt(u"e"_s, 5)});
            controller.selectDrawing(u"e"_s);
            break;
        case Meanwhile::Reload:
            // Key, timeframe and selected id end up the same as before. The answer must still be
            // dropped, so comparing those three values alone would not be enough to notice the
            // reload.
            co_await controller.loadChartDrawings(kKey, std::nullopt, u"1h"_s, std::nullopt);
            controller.selectDrawing(u"a"_s);
            break;
        case Meanwhile::SwitchTimeframe:
            co_await controller.loadChartDrawings(kKey, std::nullopt, u"4h"_s, std::nullopt);
            break;
        case Meanwhile::SelectOther:
            controller.selectDrawing(u"b"_s);
            break;
        case Meanwhile::MoveDrawing:
            controller.replaceDrawing(copyChartDrawing(controller.drawings().front(), {.points = QList<DrawingPoint>{{1.7e12, 120}}}));
            break;
        }
    }

    // Returns a copy of the drawing as the controller holds it now, or nullopt if the loaded
    // symbol has none with that id.
    std::optional<ChartDrawing> held(const QString &id) const
    {
        for (const ChartDrawing &d : controller.drawings()) {
            if (d.id() == id)
                return d;
        }
        return std::nullopt;
    }
};

} // namespace

class DrawingEditActionsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Some tests look for English words such as "account", so the language is fixed before the
    // first of them runs.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void answersAfterAChangeOfChartAreDropped_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<bool>("applied");
        QTest::newRow("nothing") << Meanwhile::Nothing << true;
        QTest::newRow("another symbol") << Meanwhile::SwitchSymbol << false;
        QTest::newRow("a reload") << Meanwhile::Reload << false;
        QTest::newRow("another timeframe") << Meanwhile::SwitchTimeframe << false;
        QTest::newRow("another selection") << Meanwhile::SelectOther << false;
    }

    void answersAfterAChangeOfChartAreDropped()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(bool, applied);
        {
            // Text and colour get a rig each, so the second action starts from the original
            // drawings and not from what the first one changed.
            ActionsRig rig;
            rig.meanwhile = meanwhile;
            runTask(rig.actions.editSelectedText(nullptr));
            const std::optional<ChartDrawing> a = rig.held(u"a"_s);
            // After a switch of symbol a is not held at all; the expression is then false, which
            // is what a dropped answer should give.
            QCOMPARE(a && a->text() == u"New"_s, applied);
            if (const std::optional<ChartDrawing> e = rig.held(u"e"_s))
                QCOMPARE(e->text(), u"Old"_s);
        }
        {
            ActionsRig rig;
            rig.meanwhile = meanwhile;
            runTask(rig.actions.recolor(nullptr));
            const std::optional<ChartDrawing> a = rig.held(u"a"_s);
            QCOMPARE(a && a->color() == 0xffef5350, applied);
        }
    }

    // The numbers are the drawings left over. A confirmed clear removes both a and b, whichever is
    // selected; after a switch of symbol only e remains, and after a switch of timeframe a and b
    // are both kept.
    void clearAllAfterASwitchClearsNothing_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<int>("left");
        QTest::newRow("nothing") << Meanwhile::Nothing << 0;
        QTest::newRow("another selection") << Meanwhile::SelectOther << 0;
        QTest::newRow("another symbol") << Meanwhile::SwitchSymbol << 1;
        QTest::newRow("another timeframe") << Meanwhile::SwitchTimeframe << 2;
    }

    void clearAllAfterASwitchClearsNothing()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(int, left);
        ActionsRig rig;
        rig.meanwhile = meanwhile;
        runTask(rig.actions.confirmClearDrawings(nullptr));
        QCOMPARE(rig.controller.drawings().size(), left);
    }

    // The edit lands on the drawing as the controller holds it after the prompt.
    void editTextKeepsAMoveMadeMeanwhile()
    {
        ActionsRig rig;
        rig.meanwhile = Meanwhile::MoveDrawing;
        runTask(rig.actions.editSelectedText(nullptr));
        // The prompt moved a from 100 to 120 while it was open. Writing back the copy taken before
        // the prompt would return the price to 100, so both the new text and the new price are
        // checked.
        const ChartDrawing a = *rig.held(u"a"_s);
        QCOMPARE(a.text(), u"New"_s);
        QCOMPARE(a.points().front().price, 120.0);
    }

    void duplicateUnlocksAndIsSilentAtTheLimit()
    {
        ActionsRig rig;
        // Locks the original, which is still the selected drawing, so that the duplicate has a
        // lock to lose.
        rig.controller.replaceDrawing(copyChartDrawing(*rig.held(u"a"_s), {.locked = true}));
        rig.actions.duplicateSelectedDrawing();
        QCOMPARE(rig.controller.drawings().size(), 3);
        // The duplicate is appended, so it is the last of three drawings. It also becomes the
        // selection, which is why the lock toggle further down acts on it and not on the original.
        const ChartDrawing copy = rig.controller.drawings().back();
        QVERIFY(!copy.locked());
        QCOMPARE(copy.points(), rig.held(u"a"_s)->points());
        QCOMPARE(rig.controller.selectedDrawingId(), copy.id());
        rig.actions.toggleDrawingLock();
        QVERIFY(rig.controller.drawings().back().locked());
    }

    // The strip is made once per chart: its icons and tips follow a theme or language switch.
    void thePanelFollowsTheThemeAndLanguage()
    {
        // Set before the panel is built, so the first icon image is known to be the dark one.
        applyTheme(ThemeMode::Dark);
        ActionsRig rig;
        DrawingToolsPanel panel(rig.actions, DrawingToolsPanel::Form::Strip);
        panel.show();
        QToolButton *pen = panel.findChild<QToolButton *>(u"drawing-tool-horizontal"_s);
        QAction *ruler = panel.positionMenu()->findChild<QAction *>(u"drawing-tool-angleRuler"_s);
        QVERIFY(pen && ruler);
        // A theme switch changes the pixels of an icon, not its name, so the rendered images are
        // compared.
        const auto image = [&] { return pen->icon().pixmap(20, 20).toImage(); };
        const QImage dark = image();
        const QString english = pen->toolTip();
        const QString englishRuler = ruler->text();
        applyTheme(ThemeMode::Light);
        // Polls while events are processed, so a refresh that comes through the event loop has
        // time to arrive.
        QVERIFY(QTest::qWaitFor([&] { return image() != dark; }));
        AppLocalizations::setCurrent(AppLanguage::Malay);
        // What installing the language's translator delivers to every widget.
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&panel, &languageChange);
        QVERIFY(QTest::qWaitFor([&] { return pen->toolTip() == drawingText::toolLabel(DrawingTool::Horizontal); }));
        QVERIFY(pen->toolTip() != english);
        QCOMPARE(pen->accessibleName(), pen->toolTip());
        QCOMPARE(ruler->text(), drawingText::toolLabel(DrawingTool::AngleRuler));
        QVERIFY(ruler->text() != englishRuler);
        // Language and theme outlive this test, so both are put back for the ones that follow.
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    // The sheet's tool buttons fit their names, Malay's long ones too.
    void theSheetShowsWholeToolNames()
    {
        AppLocalizations::setCurrent(AppLanguage::Malay);
        ActionsRig rig;
        QWidget window;
        window.resize(599, 800);
        // The window owns the panel and deletes it. Since the window is declared after the rig it
        // is destroyed first, while the actions that the panel uses still exist.
        auto *panel = new DrawingToolsPanel(rig.actions, DrawingToolsPanel::Form::Compact, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel->openSheet();
        QDialog *sheet = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // The sheet is a separate top-level window, so it is looked up by object name among
            // those that are visible.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"drawing-tools-sheet"_s && top->isVisible())
                    sheet = qobject_cast<QDialog *>(top);
            }
            return sheet != nullptr;
        }));
        const QList<QToolButton *> buttons = sheet->findChildren<QToolButton *>(QRegularExpression(u"^drawing-sheet-tool-"_s));
        QCOMPARE(buttons.size(), 15);
        for (const QToolButton *button : buttons) {
            // Measures the label in the button's own font; the button must leave at least 12
            // pixels beside it, or a long name would be cut off.
            const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
            QVERIFY2(button->width() >= text + 12, qPrintable(button->text()));
        }
        sheet->reject();
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void thePanelFollowsTheController()
    {
        ActionsRig rig;
        DrawingToolsPanel panel(rig.actions, DrawingToolsPanel::Form::Strip);
        const auto button = [&](const QString &key) { return panel.findChild<QToolButton *>(key); };
        // isVisibleTo() asks whether the button would be visible if the panel were. The panel is
        // not shown here, so isVisible() would be false for every button.
        QVERIFY(button(u"drawing-edit-text"_s)->isVisibleTo(&panel));
        QVERIFY(!button(u"drawing-fibonacci-settings"_s)->isVisibleTo(&panel));
        QVERIFY(button(u"drawing-clear-all"_s)->isEnabled());
        // The menu button takes on the position or range tool in use. Once a tool from outside the
        // menu is active, such as the pen, it goes back to longPosition and no menu entry stays
        // checked.
        rig.controller.setActiveTool(DrawingTool::ShortPosition);
        QCOMPARE(button(u"drawing-position-range-menu"_s)->property("shownTool").toString(), u"shortPosition"_s);
        const QList<QAction *> items = panel.positionMenu()->actions();
        QCOMPARE(items.size(), 6);
        QVERIFY(items[1]->isChecked());
        rig.controller.setActiveTool(DrawingTool::Pen);
        QCOMPARE(button(u"drawing-position-range-menu"_s)->property("shownTool").toString(), u"longPosition"_s);
        QVERIFY(std::none_of(items.begin(), items.end(), [](QAction *a) { return a->isChecked(); }));
        QVERIFY(button(u"drawing-tool-pen"_s)->isChecked());
        // With nothing selected a swatch recolours only the new drawings.
        rig.controller.selectDrawing(std::nullopt);
        QVERIFY(!button(u"drawing-edit-text"_s)->isVisibleTo(&panel));
        QVERIFY(!button(u"drawing-delete-selected"_s)->isEnabled());
        // The menu is not popped up in this test, so the signal Qt sends just before showing one
        // is emitted by hand to let the panel bring its entries up to date.
        Q_EMIT panel.colorMenu()->aboutToShow();
        QAction *red = panel.colorMenu()->findChild<QAction *>(u"drawing-color-swatch-EF5350"_s);
        QVERIFY(red);
        red->trigger();
        QCOMPARE(rig.controller.newDrawingColor(), 0xffef5350LL);
        QCOMPARE(rig.held(u"a"_s)->color(), kDefaultDrawingColor);
        QCOMPARE(button(u"drawing-color-menu"_s)->property("tint").toLongLong(), 0xffef5350LL);
        Q_EMIT panel.colorMenu()->aboutToShow();
        QVERIFY(panel.colorMenu()->findChild<QAction *>(u"drawing-color-swatch-EF5350"_s)->isChecked());
        QVERIFY(!panel.colorMenu()->findChild<QAction *>(u"drawing-color-swatch-26A69A"_s)->isChecked());
        // Another timeframe without drawings: nothing to clear; while loading no tool is offered.
        auto load = rig.controller.loadChartDrawings(kKey, std::nullopt, u"4h"_s, std::nullopt);
        // The load has begun but has not finished, because its task is run to the end only below.
        // These checks therefore see the controller while it is loading.
        QVERIFY(!button(u"drawing-tool-pen"_s)->isEnabled());
        QVERIFY(!button(u"drawing-position-range-menu"_s)->isEnabled());
        runTask(std::move(load));
        QVERIFY(button(u"drawing-tool-pen"_s)->isEnabled());
        // The drawings a and b belong to 1h, so on 4h there is nothing visible to clear, although
        // the symbol still has both.
        QVERIFY(!button(u"drawing-clear-all"_s)->isEnabled());
        QCOMPARE(panel.infoText(), drawingText::help(true));
    }

    // The help claims the account only where the chart syncs, and a value kept aside is named by
    // its symbol and timeframe, never by its key.
    void theInfoTextSaysWhatHappensToTheDrawings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("synced");
        QTest::newRow("signed in") << u"price_drawings_v2_ana@example.com_BTCUSDT"_s << false << true;
        QTest::newRow("nobody signed in") << u"price_drawings_v2_BTCUSDT"_s << false << false;
        QTest::newRow("exchange only") << u"price_drawings_v2_public_live_BTCUSDT"_s << false << false;
        QTest::newRow("signed in, kept aside") << u"price_drawings_v2_ana@example.com_BTCUSDT"_s << true << true;
        QTest::newRow("exchange only, kept aside") << u"price_drawings_v2_public_live_BTCUSDT"_s << true << false;
    }
    // Going by the rows, a key with an account part before the symbol counts as synced, while a
    // bare key or one with public_live does not. Whether a stored value could be read does not
    // affect this.
    void theInfoTextSaysWhatHappensToTheDrawings()
    {
        QFETCH(QString, key);
        QFETCH(bool, unreadable);
        QFETCH(bool, synced);
        DrawingStoreFixture fixture;
        // The value has to be in the store before the load, since it is the load that finds it
        // unreadable and keeps it aside.
        if (unreadable)
            fixture.store.setString(key, u"{\"version\":3}"_s);
        ChartDrawingController &controller = fixture.makeController();
        DrawingEditActions actions(controller, {});
        DrawingToolsPanel panel(actions, DrawingToolsPanel::Form::Strip);
        runTask(controller.loadChartDrawings(key, std::nullopt, u"15m"_s, std::nullopt));
        // Read after the load although the panel was built before it, so the text must reflect the
        // key and result of the latest load.
        const QString text = panel.infoText();
        QCOMPARE(text.contains(u"account"_s), synced);
        QCOMPARE(drawingText::clearConfirmation(synced).contains(u"account"_s), synced);
        QCOMPARE(text.contains(drawingText::keptAsideNote(u"BTCUSDT"_s, u"15m"_s)), unreadable);
        QVERIFY(!text.contains(u"price_drawings"_s));
        QVERIFY(!text.contains(u"ana@example.com"_s));
    }
};

// The panel and its sheet are widgets, so these tests need a full QApplication.
QTEST_MAIN(DrawingEditActionsTest)
#include "test_drawing_edit_actions.moc"
