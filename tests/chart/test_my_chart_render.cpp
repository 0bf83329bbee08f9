/*
 * Builds the chart screen in a window of a set width for each data row, waits until candles have
 * arrived and the price pane has drawn them, then grabs the window and saves it as a PNG named
 * after the row. Both tests share one running fixture and one preferences store, so a row sets its
 * language, tour flag, theme and overlays before it constructs the screen. The first test mainly
 * produces pictures, while the second goes on to measure scroll rows, chips and overlaps among the
 * widgets.
 */
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "chart_screen_fixture.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;

namespace {
// The folder is worked out while the program's globals are set up, before QTEST_MAIN creates the
// application object, so shotsDir() has to work without one.
const QString kShotsDir = vantorel::test::shotsDir();
// The fixture is started for this user and the overlays are saved under the same name; with two
// different users the screen would not find the overlays a row asked for.
const QString kUser = u"demo@vantorel.local"_s;
} // namespace

// Do Vuvov with the price overlays on, drawn in two languages, both themes and on both sides of
// the 600-pixel line, and its toolbar, card header and tour in all four languages; the pictures
// go to the shots folder for a look. The layout rows also check what a user would see as broken.
class TestMyChartRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void chart_data();
    void chart();
    void layout_data();
    void layout();

private:
    ChartScreenFixture m_chart;
};

void TestMyChartRender::initTestCase()
{
    // Test mode redirects the locations QStandardPaths hands out, so it comes before the fixture
    // starts and before a row touches the preferences.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
}

void TestMyChartRender::cleanupTestCase()
{
    // The language is process-wide and rows leave their own behind, so English is put back once
    // after the last row.
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestMyChartRender::chart_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("overlays");
    QTest::addColumn<bool>("tour");
    // Two languages, two themes and two widths give 8 combinations, and three overlay sets for
    // each make 24 rows. The tag is also the picture's file name, for example
    // en_dark_599_lines.png, so two rows with the same tag would overwrite each other's picture.
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            // 599 is the last width on the narrow side of the 600-pixel line.
            for (const int width : {599, 1400}) {
                QTest::addRow("%s_%s_%d_lines", languageName, themeName, width)
                    << language << theme << width << u"ma,ema,boll,volume"_s << false;
                QTest::addRow("%s_%s_%d_ichimoku", languageName, themeName, width)
                    << language << theme << width << u"ichimoku,sar,td,macd"_s << false;
                QTest::addRow("%s_%s_%d_levels", languageName, themeName, width)
                    << language << theme << width << u"sr,swing,td"_s << false;
            }
        }
    }
    // The tour carries translated text, so it is drawn in four languages: 4 languages, 2 themes
    // and 2 widths add 16 rows to the 24 above.
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
          std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            for (const int width : {599, 1200})
                QTest::addRow("%s_%s_%d_tour", languageName, themeName, width)
                    << language << theme << width << u"sr,swing,volume"_s << true;
        }
    }
}

void TestMyChartRender::chart()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    QFETCH(QString, overlays);
    QFETCH(bool, tour);
    AppLocalizations::setCurrent(language);
    // The stored flag decides whether the tour appears. It outlives a row in the shared store, so
    // both branches have to write it, and they do so before the screen is built.
    if (tour)
        PreferencesStore::shared().remove(u"price_chart_tour_seen"_s);
    else
        PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    applyTheme(theme);
    // "sr,swing,volume" becomes the set {sr, swing, volume}; the order of the ids in the row plays
    // no part.
    const QStringList ids = overlays.split(u',');
    QVERIFY(ChartScreenFixture::savePreferences(kUser, QSet<QString>(ids.begin(), ids.end())));

    QWidget window;
    window.resize(width, 900);
    auto *layout = new QVBoxLayout(&window);
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(860), {}, &window);
    layout->addWidget(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A payload alone is not enough, since loading may still be going on; both conditions have to
    // hold at the same moment. The wait runs the event loop, which lets the answer come in.
    QVERIFY(QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000));
    QVERIFY(QTest::qWaitFor([&] { return screen->pricePaneWidget()->baseRepaints() > 0; }, 5000));
    // The series the overlays asked for are drawn; on a busy machine the layout can settle a
    // frame or two after the first paint.
    ChartPane *pane = screen->chartModel().pane(u"price"_s);
    QVERIFY(QTest::qWaitFor([&] { return pane->itemRect(u"price-current-tag"_s).has_value(); }, 5000));
    QTest::qWait(150);
    if (tour)
        QVERIFY(window.findChild<QWidget *>(u"chart-tour"_s));
    // The grab renders the widgets into an image directly, so other windows on the desktop do not
    // show up in the picture.
    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(kShotsDir + u'/' + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));
}

void TestMyChartRender::layout_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("textScale");
    QTest::addColumn<bool>("fullScreen");
    // Each pair of language and theme gets 2 widths with 3 rows each, plus the 800-pixel row, so 7
    // rows; four such pairs make 28.
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            for (const int width : {600, 1400}) {
                for (const auto &[scale, scaleName] : {std::pair{1.0, "medium"}, std::pair{1.38, "xl"}})
                    QTest::addRow("%s_%s_%d_%s", languageName, themeName, width, scaleName)
                        << language << theme << width << scale << false;
                // The window is 900 high, so 600 and 1400 wide put the full-screen host once in
                // portrait and once in landscape.
                QTest::addRow("%s_%s_%d_fullscreen", languageName, themeName, width)
                    << language << theme << width << 1.0 << true;
            }
            // Wide enough for the one-row toolbar, too narrow for its chips at this size.
            QTest::addRow("%s_%s_800_xl", languageName, themeName) << language << theme << 800 << 1.38 << false;
        }
    }
}

