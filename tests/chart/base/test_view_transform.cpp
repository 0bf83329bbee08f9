/*
 * Checks what is read out of a 4x4 transform, how scaled or shifted copies are derived from it,
 * and when the controller holding one announces a change. Matrices are built either by the type's
 * own factories or entry by entry through rows(), which allows shears, rotations and mirrored
 * axes. The controller test records the value seen inside each signal, so both the number of
 * signals and their timing are checked.
 */
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

#include "chart/base/view_transform.h"
#include "chart/base/view_transform_controller.h"

using namespace vantorel;

namespace {

ViewTransform rows(std::initializer_list<double> first, std::initializer_list<double> second,
                   std::initializer_list<double> third)
{
    ViewTransform::Entries entries{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::size_t i = 0;
    // The entries run row by row, so tx lands at index 3 and ty at index 7, and the last row stays
    // 0, 0, 0, 1. Each list must hold four numbers: a shorter one would shift all rows after it.
    for (const auto &row : {first, second, third}) {
        for (double v : row)
            entries[i++] = v;
    }
    return ViewTransform(entries);
}

} // namespace

// The zoom and pan read from the 4x4 and the observable that the panes share.
class ViewTransformTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoomAndTranslation_data()
    {
        QTest::addColumn<ViewTransform>("transform");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("ty");
        const double c = std::cos(std::numbers::pi / 6);
        const double s = std::sin(std::numbers::pi / 6);
        QTest::newRow("identity") << ViewTransform::identity() << 1.0 << 0.0 << 0.0;
        QTest::newRow("uniform, translation does not count") << ViewTransform::uniform(2.5, -300, -40) << 2.5 << -300.0
                                                             << -40.0;
        // Near 306000 a float moves in steps of 1/32, so the digits after the point would be lost
        // if the translation were ever narrowed to float.
        QTest::newRow("zoom 256 far along 100k candles keeps its doubles")
            << ViewTransform::uniform(256, -306000.123456789) << 256.0 << -306000.123456789 << 0.0;
        QTest::newRow("x scaled only") << rows({3, 0, 0, 7}, {0, 1, 0, 0}, {0, 0, 1, 0}) << 3.0 << 7.0 << 0.0;
        QTest::newRow("y is the largest axis") << rows({1, 0, 0, 0}, {0, 4, 0, 9}, {0, 0, 1, 0}) << 4.0 << 0.0 << 9.0;
        QTest::newRow("z is the largest axis") << rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 5, 0}) << 5.0 << 0.0 << 0.0;
        // The second column is (3, 4, 0), with length 5. Measuring rows instead would give at most
        // 4, so this row tells the two apart.
        QTest::newRow("sheared: a column of length 5") << rows({1, 3, 0, -2}, {0, 4, 0, 0}, {0, 0, 1, 0}) << 5.0
                                                       << -2.0 << 0.0;
        QTest::newRow("rotated and scaled by 2")
            << rows({2 * c, -2 * s, 0, 0}, {2 * s, 2 * c, 0, 0}, {0, 0, 2, 0}) << 2.0 << 0.0 << 0.0;
        // Zoom is a length, so a negative scale still reads as 2.
        QTest::newRow("mirrored x") << rows({-2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}) << 2.0 << 0.0 << 0.0;
    }

    void zoomAndTranslation()
    {
        QFETCH(ViewTransform, transform);
        QFETCH(double, zoom);
        QFETCH(double, tx);
        QFETCH(double, ty);
        QCOMPARE(transform.zoom(), zoom);
        QCOMPARE(transform.tx(), tx);
        QCOMPARE(transform.ty(), ty);
    }

    // Scaling the columns keeps every translation and the shear's shape; withTx touches only tx.
    void scaledColumnsAndWithTx_data()
    {
        QTest::addColumn<ViewTransform>("transform");
        QTest::addColumn<double>("factor");
        QTest::addColumn<ViewTransform>("scaled");
        QTest::newRow("uniform") << ViewTransform::uniform(2, -50, -7) << 1.5 << ViewTransform::uniform(3, -50, -7);
        // The sheared column goes from (3, 4) to (6, 8), so its length doubles from 5 to 10, while
        // the translations -2 and 6 stay.
        QTest::newRow("sheared") << rows({1, 3, 0, -2}, {0, 4, 0, 6}, {0, 0, 1, 0}) << 2.0
                                 << rows({2, 6, 0, -2}, {0, 8, 0, 6}, {0, 0, 2, 0});
        QTest::newRow("older page halves the zoom") << ViewTransform::uniform(4, -900) << 0.5
                                                    << ViewTransform::uniform(2, -900);
    }

    void scaledColumnsAndWithTx()
    {
        QFETCH(ViewTransform, transform);
        QFETCH(double, factor);
        QFETCH(ViewTransform, scaled);
        const ViewTransform got = transform.scaledColumns(factor);
        QCOMPARE(got, scaled);
        QCOMPARE(got.zoom(), transform.zoom() * factor);

        const ViewTransform moved = got.withTx(0);
        QCOMPARE(moved.tx(), 0.0);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Row 0, column 3 holds tx, the one entry allowed to differ.
                if (row != 0 || column != 3)
                    QCOMPARE(moved.at(row, column), got.at(row, column));
            }
        }
    }

    void controllerSignalsOnlyChanges_data()
    {
        QTest::addColumn<ViewTransform>("first");
        QTest::addColumn<ViewTransform>("second");
        QTest::addColumn<int>("emitted");
        // emitted counts the signals of both setValue() calls together: the first one leaves the
        // initial identity and signals, the repeat does not. In the next row neither call departs
        // from the identity, hence 0.
        QTest::newRow("the same value again") << ViewTransform::uniform(2, -10) << ViewTransform::uniform(2, -10) << 1;
        QTest::newRow("the identity built two ways") << ViewTransform::uniform(1, 0) << ViewTransform::identity() << 0;
        // 1e-9 is still representable next to 306000 in a double, but relative to it is only about
        // 3e-15. A fuzzy comparison with a tolerance of 1e-12 would swallow the move, so the
        // controller has to compare exactly.
        QTest::newRow("tx moved by 1e-9") << ViewTransform::uniform(256, -306000)
                                          << ViewTransform::uniform(256, -306000 + 1e-9) << 2;
        // Zoom and translation read the same for both values, so all entries must take part in the
        // comparison.
        QTest::newRow("only a shear entry differs") << ViewTransform::uniform(2, -10)
                                                    << rows({2, 1e-12, 0, -10}, {0, 2, 0, 0}, {0, 0, 2, 0}) << 2;
    }

    // setValue signals before it returns, with the new value already readable.
    void controllerSignalsOnlyChanges()
    {
        QFETCH(ViewTransform, first);
        QFETCH(ViewTransform, second);
        QFETCH(int, emitted);
        ViewTransformController controller;
        QList<ViewTransform> seen;
        // Sender and receiver live in one thread, so the lambda runs inside setValue() and the
        // count can be checked right afterwards. Reading controller.value() there, rather than
        // after the call, shows whether the new value was stored before the signal.
        connect(&controller, &ViewTransformController::changed, this,
                [&] { seen.append(controller.value()); });
        controller.setValue(first);
        controller.setValue(second);
        QCOMPARE(seen.size(), emitted);
        if (!seen.isEmpty())
            QCOMPARE(seen.last(), second);
        QCOMPARE(controller.value(), second);
    }
};

QTEST_GUILESS_MAIN(ViewTransformTest)
#include "test_view_transform.moc"
