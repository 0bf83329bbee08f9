/*
 * Drives a CodeEntryField, a row of one-digit boxes, with simulated keys and clipboard pastes.
 * Each test builds a FieldHost, whose callbacks record the codes the field reports, and then
 * compares the text of the boxes, the box with focus and the recorded codes. The host's window has
 * to be shown and active before focus or typing is tested, because keyboard focus belongs to the
 * active window. The last tests check the box sizes, first as plain numbers and then as laid out
 * widgets.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "foundation/widgets/code_entry_field.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// A field in a shown, active window that records what it reports.
struct FieldHost
{
    QWidget window;
    // A child of window, which deletes it; this pointer owns nothing.
    CodeEntryField *field = nullptr;
    QStringList changes;
    QStringList completions;

    // The callbacks capture this, which stays valid because the QWidget member makes the host
    // impossible to copy or move.
    explicit FieldHost(bool withCompletion = true)
    {
        CodeEntryField::Options options;
        options.onChanged = [this](const QString &code) { changes.append(code); };
        if (withCompletion)
            options.onCompleted = [this](const QString &code) { completions.append(code); };
        field = new CodeEntryField(options, &window);
        window.resize(400, 100);
        field->setGeometry(0, 0, 400, 60);
    }

    // False when the window does not become active in time, which the tests treat as a failure.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Tests count boxes from 1, the field from 0.
    QLineEdit *box(int number) const { return field->box(number - 1); }

    // Empty boxes show as underscores, so gaps stay visible: digits in boxes 1 and 3 alone could
    // read 1_3___.
    QString boxes() const
    {
        QString out;
        for (int i = 1; i <= CodeEntryField::kLength; ++i)
            out += box(i)->text().isEmpty() ? u"_"_s : box(i)->text();
        return out;
    }

    // Digits typed one by one from box 1, then the record is cleared.
    void fill(const QString &digits)
    {
        // Each key goes to whichever box has focus, so this relies on the field moving on after
        // every digit. Pass at most six digits, since no box has focus after the sixth. An empty
        // string just focuses box 1.
        box(1)->setFocus();
        for (const QChar digit : digits)
            QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
        // Leaves only what the tested action reports.
        changes.clear();
        completions.clear();
    }

    // The box that has the keyboard focus (1 to 6), 0 when none has it.
    int focusedBox() const
    {
        for (int i = 1; i <= CodeEntryField::kLength; ++i) {
            if (box(i)->hasFocus())
                return i;
        }
        return 0;
    }
};
} // namespace

class CodeEntryFieldTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstBoxTakesFocus()
    {
        FieldHost host;
        QVERIFY(host.show());
        QTRY_COMPARE(host.focusedBox(), 1);
    }

    void typingMovesOn()
    {
        FieldHost host;
        QVERIFY(host.show());
        host.box(1)->setFocus();
        QTest::keyClick(host.box(1), '4');
        QCOMPARE(host.focusedBox(), 2);
        // A letter is dropped without a report, and focus stays in box 2, where the 7 below lands.
        QTest::keyClick(host.box(2), 'x');
        QCOMPARE(host.boxes(), u"4_____"_s);
        QCOMPARE(host.changes, QStringList{u"4"_s});
        for (const char digit : {'7', '1', '9', '0', '2'})
            QTest::keyClick(QApplication::focusWidget(), digit);
        QCOMPARE(host.boxes(), u"471902"_s);
        QCOMPARE(host.changes.last(), u"471902"_s);
        QCOMPARE(host.completions, QStringList{u"471902"_s});
        // A complete code takes the focus away from all boxes.
        QCOMPARE(host.focusedBox(), 0);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("filled");  // typed from box 1 first
        QTest::addColumn<int>("intoBox");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<int>("completions");
        QTest::addColumn<int>("focusedBox");
        QTest::newRow("six into box 1") << QString() << 1 << u"123456"_s << u"123456"_s << 1 << 0;
        // Three boxes remain from box 4 on, so 123 is used and 456 dropped, while 987 stays in
        // front.
        QTest::newRow("six into box 4") << u"987"_s << 4 << u"123456"_s << u"987123"_s << 1 << 0;
        QTest::newRow("separators dropped") << QString() << 1 << u"12-34 56"_s << u"123456"_s << 1 << 0;
        // Focus lands on the box after the last pasted digit, here 1 + 2 = 3.
        QTest::newRow("two into box 1") << QString() << 1 << u"12"_s << u"12____"_s << 0 << 3;
        // Without a digit the paste changes nothing: no report, and focus stays where it was.
        QTest::newRow("no digits") << u"5"_s << 2 << u"abc"_s << u"5_____"_s << 0 << 2;
        QTest::newRow("eight into box 1") << QString() << 1 << u"12345678"_s << u"123456"_s << 1 << 0;
    }
    void paste()
    {
        QFETCH(QString, filled);
        QFETCH(int, intoBox);
        QFETCH(QString, pasted);
        QFETCH(QString, boxes);
        QFETCH(int, completions);
        QFETCH(int, focusedBox);
        FieldHost host;
        QVERIFY(host.show());
        host.fill(filled);
        host.box(intoBox)->setFocus();
        QApplication::clipboard()->setText(pasted);
        host.box(intoBox)->paste();
        QCOMPARE(host.boxes(), boxes);
        QCOMPARE(host.completions.size(), completions);
        QCOMPARE(host.focusedBox(), focusedBox);
        if (pasted.contains(QRegularExpression(u"\\d"_s))) {
            // A paste is reported once as a whole, not once per digit; 12____ is reported as 12.
            QCOMPARE(host.changes.size(), 1);
            QCOMPARE(host.changes.last(), QString(boxes).remove(u'_'));
        } else {
            QVERIFY(host.changes.isEmpty());
        }
    }

    void typingIntoFilledBoxSpreads()
    {
        FieldHost host;
        QVERIFY(host.show());
        host.fill(u"123456"_s);
        host.box(2)->setFocus();
        // With the cursor after the 3's neighbour 2, the typed 9 makes the text 29. That spreads
        // over boxes 2 and 3 and empties the boxes behind them, which gives 129___ and puts focus
        // on box 4.
        host.box(2)->end(false);
        QTest::keyClick(host.box(2), '9');
        QCOMPARE(host.boxes(), u"129___"_s);
        QCOMPARE(host.changes, QStringList{u"129"_s});
        QCOMPARE(host.focusedBox(), 4);
    }

    void typingOverSelectedDigitCompletesAgain()
    {
        FieldHost host;
        QVERIFY(host.show());
        host.fill(u"123456"_s);
        host.box(3)->setFocus();
        // The selected digit is replaced, so the box never holds two digits and its neighbours
        // stay. The code is still six digits long, so it is reported as complete a second time.
        host.box(3)->selectAll();
        QTest::keyClick(host.box(3), '7');
        QCOMPARE(host.boxes(), u"127456"_s);
        QCOMPARE(host.completions, QStringList{u"127456"_s});
        QCOMPARE(host.focusedBox(), 0);
    }

    void backspace_data()
    {
        QTest::addColumn<QString>("filled");
        QTest::addColumn<int>("inBox");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("focusedBox");
        // In an empty box, Backspace clears the box before it and moves focus there.
        QTest::newRow("empty box 3 clears box 2") << u"12"_s << 3 << u"1_____"_s << QStringList{u"1"_s} << 2;
        // The digits do not close up: box 2 stays empty, while the reported code skips the gap and
        // reads 13.
        QTest::newRow("digit box clears itself") << u"123"_s << 2 << u"1_3___"_s << QStringList{u"13"_s} << 2;
        QTest::newRow("empty box 1 does nothing") << QString() << 1 << u"______"_s << QStringList() << 1;
        QTest::newRow("empty box 6 after five") << u"12345"_s << 6 << u"1234__"_s << QStringList{u"1234"_s} << 5;
    }
    void backspace()
    {
        QFETCH(QString, filled);
        QFETCH(int, inBox);
        QFETCH(QString, boxes);
        QFETCH(QStringList, changes);
        QFETCH(int, focusedBox);
        FieldHost host;
        QVERIFY(host.show());
        host.fill(filled);
        host.box(inBox)->setFocus();
        // Puts the cursor behind the digit without selecting it, so Backspace has something to
        // delete.
        host.box(inBox)->end(false);
        QTest::keyClick(host.box(inBox), Qt::Key_Backspace);
        QCOMPARE(host.boxes(), boxes);
        QCOMPARE(host.changes, changes);
        QCOMPARE(host.focusedBox(), focusedBox);
    }

    void disabledKeepsDigits()
    {
        FieldHost host;
        QVERIFY(host.show());
        host.fill(u"42"_s);
        host.field->setInputEnabled(false);
        // Sent straight to the box, so the disabled state is what stops the digit, not a lack of
        // focus. The empty record also shows that disabling reports no change.
        QTest::keyClick(host.box(3), '7');
        QCOMPARE(host.boxes(), u"42____"_s);
        QVERIFY(host.changes.isEmpty());
        QVERIFY(!host.box(1)->isEnabled());
    }

    void geometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("boxWidth");
        // Six boxes have five gaps between them: 5 * 6 = 30 here, and 5 * 8 = 40 from a width of
        // 300 on.
        QTest::newRow("narrow") << 280.0 << 6.0 << (280.0 - 30.0) / 6;
        QTest::newRow("just below 300") << 299.0 << 6.0 << (299.0 - 30.0) / 6;
        QTest::newRow("at 300") << 300.0 << 8.0 << (300.0 - 40.0) / 6;
        // (600 - 40) / 6 is about 93, which is cut to the upper limit of 48.
        QTest::newRow("wide, clamped") << 600.0 << 8.0 << 48.0;
        // (200 - 30) / 6 is about 28, which is raised to the lower limit of 36, so the boxes need
        // more than the given width.
        QTest::newRow("tiny, clamped") << 200.0 << 6.0 << 36.0;
    }
    void geometry()
    {
        QFETCH(double, width);
        QFETCH(double, gap);
        QFETCH(double, boxWidth);
        const CodeEntryField::Geometry geometry = CodeEntryField::geometryFor(width);
        QCOMPARE(geometry.gap, gap);
        QCOMPARE(geometry.boxWidth, boxWidth);
    }

    void laidOutBoxesFollowTheWidth()
    {
        FieldHost host;
        // Replaces the 400 by 60 geometry that the host set.
        host.field->resize(280, CodeEntryField::kBoxHeight);
        QVERIFY(host.show());
        // (280 - 30) / 6 is about 41.67; the widget gets the whole pixels only.
        QCOMPARE(host.box(1)->width(), 41);
        // QRect::right() is the last pixel inside the box, hence the extra 1: a box at 0 that is
        // 41 wide ends at 40, and a neighbour at 47 leaves a gap of 6.
        QCOMPARE(host.box(2)->x() - host.box(1)->geometry().right() - 1, 6);
        QCOMPARE(host.box(1)->height(), CodeEntryField::kBoxHeight);
    }
};

// Widgets, focus and the clipboard need a full QApplication, which this macro creates.
QTEST_MAIN(CodeEntryFieldTest)
#include "test_code_entry_field.moc"
