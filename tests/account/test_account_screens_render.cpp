#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include "test_paths.h"
#include "account/profile/active_devices_screen.h"
#include "account/first_login/first_login_dialog.h"
#include "account/profile/profile_menu.h"
#include "account/telegram/telegram_trend_info_screen.h"
#include "dashboard/page/dashboard_page.h"
#include "foundation/widgets/modal_dialog.h"
#include "auth_fixture.h"
#include "foundation/net/api_client.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();
const QString kPassword = u"Render-check-42"_s;

// Pairs a language with the tag that sets the fixture's locale and also appears in row and picture
// names.
struct Language
{
    AppLanguage language;
    const char *tag;
};
constexpr Language kLanguages[] = {{AppLanguage::English, "en"},
                                   {AppLanguage::Malay, "ms"},
                                   {AppLanguage::SimplifiedChinese, "zh"},
                                   {AppLanguage::TraditionalChinese, "zh_Hant"}};

// Each call opens a further session for the account, which is how the device list gets more than
// one row. An answer without a token gives an empty string, which callers check.
QString signIn(const QString &email)
{
    const QJsonObject answer = runTask(requestSignIn(ApiClient(), email, kPassword, u"en"_s));
    return answer.value(u"access_token"_s).toString();
}
} // namespace

// Lets ThemeMode be a column of the data table. The macro must stand outside any namespace, hence
// its place after the anonymous one.
Q_DECLARE_METATYPE(ThemeMode)

