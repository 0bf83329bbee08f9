/*
 * Checks the chip's size steps, the shortening of its label under a width limit, and its reaction
 * to taps. Sizes are read from the size hint, and the chip is resized by hand because no layout
 * does it.
 */
#include <QTest>

#include "foundation/widgets/app_chip.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class AppChipTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largerSizesGrowTheChip()
    {
        AppChip small(u"Filling"_s, Qt::green);
        small.setChipSize(AppChipSize::Small);
        // Keeps the default size, which must lie between the other two. The label is the same in
        // all three, so only the size setting can make the difference.
        AppChip regular(u"Filling"_s, Qt::green);
        AppChip large(u"Filling"_s, Qt::green);
        large.setChipSize(AppChipSize::Large);
        QVERIFY(small.sizeHint().height() < regular.sizeHint().height());
        QVERIFY(regular.sizeHint().height() < large.sizeHint().height());
        QVERIFY(small.sizeHint().width() < large.sizeHint().width());
    }

    void maxWidthShortensTheLabel()
    {
        QWidget window;
        window.resize(1440, 900);
        auto *chip = new AppChip(u"A label far too long for the room it is given"_s, Qt::cyan, &window);
        chip->setLeadingIcon(QIcon::fromTheme(u"dialog-information"_s));
        chip->setMaxWidth(90);
        // The hint itself must respect the limit, since this resize is what brings the width to
        // 90. It is repeated after the limit is lifted, as the chip would otherwise stay narrow.
        chip->resize(chip->sizeHint());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(chip->width(), 90);
        QVERIFY(chip->shownLabel().endsWith(u'\u2026'));
        chip->setMaxWidth(QWIDGETSIZE_MAX);
        chip->resize(chip->sizeHint());
        QCOMPARE(chip->shownLabel(), chip->label());
    }

    void onlyATappableChipReactsToTaps()
    {
        AppChip chip(u"History"_s, Qt::yellow);
        chip.setObjectName(u"my-coins-history-filling"_s);
        // The simulated clicks land at the centre of this size.
        chip.resize(chip.sizeHint());
        int taps = 0;
        QTest::mouseClick(&chip, Qt::LeftButton);
        QCOMPARE(taps, 0);
        chip.setOnTap([&taps] { ++taps; });
        QTest::mouseClick(&chip, Qt::LeftButton);
        QTest::keyClick(&chip, Qt::Key_Space);
        QCOMPARE(taps, 2);
        // An empty function takes the handler away again, so the count must stay at 2, one from
        // the click and one from the space key.
        chip.setOnTap({});
        QTest::mouseClick(&chip, Qt::LeftButton);
        QCOMPARE(taps, 2);
    }
};

QTEST_MAIN(AppChipTest)
#include "test_app_chip.moc"
