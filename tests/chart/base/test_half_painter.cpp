#include <atomic>
#include <stdexcept>

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include "chart/base/half_painter.h"
#include "chart_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartFixture;

namespace {

enum class Thrower { None, Left, Right, Both };

// A view drawn in halves that fails in the chosen half of the image: the left half is the one
// whose painter is not shifted.
class FailingHalfView final : public PaneView
{
public:
    explicit FailingHalfView(Thrower where) : m_where(where) {}
    bool drawsInHalves() const override { return true; }
    bool preparesBesideOthers() const override { return true; }
    mutable std::atomic<int> draws = 0;

protected:
    void rebuild(const PaneContext &, UpdateKind) override {}
    void convert(const PaneContext &) override {}
    void draw(QPainter &painter, const PaneContext &) const override
    {
        ++draws;
        const bool leftHalf = painter.worldTransform().dx() == 0;
        if ((leftHalf && (m_where == Thrower::Left || m_where == Thrower::Both))
            || (!leftHalf && (m_where == Thrower::Right || m_where == Thrower::Both)))
            throw std::runtime_error(leftHalf ? "left" : "right");
        painter.fillRect(QRectF(0, 0, 4000, 4000), Qt::black);
    }

private:
    Thrower m_where;
};

} // namespace

// The two halves of a wide paint: a half that throws never leaves the calling thread waiting,
// the other half still ends before the call returns, and the failure reaches the caller.
class TestHalfPainter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aThrowingHalfReturnsControl_data();
    void aThrowingHalfReturnsControl();
    void aPaneWithAThrowingHalfReturnsControl_data();
    void aPaneWithAThrowingHalfReturnsControl();
};

void TestHalfPainter::aThrowingHalfReturnsControl_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<QString>("expected"); // what reaches the caller; empty: nothing
    QTest::newRow("neither") << Thrower::None << QString();
    QTest::newRow("left, on the helper") << Thrower::Left << u"left"_s;
    QTest::newRow("right, on this thread") << Thrower::Right << u"right"_s;
    QTest::newRow("both: right's comes first") << Thrower::Both << u"right"_s;
}

void TestHalfPainter::aThrowingHalfReturnsControl()
{
    QFETCH(Thrower, thrower);
    QFETCH(QString, expected);
    // Right waits a while for left to start on the helper, so that a throwing left runs there
    // while this thread goes on to wait for it.
    QSemaphore leftStarted;
    std::atomic<bool> leftEnded = false;
    std::atomic<bool> rightEnded = false;
    const auto left = [&] {
        leftStarted.release();
        leftEnded = true;
        if (thrower == Thrower::Left || thrower == Thrower::Both)
            throw std::runtime_error("left");
    };
    const auto right = [&] {
        leftStarted.tryAcquire(1, 2000);
        rightEnded = true;
        if (thrower == Thrower::Right || thrower == Thrower::Both)
            throw std::runtime_error("right");
    };
    QString caught;
    try {
        paintInHalves(left, right);
    } catch (const std::exception &error) {
        caught = QString::fromUtf8(error.what());
    }
    QCOMPARE(caught, expected);
    // Neither half was left running, and this thread no longer counts as inside one.
    QVERIFY(leftEnded);
    QVERIFY(rightEnded);
    QVERIFY(!isPaintingAHalf());
    // The helper is free for the next frame.
    std::atomic<int> ran = 0;
    paintInHalves([&] { ++ran; }, [&] { ++ran; });
    QCOMPARE(ran.load(), 2);
}

void TestHalfPainter::aPaneWithAThrowingHalfReturnsControl_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::newRow("left half") << Thrower::Left;
    QTest::newRow("right half") << Thrower::Right;
}

// The same through a wide pane's split: the paint throws out to its caller, and the pane paints
// whole again once the view stops failing.
void TestHalfPainter::aPaneWithAThrowingHalfReturnsControl()
{
    QFETCH(Thrower, thrower);
    ChartFixture chart(200, QSizeF(1000, 300));
    auto &failing = chart.pane.addView<FailingHalfView>(thrower);
    // A second view prepared beside it, so that the preparation runs on two threads too.
    auto &quiet = chart.pane.addView<FailingHalfView>(Thrower::None);
    bool threw = false;
    try {
        chart.render(1);
    } catch (const std::runtime_error &) {
        threw = true;
    }
    QVERIFY(threw);
    QVERIFY(!isPaintingAHalf());
    chart.pane.removeView(&failing);
    const int before = quiet.draws;
    const QImage image = chart.render(1);
    // Both halves of the quiet view drew: black on either side of the split.
    QCOMPARE(quiet.draws - before, 2);
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::black));
    QCOMPARE(image.pixelColor(image.width() - 100, 10), QColor(Qt::black));
}

QTEST_MAIN(TestHalfPainter)
#include "test_half_painter.moc"
