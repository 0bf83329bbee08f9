/*
 * Qt Test cases for the status bar, last-refreshed chip, legend button, compact theme, section
 * frame, status label and tappable chip of the dashboard panels. Layout tests put a heap-made
 * piece into a real window through the Window helper, show it, let events and layouts settle, then
 * compare measured geometry and text with data rows. The rows cluster around the 600 pixel
 * breakpoint, where 599 is compact and 600 is not. Language and tooltip are state shared by the
 * whole process, so they are reset after a test. Tests of plain texts, icons and roles work
 * without showing a window.
 */
#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "foundation/widgets/compact_panel_theme.h"
#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_meta_chip.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/status_label.h"
#include "dashboard/panel_kit/toggle_show_legend.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// A top-level window whose width is the one the pieces read, with the piece on top.
struct Window
{
    // Must stay declared before layout: members are initialised in declaration order and the
    // layout is built on &top. As the parent widget, top also deletes the layout and the added
    // pieces when a test's Window goes out of scope, so tests create those pieces with new and
    // don't delete them.
    QWidget top;
    QVBoxLayout *layout = new QVBoxLayout(&top);

    explicit Window(int width, int height = 400)
    {
        // Without margins a piece that fills its row is as wide as the window, so the widths in
        // the test rows are also the widths the pieces have to share out.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        top.resize(width, height);
    }

    // Call this before show(), which appends a stretch; a piece added later would land below that
    // stretch instead of at the top.
    void add(QWidget *widget)
    {
        layout->addWidget(widget);
    }

    // The stretch takes up the spare height, so pieces keep their own height and heights such as 0
    // or 36 can be checked. It returns false if the window isn't exposed in time, which callers
    // turn into a failure with QVERIFY. Call it once per window, as a second call would add
    // another stretch.
    bool show()
    {
        layout->addStretch(1);
        top.show();
        return QTest::qWaitForWindowExposed(&top);
    }

    // Leaving out the height sets it back to 400, whatever it was before. That matters to pieces
    // that look at the shorter side of the window.
    void resize(int width, int height = 400)
    {
        top.resize(width, height);
        settle();
    }

    // The first pass delivers pending resize and layout events, activate() then applies a layout
    // that is still out of date, and the second pass delivers the events this caused. Geometry
    // read without it may still be that of the previous size.
    void settle()
    {
        QCoreApplication::processEvents();
        layout->activate();
        QCoreApplication::processEvents();
    }
};

