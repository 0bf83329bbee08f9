/*
 * Checks the ticker strip as a real, exposed widget: where its repeated copies lie, how it scrolls
 * without drawing them again, and how keys and clicks reach its entries. init() shows the strip at
 * a fixed size and gives it four entries, and the tests then move it with setOffset() and ask it
 * for rectangles, hits and counters. Scrolling is judged by comparing rendered images, the input
 * tests by the signals the strip sends.
 */
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "alerts/alert_ticker_strip.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The positions matter to the tests: entries 0 and 2 are links, 1 and 3 are plain. Entry 1 is the
// one that the arrow keys must pass over.
QList<TickerEntry> entries()
{
    return {
        {.text = u"BTC/USDT has risen to 70,000.00 (now 70,010.00)"_s, .icon = TickerEntry::Icon::up, .underline = true,
         .link = true},
        {.text = u"Maintenance tonight"_s},
        {.text = u"Early signal: ETH 1h"_s, .underline = true, .link = true, .elide = true},
        {.text = u"Premium Trade: Long SOL"_s, .icon = TickerEntry::Icon::premium},
    };
}
} // namespace

// The ticker's strip: one layout per list, eight copies by offset, and the keyboard on the links.
class TestAlertTickerStrip final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_strip = std::make_unique<AlertTickerStrip>();
        // The width of 500 is used again by the scroll rows, and 19 is the middle of the height of
        // 38, where hits and pixels are sampled.
        m_strip->resize(500, 38);
        m_strip->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_strip.get()));
        m_strip->setEntries(entries(), m_strip->font());
    }

    void cleanup() { m_strip.reset(); }

    void copiesRepeatTheRowByOffset_data()
    {
        QTest::addColumn<int>("copy");
        QTest::newRow("first copy") << 0;
        QTest::newRow("fourth copy") << 3;
        QTest::newRow("last copy") << AlertTickerStrip::kCopies - 1;
    }

    void copiesRepeatTheRowByOffset()
    {
        QFETCH(int, copy);
        const int width = m_strip->copyWidth();
        QVERIFY(width > 0);
        // At the largest offset the right edge of the last copy meets the right edge of the strip.
        // Copies of 1000 pixels would give 8 * 1000 - 500 = 7500.
        QCOMPARE(m_strip->maximumOffset(), double(width * AlertTickerStrip::kCopies - m_strip->width()));
        const QRect third = m_strip->entryRect(2);
        const int layouts = m_strip->layouts();
        // Puts the left edge of the third entry at x = 10 in the chosen copy, so x = 12 lies just
        // inside it and x = 8 just before it.
        m_strip->setOffset(double(copy) * width + third.left() - 10);
        QCOMPARE(m_strip->entryAt(QPoint(12, 19)), 2);
        // The separator and spacing between items belong to none.
        QCOMPARE(m_strip->entryAt(QPoint(8, 19)), -1);
        // Moving and hit testing must work from the layout made by setEntries(), so the counter
        // stands still.
        QCOMPARE(m_strip->layouts(), layouts);
    }

    // A scroll step places the kept image of one copy again: what shows is the picture before,
    // moved by the step, with every pixel painted, and no copy drawn anew.
    void scrollStepsMoveTheKeptCopy_data()
    {
        QTest::addColumn<int>("copy");
        QTest::addColumn<int>("beforeEnd");
        QTest::addColumn<int>("step");
        QTest::newRow("inside the first copy") << 0 << 200 << 7;
        QTest::newRow("across the end of a copy") << 2 << 3 << 10;
        // Starts 512 pixels before the end of the row; the step of 12 leaves 500, the strip's own
        // width, which is the largest offset.
        QTest::newRow("up to the end of the row") << AlertTickerStrip::kCopies - 1 << 500 + 12 << 12;
    }

    void scrollStepsMoveTheKeptCopy()
    {
        QFETCH(int, copy);
        QFETCH(int, beforeEnd);
        QFETCH(int, step);
        // beforeEnd is measured back from the end of the chosen copy. For copy 2 with 3 before the
        // end, a step of 10 goes from 3 pixels before the fourth copy to 7 pixels into it.
        const int offset = (copy + 1) * m_strip->copyWidth() - beforeEnd;
        // The keyboard's ring marks the leftmost copy only; without focus every copy is alike.
        m_strip->clearFocus();
        const QImage before = shotAt(offset);
        // Read after the first shot, since that one may still have to draw the copy that is kept.
        const int renders = m_strip->copyRenders();
        const QImage after = shotAt(offset + step);
        QCOMPARE(m_strip->copyRenders(), renders);
        // Column x of the later picture must equal column x + step of the earlier one. The last
        // step columns are new and have nothing to compare with.
        QCOMPARE(after.copy(0, 0, after.width() - step, after.height()),
                 before.copy(step, 0, before.width() - step, before.height()));
        for (const QImage *shot : {&before, &after}) {
            for (int x = 0; x < shot->width(); ++x)
                QVERIFY2(shot->pixel(x, 19) != kUnpainted, qPrintable(QStringLiteral("x %1 unpainted").arg(x)));
        }
    }

    void theGapEndsEachCopy()
    {
        const QRect last = m_strip->entryRect(3);
        // QRect::right() is the last column inside the rectangle, so 1 is added to reach the first
        // column after it.
        QCOMPARE(m_strip->copyWidth(), last.right() + 1 + AlertTickerStrip::kCopyGap);
    }

    void keysReachTheLinks()
    {
        QSignalSpy activated(m_strip.get(), &AlertTickerStrip::activated);
        // A widget gets keyboard focus only in an active window, so the window is activated and
        // waited for first.
        QApplication::setActiveWindow(m_strip.get());
        QVERIFY(QTest::qWaitForWindowActive(m_strip.get()));
        m_strip->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(m_strip->hasFocus());
        QCOMPARE(m_strip->focusedEntry(), 0);
        QTest::keyClick(m_strip.get(), Qt::Key_Right);
        QCOMPARE(m_strip->focusedEntry(), 2); // the plain item between is passed over
        // Entry 3 is plain, so there is no further link to the right and the focus stays on 2
        // without wrapping round to 0.
        QTest::keyClick(m_strip.get(), Qt::Key_Right);
        QCOMPARE(m_strip->focusedEntry(), 2);
        QTest::keyClick(m_strip.get(), Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toInt(), 2);
        QTest::keyClick(m_strip.get(), Qt::Key_Left);
        QCOMPARE(m_strip->focusedEntry(), 0);
        QTest::keyClick(m_strip.get(), Qt::Key_Space);
        QCOMPARE(activated.last().first().toInt(), 0);
    }

    // One click is a press and a release, so heldChanged comes twice, first true and then false,
    // even over a plain entry. Only the link sends activated.
    void aPressHoldsAndAClickOpensOnlyLinks()
    {
        QSignalSpy held(m_strip.get(), &AlertTickerStrip::heldChanged);
        QSignalSpy activated(m_strip.get(), &AlertTickerStrip::activated);
        const QPoint plain = m_strip->entryRect(1).center();
        QTest::mouseClick(m_strip.get(), Qt::LeftButton, {}, plain);
        QCOMPARE(held.size(), 2);
        QCOMPARE(held.at(0).first().toBool(), true);
        QCOMPARE(held.at(1).first().toBool(), false);
        QCOMPARE(activated.size(), 0);
        QTest::mouseClick(m_strip.get(), Qt::LeftButton, {}, m_strip->entryRect(0).center());
        QCOMPARE(activated.size(), 1);
    }

private:
    // Opaque magenta, a colour the strip is not expected to paint itself, so finding it in a shot
    // marks a gap.
    static constexpr QRgb kUnpainted = 0xFFFF00FF;

    QImage shotAt(int offset)
    {
        m_strip->setOffset(offset);
        QImage shot(m_strip->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(kUnpainted);
        // Without render flags neither the window background nor child widgets are drawn, so the
        // fill colour survives wherever the strip's own painting leaves a gap.
        m_strip->render(&shot, QPoint(), QRegion(), {});
        return shot;
    }

    std::unique_ptr<AlertTickerStrip> m_strip;
};

QTEST_MAIN(TestAlertTickerStrip)
#include "test_alert_ticker_strip.moc"
