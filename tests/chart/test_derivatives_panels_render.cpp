#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "test_paths.h"
#include "chart_screen_fixture.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/chart_exchange_loads.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "foundation/navigation/navigator.h"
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
const QStringList kPanels{u"basis"_s, u"lsr"_s, u"fr"_s, u"oi"_s};
} // namespace

// The basis, long/short, funding and open-interest panels under the price pane with the data the
// stand-in serves, and with a failed basis history showing the "Fix connection" link and the help
// dialog it opens; two languages, both themes, both sides of the 600-pixel line. The pictures go
// to the shots folder.
class TestDerivativesPanelsRender final : public QObject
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

void TestDerivativesPanelsRender::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
}

void TestDerivativesPanelsRender::cleanupTestCase()
{
    // The language is shared by the whole process, and the last row leaves Traditional Chinese in
    // place.
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestDerivativesPanelsRender::panels_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("failedBasis");
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            for (const int width : {599, 1200}) {
                // The row tags double as picture names, so they must stay unique and fit for a
                // file name. Two languages, themes, widths and basis outcomes give 16 rows.
                QTest::addRow("derivatives_%s_%s_%d", languageName, themeName, width)
                    << language << theme << width << false;
                QTest::addRow("link_%s_%s_%d", languageName, themeName, width) << language << theme << width << true;
            }
        }
    }
}

void TestDerivativesPanelsRender::panels()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    QFETCH(bool, failedBasis);
    QVERIFY(m_chart.standin.resetControls());
    if (failedBasis) {
        m_chart.standin.control("POST", u"/control/faults"_s,
                                {{u"path"_s, u"/futures/data/basis"_s}, {u"server"_s, u"futures"_s}, {u"status"_s, 500},
                                 {u"count"_s, -1}});
        // Stops the row here if the fault was not accepted, instead of at the less telling
        // basisUnavailable check below.
        QCOMPARE(m_chart.standin.lastControlStatus(), 200);
    }
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    QSet<QString> indicators(kPanels.begin(), kPanels.end());
    indicators.insert(u"ma"_s);
    // The set says which indicators are on; the list passed beside it carries the order of the
    // panels, which a QSet does not keep.
    QVERIFY(ChartScreenFixture::savePreferences(kUser, indicators, kPanels));

    Navigator navigator;
    navigator.resize(width, 1150);
    auto *screenHolder = new QWidget;
    auto *layout = new QVBoxLayout(screenHolder);
    // Without margins the holder takes nothing off the 599 or 1200 pixels under test.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(std::nullopt),
                                     m_chart.exchangesOnStandin(), screenHolder);
    layout->addWidget(screen);
    navigator.push(screenHolder);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    QVERIFY(QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000));
    // The wait below polls through this reference, so it needs the live object and not a copy
    // taken before the loads ended.
    const ChartExchangeLoads &loads = screen->state().exchangeLoads();
    // The same conditions hold for both outcomes: with a failed basis, derivativesData must still
    // arrive.
    QVERIFY(QTest::qWaitFor([&] {
        return loads.marketStats && loads.derivativesData && loads.premiumIndex && !loads.marketStatsLoading
               && !loads.derivativesLoading;
    }, 15000));
    QCOMPARE(loads.basisUnavailable, failedBasis);
    const auto allBuilt = [&] {
        for (const QString &id : kPanels) {
            auto *chart = screen->findChild<ChartPaneWidget *>(u"price-"_s + id + u"-chart"_s);
            // A chart that exists may not have been laid out yet, so its width and visibility
            // count too.
            if (!chart || chart->width() <= 0 || !chart->isVisible())
                return false;
        }
        return true;
    };
    QVERIFY(QTest::qWaitFor(allBuilt, 10000));
    auto *link = screen->findChild<QToolButton *>(u"price-basis-binance-help"_s);
    if (failedBasis)
        QVERIFY(QTest::qWaitFor([&] {
            // Looked up again on each poll, because the link may not exist yet at the first
            // search.
            link = screen->findChild<QToolButton *>(u"price-basis-binance-help"_s);
            return link && link->isVisible();
        }, 5000));
    else
        QVERIFY(!link || !link->isVisible());
    QWidget *column = screen->findChild<QWidget *>(u"price-chart-column"_s);
    QVERIFY(column);
    QVERIFY(QTest::qWaitFor([&] { return column->height() > 400; }, 5000));
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(column->grab().toImage().save(kShotsDir + u'/' + tag + u".png"_s));

    if (failedBasis) {
        link->click();
        QDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"price-binance-connection-dialog"_s && top->isVisible())
                    dialog = qobject_cast<QDialog *>(top);
            }
            // This search does not look at visibility, so the return below tests it.
            if (!dialog)
                dialog = navigator.findChild<QDialog *>(u"price-binance-connection-dialog"_s);
            return dialog && dialog->isVisible();
        }, 5000));
        // The limit is 568 pixels at both widths, which is less than even the 599-pixel window.
        QVERIFY(dialog->width() <= 520 + 48);
        QVERIFY(dialog->findChild<QWidget *>(u"price-binance-android-dns"_s));
        QVERIFY(dialog->grab().toImage().save(kShotsDir + u"/dialog_"_s + tag + u".png"_s));
        dialog->reject();
    }
}

QTEST_MAIN(TestDerivativesPanelsRender)
#include "test_derivatives_panels_render.moc"
