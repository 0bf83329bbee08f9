/*
 * Takes one window through the Users list, a search in it, one account's audit log and the Systems
 * menu, checking the layout and saving a picture at five points. The eight rows of screens_data
 * combine two languages, two themes and two widths. The server process lives as long as the test
 * object and serves each row, while the window and session come from a fixture built per row. The
 * steps in screens build on each other: the account is looked up after the search, and the session
 * roles change only at the end.
 */
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "admin/systems_menu_page.h"
#include "admin/user_audit_log_controller.h"
#include "admin/user_audit_log_screen.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"
#include "test_paths.h"
#include "users_admin_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// The seeded account whose audit log spans pages.
const QString kBusyEmail = u"aisha.rahman@example.com"_s;
constexpr int kHeight = 900;

// QVERIFY2 leaves just this function when it fails, so the caller still saves the picture of the
// faulty layout; the joined list reports the problems together, one per line.
void verifyLayout(QWidget *window)
{
    const QStringList problems = layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}
} // namespace

// The Users screen, one user's audit log and the Systems menu (as an administrator and as a
// sub-administrator) drawn offscreen in English and Traditional Chinese, both themes, narrow and
// wide, with the layout checked; the pictures go to the shots folder for a look.
class AdminScreensRenderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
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
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Light, "light"}, std::pair{ThemeMode::Dark, "dark"}}) {
                // Tags such as zh_Hant_dark_1400 end up in the picture names and keep the rows
                // from overwriting each other's files.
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
        // Language and theme come before the fixture, so its widgets are created under this row's
        // settings.
        AppLocalizations::setCurrent(language);
        applyTheme(theme);

        UsersAdminFixture users(m_standin);
        QWidget *root = users.app->root.get();
        root->resize(width, kHeight);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root));
        users.show();
        QVERIFY(!users.controller().users().isEmpty());
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/users_"_s + name + u".png"_s));

        // The seeded accounts, with their participations, roles and risks.
        users.find<QLineEdit>(u"users-admin-search"_s)->setText(u"example"_s);
        // The search is started through the controller, without a simulated key press; settled()
        // has to hold before the list is measured.
        users.controller().submitUserSearch();
        QVERIFY(users.settled());
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/users_seeded_"_s + name + u".png"_s));

        // The lookup follows a search for "example", a text that kBusyEmail contains. The check on
        // id protects the dereference in the next step.
        const std::optional<qint64> id = adminUserId(users.user(kBusyEmail));
        QVERIFY(id);
        auto *log = new UserAuditLogScreen(users.app->services, *id, kBusyEmail);
        users.app->navigator().push(log);
        QTRY_VERIFY_WITH_TIMEOUT(!log->controller().isLoading(), 15000);
        QVERIFY(!log->controller().entries().isEmpty());
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/audit_log_"_s + name + u".png"_s));

        // No loading state is awaited for this page; the short wait only lets layout and paint
        // events run.
        users.app->navigator().push(new SystemsMenuPage(users.app->services));
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/systems_admin_"_s + name + u".png"_s));

        // The roles change while the menu is already open and no new page is pushed, so the second
        // picture depends on the page following the session. This comes last because the earlier
        // pictures are taken with the session the fixture starts with.
        users.app->session.setIsAdmin(false);
        users.app->session.setIsSubadmin(true);
        QTest::qWait(50);
        verifyLayout(root);
        QVERIFY(root->grab().save(shotsDir() + u"/systems_subadmin_"_s + name + u".png"_s));
    }

private:
    StandinProcess m_standin;
};

// The widgets need the QApplication that QTEST_MAIN sets up.
QTEST_MAIN(AdminScreensRenderTest)
#include "test_admin_screens_render.moc"
