/*
 * Renders the chart screen once for each data row and saves a picture of its column; nothing is
 * compared with a reference image, so a row fails on a missing widget, a wait that runs out or a
 * picture that can't be saved. A row sets language and theme, stores the user's preferences,
 * builds a screen in a window of its own, waits for candles and laid-out panels, switches mode if
 * asked and then grabs. The rows share one fixture, started before the first of them.
 */
#include <QDir>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "test_paths.h"
#include "chart_screen_fixture.h"
#include "chart/base/chart_pane_widget.h"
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
// The ids are saved as preferences and are also parts of widget names: "macd" is looked up as
// "price-macd-chart". An id the screen names differently would let the wait for the panels run
// out.
const QStringList kPanels{u"volume"_s, u"macd"_s, u"rsi"_s,  u"stochrsi"_s, u"kdj"_s,
                          u"dmi"_s,    u"obv"_s,  u"brar"_s, u"ao"_s};
} // namespace

// The nine sub-panels under the price pane, in edit mode and full screen, in two languages, both
// themes and on both sides of the 600-pixel line; the pictures go to the shots folder.
class TestIndicatorPanelsRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void panels_data();
    void panels();

private:
    ChartScreenFixture m_chart;
};

void TestIndicatorPanelsRender::initTestCase()
{
    // Must come before the fixture and the preferences store are used, so that standard paths
    // already point to the test locations.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
}

void TestIndicatorPanelsRender::cleanupTestCase()
{
    // The current language is set through a static call and outlives a row's screen, so it is put
    // back at the end.
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestIndicatorPanelsRender::panels_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("mode");
    // Gives 2 languages x 2 themes x 2 widths x 3 modes = 24 rows. A tag such as
    // "panels_en_dark_599_edit" is also the picture's file name, so tags must stay unique or one
    // picture overwrites another.
    for (const auto &[language, languageName] : {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            for (const int width : {599, 1200}) {
                for (const char *mode : {"panels", "edit", "fullscreen"})
                    QTest::addRow("panels_%s_%s_%d_%s", languageName, themeName, width, mode)
                        << language << theme << width << QString::fromLatin1(mode);
            }
        }
    }
}

void TestIndicatorPanelsRender::panels()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    QFETCH(QString, mode);
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    QSet<QString> indicators(kPanels.begin(), kPanels.end());
    // "ma" is switched on but is missing from the panel order, so ten indicators are saved with
    // nine panels.
    indicators.insert(u"ma"_s);
    // Saved before the screen is constructed, so the screen can start with this selection.
    QVERIFY(ChartScreenFixture::savePreferences(kUser, indicators, kPanels));

    // Full screen and lower than the least split height: one column with every panel built.
    QWidget window;
    window.resize(width, 440);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(std::nullopt), {}, &window);
    layout->addWidget(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000));
    // A chart counts as built when it exists and has a width; one that is created but not yet laid
    // out keeps the wait going.
    const auto allBuilt = [&] {
        for (const QString &id : kPanels) {
            auto *chart = screen->findChild<ChartPaneWidget *>(u"price-"_s + id + u"-chart"_s);
            if (!chart || chart->width() <= 0)
                return false;
        }
        return true;
    };
    QVERIFY(QTest::qWaitFor(allBuilt, 10000));
    if (mode == u"edit"_s) {
        auto *menu = screen->findChild<QMenu *>(u"price-chart-more-menu"_s);
        QVERIFY(menu);
        // Emitted by hand so that whatever is connected to it runs without opening the popup; the
        // action is looked up after that.
        Q_EMIT menu->aboutToShow();
        menu->findChild<QAction *>(u"price-chart-more:edit-panels"_s)->trigger();
        QVERIFY(QTest::qWaitFor([&] {
            auto *remove = screen->findChild<QToolButton *>(u"price-panel-remove:ao"_s);
            return remove && remove->isVisible();
        }, 5000));
    } else if (mode == u"fullscreen"_s) {
        screen->findChild<QToolButton *>(u"price-panel-fullscreen:macd"_s)->click();
        // Full screen for one panel is recognised by another panel's slot being gone from the
        // widget tree, not just hidden.
        QVERIFY(QTest::qWaitFor([&] { return !screen->findChild<QWidget *>(u"price-volume-panel-slot"_s); }, 5000));
    }
    QWidget *column = screen->findChild<QWidget *>(u"price-chart-column"_s);
    QVERIFY(column);
    // New slots show one turn of the event loop after they are laid out.
    QVERIFY(QTest::qWaitFor([&] {
        // In full screen the column must also have shrunk below 900 pixels, so a column still at
        // the height of the stacked panels is not grabbed.
        auto *macd = screen->findChild<ChartPaneWidget *>(u"price-macd-chart"_s);
        return macd && macd->isVisible() && (mode != u"fullscreen"_s || column->height() < 900);
    }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return column->height() > 400; }, 5000));
    const QImage shot = column->grab().toImage();
    QVERIFY(shot.save(kShotsDir + u'/' + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));
}

QTEST_MAIN(TestIndicatorPanelsRender)
#include "test_indicator_panels_render.moc"
