/*
 * Drives the Fibonacci settings dialog through its named child widgets and its editor, and checks
 * the effect on the chart's controller. DialogRig loads a symbol, commits one drawing, makes it
 * the preview and opens the dialog on it with ten candles. An accepted edit shows in
 * previewDrawing() at once, while drawings() changes only on saving, so the tests look at both.
 * Widgets are found by object names such as fib-price-1, where the number is the anchor's index,
 * so a renamed widget shows up only when the tests run.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "chart/drawings/anchor_texts.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_texts.h"
#include "chart/drawings/fibonacci_settings_dialog.h"
#include "drawing_store_fixture.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/root_view.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

constexpr double kT0 = 1.7e12;
constexpr double kHour = 3'600'000;
const QString kKey = u"price_drawings_v2_t_BTCUSDT"_s;

struct DialogRig
{
    DrawingStoreFixture fixture;
    ChartDrawingController &controller = fixture.makeController();
    // The anchors sit on candles 2 and 6, but 108 and 98 lie between the lows and highs of the
    // candles below, so a snap always shows as a changed price.
    ChartDrawing drawing = newChartDrawing({.id = u"f"_s, .tool = DrawingTool::Fibonacci,
                                            .points = {{kT0 + 2 * kHour, 108}, {kT0 + 6 * kHour, 98}},
                                            .timeframe = u"1h"_s});
    // Declared last, so the dialog is destroyed before the controller it works on.
    std::unique_ptr<FibonacciSettingsDialog> dialog;

    DialogRig()
    {
        runTask(controller.loadChartDrawings(kKey, std::nullopt, u"1h"_s, std::nullopt));
        controller.commitDrawings({drawing});
        FibonacciCandles candles;
        // Every candle has its own high and low, so a snapped price tells which candle was taken:
        // candle 3 has 113 and 87.
        for (int i = 0; i < 10; ++i) {
            candles.times.append(kT0 + i * kHour);
            candles.highs.append(110 + i);
            candles.lows.append(90 - i);
        }
        controller.setPreviewDrawing(drawing);
        dialog = std::make_unique<FibonacciSettingsDialog>(controller, drawing, candles, u"UTC"_s);
        dialog->show();
    }

    template<typename T>
    T *child(const QString &key) const
    {
        // findChild() matches both type and name and gives null if either differs.
        return dialog->findChild<T *>(key);
    }

    // The whole text at once, as a paste would bring it.
    void type(const QString &key, const QString &text)
    {
        auto *field = child<QLineEdit>(key);
        field->setText(text);
        // setText() emits textChanged but not textEdited, which Qt keeps for edits by the user, so
        // the signal is emitted by hand.
        Q_EMIT field->textEdited(text);
    }

    // Waits for the dialog's own save to finish and goes by its result. False also covers a dialog
    // that stayed open with an error, as a QDialog starts out with the result Rejected.
    bool save()
    {
        runTask(dialog->save());
        return dialog->result() == QDialog::Accepted;
    }
};

} // namespace

class FibonacciSettingsDialogTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void refusedTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // February 2024 has 29 days, so this date has to be refused and not rolled over to 1
        // March. The next row types the price of anchor 0 into anchor 1.
        QTest::newRow("30 February") << u"fib-date-0"_s << u"2024-02-30 10:00:00"_s;
        QTest::newRow("equal anchor prices") << u"fib-price-1"_s << u"108"_s;
        QTest::newRow("a price of 0") << u"fib-price-0"_s << u"0"_s;
    }

    // A refused text keeps the preview as it was and makes Save fail with the message.
    void refusedTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        DialogRig rig;
        rig.type(key, text);
        QCOMPARE(rig.controller.previewDrawing(), std::optional(rig.drawing));
        QVERIFY(!rig.save());
        QVERIFY(rig.dialog->showsError());
        // isHidden() reflects the label's own state, whether or not its parents are visible on
        // screen.
        QVERIFY(!rig.child<QLabel>(u"fib-error"_s)->isHidden());
        QCOMPARE(rig.controller.drawings().front(), rig.drawing);
    }

    void anAcceptedAnchorPreviewsAndSaves()
    {
        DialogRig rig;
        rig.type(u"fib-price-1"_s, u"97.5"_s);
        QCOMPARE(rig.controller.previewDrawing()->points()[1].price, 97.5);
        // Up to here the edit lives in the preview only; the committed drawing still has 98.
        QCOMPARE(rig.controller.drawings().front(), rig.drawing);
        QVERIFY(rig.save());
        QCOMPARE(rig.controller.drawings().front().points()[1].price, 97.5);
        QVERIFY(rig.controller.canUndo());
    }

    void ratiosOutsideTenAreMarkedAndSaveFailsOnAnyTab_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<bool>("accepted");
        // The limits themselves are allowed on both sides. A text that is no number is marked in
        // the same way as a ratio out of range.
        QTest::newRow("10") << u"10"_s << true;
        QTest::newRow("-10") << u"-10"_s << true;
        QTest::newRow("10.5") << u"10.5"_s << false;
        QTest::newRow("not a number") << u"abc"_s << false;
    }

    void ratiosOutsideTenAreMarkedAndSaveFailsOnAnyTab()
    {
        QFETCH(QString, ratio);
        QFETCH(bool, accepted);
        DialogRig rig;
        rig.type(u"fib-level-0-0"_s, ratio);
        QCOMPARE(rig.dialog->editor().invalidLevels().contains(0), !accepted);
        // Changing the tab before saving shows that the check covers the levels whichever tab is
        // open.
        rig.child<QTabWidget>(u"fib-tabs"_s)->setCurrentIndex(1);
        QCOMPARE(rig.save(), accepted);
    }

    void aSnapTieTakesTheOlderCandle()
    {
        DialogRig rig;
        FibonacciSettingsEditor &editor = rig.dialog->editor();
        // This time is 30 minutes from both candle 3 and candle 4. The older one gives a high of
        // 113, the newer one would give 114.
        const QString between = formatAnchorTime(editor.zone(), kT0 + 3.5 * kHour);
        QVERIFY(editor.snapAnchorToCandle(0, true, between));
        QCOMPARE(editor.working().points()[0], (DrawingPoint{kT0 + 3 * kHour, 113}));
        // A text that is no date does not stop the snap: the anchor's own time is used, so anchor
        // 1 stays on candle 6 and takes its low, 90 - 6 = 84.
        QVERIFY(editor.snapAnchorToCandle(1, false, u"not a date"_s));
        QCOMPARE(editor.working().points()[1], (DrawingPoint{kT0 + 6 * kHour, 84}));
        // Both anchors on the same candle's high preview equal prices; Save refuses them.
        QVERIFY(editor.snapAnchorToCandle(1, true, between));
        QCOMPARE(rig.controller.previewDrawing()->points()[1].price, 113.0);
    }

    void saveAfterASwitchSaysSoAndStoresNothing()
    {
        RootView root;
        DialogRig rig;
        rig.type(u"fib-price-1"_s, u"97.5"_s);
        // The controller moves on to another symbol while the dialog is open. Saving now would put
        // a BTCUSDT drawing among those of ETHUSDT, which the check for an empty list rules out.
        runTask(rig.controller.loadChartDrawings(u"price_drawings_v2_t_ETHUSDT"_s, std::nullopt, u"1h"_s, std::nullopt));
        QVERIFY(!rig.save());
        QCOMPARE(rig.dialog->result(), int(QDialog::Rejected));
        QVERIFY(Messenger::current());
        QCOMPARE(Messenger::current()->currentText(), drawingText::settingsNotSaved());
        QVERIFY(rig.controller.drawings().isEmpty());
    }

    void resetRestoresTheOpeningAnchorsAndDefaults()
    {
        DialogRig rig;
        FibonacciSettingsEditor &editor = rig.dialog->editor();
        // Lock, anchors and settings are all changed first, so that each has something to undo.
        // The anchors return to those the dialog opened with and the settings to the defaults,
        // while the choice to save as default is kept.
        editor.setLocked(true);
        editor.swapAnchors();
        editor.changeSettings({.background = true});
        editor.setSaveAsDefault(true);
        editor.reset();
        QCOMPARE(editor.working().points(), rig.drawing.points());
        QCOMPARE(editor.settings(), newFibonacciSettings());
        QVERIFY(!editor.working().locked());
        QVERIFY(editor.saveAsDefault());
    }

    void aSheetBelow700AndADialogFrom700_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("699") << 699 << true;
        QTest::newRow("700") << 700 << false;
    }

    void aSheetBelow700AndADialogFrom700()
    {
        QFETCH(int, width);
        QFETCH(bool, sheet);
        DialogRig rig;
        QWidget window;
        window.resize(width, 800);
        rig.dialog->placeOver(&window);
        QCOMPARE(rig.dialog->isSheet(), sheet);
        if (sheet) {
            QCOMPARE(rig.dialog->geometry().width(), width);
            QCOMPARE(rig.dialog->geometry().height(), 760);
        } else {
            QCOMPARE(rig.dialog->geometry().size(), QSize(560, 704));
            // QRect::right() is left + width - 1, so a dialog flush with the right edge of a 700
            // wide window ends at 699. The dialog's geometry is in screen coordinates, hence the
            // subtraction of the window's origin.
            QCOMPARE(rig.dialog->geometry().right() - window.mapToGlobal(QPoint(0, 0)).x(), width - 1);
        }
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates when the test is built with Qt Widgets.
QTEST_MAIN(FibonacciSettingsDialogTest)
#include "test_fibonacci_settings_dialog.moc"
