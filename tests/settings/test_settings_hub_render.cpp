/*
 * Drives one signed-in hub through a table of language, theme and width, checking each layout for
 * problems and saving a picture of it. The fixture is built once in initTestCase and shared by the
 * rows, so a row first sets locale and theme, then shows the hub, and closes it at its end. In the
 * 560-pixel rows the colour screen is pushed over the open hub and goes through the same check and
 * picture.
 */
#include <QDir>
#include <QStandardPaths>

#include "test_paths.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_settings.h"
#include "layout_check.h"
#include "l10n/app_localizations.h"
#include "settings/colour_preference_screen.h"
#include "settings_hub_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::SettingsHubFixture;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();
} // namespace

// The hub of an administrator drawn offscreen in the four languages, both themes and on both
// sides of the 560- and 700-pixel lines, with its colour screen; pictures go to the shots folder.
class TestSettingsHubRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the fixture is built, so that paths asked of QStandardPaths lead to
        // Qt's test locations and not to the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir().mkpath(kShotsDir));
        m_hub = std::make_unique<SettingsHubFixture>(u"https://127.0.0.1:9"_s);
        m_hub->signIn(u"token"_s, u"render@vantorel.local"_s, true, false, u"help@vantorel.local"_s);
    }

    void cleanupTestCase()
    {
        m_hub.reset();
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void hub_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
              std::pair{AppLanguage::SimplifiedChinese, "zh"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
            for (const auto &[theme, themeName] :
                 {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
                // 559 and 560, then 699 and 700, stand on the two sides of each line. With four
                // languages and two themes the six widths give 48 rows, named like "en_dark_559".
                for (const int width : {559, 560, 600, 699, 700, 1400})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }
    void hub()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // Through the settings, so the hub's own dropdowns show the same choice.
        const char *tags[] = {"en", "ms", "zh", "zh_Hant"};
        // The array is indexed by the enum's value, so its order must follow that of AppLanguage.
        // The comparison below fails if the two drift apart or the tag is not understood.
        m_hub->app->locale.setLocaleTag(QString::fromLatin1(tags[int(language)]));
        QCOMPARE(AppLocalizations::current().language(), language);
        m_hub->app->theme.setThemeMode(theme == ThemeMode::Dark ? AppThemeMode::Dark : AppThemeMode::Light);
        applyTheme(theme);
        SettingsScreen *screen = m_hub->show(width);
        m_hub->app->root->resize(width, 1500);
        // Runs the event loop for a moment, so that pending layout and paint events are handled
        // before anything is measured or grabbed.
        QTest::qWait(50);
        // The boundary belongs to the wide layout: 699 must be narrow and 700 wide.
        QCOMPARE(screen->isWide(), width >= 700);
        QVERIFY(m_hub->row(u"settings_users"_s));
        const QStringList problems = test::layoutProblems(m_hub->app->root.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(m_hub->app->root->grab().save(kShotsDir + u"/hub_"_s + name + u".png"_s));

        // One width is enough for the colour screen, which gives eight pictures, one for each
        // language and theme.
        if (width == 560) {
            m_hub->app->navigator().push(new ColourPreferenceScreen());
            QTest::qWait(50);
            const QStringList colourProblems = test::layoutProblems(m_hub->app->root.get());
            QVERIFY2(colourProblems.isEmpty(), qPrintable(colourProblems.join(u'\n')));
            QVERIFY(m_hub->app->root->grab().save(kShotsDir + u"/colour_"_s + name + u".png"_s));
        }
        m_hub->close();
    }

private:
    std::unique_ptr<SettingsHubFixture> m_hub;
};

QTEST_MAIN(TestSettingsHubRender)
#include "test_settings_hub_render.moc"
