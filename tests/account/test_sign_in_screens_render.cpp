#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>

#include "test_paths.h"
#include "account/sign_in/account_reset_controller.h"
#include "account/sign_in/account_reset_screen.h"
#include "account/sign_in/registration_screen.h"
#include "account/sign_in/sign_in_screen.h"
#include "auth_fixture.h"
#include "layout_check.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();

struct Language
{
    AppLanguage language;
    const char *tag;
};
constexpr Language kLanguages[] = {{AppLanguage::English, "en"},
                                   {AppLanguage::Malay, "ms"},
                                   {AppLanguage::SimplifiedChinese, "zh"},
                                   {AppLanguage::TraditionalChinese, "zh_Hant"}};

} // namespace

Q_DECLARE_METATYPE(ThemeMode)

// The sign-in, registration and reset screens laid out in every language, both themes, compact
// and wide. The pictures go to the shots folder for a look by eye.
class SignInScreensRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_standin.start());
        QDir().mkpath(kShotsDir);
    }

    void cleanupTestCase()
    {
        // Language and theme are set for the whole process, so the last row's choice would
        // otherwise outlive the table.
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    void screens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const QString &screen : {u"sign_in"_s, u"registration"_s, u"reset"_s, u"reset_code"_s}) {
            for (const Language &language : kLanguages) {
                for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                    for (const int width : {420, 600, 1200}) {
                        const char *themeName = theme == ThemeMode::Dark ? "dark" : "light";
                        QTest::addRow("%s %s %s %d", qPrintable(screen), language.tag, themeName, width)
                            << screen << language.language << QString::fromLatin1(language.tag) << theme << width;
                    }
                }
            }
        }
    }
    void screens()
    {
        QFETCH(QString, screen);
        QFETCH(AppLanguage, language);
        QFETCH(QString, tag);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        AuthFixture fixture(m_standin.backendUrl());
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        fixture.locale.setLocaleTag(tag);
        fixture.root->resize(width, 900);

        QWidget *shown = nullptr;
        // The names reset and reset_code build the same screen; the second is taken one step
        // further below.
        if (screen == u"sign_in"_s)
            shown = new SignInScreen(fixture.services, &fixture.preferences);
        else if (screen == u"registration"_s)
            shown = new RegistrationScreen(fixture.services);
        else
            shown = new AccountResetScreen(fixture.services, u"demo@vantorel.local"_s);
        if (screen == u"sign_in"_s && width == 420)
            shown->findChild<QAbstractButton *>(u"login_remember_me"_s)->setChecked(true);
        fixture.navigator().replaceAll(shown);
        QVERIFY(QTest::qWaitForWindowExposed(fixture.root.get()));
        // The widgets named oidc-sign-in: may arrive after the window is exposed, so the row
        // retries until one is there. Both reset names are left out by their prefix.
        if (!screen.startsWith(u"reset"_s))
            QTRY_VERIFY(!shown->findChildren<QWidget *>(QRegularExpression(u"^oidc-sign-in:"_s)).isEmpty());
        if (screen == u"reset_code"_s) {
            // The second step, after a code was asked for; the stand-in limits code requests per
            // address, and this table asks for one in every row.
            QVERIFY(m_standin.resetControls());
            auto *reset = static_cast<AccountResetScreen *>(shown);
            QTest::mouseClick(shown->findChild<QAbstractButton *>(u"reset_submit_button"_s), Qt::LeftButton);
            // Waits for the code request to succeed; messages still on display are cleared next,
            // or they would be in the picture.
            QTRY_VERIFY_WITH_TIMEOUT(reset->controller().codeSent(), 20000);
            if (Messenger *messenger = Messenger::current())
                messenger->clearAll();
        }
        QTest::qWait(50);

        const QString name = screen + u"_"_s + tag + (theme == ThemeMode::Dark ? u"_dark_"_s : u"_light_"_s)
            + QString::number(width) + u".png"_s;
        // Saved before the layout check, since a failing QVERIFY2 returns at once and would leave
        // a bad row without its picture. A row gives a name such as
        // reset_code_zh_Hant_light_1200.png.
        QVERIFY(fixture.root->grab().save(kShotsDir + u"/"_s + name));
        const QStringList problems = layoutProblems(fixture.root.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }

private:
    StandinProcess m_standin;
};

QTEST_MAIN(SignInScreensRenderTest)
#include "test_sign_in_screens_render.moc"
