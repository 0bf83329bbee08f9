/*
 * Operates the colour panel and the text dialog through their own child widgets, found by object
 * name, and checks what save() leaves behind. Colours are 0xAARRGGBB numbers: selectedRgb gives
 * the lower 24 bits and resultColor adds the alpha. Renaming a child widget makes findChild return
 * null here.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "chart/drawings/drawing_colors.h"
#include "chart/drawings/drawing_dialogs.h"
#include "chart/drawings/drawing_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class DrawingColorPanelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests, which compare exact English label texts.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void paletteHasSeventyOpaqueSwatches()
    {
        // The values are 64-bit because an opaque colour such as 0xff000000 exceeds a signed
        // 32-bit integer.
        const QList<qint64> &palette = drawingSwatchPalette();
        QCOMPARE(palette.size(), 70);
        QCOMPARE(palette.front(), 0xff000000LL);
        // The order counts too, since tiles are named by palette index: white at 9 is
        // drawing-swatch-9 below.
        QCOMPARE(palette[9], 0xffffffffLL);
        QCOMPARE(palette[10], 0xffff9999LL);
        QCOMPARE(palette.back(), 0xff80006aLL);
        QCOMPARE(hexColorText(0xff26a69a), u"26A69A"_s);
    }

    void halfOpacityShowsFiftyAndSavesUnchanged()
    {
        // 0x80 is 128 of 255, or 50.2%, shown as 50%. 0x7f would show the same, so the saved alpha
        // must be the original one and not be worked out from the label.
        DrawingColorPanel panel(0x8026a69a);
        QCOMPARE(panel.findChild<QLabel *>(u"drawing-color-summary"_s)->text(), u"Selected colour: #26A69A · 50%"_s);
        QCOMPARE(panel.findChild<QLabel *>(u"drawing-color-opacity-label"_s)->text(), u"Opacity: 50%"_s);
        panel.save();
        QCOMPARE(panel.result(), int(QDialog::Accepted));
        QCOMPARE(panel.resultColor(), 0x8026a69aLL);
    }

    void aColourOffThePaletteGetsTheSeventyFirstTile()
    {
        DrawingColorPanel panel(0xff123456);
        auto *extra = panel.findChild<QToolButton *>(u"drawing-swatch-70"_s);
        QVERIFY(extra);
        QVERIFY(extra->isChecked());
        QCOMPARE(extra->toolTip(), u"#123456"_s);
        QTest::mouseClick(panel.findChild<QToolButton *>(u"drawing-swatch-3"_s), Qt::LeftButton);
        // The extra tile may disappear only once events are processed, hence the wait. The pointer
        // extra must not be used after this.
        QVERIFY(QTest::qWaitFor([&] { return !panel.findChild<QToolButton *>(u"drawing-swatch-70"_s); }));
        QCOMPARE(panel.selectedRgb(), 0x707070LL);
        QCOMPARE(panel.findChild<QLineEdit *>(u"fib-hex"_s)->text(), u"707070"_s);

        // The palette match ignores alpha: 0x40ffffff selects the opaque white tile and needs no
        // extra one.
        DrawingColorPanel white(0x40ffffff);
        QVERIFY(!white.findChild<QToolButton *>(u"drawing-swatch-70"_s));
        QVERIFY(white.findChild<QToolButton *>(u"drawing-swatch-9"_s)->isChecked());
        QCOMPARE(white.findChild<QLabel *>(u"drawing-color-opacity-label"_s)->text(), u"Opacity: 25%"_s);
    }

    void typedHex_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("preview");
        QTest::addColumn<bool>("saves");
        QTest::newRow("#a1b2c3") << u"#a1b2c3"_s << qint64(0xa1b2c3) << true;
        QTest::newRow("a1b2c3") << u"a1b2c3"_s << qint64(0xa1b2c3) << true;
        QTest::newRow("A1B2C3 with a blank") << u" A1B2C3"_s << qint64(0xa1b2c3) << true;
        // Incomplete input leaves the preview on the starting colour, and saving is refused.
        QTest::newRow("five digits") << u"a1b2c"_s << qint64(0x26a69a) << false;
        QTest::newRow("one digit is not hex") << u"a1b2cg"_s << qint64(0x26a69a) << false;
        // Preview and saving differ here: the digits around the # reach the preview, but save()
        // refuses the text.
        QTest::newRow("a # between the digits") << u"a1b#2c3"_s << qint64(0xa1b2c3) << false;
    }

    void typedHex()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, preview);
        QFETCH(bool, saves);
        DrawingColorPanel panel(0xcc26a69a);
        auto *hex = panel.findChild<QLineEdit *>(u"fib-hex"_s);
        // The field already holds the current colour, so typing without clearing would add to it.
        hex->clear();
        QTest::keyClicks(hex, typed);
        QCOMPARE(panel.selectedRgb(), preview);
        panel.save();
        auto *error = panel.findChild<QLabel *>(u"drawing-color-hex-error"_s);
        // The panel is never shown, so isVisible would be false in either case; isHidden tells
        // whether the label itself is hidden.
        QCOMPARE(error->isHidden(), saves);
        QCOMPARE(panel.result(), saves ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (saves)
            QCOMPARE(panel.resultColor(), 0xcca1b2c3LL);
        else
            QCOMPARE(error->text(), drawingText::hexColourError());
    }

    void theSliderEndsGiveNoAndFullAlpha()
    {
        DrawingColorPanel panel(0x8026a69a);
        auto *slider = panel.findChild<QSlider *>(u"drawing-color-opacity"_s);
        slider->setValue(slider->minimum());
        // At zero opacity the red, green and blue parts survive, so raising the slider brings the
        // same colour back.
        QCOMPARE(panel.resultColor(), 0x0026a69aLL);
        slider->setValue(slider->maximum());
        QCOMPARE(panel.resultColor(), 0xff26a69aLL);
        QCOMPARE(panel.findChild<QLabel *>(u"drawing-color-opacity-label"_s)->text(), u"Opacity: 100%"_s);
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The rows fit 34 px per column, held between 4 and 10: 250 / 34 gives 7, 135 would give 3
        // but stays at 4, and 500 stops at 10.
        QTest::newRow("135") << 135.0 << 4;
        QTest::newRow("136") << 136.0 << 4;
        QTest::newRow("340") << 340.0 << 10;
        QTest::newRow("500") << 500.0 << 10;
        QTest::newRow("250") << 250.0 << 7;
    }

    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(swatchGridColumns(width), columns);
    }

    void theTextDialogTrimsAndKeepsBlankOpen()
    {
        DrawingTextDialog dialog(u"  "_s);
        auto *field = dialog.findChild<QPlainTextEdit *>(u"drawing-text-field"_s);
        // Blank text doesn't close the dialog, so the same one can be filled in and saved next.
        dialog.save();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        field->setPlainText(u"  Support here \n"_s);
        dialog.save();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.enteredText(), u"Support here"_s);
        // At most 200 UTF-16 units.
        field->setPlainText(QString(250, u'x'));
        // The field itself cuts the text, before any save.
        QCOMPARE(field->toPlainText().size(), 200);
    }

    void thePanelGridIsTenColumnsAtItsWidth()
    {
        DrawingColorPanel panel(0xff26a69a);
        panel.show();
        // The column count follows the laid-out width, which is only settled once the window is
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.swatchColumns(), 10);
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates here and the guiless variant would not.
QTEST_MAIN(DrawingColorPanelTest)
#include "test_drawing_color_panel.moc"
