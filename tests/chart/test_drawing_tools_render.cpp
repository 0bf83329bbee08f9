/*
 * Works the drawing tools of a live chart screen: one test draws, deletes and restores a line with
 * mouse and keys, the other commits a prepared set of drawings and saves pictures of the chart and
 * its dialogs. Both get their screen from open(), which waits for candles, the drawing layer and
 * the price range, since drawings are placed by time and price. The window stays in m_window until
 * close() or the next open(), while one fixture serves the whole run.
 */
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "test_paths.h"
#include "chart_screen_fixture.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/chart_drawings_ui.h"
#include "chart/drawings/drawing_dialogs.h"
#include "chart/drawings/drawings_pane_view.h"
#include "chart/drawings/fibonacci_settings_dialog.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;


namespace {
const QString kShotsDir = vantorel::test::shotsDir();
const QString kUser = u"demo@vantorel.local"_s;

// One drawing of every tool, spread over the visible candles.
QList<ChartDrawing> everyTool(const std::vector<double> &openTimes, int start, int end, double low, double high)
{
    const auto n = qsizetype(openTimes.size());
    // Shares of the visible candles, 0.5 to 1 spread over the whole window.
    const auto t = [&](double share) {
        // A share of 0.5 gives start and 1 gives end. With start 100 and end 200, a share of 0.75
        // gives 100 + 100 * 0.25 * 2 = 150.
        const double index = start + (end - start) * (share - 0.5) * 2;
        // The index is cut to a whole candle and held within the rows, because the visible range
        // may reach past the last one. At least one row is needed.
        return openTimes[std::size_t(std::clamp<qsizetype>(qsizetype(index), 0, n - 1))];
    };
    // Prices run straight from low at 0 to high at 1: between 100 and 200, a share of 0.55 is 155.
    const auto p = [&](double share) { return low + (high - low) * share; };
    const auto make = [](QString id, DrawingTool tool, QList<DrawingPoint> points, qint64 color, QString text = {}) {
        return newChartDrawing({.id = std::move(id), .tool = tool, .points = std::move(points), .color = color,
                                .text = std::move(text), .timeframe = u"1h"_s});
    };
    // Thirty points from share 0.62 to 0.707 follow a sine wave between 0.12 and 0.28 of the price
    // range, so the stroke is visibly curved.
    QList<DrawingPoint> pen;
    for (int i = 0; i < 30; ++i)
        pen.append({t(0.62 + i * 0.003), p(0.2 + 0.08 * std::sin(i / 3.0))});
    // The order matters: shots() takes the Fibonacci drawing by its index, 5. The long position
    // has its second price above the first and its third below (0.62, 0.72, 0.57); the short
    // position is the mirror image (0.4, 0.3, 0.45).
    return {
        make(u"h"_s, DrawingTool::Horizontal, {{t(0.5), p(0.55)}}, 0xffffa726),
        make(u"x"_s, DrawingTool::Text, {{t(0.52), p(0.92)}}, 0xff42a5f5, u"Breakout watch"_s),
        make(u"pen"_s, DrawingTool::Pen, pen, 0xffab47bc),
        make(u"c"_s, DrawingTool::Channel, {{t(0.72), p(0.3)}, {t(0.82), p(0.45)}, {t(0.77), p(0.5)}}, 0xff26a69a),
        make(u"tri"_s, DrawingTool::Triangle, {{t(0.86), p(0.7)}, {t(0.94), p(0.78)}, {t(0.9), p(0.6)}}, 0xffef5350),
        make(u"f"_s, DrawingTool::Fibonacci, {{t(0.6), p(0.85)}, {t(0.7), p(0.35)}}, 0xff42a5f5),
        make(u"long"_s, DrawingTool::LongPosition, {{t(0.78), p(0.62)}, {t(0.86), p(0.72)}, {t(0.78), p(0.57)}}, 0xff26a69a),
        make(u"short"_s, DrawingTool::ShortPosition, {{t(0.9), p(0.4)}, {t(0.96), p(0.3)}, {t(0.9), p(0.45)}}, 0xffef5350),
        make(u"dpr"_s, DrawingTool::DatePriceRange, {{t(0.55), p(0.1)}, {t(0.62), p(0.2)}}, 0xff42a5f5),
        make(u"pr"_s, DrawingTool::PriceRange, {{t(0.66), p(0.08)}, {t(0.7), p(0.18)}}, 0xffffa726),
        make(u"dr"_s, DrawingTool::DateRange, {{t(0.74), p(0.1)}, {t(0.76), p(0.1)}}, 0xffab47bc),
        make(u"ar"_s, DrawingTool::AngleRuler, {{t(0.8), p(0.12)}, {t(0.86), p(0.25)}}, 0xff26a69a),
        make(u"m"_s, DrawingTool::Measure, {{t(0.9), p(0.1)}, {t(0.96), p(0.22)}}, 0xff2962ff),
    };
}

// A failed QVERIFY in here marks the test as failed but returns only from this helper, so the
// caller carries on.
void save(QWidget *widget, const QString &name)
{
    QVERIFY(widget->grab().toImage().save(kShotsDir + u'/' + name + u".png"_s));
}

} // namespace