// Renders at a device pixel ratio of 1.0 and in one fixed format, because QImage equality also
// compares size and format; two icons then compare equal exactly when their pixels do.
QImage iconImage(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

class PanelStatusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts in the tests are English literals, so the language mustn't depend on
        // the machine.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Runs after each test function and data row, also after a failed one. The tooltip belongs to
    // the application, not to the chip: both rows of the click test expect the same text, so a tip
    // left over from the first could satisfy the second before its own click did anything. The
    // language test leaves a different language set.
    void cleanup()
    {
        QToolTip::hideText();
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // The columns up to refreshing are input; empty and iconOnly are expectations. iconOnly is
    // compared only in rows that show a time, so its value has no effect in the others.
    void statusBarShowsWhatItHas_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("holderWidth"); // 0: the bar spans the window
        QTest::addColumn<bool>("showLegend");
        QTest::addColumn<bool>("hasLegend");
        QTest::addColumn<QString>("time"); // null: no last-refreshed text
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("iconOnly");

        const QString time = u"2024-05-01 10:42"_s;
        // This row and the next differ by one pixel of width: with the legend off, a bar in a 599
        // wide window shows nothing even though it has a time, while at 600 the time appears in
        // full.
        QTest::newRow("legend off with a time, window 599") << 599 << 0 << false << true << time << false << true << false;
        QTest::newRow("legend off with a time, window 600") << 600 << 0 << false << true << time << false << false << false;
        QTest::newRow("legend off, refreshing, narrow") << 420 << 0 << false << true << time << true << true << false;
        QTest::newRow("legend on, narrow") << 420 << 0 << true << true << time << false << false << true;
        // The flag is on but there is no legend widget, and the time is still expected as an icon.
        // In a narrow window it is therefore the flag, not the presence of a legend, that keeps
        // the bar from being empty.
        QTest::newRow("legend on but none given, narrow") << 420 << 0 << true << false << time << false << false << true;
        QTest::newRow("legend on, refreshing, no time") << 420 << 0 << true << true << QString() << true << false << false;
        QTest::newRow("nothing to say, wide") << 900 << 0 << false << true << QString() << false << true << false;
        QTest::newRow("only refreshing, wide") << 900 << 0 << false << false << QString() << true << false << false;
        QTest::newRow("everything, wide") << 900 << 0 << true << true << time << true << false << false;
        // The window decides, not the room the bar has.
        QTest::newRow("narrow holder in a wide window") << 900 << 400 << false << false << u"10:42"_s << false << false << false;
    }

    void statusBarShowsWhatItHas()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, holderWidth);
        QFETCH(bool, showLegend);
        QFETCH(bool, hasLegend);
        QFETCH(QString, time);
        QFETCH(bool, refreshing);
        QFETCH(bool, empty);
        QFETCH(bool, iconOnly);

        Window window(windowWidth);
        auto *bar = new PanelStatusBar;
        // The holder makes the bar narrower than the window: 400 inside 900. The full text is
        // still expected there, while the 45% share is measured on the bar's own 400, which allows
        // 180 pixels.
        if (holderWidth > 0) {
            auto *holder = new QWidget;
            holder->setFixedWidth(holderWidth);
            (new QVBoxLayout(holder))->addWidget(bar);
            holder->layout()->setContentsMargins(0, 0, 0, 0);
            window.add(holder);
        } else {
            window.add(bar);
        }
        // Rows without a legend pass null to setLegend(). A given label has to end up inside the
        // bar, since mapTo(bar, ...) below needs the bar to be one of its ancestors.
        auto *legend = hasLegend ? new QLabel(u"EMA 20 · EMA 50 · EMA 200"_s) : nullptr;
        bar->setLegend(legend);
        bar->setShowLegend(showLegend);
        // Only a null string means that there is no time; an empty but non-null string would be
        // passed on as a value.
        bar->setLastRefreshed(time.isNull() ? std::nullopt : std::optional(time));
        bar->setRefreshing(refreshing);
        QVERIFY(window.show());
        window.settle();

        QCOMPARE(bar->showsNothing(), empty);
        PanelMetaChip *chip = bar->timeChip();
        BusyIndicator *spinner = bar->spinner();
        // An empty bar must take no height as well as hide its pieces. The geometry checks further
        // down assume a visible bar, hence the early return.
        if (empty) {
            QCOMPARE(bar->height(), 0);
            QVERIFY(!chip->isVisibleTo(&window.top));
            QVERIFY(!spinner->isVisibleTo(&window.top));
            QVERIFY(!legend || !legend->isVisibleTo(&window.top));
            return;
        }
        QVERIFY(bar->height() > 0);
        const int width = bar->width();

        const bool legendShown = showLegend && hasLegend;
        if (legend)
            QCOMPARE(legend->isVisibleTo(&window.top), legendShown);
        if (legendShown)
            QCOMPARE(legend->mapTo(bar, QPoint(0, 0)).x(), 0);

        QCOMPARE(spinner->isVisibleTo(&window.top), refreshing);
        QCOMPARE(chip->isVisibleTo(&window.top), !time.isNull());
        // Left edge of the piece placed last, walking from the right: chip, spinner, legend. In a
        // 900 wide bar a 200 wide chip covers 700 to 899, the spinner 681 to 693 after a gap of 6,
        // and the legend has to end at 681 or before.
        int rightmost = width;
        if (!time.isNull()) {
            const QRect box(chip->mapTo(bar, QPoint(0, 0)), chip->size());
            // QRect::right() is left + width - 1, so a chip flush with the edge of a 900 wide bar
            // has its right() at 899.
            QCOMPARE(box.right(), width - 1);
            QVERIFY2(box.width() <= 0.45 * width, qPrintable(QString::number(box.width())));
            QCOMPARE(chip->showsIconOnly(), iconOnly);
            QCOMPARE(chip->shownText(), iconOnly ? QString() : u"Last refreshed: "_s + time);
            rightmost = box.left();
        }
        if (refreshing) {
            const QRect box(spinner->mapTo(bar, QPoint(0, 0)), spinner->size());
            QCOMPARE(box.size(), QSize(13, 13));
            // The + 1 turns the inclusive right() into the first free pixel and 6 is the gap.
            // Without a time, rightmost is still the bar's width, so the spinner keeps the same
            // gap from the bar's edge: in 900 pixels it starts at 881.
            QCOMPARE(box.right() + 1 + 6, rightmost);
            rightmost = box.left();
        }
        if (legendShown)
            QVERIFY(legend->mapTo(bar, QPoint(legend->width(), 0)).x() <= rightmost);
    }

    // Takes one bar through the changes that the rows of the previous test set up afresh: 600
    // shows the time, 599 empties the bar, turning the flag on brings the time back as an icon,
    // and 1000 restores the text. No legend widget is given, so the flag alone makes the
    // difference at 599.
    void statusBarFollowsTheWindow()
    {
        Window window(600);
        auto *bar = new PanelStatusBar;
        bar->setLastRefreshed(u"10:42"_s);
        window.add(bar);
        QVERIFY(window.show());
        window.settle();
        QVERIFY(!bar->showsNothing());

        window.resize(599);
        QVERIFY(bar->showsNothing());
        QCOMPARE(bar->height(), 0);

        bar->setShowLegend(true);
        // setShowLegend() doesn't go through the helper's resize(), so the layout has to be
        // settled here before the bar is read.
        window.settle();
        QVERIFY(!bar->showsNothing());
        QVERIFY(bar->timeChip()->showsIconOnly());

        window.resize(1000);
        QVERIFY(!bar->timeChip()->showsIconOnly());
        QCOMPARE(bar->timeChip()->shownText(), u"Last refreshed: 10:42"_s);
    }

    void timeTakesAtMostItsShare_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("spacing");
        QTest::newRow("at the breakpoint") << 600 << 0;
        QTest::newRow("wide") << 1000 << 0;
        QTest::newRow("wide with outer spacing") << 1000 << 40;
    }

    void timeTakesAtMostItsShare()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, spacing);
        Window window(windowWidth);
        auto *bar = new PanelStatusBar;
        bar->setOuterSpacing(QMargins(spacing, 4, spacing, 4));
        bar->setLegend(new QLabel(u"Funding · Open interest · Long/short ratio · Basis · Taker volume"_s));
        bar->setShowLegend(true);
        // Long enough to exceed the share in the widest row, so that the limit and the ellipsis
        // come into play.
        const QString longTime = u"updated from three sources, the slowest of them "_s.repeated(4);
        bar->setLastRefreshed(longTime);
        window.add(bar);
        QVERIFY(window.show());
        window.settle();

        // The share is taken from the width inside the outer spacing: 1000 - 2 * 40 = 920, which
        // limits the chip to 414 pixels.
        const int room = bar->width() - 2 * spacing;
        PanelMetaChip *chip = bar->timeChip();
        QVERIFY2(chip->width() <= 0.45 * room, qPrintable(u"%1 of %2"_s.arg(chip->width()).arg(room)));
        // Together with the check above this pins the width to within a pixel, 269 to 270 in a 600
        // wide bar, so a long text must use its share up and not just stay below it.
        QVERIFY(chip->width() >= int(0.45 * room) - 1);
        QVERIFY(chip->shownText().endsWith(u'\u2026'));
        // The chip ends where the outer spacing begins, at 960 in the spaced row.
        QCOMPARE(chip->mapTo(bar, QPoint(chip->width(), 0)).x(), bar->width() - spacing);
        QVERIFY(bar->legend()->isVisibleTo(&window.top));
        QVERIFY(bar->legend()->width() > 0);
    }

    void metaChipTellsTheFullTextOnAClick_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("iconOnly");
        QTest::newRow("narrow") << 599 << true;
        QTest::newRow("wide") << 600 << false;
    }

    // The chip stands here without a bar and still picks its form by the window's width. Tooltip
    // and accessible name carry the full text in both forms, so the icon loses no information.
    void metaChipTellsTheFullTextOnAClick()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, iconOnly);
        Window window(windowWidth);
        auto *chip = new PanelMetaChip(lastRefreshedLabel(), u"10:42"_s);
        chip->setObjectName(u"price-last-refreshed"_s);
        window.add(chip);
        QVERIFY(window.show());
        window.settle();

        const QString full = u"Last refreshed: 10:42"_s;
        QCOMPARE(chip->showsIconOnly(), iconOnly);
        if (iconOnly) {
            QCOMPARE(chip->sizeHint(), QSize(16, 16));
            QVERIFY(chip->shownText().isEmpty());
            // Something is drawn: the clock.
            const QImage shot = chip->grab(QRect(0, 0, 16, 16)).toImage();
            // Looks for one pixel that differs from the top left corner and stops at the first.
            // This relies on the clock leaving that corner as background.
            bool inked = false;
            for (int y = 0; y < shot.height() && !inked; ++y)
                for (int x = 0; x < shot.width() && !inked; ++x)
                    inked = shot.pixelColor(x, y) != shot.pixelColor(0, 0);
            QVERIFY(inked);
        } else {
            QCOMPARE(chip->shownText(), full);
        }
        QCOMPARE(chip->toolTip(), full);
        QCOMPARE(chip->accessibleName(), full);

        // Aims at the middle of the actual size, as the layout may have made the chip larger than
        // its size hint.
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() / 2, chip->height() / 2));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), full);

        // Across the breakpoint the other layout takes over.
        window.resize(iconOnly ? 600 : 599);
        QCOMPARE(chip->showsIconOnly(), !iconOnly);
    }

    void legendToggleTwiceRestoresFlagAndTooltip()
    {
        bool showLegend = true;
        LegendToggleButton button(showLegend);
        // The test's own flag is the source of truth: toggleShowLegend() flips it and returns the
        // new value, which is then handed to the button. Without that second step the button's
        // tooltip and icon wouldn't follow the flag.
        button.setOnPress([&] { button.setShowLegend(toggleShowLegend(showLegend)); });
        QCOMPARE(button.size(), QSize(32, 32));
        QCOMPARE(button.iconSize(), QSize(18, 18));

        // The reference icons need the same tint as the button's, or the pixel comparison would
        // fail even for the right glyph.
        const QColor tone = appliedTheme().onSurfaceVariant;
        const QImage crossed = iconImage(glyphIcon(Glyph::LabelOffOutlined, tone), 18);
        const QImage plain = iconImage(glyphIcon(Glyph::LabelOutlined, tone), 18);
        // Tooltip and icon tell what a press will do, not the current state: while the legend is
        // shown they say hide and use the crossed-out label.
        QCOMPARE(button.toolTip(), u"Hide legends"_s);
        QCOMPARE(iconImage(button.icon(), 18), crossed);

        button.click();
        QCOMPARE(showLegend, false);
        QCOMPARE(button.toolTip(), u"Show legends"_s);
        QCOMPARE(iconImage(button.icon(), 18), plain);

        button.click();
        QCOMPARE(showLegend, true);
        QCOMPARE(button.showLegend(), true);
        QCOMPARE(button.toolTip(), u"Hide legends"_s);
        QCOMPARE(iconImage(button.icon(), 18), crossed);
    }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("lastRefreshed");
        QTest::newRow("English") << AppLanguage::English << u"Hide legends"_s << u"Show legends"_s << u"Last refreshed"_s;
        QTest::newRow("Malay") << AppLanguage::Malay << u"Sembunyikan petunjuk"_s << u"Tunjukkan petunjuk"_s
                               << u"Kemas kini terakhir"_s;
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese << u"隐藏图例"_s << u"显示图例"_s << u"最后更新"_s;
        QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese << u"隱藏圖例"_s << u"顯示圖例"_s
                                             << u"最後更新"_s;
    }

    void textsFollowTheLanguage()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, hide);
        QFETCH(QString, show);
        QFETCH(QString, lastRefreshed);
        // A bar made before the switch, as the chart's toolbar keeps it.
        PanelStatusBar bar;
        bar.setLastRefreshed(u"10:41"_s);
        AppLocalizations::setCurrent(language);
        QCOMPARE(LegendToggleButton(true).toolTip(), hide);
        QCOMPARE(LegendToggleButton(false).toolTip(), show);
        QCOMPARE(lastRefreshedLabel(), lastRefreshed);
        // The time is set again after the switch, and the label must then come out in the new
        // language. A bar that kept the label from its construction or from the first call would
        // fail here. fullText() is read because it doesn't depend on the layout, and this bar is
        // never shown.
        bar.setLastRefreshed(u"10:42"_s);
        QCOMPARE(bar.timeChip()->fullText(), lastRefreshed + u": 10:42"_s);
    }

    // Compact sizes are fixed numbers. Wide sizes come from appTextStyle(), so a change there
    // carries over, except for the small label, which is pinned to 12. Both titles and the large
    // label have fixed weights in either form; the remaining roles keep the application's weight.
    void compactThemeTextRoles_data()
    {
        QTest::addColumn<PanelTextRole>("role");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        using R = PanelTextRole;
        // The typed parameters matter: QTest rejects a value whose type differs from its column,
        // and an int literal such as 16 becomes the double that the size column needs by passing
        // through here.
        const auto row = [](const char *name, R role, bool compact, double size, int weight) {
            QTest::newRow(name) << role << compact << size << weight;
        };
        row("medium title, compact", R::MediumTitle, true, 16, 500);
        row("medium title, wide", R::MediumTitle, false, appTextStyle(R::MediumTitle).size, 500);
        row("small title, compact", R::SmallTitle, true, 12, 700);
        row("small title, wide", R::SmallTitle, false, appTextStyle(R::SmallTitle).size, 700);
        row("large body, compact", R::LargeBody, true, 12, appTextStyle(R::LargeBody).weight);
        row("large body, wide", R::LargeBody, false, appTextStyle(R::LargeBody).size, appTextStyle(R::LargeBody).weight);
        row("medium body, compact", R::MediumBody, true, 11, appTextStyle(R::MediumBody).weight);
        row("medium body, wide", R::MediumBody, false, appTextStyle(R::MediumBody).size, appTextStyle(R::MediumBody).weight);
        row("small body, compact", R::SmallBody, true, 11, appTextStyle(R::SmallBody).weight);
        row("small body, wide", R::SmallBody, false, appTextStyle(R::SmallBody).size, appTextStyle(R::SmallBody).weight);
        row("large label, compact", R::LargeLabel, true, 12, 600);
        row("large label, wide", R::LargeLabel, false, appTextStyle(R::LargeLabel).size, 600);
        row("medium label, compact", R::MediumLabel, true, 11, appTextStyle(R::MediumLabel).weight);
        row("medium label, wide", R::MediumLabel, false, appTextStyle(R::MediumLabel).size, appTextStyle(R::MediumLabel).weight);
        row("small label, compact", R::SmallLabel, true, 10, appTextStyle(R::SmallLabel).weight);
        row("small label, wide", R::SmallLabel, false, 12, appTextStyle(R::SmallLabel).weight);
    }

    void compactThemeTextRoles()
    {
        QFETCH(PanelTextRole, role);
        QFETCH(bool, compact);
        QFETCH(double, size);
        QFETCH(int, weight);
        const CompactPanelTheme theme = buildCompactPanelTheme(darkTheme(), compact);
        // The extra parentheses keep the comma inside the braces from being read as a macro
        // argument separator.
        QCOMPARE(theme.style(role), (PanelTextStyle{size, weight}));
        QCOMPARE(theme.compact, compact);
    }

    void sectionFrameSizesItsControls_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("headingHeight");
        QTest::addColumn<double>("dataSize");
        QTest::addColumn<double>("chipTextSize");
        // Compact means the shorter side of the window is below 600.
        QTest::newRow("compact: narrow") << QSize(420, 800) << 38 << 40 << 11.0 << 10.0;
        // Height alone makes this window compact, as its shorter side is 599. The status bar
        // judges differently: its windows above are 400 high and still count as wide from a width
        // of 600.
        QTest::newRow("compact: low") << QSize(1200, 599) << 38 << 40 << 11.0 << 10.0;
        QTest::newRow("wide") << QSize(1200, 600) << 44 << 48 << 14.0 << 12.0;
    }

    void sectionFrameSizesItsControls()
    {
        QFETCH(QSize, window);
        QFETCH(int, rowHeight);
        QFETCH(int, headingHeight);
        QFETCH(double, dataSize);
        QFETCH(double, chipTextSize);

        Window top(window.width(), window.height());
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *table = new QTableView;
        // setModel() doesn't take ownership, so the table is made the model's parent.
        auto *model = new QStandardItemModel(3, 2, table);
        model->setHorizontalHeaderLabels({u"Coin"_s, u"Score"_s});
        table->setModel(model);
        auto *input = new QLineEdit;
        auto *segment = new QToolButton;
        segment->setText(u"1h"_s);
        // Set before the frame takes the content, because a style sheet selector on a dynamic
        // property isn't evaluated again by itself when the property changes later.
        segment->setProperty(kSegmentedProperty, true);
        auto *chip = new PanelMetaChip(lastRefreshedLabel(), u"10:42"_s);
        for (QWidget *widget : {static_cast<QWidget *>(table), static_cast<QWidget *>(input),
                                static_cast<QWidget *>(segment), static_cast<QWidget *>(chip)})
            column->addWidget(widget);
        auto *frame = new DashboardSectionFrame(content);
        top.add(frame);
        QVERIFY(top.show());
        top.settle();

        // Role sizes are relative to 14, which stands for the frame's own font. With a 10.5 point
        // base, a size of 12 gives 10.5 * 12 / 14 = 9 points.
        const double base = frame->font().pointSizeF();
        // A row height of 38 doubles as the marker for compact rows, so changing that number in
        // the data means changing it here too.
        QCOMPARE(frame->theme().compact, rowHeight == 38);
        QCOMPARE(table->rowHeight(0), rowHeight);
        QCOMPARE(table->horizontalHeader()->height(), headingHeight);
        // The style sheet writes sizes to a hundredth of a point.
        QVERIFY(qAbs(table->font().pointSizeF() - base * dataSize / 14) < 0.01);
        QCOMPARE(chip->textFont().pointSizeF(), base * chipTextSize / 14);
        QCOMPARE(input->height(), 36);
        QVERIFY(segment->height() >= 36);
        QVERIFY(segment->width() >= 40);

        // Focus thickens the underline without moving the text.
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        // Focus may change the styling, so the layout gets a chance to react before the height is
        // compared again.
        top.settle();
        QCOMPARE(input->height(), 36);

        // Outside any frame the application's own roles apply.
        PanelMetaChip loose(lastRefreshedLabel(), u"10:42"_s);
        QCOMPARE(loose.textFont().pointSizeF(), loose.font().pointSizeF() * appTextStyle(PanelTextRole::SmallLabel).size / 14);
    }

    void sectionFrameFollowsTheWindow()
    {
        Window top(1200, 800);
        auto *table = new QTableView;
        auto *model = new QStandardItemModel(2, 2, table);
        table->setModel(model);
        auto *frame = new DashboardSectionFrame(table);
        top.add(frame);
        QVERIFY(top.show());
        top.settle();
        QCOMPARE(table->rowHeight(0), 44);

        // The height is passed each time on purpose: the default of 400 would keep the shorter
        // side below 600, and the frame would stay compact after going back to a width of 1200.
        top.resize(500, 800);
        QVERIFY(frame->theme().compact);
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 38);

        top.resize(1200, 800);
        QVERIFY(!frame->theme().compact);
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 44);
    }

    void statusLabelCutsLongTexts_data()
    {
        QTest::addColumn<bool>("emphasised");
        QTest::newRow("plain") << false;
        QTest::newRow("emphasised") << true;
    }

    void statusLabelCutsLongTexts()
    {
        QFETCH(bool, emphasised);
        Window window(900);
        auto *holder = new QWidget;
        // Far too narrow for the text, which forces the label to shrink below its natural width
        // and end in an ellipsis.
        holder->setFixedWidth(70);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto *label = new StatusLabel(u"Strong bullish divergence"_s, Qt::green, emphasised);
        row->addWidget(label);
        window.add(holder);
        QVERIFY(window.show());
        window.settle();

        QVERIFY(label->width() <= 70);
        QVERIFY2(label->shownText().endsWith(u'\u2026'), qPrintable(label->shownText()));
        // An emphasised label shows its text through an inner chip, a plain one has none. QCOMPARE
        // leaves the test on a mismatch, so chip() isn't null in the branch that uses it.
        QCOMPARE(label->chip() != nullptr, emphasised);
        if (emphasised) {
            QCOMPARE(label->chip()->labelFont().weight(), QFont::Weight(700));
        } else {
            QCOMPARE(label->textFont().weight(), QFont::Weight(600));
        }
    }

    void tappableChipIsAnnouncedAsAButton()
    {
        AppChip chip(u"BTC"_s, Qt::cyan);
        chip.setSemanticLabel(u"Open Bitcoin"_s);
        QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(&chip);
        QVERIFY(plain);
        QCOMPARE(plain->text(QAccessible::Name), u"Open Bitcoin"_s);
        QVERIFY(plain->role() != QAccessible::Button);
        // An empty handler is enough: having one set turns the chip into a button for
        // accessibility, whatever the handler does. The role is asked for again afterwards because
        // it follows the chip's present state.
        chip.setOnTap([] {});
        QCOMPARE(QAccessible::queryAccessibleInterface(&chip)->role(), QAccessible::Button);
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// since the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(PanelStatusTest)
#include "test_panel_status.moc"
