/*
 * Builds the ranked summary and its row tile with fixed data and inspects them from outside,
 * finding their parts by object name. The helpers supply rows and a spec with two bullish entries
 * and no bearish ones, and report taps and side choices back through pointers into the test. One
 * test covers the tile's two layouts; the others show the whole view in a 1200 wide and a 599 wide
 * window. Side selection runs in a loop: a click reaches the callback, and the view changes only
 * when a new spec is set.
 */
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "dashboard/panel_kit/ranked_summary.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The tap handler keeps the raw taps pointer, so the counter must outlive whatever holds the row.
// A null pointer is allowed: the row is still tappable, but nothing is counted.
RankedSummaryRow row(const QString &name, std::optional<QString> subtitle, bool tappable, int *taps = nullptr)
{
    RankedSummaryRow made;
    made.name = name;
    made.subtitle = std::move(subtitle);
    made.metrics = {{u"Score"_s, u"82"_s, QColor(0x4C, 0xAF, 0x50)}, {u"Change"_s, u"+3.1%"_s, QColor()}};
    made.highlight = RankedSummaryMetric{u"Stage"_s, u"Accelerating"_s, QColor(0x00, 0xBC, 0xD4)};
    // A badge is given as a function that makes it, not as a widget. Each call returns a new label
    // without a parent, so the caller has to take ownership.
    made.badges = {[] { return new QLabel(u"LONG"_s); }};
    // A row that is not tappable keeps an empty onTap, and that is the only difference between the
    // two kinds of row here.
    if (tappable)
        made.onTap = [taps] {
            if (taps)
                ++*taps;
        };
    return made;
}

// The bearish rows are left unset, which gives the zero count and the empty box. The callback
// writes through the chosen pointer, so the list must live as long as the view can be clicked.
RankedSummarySpec spec(QStringList *chosen)
{
    RankedSummarySpec made;
    made.id = u"price-oi"_s;
    made.side = u"BULLISH"_s;
    made.onSideChanged = [chosen](const QString &side) { chosen->append(side); };
    // The second row's subtitle is an optional that holds a null string, not an empty optional, so
    // code that only asks has_value() would take it for a real subtitle.
    made.bullish = {row(u"BTC/USDT"_s, u"4h"_s, true), row(u"ETH/USDT"_s, QString(), false)};
    made.bullishLabel = [](int n) { return AppLocalizations::current().topBullishTitle(n); };
    made.bearishLabel = [](int n) { return AppLocalizations::current().topBearishTitle(n); };
    made.description = u"Ranked by the strength of open interest against price."_s;
    made.emptyText = u"No bearish candidates right now."_s;
    return made;
}

// Does nothing unless the environment variable names a folder. The result of save() is not
// checked, so a picture that cannot be written does not fail the test.
void saveShot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VANTOREL_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name + u".png"_s));
}
} // namespace

