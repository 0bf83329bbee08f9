#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

#include "account_flow_helpers.h"
#include "foundation/servers/server_registry.h"
#include "foundation/update/update_checker.h"
#include "foundation/update/update_prompt_dialog.h"
#include "foundation/widgets/server_region_selector.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "settings/contact_support_email.h"
#include "settings_hub_fixture.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::SettingsHubFixture;
using vantorel::test::StandinProcess;

namespace {
const QString kUser = u"setup@vantorel.local"_s;
// The order matters: Users comes first because it is for administrators alone, and the tests take
// mid(1) as the rows a sub-administrator sees.
const QStringList kStaffRows{u"settings_users"_s, u"settings_systems"_s, u"settings_trading"_s,
                             u"settings_announcements"_s};
// These rows appear and vanish together at the 700-pixel line.
const QStringList kWideRows{u"settings_profile_shortcut"_s, u"settings_my_coins_shortcut"_s,
                            u"settings_telegram_trend_info_shortcut"_s, u"settings_contact_us_shortcut"_s};
} // namespace

// The settings hub against the stand-in: roles, width, language, update check, logout, regions.
class TestSettingsHub final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard storage locations to test folders, so it has to come before anything
        // that reads or writes settings.
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::setCurrent(AppLanguage::English);
        // Two regions are asked for because regionChoice() moves to one of them and is then
        // refused by the other.
        m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.regions = 2});
        QVERIFY2(m_standin->start(), m_standin->output().constData());
        m_hub = std::make_unique<SettingsHubFixture>(m_standin->backendUrl());
        signIn(false, false);
    }

    void cleanupTestCase()
    {
        m_hub.reset();
        m_registry.reset();
        m_standin.reset();
    }

    void init()
    {
        m_standin->resetControls();
        // The region addresses must be on the allowed list as well as the main one, or
        // regionChoice() could not move to them. The address in use is set again because that test
        // changes it.
        setAllowedBaseUrls(QStringList{m_standin->backendUrl()} + m_standin->regionUrls());
        setApiBaseUrl(m_standin->backendUrl());
    }

    void cleanup()
    {
        m_hub->close();
        // Messages nobody collected would otherwise turn up in the next test, where the lists are
        // compared exactly.
        test::takeMessages();
        // Two tests end signed out; the others rely on finding a plain user's session.
        if (!m_hub->app->session.token())
            signIn(false, false);
        m_hub->app->locale.setLocaleTag(u"en"_s);
    }

    void rolesChooseTheStaffRows_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("subadmin");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("plain user") << false << false << QStringList();
        // For a sub-administrator mid(1) leaves systems, trading and announcements.
        QTest::newRow("sub-administrator") << false << true << kStaffRows.mid(1);
        QTest::newRow("administrator") << true << false << kStaffRows;
    }
    void rolesChooseTheStaffRows()
    {
        QFETCH(bool, admin);
        QFETCH(bool, subadmin);
        QFETCH(QStringList, shown);
        // Roles are set before the screen is shown, so this covers the rows built at the start;
        // changes on an open screen are tested separately below.
        signIn(admin, subadmin);
        m_hub->show(800);
        QCOMPARE(shownOf(kStaffRows), shown);
        // Users opens its own screen; the others are reached the same way.
        if (admin) {
            m_hub->row(u"settings_users"_s)->click();
            QTRY_COMPARE(m_hub->app->navigator().top()->objectName(), u"users_admin_screen"_s);
        }
    }

    void aRoleLostWhileOpenGoesAtOnce()
    {
        // With both roles held, losing the first must leave the sub-administrator's rows and not
        // clear the whole group.
        signIn(true, true);
        m_hub->show(800);
        QCOMPARE(shownOf(kStaffRows), kStaffRows);
        m_hub->app->session.setIsAdmin(false);
        // Compared without waiting: the rows have to be gone by the time the setter returns.
        QCOMPARE(shownOf(kStaffRows), kStaffRows.mid(1));
        m_hub->app->session.setIsSubadmin(false);
        QCOMPARE(shownOf(kStaffRows), QStringList());
    }

    void widthDecidesTheAccountShortcuts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("699 is compact") << 699 << QStringList();
        QTest::newRow("700 is wide") << 700 << kWideRows;
    }
    void widthDecidesTheAccountShortcuts()
    {
        QFETCH(int, width);
        QFETCH(QStringList, shown);
        SettingsScreen *screen = m_hub->show(width);
        QCOMPARE(shownOf(kWideRows), shown);
        // This row belongs to both layouts, so an empty list of shortcuts at 699 is not just a hub
        // that failed to build.
        QVERIFY(m_hub->row(u"settings_active_devices"_s));
        // Crossing the line on a resize switches the layout.
        m_hub->app->root->resize(width == 700 ? 699 : 700, 900);
        // The row that began at 700 is now at 699 and must be compact, and the other way round.
        // The switch is waited for; once it has happened the rows must already match.
        QTRY_COMPARE(screen->isWide(), width != 700);
        QCOMPARE(shownOf(kWideRows), width == 700 ? QStringList() : kWideRows);
    }

    // The session carries no support address here, so the built-in one must show in the row, reach
    // the clipboard and appear in the message.
    void supportAddressWithoutOneInTheSession()
    {
        m_hub->show(800);
        QCOMPARE(m_hub->row(u"settings_contact_us_shortcut"_s)->subtitleLabel()->text(), builtInSupportEmail());
        QTest::mouseClick(m_hub->screen->findChild<QAbstractButton *>(u"settings_contact_us_copy"_s), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), builtInSupportEmail());
        QCOMPARE(test::takeMessages(), QStringList{u"Support email copied: "_s + builtInSupportEmail()});
    }

    void traditionalChineseGoesToTheProfile()
    {
        m_hub->show(800);
        // This pointer is used only up to the choice. The rows are made again afterwards, so later
        // checks look the picker up anew.
        QComboBox *picker = languagePicker();
        const int index = picker->findData(u"zh_Hant"_s);
        QCOMPARE(index, 2);
        // QComboBox sends activated only when a user picks an entry, not when code sets the index,
        // so the test sends the signal itself.
        picker->activated(index);
        QCOMPARE(m_hub->app->locale.currentLocaleTag(), u"zh_Hant"_s);
        QTRY_COMPARE(test::printedValue(*m_standin, u"profile locale: "_s, kUser, u" / "_s), u"zh_Hant"_s);
        QVERIFY(test::takeMessages().isEmpty());
        // The hub is now in Traditional Chinese, and its picker shows the choice.
        QCOMPARE(languagePicker()->currentData().toString(), u"zh_Hant"_s);
        QCOMPARE(m_hub->row(u"settings_language"_s)->titleLabel()->text(), u"語言"_s);
    }

    void aRefusedLocaleIsShownOnce()
    {
        // The fault has to be in place before the choice, which sends its request straight away.
        // The refusal carries its text inside an error object.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/profile/locale"_s}, {u"status"_s, 422},
                            {u"body"_s, uR"({"error":{"code":"locale_locked","message":"Locale is locked"}})"_s}});
        m_hub->show(800);
        languagePicker()->activated(languagePicker()->findData(u"ms"_s));
        QTRY_VERIFY(m_hub->app->root->messenger()->isShowingMessage());
        // The prefix is already Malay while the server's own text is shown as it came. The list
        // holds exactly one entry, so a second report would fail here.
        QCOMPARE(test::takeMessages(), QStringList{u"Ralat: Locale is locked"_s});
        // A refusal by the server does not undo the local choice: both the app and the picker stay
        // on Malay.
        QCOMPARE(m_hub->app->locale.currentLocaleTag(), u"ms"_s);
        QCOMPARE(languagePicker()->currentData().toString(), u"ms"_s);
    }

    void aChoiceByKeyboardKeepsTheFocusOnItsPicker_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("theme") << u"settings_theme"_s << u"light"_s;
        QTest::newRow("language") << u"settings_language"_s << u"zh"_s;
    }

    // The rows are made again after a theme or language choice; the keyboard stays where it was.
    void aChoiceByKeyboardKeepsTheFocusOnItsPicker()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        m_hub->show(800);
        QWidget *window = m_hub->app->root->window();
        window->show();
        window->activateWindow();
        // A widget gets keyboard focus only in an active window, so without this wait the focus
        // checks would depend on timing.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Looks the picker up on each call, so it finds the new one after the rows are rebuilt.
        const auto picker = [&] { return m_hub->row(key)->findChild<QComboBox *>(key + u"_picker"_s); };
        // A QPointer becomes null if the old picker is deleted, so the comparison after the choice
        // is valid whether the old one is gone or merely replaced.
        QPointer<QComboBox> before = picker();
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        before->activated(before->findData(value));
        QVERIFY(picker() != before);
        QTRY_VERIFY(picker()->hasFocus());
        QCOMPARE(picker()->currentData().toString(), value);
    }

    void signedOutALanguageIsOnlyLocal()
    {
        // Earlier tests may have used this path, so the count is compared with its own starting
        // value and not with zero.
        const int before = m_standin->requestCount(u"/profile/locale"_s);
        // Ends the session on this side without calling the server; cleanup() signs in again.
        test::runTask(m_hub->app->session.signOut({.callServer = false}));
        SettingsScreen *screen = m_hub->show(800);
        test::runTask(screen->chooseLanguage(u"zh"_s));
        QCOMPARE(m_hub->app->locale.currentLocaleTag(), u"zh"_s);
        QCOMPARE(m_standin->requestCount(u"/profile/locale"_s), before);
    }

    void updateCheck_data()
    {
        QTest::addColumn<qint64>("installed");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("outcome"); // "offer", "mandatory", a message
        // The published release is build 57 with a minimum of 52. Build 53 may skip it, 51 is
        // below the minimum and must update, and 57 already has it.
        QTest::newRow("an offer") << qint64(53) << false << u"offer"_s;
        QTest::newRow("below the minimum") << qint64(51) << false << u"mandatory"_s;
        QTest::newRow("nothing newer") << qint64(57) << false << u"You are using the latest available version."_s;
        QTest::newRow("a failure") << qint64(53) << true << u"Unable to check for updates. Please try again."_s;
    }
    void updateCheck()
    {
        QFETCH(qint64, installed);
        QFETCH(bool, failing);
        QFETCH(QString, outcome);
        publishRelease();
        if (failing)
            m_standin->control("POST", u"/control/faults"_s, {{u"path"_s, u"/app-releases/latest"_s}, {u"status"_s, 500}});
        SettingsScreen *screen = m_hub->show(800);
        // The checker is given a fixed installed build, and its platform and channel match the
        // published release, or no offer would be found. Its openUrl only answers false, so no
        // browser starts.
        screen->setUpdateChecker(std::make_unique<UpdateChecker>(
            m_hub->app->preferences,
            UpdateEnvironment{.installedVersion = u"1.4.0"_s, .installedBuild = installed, .platform = u"linux"_s,
                              .channel = u"website"_s, .openUrl = [](const QUrl &) { return false; }}));
        m_hub->row(u"settings_check_for_updates"_s)->click();
        // Checked straight after the click: the screen must be busy and the row disabled before
        // control returns, or a quick second click could start another check.
        QVERIFY(screen->isChecking());
        QVERIFY(!m_hub->row(u"settings_check_for_updates"_s)->isEnabled());
        // The remaining outcomes are messages; they end the check without a dialog and give the
        // row back.
        if (!outcome.startsWith(u"offer") && outcome != u"mandatory") {
            QTRY_VERIFY(!screen->isChecking());
            QCOMPARE(test::takeMessages(), QStringList{outcome});
            QVERIFY(m_hub->row(u"settings_check_for_updates"_s)->isEnabled());
            return;
        }
        UpdatePromptDialog *dialog = nullptr;
        // The dialog can exist before it is visible, so both are waited for, and the pointer is
        // fetched again at each try.
        QTRY_VERIFY((dialog = screen->findChild<UpdatePromptDialog *>()) && dialog->isVisible());
        const bool mandatory = outcome == u"mandatory";
        QCOMPARE(dialog->isMandatory(), mandatory);
        // A mandatory update offers neither skipping nor postponing, only the button to update
        // now.
        QCOMPARE(dialog->findChild<QPushButton *>(u"update_skip_button"_s) != nullptr, !mandatory);
        QCOMPARE(dialog->findChild<QPushButton *>(u"update_later_button"_s) != nullptr, !mandatory);
        QVERIFY(dialog->findChild<QPushButton *>(u"update_now_button"_s));
        // A second tap while the offer is shown does nothing.
        m_hub->row(u"settings_check_for_updates"_s)->click();
        QCOMPARE(screen->findChildren<UpdatePromptDialog *>().size(), 1);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // A fixed wait, because for a mandatory update the right result is that nothing happens,
        // and there is no condition to wait for.
        QTest::qWait(50);
        // Escape closes an offer but not a mandatory update. The check counts as running for as
        // long as its dialog is open.
        QCOMPARE(dialog->isVisible(), mandatory);
        QCOMPARE(screen->isChecking(), mandatory);
        // Escape did not close this dialog, so the test closes it from code to let the check
        // finish.
        if (mandatory)
            dialog->done(QDialog::Accepted);
        QTRY_VERIFY(!screen->isChecking());
        QVERIFY(test::takeMessages().isEmpty());
    }

    void logoutWithTheNetworkDownReachesSignIn()
    {
        m_standin->control("POST", u"/control/faults"_s, {{u"path"_s, u"/logout"_s}, {u"drop"_s, true}});
        SettingsScreen *screen = m_hub->show(800);
        test::runTask(screen->signOutFromSettings());
        QVERIFY(!m_hub->app->session.token());
        // A depth of 1 means that the settings screen is no longer underneath, so there is no way
        // back into it.
        QTRY_COMPARE(m_hub->app->navigator().depth(), 1);
        QCOMPARE(m_hub->app->navigator().top()->objectName(), u"sign_in_screen"_s);
    }

    void regionChoice()
    {
        // Kept to the end: a failed check must not leave the hub on a registry that is gone.
        m_registry = std::make_unique<ServerRegistry>(
            m_hub->app->preferences, ServerRegistry::Options{.production = true, .buildBaseUrl = m_standin->backendUrl()});
        ServerRegistry &registry = *m_registry;
        test::runTask(registry.initServerRegistry());
        // Session, language, theme and text size stay the hub's own; only the registry is
        // replaced.
        AppServices services{m_hub->app->session, registry, m_hub->app->locale, m_hub->app->theme,
                             m_hub->app->textSize};
        m_hub->show(800, &services);
        auto *selector = m_hub->screen->findChild<ServerRegionSelector *>();
        QVERIFY(selector && selector->isVisibleTo(m_hub->screen));
        QCOMPARE(selector->dropdown()->objectName(), u"server_region_selector"_s);
        test::runTask(selector->choose(u"frankfurt"_s));
        QCOMPARE(test::takeMessages(), QStringList{u"Server region changed successfully."_s});
        QCOMPARE(registry.preference(), u"frankfurt"_s);

        // The other region refuses the session: the server stays where it was.
        const QString before = currentApiBaseUrl();
        // Singapore still answers but rejects the token, which separates a refused session from a
        // server that cannot be reached.
        m_standin->control("POST", u"/control/regions/singapore"_s, {{u"refuse_tokens"_s, true}});
        selector = m_hub->screen->findChild<ServerRegionSelector *>();
        test::runTask(selector->choose(u"singapore"_s));
        QCOMPARE(test::takeMessages(),
                 QStringList{u"Your session could not be validated on that server. Your current server has not changed."_s});
        // The refusal leaves its reason in the status, while the address and the stored preference
        // keep the last choice that worked.
        QCOMPARE(registry.status(), std::optional(u"session_not_accepted"_s));
        QCOMPARE(currentApiBaseUrl(), before);
        QCOMPARE(registry.preference(), u"frankfurt"_s);
        m_hub->close();
        setApiBaseUrl(m_standin->backendUrl());
    }

