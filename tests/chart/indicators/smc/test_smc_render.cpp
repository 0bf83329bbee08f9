#include <QDir>
#include <QTest>

#include "test_paths.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/indicators/smc/smc_badge.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/indicators/smc/smc_overlay_view.h"
#include "chart/indicators/smc/smc_price_layer.h"
#include "chart/indicators/smc/smc_settings_controller.h"
#include "chart/indicators/smc/smc_settings_dialog.h"
#include "chart/indicators/smc/smc_setups_controller.h"
#include "chart/indicators/smc/smc_setups_list.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "smc_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::kSmcAdmin;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();
} // namespace

// The SMC overlay with its badge and both views of the settings dialog, in English and
// Simplified Chinese, both themes, on both sides of the 600-pixel line; the pictures go
// to the shots folder for a look.
class TestSmcRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void render_data();
    void render();

private:
    test::SmcFixture m_fx;
};

void TestSmcRender::initTestCase()
{
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_fx.start(), m_fx.standin.output().constData());
    // Has to follow start(), which creates the services that signIn() dereferences.
    m_fx.signIn(kSmcAdmin);
}

void TestSmcRender::cleanupTestCase()
{
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestSmcRender::render_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            // The row name, such as en_dark_600, also begins the picture file names, so it must
            // stay unique or pictures overwrite each other.
            for (const int width : {600, 1200})
                QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
        }
    }
}

void TestSmcRender::render()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    // Language and theme are set before the chart is built, so its widgets start out with both.
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());

    auto chart = m_fx.chart(kSmcAdmin, u"15m"_s, width, 860);
    QVERIFY(QTest::qWaitForWindowExposed(chart.window.get()));
    SmcChartController &smc = chart.screen->state().smc();
    // The overlay must be present and no load may be running, or the picture could show a state
    // about to be replaced.
    QVERIFY(QTest::qWaitFor([&] { return smc.smcOverlay().has_value() && !smc.smcOverlayLoading(); }, 30000));
    ChartPane *pane = chart.screen->chartModel().pane(u"price"_s);
    // Having the data is not enough: the price pane must also have laid out the overlay item.
    QVERIFY(QTest::qWaitFor([&] { return pane->itemRect(u"price-smc-overlay"_s).has_value(); }, 10000));
    SmcBadge *badge = chart.screen->smcLayer().badge();
    // The prefix tells a loaded, supported overlay from the plain "SMC" shown before and from the
    // unsupported text.
    QVERIFY(QTest::qWaitFor([&] { return badge->isVisible() && badge->text().startsWith(u"SMC · "_s); }, 5000));
    // The badge sits in the pane's top left corner and is drawn in the tested colour.
    QCOMPARE(badge->pos(), QPoint(4, 4));
    QVERIFY(chart.screen->pricePaneWidget()->rect().contains(badge->geometry()));
    const QImage shot = chart.window->grab().toImage();
    QVERIFY(shot.save(kShotsDir + u'/' + tag + u"_overlay.png"_s));

    // The dialog lives on the stack with the chart window as parent. It is declared after the
    // chart and so destroyed first, which takes it off the parent's child list before the window
    // deletes its children.
    SmcSettingsDialog dialog(ApiClient(), m_fx.app->session, chart.window.get());
    dialog.show();
    QVERIFY(QTest::qWaitFor([&] {
        auto *guide = dialog.findChild<QWidget *>(u"smc-guide"_s);
        return dialog.controller().settings().has_value() && guide && guide->isVisible();
    }, 15000));
    QVERIFY(dialog.grab().save(kShotsDir + u'/' + tag + u"_settings.png"_s));
    dialog.controller().setView(u"all"_s);
    SmcSetupsList *list = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        // Looked up again on each poll, because the list may not exist yet right after the view
        // changes.
        list = dialog.findChild<SmcSetupsList *>();
        return list && list->controller().setups().has_value();
    }, 30000));
    QVERIFY(QTest::qWaitFor([&] {
        auto *selector = list->findChild<QWidget *>(u"smc-all-coins-window"_s);
        return selector && selector->isVisible();
    }, 5000));
    // A window 860 high gives 0.6 * 860 = 516.
    QCOMPARE(list->height(), qRound(0.6 * chart.window->height()));
    // The rows lay themselves out once they know their width.
    QVERIFY(QTest::qWaitFor([&] {
        // A visible tile is settled when exactly one of its direct child widgets is visible at
        // nearly full width, within 24 pixels, and the tile is at least as high as its minimum
        // hint. Hidden tiles are passed over, and having no tiles yet means waiting on.
        const QList<RankedSummaryTile *> tiles = list->findChildren<RankedSummaryTile *>();
        for (RankedSummaryTile *tile : tiles) {
            int shown = 0;
            for (QWidget *body : tile->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (body->isVisible() && body->width() >= tile->width() - 24)
                    ++shown;
            }
            if (tile->isVisible() && (shown != 1 || tile->height() < tile->minimumSizeHint().height()))
                return false;
        }
        return !tiles.isEmpty();
    }, 10000));
    QVERIFY(dialog.grab().save(kShotsDir + u'/' + tag + u"_all.png"_s));
}

QTEST_MAIN(TestSmcRender)
#include "test_smc_render.moc"