// The profile menu (also on a 2560 px window), Active Devices, the first-login dialog, Telegram
// Trend Info, the dashboard page and a two-button dialog in every language and both themes,
// laid out without clipped or overlapping controls. The pictures go to the shots folder.
class AccountScreensRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registers the account once; the rows only sign in to it.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_standin.start());
        // Creates missing parent folders too; saving a picture would fail without the folder,
        // since QPixmap::save() creates none.
        QDir().mkpath(kShotsDir);
        AuthFixture setup(m_standin.backendUrl());
        runTask(requestRegistration(ApiClient(), m_email, kPassword, u"en"_s, u"Render Check"_s, u"UTC"_s));
        // Another device of the same account, so Active Devices lists two rows.
        QVERIFY(!signIn(m_email).isEmpty());
    }

    // Leaves the process with English and the dark theme, whatever the last row had set.
    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    // The row name joins the three parts, as in "dashboard ms dark", so a single combination can
    // be run by name.
    void screens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<ThemeMode>("theme");
        for (const QString &screen : {u"profile_menu"_s, u"active_devices"_s, u"first_login_agreement"_s,
                                      u"first_login_tips"_s, u"telegram_trend_info"_s, u"profile_menu_2560"_s,
                                      u"dashboard"_s, u"two_button_dialog"_s}) {
            for (const Language &language : kLanguages) {
                for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                    const char *themeName = theme == ThemeMode::Dark ? "dark" : "light";
                    QTest::addRow("%s %s %s", qPrintable(screen), language.tag, themeName)
                        << screen << language.language << QString::fromLatin1(language.tag) << theme;
                }
            }
        }
    }
    // The steps keep a fixed order: theme and language before any screen is built, sign-in before
    // the screens that load data, the picture last.
    void screens()
    {
        QFETCH(QString, screen);
        QFETCH(AppLanguage, language);
        QFETCH(QString, tag);
        QFETCH(ThemeMode, theme);
        AuthFixture fixture(m_standin.backendUrl());
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        fixture.locale.setLocaleTag(tag);
        const QString token = signIn(m_email);
        QVERIFY(!token.isEmpty());
        runTask(fixture.session.signInSession(SessionSignIn{.token = token, .email = m_email}));

        // The fixture's window is what gets captured, unless a branch opens a dialog, which is a
        // window of its own.
        QWidget *shot = fixture.root.get();
        // Both dialogs are declared after the fixture and so are destroyed before it, also when a
        // failed check leaves the function early.
        std::unique_ptr<FirstLoginDialog> dialog;
        std::unique_ptr<QDialog> plainDialog;
        if (screen == u"profile_menu"_s) {
            fixture.navigator().push(new ProfileMenu(fixture.services));
        } else if (screen == u"profile_menu_2560"_s) {
            // Forms keep a readable width on a very wide window.
            fixture.root->resize(2560, 900);
            fixture.navigator().push(new ProfileMenu(fixture.services));
        } else if (screen == u"telegram_trend_info"_s) {
            fixture.navigator().push(new TelegramTrendInfoScreen(fixture.services));
            // The subscription state arrives from the stand-in.
            QTRY_VERIFY_WITH_TIMEOUT(!fixture.root->findChild<QWidget *>(u"telegram-trend-loading"_s)->isVisible(), 10000);
        } else if (screen == u"dashboard"_s) {
            // The dashboard replaces the whole stack instead of lying on top of another page.
            fixture.navigator().replaceAll(new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false,
                                                             std::nullopt));
        } else if (screen == u"two_button_dialog"_s) {
            // The texts are given in the order English, Malay, Simplified Chinese, Traditional
            // Chinese.
            auto *body = new QLabel(AppLocalizations::current().pick(
                u"Disconnect demo_id? You will sign in with your email address and password.",
                u"Putuskan demo_id? Anda akan log masuk dengan alamat e-mel dan kata laluan anda.",
                u"解除关联 demo_id？您将使用电子邮件地址和密码登录。", u"解除連結 demo_id？您將使用電子郵件地址和密碼登入。"));
            // The sentence is long in each language; without wrapping, the label would ask for the
            // width of the whole line.
            body->setWordWrap(true);
            const AppLocalizations &l10n = AppLocalizations::current();
            plainDialog.reset(buildModalDialog({.key = u"render_dialog"_s,
                                                .title = l10n.pick(u"Disconnect", u"Putuskan", u"解除关联", u"解除連結"),
                                                .body = body,
                                                .mainAction = l10n.pick(u"Disconnect", u"Putuskan", u"解除关联", u"解除連結"),
                                                .dismissAction = l10n.pick(u"Cancel", u"Batal", u"取消", u"取消")}));
            plainDialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(plainDialog.get()));
            shot = plainDialog.get();
        } else if (screen == u"active_devices"_s) {
            auto *devices = new ActiveDevicesScreen(fixture.services);
            fixture.navigator().push(devices);
            // Loading must have ended before rows can be looked for. Row numbers start at 0, so
            // row 1 is the second device.
            QTRY_VERIFY_WITH_TIMEOUT(!devices->isLoading(), 15000);
            QTRY_VERIFY(devices->findChild<QWidget *>(u"active_device_row_1"_s) != nullptr);
        } else {
            // What remains are the two forms of the first-login dialog, which differ in whether
            // the agreement is required.
            FirstLoginDialog::Actions actions;
            actions.supportEmail = u"support@vantorel.local"_s;
            actions.requiresAgreement = screen == u"first_login_agreement"_s;
            if (actions.requiresAgreement) {
                // The agreement form gets handlers that do nothing; the coroutine finishes at
                // once, as the test presses no button.
                actions.onAcceptAgreement = []() -> QCoro::Task<> { co_return; };
                actions.onDisagree = [] {};
            }
            dialog = std::make_unique<FirstLoginDialog>(std::move(actions));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            shot = dialog.get();
        }
        QVERIFY(QTest::qWaitForWindowExposed(fixture.root.get()));
        QTest::qWait(250); // the page cross-fade

        // Gives names such as "dashboard_zh_Hant_dark.png", one for each row, so no picture
        // overwrites another.
        const QString name = screen + u"_"_s + tag + (theme == ThemeMode::Dark ? u"_dark"_s : u"_light"_s) + u".png"_s;
        // Saved before the layout is judged, so a failing row still leaves its picture to look at.
        QVERIFY(shot->grab().save(kShotsDir + u"/"_s + name));
        const QStringList problems = layoutProblems(shot);
        // Reports all problems found in the widget together, one per line, instead of stopping at
        // the first.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }

private:
    StandinProcess m_standin;
    const QString m_email = u"render-check@vantorel.local"_s;
};

QTEST_MAIN(AccountScreensRenderTest)
#include "test_account_screens_render.moc"