private:
    // Mints a new token for the same user each time; the roles are handed to the hub as plain
    // flags.
    void signIn(bool admin, bool subadmin)
    {
        m_hub->signIn(m_standin->mintToken(kUser), kUser, admin, subadmin);
    }

    // The result follows the order of the keys passed in, not the order on screen, so it shows
    // which rows exist but not where they are.
    QStringList shownOf(const QStringList &keys) const
    {
        QStringList shown;
        for (const QString &key : keys) {
            if (m_hub->row(key))
                shown.append(key);
        }
        return shown;
    }

    // Gives null when the row or its picker is absent. Call it again after a language change
    // instead of keeping the result.
    QComboBox *languagePicker() const
    {
        SettingsHubRow *row = m_hub->row(u"settings_language"_s);
        return row ? row->findChild<QComboBox *>(u"settings_language_picker"_s) : nullptr;
    }

    // Platform and channel must agree with the environment in updateCheck(), and the two build
    // numbers decide the outcome of its rows.
    void publishRelease()
    {
        m_standin->control("POST", u"/control/releases"_s,
                           {{u"platform"_s, u"linux"_s}, {u"distribution_channel"_s, u"website"_s},
                            {u"download_url"_s, u"https://example.com/v"_s}, {u"version_name"_s, u"1.5.0"_s},
                            {u"build_number"_s, 57}, {u"minimum_build_number"_s, 52}});
    }

    // Left to themselves, members are destroyed last to first, which would remove the registry
    // before the hub; cleanupTestCase() therefore resets them in its own order.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<SettingsHubFixture> m_hub;
    std::unique_ptr<ServerRegistry> m_registry;
};

QTEST_MAIN(TestSettingsHub)
#include "test_settings_hub.moc"
