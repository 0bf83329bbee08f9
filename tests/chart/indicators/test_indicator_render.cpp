#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "test_paths.h"
#include "chart_screen_fixture.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/indicators/indicator_selection.h"
#include "chart/indicators/indicator_shortcut_bar.h"
#include "chart/indicators/indicators_sheet.h"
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
} // namespace

// Do Vuvov with every computed overlay on, its shortcut bar and the Indicators sheet, in two
// languages, both themes and on both sides of the 600-pixel line; the pictures go
// to the shots folder for a look.
class TestIndicatorRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the fixture starts, so standard paths resolved from here on point to Qt's
        // test locations and not to the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        // mkpath also succeeds when the folder already exists; without the folder the saves in
        // chart() would fail.
        QVERIFY(QDir().mkpath(kShotsDir));
        QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
    }

    // The last row leaves Simplified Chinese as the current language, so it is set back here.
    void cleanupTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void chart_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, name] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
                // One width on each side of the line: with two languages and two themes this makes
                // 8 rows, named like "en_dark_599".
                for (const int width : {599, 1200})
                    QTest::addRow("%s_%s_%d", name, themeName, width) << language << theme << width;
            }
        }
    }

    void chart()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        QVERIFY(ChartScreenFixture::savePreferences(kUser,
                                                    {u"ma"_s, u"ema"_s, u"bbi"_s, u"boll"_s, u"sar"_s, u"dc"_s,
                                                     u"kc"_s, u"ichimoku"_s, u"td"_s, u"sr"_s, u"swing"_s,
                                                     u"volume"_s, u"takerFlow"_s},
                                                    {u"volume"_s}));

        QWidget window;
        window.resize(width, 900);
        auto *layout = new QVBoxLayout(&window);
        // The window owns the layout and the screen, so both go away with it at the end of the
        // row, while m_chart and its services live on for the next one.
        auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(860), {}, &window);
        layout->addWidget(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both halves count: a payload must be there and no load may still be running.
        QVERIFY(QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000));
        // Loaded candles are not yet painted ones, so this waits for the pane's first counted
        // repaint.
        QVERIFY(QTest::qWaitFor([&] { return screen->pricePaneWidget()->baseRepaints() > 0; }, 5000));
        QTest::qWait(150);

        // The bar reads from the selection: lit chips for what is on, the button last.
        auto *bar = screen->findChild<IndicatorShortcutBar *>(u"price-indicator-shortcuts"_s);
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bar->findChild<QWidget *>(u"price-indicator:ma"_s));
        QVERIFY(bar->findChild<QWidget *>(u"price-indicators-more"_s));
        // At 599 the lookup must find no hint, at 1200 it must find one.
        QCOMPARE(bar->findChild<QWidget *>(u"price-wheel-hint"_s) != nullptr, width >= 600);
        // The row name becomes the file name, as in "zh_light_1200_chart.png".
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(window.grab().toImage().save(kShotsDir + u'/' + tag + u"_chart.png"_s));

        IndicatorsSheet sheet(screen->indicatorSelection(), &window);
        // Gives the sheet a window of its own that can be waited for. It comes before show()
        // because changing this flag can hide a widget.
        sheet.setWindowFlag(Qt::Dialog);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::qWait(50);
        QVERIFY(sheet.grab().toImage().save(kShotsDir + u'/' + tag + u"_sheet.png"_s));
    }

private:
    ChartScreenFixture m_chart;
};

QTEST_MAIN(TestIndicatorRender)
#include "test_indicator_render.moc"
