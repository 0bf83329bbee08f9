#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "chart_screen_fixture.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_model.h"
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
const QString kShotsDir = u"/tmp/chart-shots"_s;
const QString kUser = u"demo@vantorel.local"_s;
} // namespace

// Do Vuvov with the price overlays on, drawn in two languages, both themes and on both sides of
// the 600-pixel line, and its toolbar, card header and tour in all four languages; the pictures
// go to /tmp/chart-shots for a look.
class TestMyChartRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void chart_data();
    void chart();

private:
    ChartScreenFixture m_chart;
};

void TestMyChartRender::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
}

void TestMyChartRender::cleanupTestCase()
{
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestMyChartRender::chart_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("overlays");
    QTest::addColumn<bool>("tour");
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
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
    if (tour)
        PreferencesStore::shared().remove(u"price_chart_tour_seen"_s);
    else
        PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    applyTheme(theme);
    const QStringList ids = overlays.split(u',');
    QVERIFY(ChartScreenFixture::savePreferences(kUser, QSet<QString>(ids.begin(), ids.end())));

    QWidget window;
    window.resize(width, 900);
    auto *layout = new QVBoxLayout(&window);
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(860), {}, &window);
    layout->addWidget(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000));
    QVERIFY(QTest::qWaitFor([&] { return screen->pricePaneWidget()->baseRepaints() > 0; }, 5000));
    // The series the overlays asked for are drawn; on a busy machine the layout can settle a
    // frame or two after the first paint.
    ChartPane *pane = screen->chartModel().pane(u"price"_s);
    QVERIFY(QTest::qWaitFor([&] { return pane->itemRect(u"price-current-tag"_s).has_value(); }, 5000));
    QTest::qWait(150);
    if (tour)
        QVERIFY(window.findChild<QWidget *>(u"chart-tour"_s));
    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(kShotsDir + u'/' + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));
}

QTEST_MAIN(TestMyChartRender)
#include "test_my_chart_render.moc"