// The shared Summary view: both sides' counts, the empty side, the explanation by layout, and a
// row's two layouts either side of 620.
class RankedSummaryTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so the English texts compared below do not
    // depend on the machine's language or on an earlier test.
    void init() { AppLocalizations::setCurrent(AppLanguage::English); }

    void tileLayoutAt620_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tappable");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("chevron");
        // The chevron needs both conditions: at 619 a tappable row has none because it is narrow,
        // and at 620 a row without a handler has none although it is wide.
        QTest::newRow("619, tappable") << 619 << true << false << false;
        QTest::newRow("620, tappable") << 620 << true << true << true;
        QTest::newRow("620, not tappable") << 620 << false << true << false;
        QTest::newRow("900, tappable") << 900 << true << true << true;
    }
    void tileLayoutAt620()
    {
        QFETCH(int, width);
        QFETCH(bool, tappable);
        QFETCH(bool, wide);
        QFETCH(bool, chevron);
        int taps = 0;
        RankedSummaryTile tile(row(u"SOL/USDT"_s, u"1h"_s, tappable, &taps), 3, QColor(0x4C, 0xAF, 0x50));
        tile.resize(width, 90);
        tile.show();
        // Delivers the pending events first, so that the layout is read for the width set above.
        QCoreApplication::processEvents();
        QCOMPARE(tile.isWide(), wide);
        QCOMPARE(tile.findChild<QWidget *>(u"summary-row-chevron:SOL/USDT"_s) != nullptr, chevron);
        auto *name = tile.findChild<QLabel *>(u"summary-row-name:SOL/USDT"_s);
        QVERIFY(name);
        QCOMPARE(name->text(), u"SOL/USDT · 1h"_s);
        QCOMPARE(tile.findChild<QLabel *>(u"summary-row-rank:SOL/USDT"_s)->text(), u"3"_s);
        // The click goes to the tile itself, not to a child lying at that point, so the count
        // shows whether the tile as a whole reacts.
        QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(taps, tappable ? 1 : 0);
        // Narrow, the badges may take half the row: the row's width, not the one it was made with.
        if (!wide) {
            auto *badges = tile.findChild<QWidget *>(u"summary-row-badges:SOL/USDT"_s);
            QVERIFY(badges);
            // Integer division: a tile 619 wide allows its badges 309.
            QCOMPARE(badges->maximumWidth(), width / 2);
        }
    }

    void countsAndEmptySide()
    {
        QStringList chosen;
        QWidget window;
        window.resize(1200, 800);
        auto *summary = new RankedSummary(spec(&chosen), &window);
        // The window has no layout, so the summary must be given its size separately; the window's
        // own resize would not reach it.
        summary->resize(1200, 800);
        window.show();
        QCoreApplication::processEvents();
        auto *bullish = summary->findChild<QToolButton *>(u"price-oi-summary-side:BULLISH"_s);
        auto *bearish = summary->findChild<QToolButton *>(u"price-oi-summary-side:BEARISH"_s);
        QVERIFY(bullish && bearish);
        QCOMPARE(bullish->text(), u"Top Bullish (2)"_s);
        QCOMPARE(bearish->text(), u"Top Bearish (0)"_s);
        QVERIFY(summary->findChild<QWidget *>(u"price-oi-summary-bullish-BTC/USDT"_s));
        // With the null subtitle the label is the bare name, without the " · " separator that a
        // subtitled row shows.
        QCOMPARE(summary->findChild<QLabel *>(u"summary-row-name:ETH/USDT"_s)->text(), u"ETH/USDT"_s);
        // Wide: the description under the selector, no info button.
        QVERIFY(summary->findChild<QLabel *>(u"price-oi-summary-description"_s));
        QVERIFY(!summary->findChild<QToolButton *>(u"price-oi-summary-about"_s));
        saveShot(&window, u"ranked-summary-1200"_s);

        // Choosing the other side only reports it.
        bearish->click();
        // Comparing the whole list also proves that one click reports exactly once.
        QCOMPARE(chosen, QStringList{u"BEARISH"_s});
        QVERIFY(summary->findChild<QWidget *>(u"price-oi-summary-bullish-BTC/USDT"_s));
        // The checked state follows the spec's side, not the click, so the bullish button must
        // still be checked while the spec says BULLISH.
        QVERIFY(bullish->isChecked());

        // The panel passes the side back: the empty box, and both counts still.
        RankedSummarySpec next = spec(&chosen);
        next.side = u"BEARISH"_s;
        summary->setSpec(next);
        auto *empty = summary->findChild<QLabel *>(u"price-oi-summary-empty-bearish"_s);
        QVERIFY(empty);
        QCOMPARE(empty->text(), u"No bearish candidates right now."_s);
        // No events run between setSpec() and this lookup, so the old side's rows must already be
        // out of the summary's children when setSpec() returns.
        QVERIFY(!summary->findChild<QWidget *>(u"price-oi-summary-bullish-BTC/USDT"_s));
        // Both buttons are looked up again instead of using the earlier pointers, so the test
        // holds even if setSpec() replaces them.
        QCOMPARE(summary->findChild<QToolButton *>(u"price-oi-summary-side:BULLISH"_s)->text(), u"Top Bullish (2)"_s);
        QVERIFY(summary->findChild<QToolButton *>(u"price-oi-summary-side:BEARISH"_s)->isChecked());
    }

    void compactAboutDialog()
    {
        QStringList chosen;
        QWidget window;
        window.resize(599, 800);
        auto *summary = new RankedSummary(spec(&chosen), &window);
        summary->resize(599, 800);
        window.show();
        QCoreApplication::processEvents();
        QVERIFY(!summary->findChild<QLabel *>(u"price-oi-summary-description"_s));
        auto *about = summary->findChild<QToolButton *>(u"price-oi-summary-about"_s);
        QVERIFY(about);
        QCOMPARE(about->toolTip(), u"About this view"_s);
        saveShot(&window, u"ranked-summary-599"_s);
        // The click has to return while the dialog is open. A dialog run in a nested event loop
        // would hold the test here, and the lines that press its button would not be reached.
        about->click();
        QDialog *dialog = nullptr;
        // The macro evaluates this expression repeatedly until it is non-null or time runs out,
        // and the assignment inside it keeps the dialog for the checks below. The active modal
        // widget is preferred; failing that, any visible top-level dialog is taken, so a dialog
        // that is not modal is found too.
        QTRY_VERIFY((dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())
                                  ? qobject_cast<QDialog *>(QApplication::activeModalWidget())
                                  : [] {
                                        for (QWidget *top : QApplication::topLevelWidgets()) {
                                            if (auto *d = qobject_cast<QDialog *>(top); d && d->isVisible())
                                                return d;
                                        }
                                        // The cast is needed because a lambda without a stated
                                        // return type must return the same type everywhere, and a
                                        // plain nullptr would not match QDialog *.
                                        return static_cast<QDialog *>(nullptr);
                                    }()));
        QCOMPARE(dialog->findChild<QLabel *>(u"price-oi-summary-about-text"_s)->text(), spec(&chosen).description);
        dialog->findChild<QPushButton *>(u"price-oi-summary-about-done"_s)->click();
        QTRY_VERIFY(!dialog->isVisible());
    }
};

QTEST_MAIN(RankedSummaryTest)
#include "test_ranked_summary.moc"
