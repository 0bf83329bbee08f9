#include <QDir>
#include <QTest>

#include "admin/registry/forecast_registry_card.h"
#include "admin/registry/forecast_registry_controller.h"
#include "admin/registry/forecast_registry_screen.h"
#include "admin/registry/macd_preset_form.h"
#include "admin/registry/macd_presets_controller.h"
#include "admin/registry/macd_presets_screen.h"
#include "admin/registry/price_oi_thresholds_controller.h"
#include "admin/registry/price_oi_thresholds_screen.h"
#include "admin/registry/telegram_settings_controller.h"
#include "admin/registry/telegram_settings_screen.h"
#include "auth_fixture.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
constexpr int kHeight = 900;

// A failed check returns from this helper alone, so the caller normally goes on and still saves
// the picture of the faulty layout, while the run counts as failed.
void verifyLayout(QWidget *window)
{
    const QStringList problems = layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}
} // namespace

// The four registry screens, an open registry card and the preset form over the stand-in's data,
// in every language, both themes, narrow and wide, with the layout checked; the pictures go to
// the shots folder for a look.
class RegistryScreensRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // mkpath also succeeds when the folder is already there; without the folder every save
        // below would fail.
        QVERIFY(QDir().mkpath(shotsDir()));
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }

    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Light);
    }

    void screens_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        // Four languages, two themes and two widths give 16 rows, with tags such as
        // "zh_Hant_dark_1400".
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
              std::pair{AppLanguage::SimplifiedChinese, "zh"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Light, "light"}, std::pair{ThemeMode::Dark, "dark"}}) {
                for (const int width : {600, 1400})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }
    void screens()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // Language and theme come before the fixture, so the widgets are built with them already
        // in force.
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, u"admin@vantorel.local"_s, {.isAdmin = true});
        QWidget *root = app.root.get();
        root->resize(width, kHeight);
        QVERIFY(QTest::qWaitForWindowExposed(root));
        // The short wait lets pending layout and paint events run before the check and the grab.
        // The row's tag ends the file name, as in registry_forecast_en_light_600.png, so rows
        // don't overwrite each other's pictures.
        const auto shoot = [&](const QString &what) {
            QTest::qWait(50);
            verifyLayout(root);
            QVERIFY(root->grab().save(shotsDir() + u"/registry_"_s + what + u'_' + name + u".png"_s));
        };

        auto *registry = new ForecastRegistryScreen(app.services);
        app.navigator().push(registry);
        QTRY_VERIFY_WITH_TIMEOUT(!registry->controller().isLoading(), 15000);
        QVERIFY(registry->controller().answer());
        shoot(u"forecast"_s);
        auto *card = registry->findChild<ForecastRegistryCard *>(u"forecast-registry-SOLUSDT"_s);
        // The macro evaluates its expression again on each try, so the assignment inside repeats
        // the lookup until the card exists. If it never appears, the test returns here and
        // setExpanded isn't called on null.
        QTRY_VERIFY(card = registry->findChild<ForecastRegistryCard *>(u"forecast-registry-SOLUSDT"_s));
        card->setExpanded(true);
        shoot(u"forecast_card"_s);
        app.navigator().pop();

        auto *thresholds = new PriceOiThresholdsScreen(app.services);
        app.navigator().push(thresholds);
        QTRY_VERIFY_WITH_TIMEOUT(!thresholds->controller().isLoading(), 15000);
        QVERIFY(thresholds->controller().canEdit());
        shoot(u"price_oi"_s);
        app.navigator().pop();

        auto *presets = new MacdPresetsScreen(app.services);
        app.navigator().push(presets);
        QTRY_VERIFY_WITH_TIMEOUT(!presets->controller().isLoading(), 15000);
        QCOMPARE(presets->controller().presets().size(), 5);
        shoot(u"presets"_s);
        auto *form = new MacdPresetForm(presets->controller().presets()[0].toObject(), root);
        // As a plain child widget the form is drawn inside root, so root's grab includes it.
        // Changing the flags hides a widget, hence the show() below.
        form->setWindowFlags(Qt::Widget);
        form->setAutoFillBackground(true);
        // At width 600 the form fills the row from x = 0; at 1400 it starts at 400 and stays 600
        // wide. The height is 820 in both.
        form->setGeometry(std::max(0, (width - 600) / 2), 40, std::min(width, 600), kHeight - 80);
        form->show();
        QTest::qWait(50);
        // The dialog stands over the list: its own layout is what counts.
        verifyLayout(form);
        QVERIFY(root->grab().save(shotsDir() + u"/registry_preset_form_"_s + name + u".png"_s));
        // The form's parent is root, not the presets screen, so popping that screen would leave it
        // covering the next picture.
        delete form;
        app.navigator().pop();

        auto *telegram = new TelegramSettingsScreen(app.services);
        app.navigator().push(telegram);
        QTRY_VERIFY_WITH_TIMEOUT(!telegram->controller().isLoading(), 15000);
        shoot(u"telegram"_s);
    }

private:
    StandinProcess m_standin;
};

QTEST_MAIN(RegistryScreensRenderTest)
#include "test_registry_screens_render.moc"