// The toolbar's chips stay reachable, the readout stays inside the pane, at every text size.
void TestMyChartRender::layout()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    QFETCH(double, textScale);
    QFETCH(bool, fullScreen);
    AppLocalizations::setCurrent(language);
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    applyTheme(theme, textScale);
    QVERIFY(ChartScreenFixture::savePreferences(kUser, {u"ma"_s, u"ema"_s, u"boll"_s, u"sr"_s, u"swing"_s}));

    QWidget window;
    window.resize(width, 900);
    auto *layout = new QVBoxLayout(&window);
    // Without this the layout's default margins would come off the width, and a 600-pixel window
    // would hand the screen less than 600, putting it on the narrow side of the line.
    layout->setContentsMargins(0, 0, 0, 0);
    MyChartScreen *screen = nullptr;
    FullScreenPanelHost *host = nullptr;
    if (fullScreen) {
        // The host builds its page through this callback, which also stores the pointer the rest
        // of the test works with. It captures locals by reference, so it may run only while this
        // function does.
        host = new FullScreenPanelHost(u"Do Vuvov"_s, 0, [&](int, FullScreenPanelHost *parent) {
            screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(std::nullopt), {}, parent);
            return screen;
        }, &window);
        layout->addWidget(host);
    } else {
        screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(860), {}, &window);
        layout->addWidget(screen);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // In the full-screen rows the pointer stays null until the host has called its builder, so it
    // is checked before the first use.
    QVERIFY(screen);
    QVERIFY(QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000));
    ChartPane *pane = screen->chartModel().pane(u"price"_s);
    QVERIFY(QTest::qWaitFor([&] { return pane->itemRect(u"price-current-tag"_s).has_value(); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !window.findChildren<QScrollArea *>(u"price-readout-line-0"_s).isEmpty(); }));
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    // The picture is already taken and keeps the row's theme. Going back to dark stands ahead of
    // the save check because a failing QVERIFY returns from the function at once.
    applyTheme(ThemeMode::Dark);
    QVERIFY(shot.save(kShotsDir + u"/layout_"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));

    // Every timeframe chip can be brought into view, with a scroll bar to do it when the row is longer.
    for (auto *row : window.findChildren<QScrollArea *>(u"candlestick-timeframes"_s)) {
        if (!row->isVisibleTo(&window))
            continue;
        // The bar follows the row's width after the layout settles, which a loaded machine delays.
        QTRY_COMPARE(row->horizontalScrollBar()->isVisibleTo(&window), row->widget()->width() > row->viewport()->width());
        for (QWidget *chip : row->widget()->findChildren<QWidget *>()) {
            if (!chip->objectName().startsWith(u"candlestick-timeframe-option:"))
                continue;
            row->ensureWidgetVisible(chip, 0, 0);
            // The chip is measured in viewport coordinates after scrolling. In a viewport 400
            // wide, a chip 60 wide at x 350 would reach 409 and fail.
            const QRect inView(chip->mapTo(row->viewport(), QPoint(0, 0)), chip->size());
            QVERIFY2(row->viewport()->rect().contains(inView), qPrintable(chip->objectName()));
        }
        // A slot narrower than its size hint would cut its content. Rows without the slot, or with
        // a hidden one, have nothing to measure.
        if (QWidget *slot = row->widget()->findChild<QWidget *>(u"price-forecast-slot"_s); slot && slot->isVisible())
            QVERIFY2(slot->width() >= slot->sizeHint().width(), "the forecast chip is cut");
    }
    // The full-screen host's buttons cover none of the chart's controls.
    if (host) {
        QCOMPARE(host->landscape(), width > 900);
        QStringList names;
        for (QAbstractButton *button : host->findChildren<QAbstractButton *>()) {
            if (!button->objectName().startsWith(u"dashboard-fullscreen-") || !button->isVisibleTo(&window))
                continue;
            // A name seen twice means two visible copies of the same host button.
            QVERIFY2(!names.contains(button->objectName()), qPrintable(button->objectName()));
            names.append(button->objectName());
            // Button and control sit in different parents, so both are mapped into the window
            // before they are compared. Rectangles that merely touch do not count as overlapping:
            // one 40 wide at x 0 ends at 39, and its neighbour may begin at 40.
            const QRect box(button->mapTo(&window, QPoint(0, 0)), button->size());
            for (QWidget *control : screen->findChildren<QWidget *>()) {
                if (!control->isVisibleTo(&window) || !test::isControl(control))
                    continue;
                const QRect other(control->mapTo(&window, QPoint(0, 0)), control->size());
                QVERIFY2(!box.intersects(other), qPrintable(button->objectName() + u" covers "_s + test::describe(control)));
            }
        }
    }
    // The readout lines fit the pane.
    for (auto *line : window.findChildren<QScrollArea *>()) {
        if (!line->objectName().startsWith(u"price-readout-line-") || !line->isVisibleTo(&window))
            continue;
        // Content no wider than its viewport needs no sideways scrolling; on failure both widths
        // are printed.
        QVERIFY2(line->widget()->width() <= line->viewport()->width(),
                 qPrintable(line->objectName() + u" "_s + QString::number(line->widget()->width()) + u" > "_s
                            + QString::number(line->viewport()->width())));
    }
}

// The generated moc code has to be included below because the Q_OBJECT class is declared in this
// .cpp and not in a header.
QTEST_MAIN(TestMyChartRender)
#include "test_my_chart_render.moc"