// Do Vuvov with one drawing of every tool, the tools strip or its sheet, the selection toolbar,
// the colour panel and the Fibonacci settings, in English and Malay, both themes, at 599 and
// 1200 px; the pictures go to the shots folder. It also draws on the running screen.
class TestDrawingToolsRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so that paths asked of QStandardPaths from here on are Qt's test locations
        // and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir().mkpath(kShotsDir));
        QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
        PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    }

    void cleanupTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void aTapOnThePaneDrawsWithTheChosenTool()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
        MyChartScreen *screen = open(1200);
        ChartDrawingController *controller = screen->state().drawingController();
        // Starts from an empty list, so that the counts of one and none below are exact.
        controller->commitDrawings({});
        auto *horizontal = m_window->findChild<QToolButton *>(u"drawing-tool-horizontal"_s);
        QVERIFY(horizontal && horizontal->isVisible());
        QTest::mouseClick(horizontal, Qt::LeftButton);
        QCOMPARE(controller->activeTool(), DrawingTool::Horizontal);
        // The controller holds the tool as an enum and the screen state as text; a click on the
        // button must change both.
        QCOMPARE(screen->state().activeDrawingTool(), u"horizontal"_s);
        ChartPaneWidget *pane = screen->pricePaneWidget();
        // The middle of the plot area is clear of the axes, so the click lands on a time and a
        // price. One click is enough to finish a horizontal line.
        const QPoint at = pane->pane()->geometry().plotRect().center().toPoint();
        QTest::mouseClick(pane, Qt::LeftButton, {}, at);
        QVERIFY(QTest::qWaitFor([&] { return controller->visibleDrawings().size() == 1; }));
        QVERIFY(m_window->findChild<QWidget *>(u"drawing-selection-panel"_s)->isVisible());
        // The keys of the focused chart.
        pane->setFocus();
        // Delete has a target because the new line is left selected, as the visible selection
        // panel shows. The list is checked without a wait, so the key must act at once.
        QTest::keyClick(pane, Qt::Key_Delete);
        QVERIFY(controller->visibleDrawings().isEmpty());
        // Undo must bring back the deleted line, not just clear the selection.
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(controller->visibleDrawings().size(), 1);
        close();
    }

    void shots_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, languageName] : {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
                for (const int width : {599, 1200})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }

    void shots()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        MyChartScreen *screen = open(width);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        ChartDrawingController *controller = screen->state().drawingController();
        const std::vector<double> &rows = screen->state().candles().columns().openTime;
        const std::optional<double> low = screen->state().lastPriceMin();
        const std::optional<double> high = screen->state().lastPriceMax();
        // open() does not fail the test when a wait runs out, so the range is checked before it is
        // read.
        QVERIFY(low && high);
        controller->commitDrawings(everyTool(rows, screen->state().visibleStart(), screen->state().visibleEnd(), *low, *high));
        controller->setActiveTool(DrawingTool::Cursor);
        // Selecting a drawing brings up the selection toolbar, which belongs in the chart picture.
        controller->selectDrawing(u"f"_s);
        QVERIFY(QTest::qWaitFor([&] { return m_window->findChild<QWidget *>(u"drawing-selection-panel"_s)->isVisible(); }));
        // Thirteen drawings were committed; the picture waits until at least twelve of them have
        // been painted.
        QVERIFY(QTest::qWaitFor([&] { return screen->drawingsUi()->layer().baseView().renderData().paintedIds.size() >= 12; }));
        save(m_window.get(), tag + u"_chart"_s);

        // Below 600 pixels the tools are reached through a button that opens a sheet. At 1200 they
        // are already in the window, so there is no sheet to picture.
        if (width < 600) {
            auto *button = m_window->findChild<QToolButton *>(u"drawing-tools-button"_s);
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            QDialog *sheet = nullptr;
            // The assignment inside the condition is meant: it keeps the sheet for use below and
            // ends the wait once it is found.
            QVERIFY(QTest::qWaitFor([&] { return (sheet = m_window->findChild<QDialog *>(u"drawing-tools-sheet"_s)); }));
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
            save(sheet, tag + u"_sheet"_s);
            sheet->reject();
        }

        DrawingColorPanel panel(0xcc26a69a);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        save(&panel, tag + u"_colour"_s);
        panel.close();

        controller->setPreviewDrawing(std::nullopt);
        // Index 5 is the drawing "f", counted from 0 in the order everyTool() lists them.
        FibonacciSettingsDialog dialog(*controller, controller->drawings().at(5), {}, u"Asia/Kuala_Lumpur"_s);
        dialog.placeOver(m_window.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        save(&dialog, tag + u"_fibonacci"_s);
        dialog.close();
        close();
    }

private:
    // Builds a new window with a chart screen and waits until tests can draw on it. The result of
    // each wait is dropped, so callers check what they depend on. The returned screen belongs to
    // m_window and dies with close() or the next open().
    MyChartScreen *open(int width)
    {
        ChartScreenFixture::savePreferences(kUser, {});
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, 900);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(860), {}, m_window.get());
        layout->addWidget(screen);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return screen;
        QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000);
        // The controller must have finished its own loading before a test commits drawings of its
        // own.
        QTest::qWaitFor([&] {
            return screen->drawingsUi() && screen->drawingsUi()->layer().isShown()
                && !screen->state().drawingController()->isLoading();
        }, 15000);
        // Candles alone are not enough: shots() also places its drawings by the price range, which
        // may come later.
        QTest::qWaitFor([&] { return screen->state().lastPriceMin().has_value(); }, 5000);
        return screen;
    }

    void close() { m_window.reset(); }

    // Declared before m_window, so it is destroyed after it: a window left open by a failed check
    // goes before the services its screen uses.
    ChartScreenFixture m_chart;
    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(TestDrawingToolsRender)
#include "test_drawing_tools_render.moc"
