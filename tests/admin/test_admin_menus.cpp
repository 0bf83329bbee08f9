/*
 * Checks which entries the Systems menu shows for each pair of roles, that an open menu follows
 * role changes, and that entries lead to the right screens. Each test gets a fresh fixture, signs
 * in through signIn and then builds pages from the fixture's services. The pages are read through
 * entryTitles and refuses, which count only widgets that would be visible.
 */
#include <QLabel>
#include <QTest>

#include "admin/admin_menu_entry.h"
#include "admin/macd_settings_menu_page.h"
#include "admin/reporting_menu_page.h"
#include "admin/systems_menu_page.h"
#include "auth_fixture.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// Titles are compared as whole lists, so the order here is the order the menu must show: six
// administrator entries, then three staff ones.
const QStringList kAdminEntries{u"API Servers"_s, u"Application Releases"_s, u"Audit Trail"_s, u"MACD Settings"_s,
                                u"Dashboard display"_s, u"Reporting"_s};
const QStringList kStaffEntries{u"Forecast registry"_s, u"Price / OI"_s, u"Telegram"_s};

QStringList entryTitles(QWidget *page)
{
    QStringList titles;
    for (AdminMenuEntry *entry : page->findChildren<AdminMenuEntry *>()) {
        // Pages built on the stack are never shown, so isVisible would be false for their entries;
        // isVisibleTo asks whether an entry would appear once its page does.
        if (entry->isVisibleTo(page))
            titles.append(entry->text());
    }
    return titles;
}

bool refuses(QWidget *page)
{
    auto *label = page->findChild<QLabel *>(u"systems-access-required"_s);
    return label && label->isVisibleTo(page) && label->text() == u"Administrator access required"_s;
}
} // namespace

// The Systems menu's role rule while it is open, and the two sub-menus.
class AdminMenusTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // menuTextsInFourLanguages ends in Traditional Chinese, while the other tests compare
        // English titles.
        AppLocalizations::setCurrent(AppLanguage::English);
        m_app = std::make_unique<AuthFixture>(u"https://127.0.0.1:9"_s);
    }

    void cleanup() { m_app.reset(); }

    void entriesByRole_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("subadmin");
        QTest::addColumn<QStringList>("entries"); // empty: the refusal
        QTest::newRow("no role") << false << false << QStringList();
        QTest::newRow("sub-administrator") << false << true << kStaffEntries;
        QTest::newRow("administrator") << true << false << kAdminEntries + kStaffEntries;
        QTest::newRow("both, as an administrator") << true << true << kAdminEntries + kStaffEntries;
    }
    void entriesByRole()
    {
        QFETCH(bool, admin);
        QFETCH(bool, subadmin);
        QFETCH(QStringList, entries);
        signIn(admin, subadmin);
        SystemsMenuPage page(m_app->services);
        QCOMPARE(entryTitles(&page), entries);
        QCOMPARE(refuses(&page), entries.isEmpty());
        // Looks the entry up by object name, so a sub-administrator's page must not hold it even
        // as a hidden child, which the titles would not reveal.
        if (!entries.isEmpty())
            QCOMPARE(page.findChild<AdminMenuEntry *>(u"systems-dashboard-display"_s) != nullptr, admin);
    }

    void rolesChangeWhileOpen()
    {
        signIn(true, true);
        SystemsMenuPage page(m_app->services);
        QCOMPARE(entryTitles(&page).size(), 9);
        // Both roles give 6 + 3 = 9 titles. Dropping the administrator role leaves the 3 staff
        // titles, dropping the other one too brings the refusal, and the administrator role alone
        // restores all 9.
        m_app->session.setIsAdmin(false);
        QCOMPARE(entryTitles(&page), kStaffEntries);
        QVERIFY(!refuses(&page));
        m_app->session.setIsSubadmin(false);
        QVERIFY(entryTitles(&page).isEmpty());
        QVERIFY(refuses(&page));
        m_app->session.setIsAdmin(true);
        QCOMPARE(entryTitles(&page).size(), 9);
        QVERIFY(!refuses(&page));
    }

    void subMenus()
    {
        signIn(true, false);
        auto *systems = new SystemsMenuPage(m_app->services);
        m_app->navigator().push(systems);
        systems->findChild<AdminMenuEntry *>(u"systems-reporting"_s)->click();
        auto *reporting = qobject_cast<ReportingMenuPage *>(m_app->navigator().top());
        QVERIFY(reporting);
        QCOMPARE(entryTitles(reporting), QStringList{u"User Devices"_s});
        auto *devices = reporting->findChild<AdminMenuEntry *>(u"reporting-user-devices"_s);
        QVERIFY(!devices->icon().isNull());
        QTest::keyClick(devices, Qt::Key_Return);
        QCOMPARE(m_app->navigator().top()->objectName(), u"user_devices_screen"_s);
        // One pop leaves the devices screen and the other the reporting menu, so the Systems page
        // is on top again.
        m_app->navigator().pop();
        m_app->navigator().pop();
        systems->findChild<AdminMenuEntry *>(u"systems-audit-trail"_s)->click();
        QCOMPARE(m_app->navigator().top()->objectName(), u"audit_trail_screen"_s);
        m_app->navigator().pop();
        systems->findChild<AdminMenuEntry *>(u"systems-macd-settings"_s)->click();
        auto *macd = qobject_cast<MacdSettingsMenuPage *>(m_app->navigator().top());
        QVERIFY(macd);
        // The extra parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(entryTitles(macd), (QStringList{u"Alert Controls"_s, u"Profile Presets"_s}));
    }

    // The menus' own words in each language; "Telegram" stays as it is.
    void menuTextsInFourLanguages()
    {
        signIn(true, false);
        // A set drops equal titles, so it reaches 4 only if the first reporting title differs in
        // each language.
        QSet<QString> reportingTitles;
        for (const AppLanguage language : {AppLanguage::English, AppLanguage::Malay, AppLanguage::SimplifiedChinese,
                                           AppLanguage::TraditionalChinese}) {
            AppLocalizations::setCurrent(language);
            SystemsMenuPage systems(m_app->services);
            QCOMPARE(entryTitles(&systems).last(), u"Telegram"_s);
            ReportingMenuPage reporting(m_app->services);
            reportingTitles.insert(entryTitles(&reporting).first());
        }
        QCOMPARE(reportingTitles.size(), 4);
    }

private:
    // Puts the roles straight into the session with a made-up token; call it before building a
    // page that should start with them.
    void signIn(bool admin, bool subadmin)
    {
        runTask(m_app->session.signInSession(
            {.token = u"tok"_s, .email = u"staff@vantorel.local"_s, .isAdmin = admin, .isSubadmin = subadmin}));
    }

    std::unique_ptr<AuthFixture> m_app;
};

QTEST_MAIN(AdminMenusTest)
#include "test_admin_menus.moc"
