#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "account_flow_helpers.h"
#include "foundation/navigation/messenger.h"
#include "admin/user_admin_card.h"
#include "alerts/alert_host.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"
#include "users_admin_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kList = u"/admin/users"_s;

// Builds the path of a change to one user, for example "/admin/users/12/vip" for id 12 and the
// tail "/vip". A user without an id would give 0, so callers need an entry that was really found.
QString idPath(const QJsonObject &user, const QString &tail)
{
    return u"/admin/users/"_s + QString::number(user.value(u"id"_s).toInteger()) + tail;
}
} // namespace

// The Users screen against the stand-in: its searches and filters, the four confirmed changes,
// and which answer wins when loads overlap.
class UsersAdminScreenTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }

    void init()
    {
        // Runs before the fixture is built, so a fault or delay set by the previous test cannot
        // affect this test's first load.
        m_standin.resetControls();
        m_fixture = std::make_unique<UsersAdminFixture>(m_standin);
    }

    void cleanup()
    {
        // A test that stops halfway can leave a confirmation open. It is rejected while the screen
        // and controller behind it still exist, before the fixture is destroyed.
        for (QDialog *dialog : m_fixture->app->root->window()->findChildren<QDialog *>())
            dialog->reject();
        takeMessages();
        m_fixture.reset();
    }

    void tickerEmailIsTrimmedIntoTheFirstSearch()
    {
        const QJsonObject item{{u"alert_key"_s, u"registration-review:9"_s},
                               {u"message"_s, u"New user registration"_s},
                               {u"message_params"_s, QJsonObject{{u"account_email"_s, u"  grace.ong@example.com \t"_s}}}};
        const int before = m_standin.requestCount(kList);
        // Opens the screen through the announcement's link and not through show(), so the
        // fixture's screen pointer has to be set by hand before its helpers are used.
        QVERIFY(openAnnouncementLink(m_fixture->app->services, item));
        m_fixture->screen = qobject_cast<UsersAdminScreen *>(m_fixture->app->navigator().top());
        QVERIFY(m_fixture->screen);
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_fixture->find<QLineEdit>(u"users-admin-search"_s)->text(), u"grace.ong@example.com"_s);
        // Untrimmed, the search would have matched no one.
        QCOMPARE(m_fixture->emails(), QStringList{u"grace.ong@example.com"_s});
        // The address is part of the first load: there is no unfiltered load before it, and
        // filling in the field leaves no delayed search waiting.
        QCOMPARE(m_standin.requestCount(kList), before + 1);
        QVERIFY(!m_fixture->controller().searchDelay().isActive());
        QVERIFY(m_fixture->find<QToolButton>(u"users-admin-clear-filters"_s)->isVisible());
    }

    // With no filter chosen the backend returns every user, at least 45. The list counts a row for
    // each of them but builds few cards, so code that calls cardAt() for a row out of view must
    // expect null.
    void allAllListsEveryone()
    {
        UsersAdminScreen *screen = m_fixture->show();
        const QStringList emails = m_fixture->emails();
        QVERIFY2(emails.size() >= 45, qPrintable(QString::number(emails.size())));
        for (const QString &email : {kAdminEmail, u"demo@vantorel.local"_s, u"staff@vantorel.local"_s,
                                     u"ops_desk@example.com"_s})
            QVERIFY2(emails.contains(email), qPrintable(email));
        QVERIFY(!m_fixture->find<QToolButton>(u"users-admin-clear-filters"_s)->isVisible());
        QCOMPARE(screen->list().rowCount(), emails.size());
        // Only the rows in view have cards.
        QVERIFY2(screen->list().liveCardCount() < 15, qPrintable(QString::number(screen->list().liveCardCount())));
        QCOMPARE(screen->findChild<ListBody *>(u"users-admin-body"_s)->page(), ListBody::Rows);
        auto *email = screen->list().cardAt(0)->findChild<LineClampLabel *>(u"user-card-email"_s);
        // The address comes from account data, so it is shown literally and never read as markup.
        QCOMPARE(email->textFormat(), Qt::PlainText);
    }

    void threeKeysMakeOneRequest()
    {
        m_fixture->show();
        const int before = m_standin.requestCount(kList);
        auto *field = m_fixture->find<QLineEdit>(u"users-admin-search"_s);
        QTest::keyClicks(field, u"rah"_s);
        QVERIFY(m_fixture->controller().searchDelay().isActive());
        // Each key restarts or continues the wait but sends nothing by itself, so the count has
        // not moved after three keys.
        QCOMPARE(m_standin.requestCount(kList), before);
        // Ends the wait by hand, so the test does not depend on the length of the delay.
        m_fixture->controller().searchDelay().onElapsed();
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_standin.requestCount(kList), before + 1);
        QVERIFY(!m_fixture->controller().searchDelay().isActive());
        // "Farah" holds the letters too.
        QCOMPARE(m_fixture->emails(), (QStringList{u"aisha.rahman@example.com"_s, u"farah.aziz@example.com"_s}));
        // Enter searches at once and ends the wait.
        QTest::keyClick(field, Qt::Key_Backspace);
        // The backspace has changed the text and so begins a new wait. Enter loads at once and
        // cancels that wait; if it did not, the same text would be requested twice and the count
        // below would end at three more, not two.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!m_fixture->controller().searchDelay().isActive());
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_standin.requestCount(kList), before + 2);
    }

    // The filter's value is "vip", though the screen speaks of PREMIUM. The size of the full list
    // is kept first, so the test can show that the filter narrows the list, and that going back to
    // "all" restores it with the clear button hidden again.
    void premiumSendsVip()
    {
        m_fixture->show();
        const int everyone = int(m_fixture->emails().size());
        const int before = m_standin.requestCount(kList);
        m_fixture->choose(u"users-admin-participation-filter"_s, u"vip"_s);
        QCOMPARE(m_fixture->controller().filter(UserFilter::Participation), u"vip"_s);
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_standin.requestCount(kList), before + 1);
        QVERIFY(!m_fixture->emails().isEmpty() && m_fixture->emails().size() < everyone);
        // Checks the level of each listed user as well as the count, since a shorter list alone
        // could come from some other filter.
        for (const QJsonValue &user : m_fixture->controller().users())
            QCOMPARE(readVipLevel(user.toObject().value(u"is_vip"_s)), 1);
        QVERIFY(m_fixture->find<QToolButton>(u"users-admin-clear-filters"_s)->isVisible());
        m_fixture->choose(u"users-admin-participation-filter"_s, u"all"_s);
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_fixture->emails().size(), everyone);
        QVERIFY(!m_fixture->find<QToolButton>(u"users-admin-clear-filters"_s)->isVisible());
    }

    // Clearing changes the search field and the filters together. Handled one by one, those
    // changes could each start a load, so the test sets a role and a search first and then expects
    // a single request for the whole reset.
    void clearFiltersMakesOneRequest()
    {
        m_fixture->show();
        const int everyone = int(m_fixture->emails().size());
        m_fixture->choose(u"users-admin-role-filter"_s, u"admin"_s);
        QVERIFY(m_fixture->settled());
        QTest::keyClicks(m_fixture->find<QLineEdit>(u"users-admin-search"_s), u"daniel"_s);
        QTest::keyClick(m_fixture->find<QLineEdit>(u"users-admin-search"_s), Qt::Key_Return);
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_fixture->emails(), QStringList{u"daniel.tan@example.com"_s});
        const int before = m_standin.requestCount(kList);
        auto *clear = m_fixture->find<QToolButton>(u"users-admin-clear-filters"_s);
        QVERIFY(clear->isVisible());
        clear->click();
        QVERIFY(!m_fixture->controller().searchDelay().isActive());
        QVERIFY(m_fixture->settled());
        // Gives a stray second request time to arrive before the count is compared; settled()
        // alone could return too early to notice it.
        QTest::qWait(50);
        QCOMPARE(m_standin.requestCount(kList), before + 1);
        QCOMPARE(m_fixture->emails().size(), everyone);
        QCOMPARE(m_fixture->find<QLineEdit>(u"users-admin-search"_s)->text(), QString());
        for (const QString &key : {u"users-admin-role-filter"_s, u"users-admin-participation-filter"_s,
                                   u"users-admin-status-filter"_s})
            QCOMPARE(m_fixture->find<QComboBox>(key)->currentText(), u"All"_s);
        QVERIFY(!clear->isVisible());
    }

    // Crosses four actions with three answers, which makes twelve rows. Adding 1 to the path skips
    // its leading slash, so a row is named "vip, cancel" and not "/vip, cancel".
    void confirmations_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("answer"); // "confirm", "cancel" or "dismiss"
        const std::tuple<const char *, const char *, const char *, const char *> actions[] = {
            {"user-action-subadmin", "users-admin-subadmin-dialog", "/subadmin", "PUT"},
            {"user-action-premium", "users-admin-premium-dialog", "/vip", "PUT"},
            {"user-action-reset-authenticator", "users-admin-reset-dialog", "/totp/reset", "POST"},
            {"user-action-activation", "users-admin-active-dialog", "/active", "PUT"},
        };
        for (const auto &[button, dialog, path, method] : actions) {
            for (const char *answer : {"cancel", "dismiss", "confirm"})
                QTest::addRow("%s, %s", path + 1, answer)
                    << QString::fromLatin1(button) << QString::fromLatin1(dialog) << QString::fromLatin1(path)
                    << QByteArray(method) << QString::fromLatin1(answer);
        }
    }
    void confirmations()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QString, path);
        QFETCH(QByteArray, method);
        QFETCH(QString, answer);
        const QString email = u"hafiz.ismail@example.com"_s;
        // Searching for the full address leaves this user in the first row, which is why cardAt(0)
        // can be used below.
        m_fixture->show(email);
        const QJsonObject user = m_fixture->user(email);
        QVERIFY(!user.isEmpty());
        // Counted by path and method together, so list loads and other changes to the same user do
        // not disturb the result.
        const int before = m_standin.requestCount(idPath(user, path), method);
        m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(button)->click();
        QDialog *shown = m_fixture->dialog(dialog);
        QVERIFY(shown);
        // The parts of a dialog are named after the dialog itself: its own name followed by
        // "_title", "_text", "_dismiss" or "_main". The "cancel" answer presses the "_dismiss"
        // button, while the "dismiss" answer is the Escape key.
        QVERIFY(shown->findChild<QLabel *>(dialog + u"_text"_s)->text().contains(email));
        if (answer == u"confirm"_s)
            shown->findChild<QPushButton *>(dialog + u"_main"_s)->click();
        else if (answer == u"cancel"_s)
            shown->findChild<QPushButton *>(dialog + u"_dismiss"_s)->click();
        else
            QTest::keyClick(shown, Qt::Key_Escape);
        const int sent = answer == u"confirm"_s ? 1 : 0;
        // When nothing should be sent, this first comparison holds immediately and proves little.
        // The pause and the second comparison are what catch a request that comes late or is sent
        // twice.
        QTRY_COMPARE(m_standin.requestCount(idPath(user, path), method), before + sent);
        QTest::qWait(100);
        QCOMPARE(m_standin.requestCount(idPath(user, path), method), before + sent);
        // After cancel or Escape the listed user must equal the copy taken before the click, field
        // by field.
        if (!sent)
            QCOMPARE(m_fixture->user(email), user);
    }

    // The texts of each confirmation follow the direction the listed user gives.
    void confirmationTexts_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<QString>("main");
        // The PREMIUM and SubAdmin dialogs offer "Cancel", while the activation and reset dialogs
        // offer "Close". Each row also fixes the direction: the same button removes access from
        // one user and grants it to another.
        QTest::newRow("Free user loses PREMIUM") << u"nora.lim@example.com"_s << u"user-action-premium"_s
                                                 << u"Remove PREMIUM"_s
                                                 << u"Remove PREMIUM access from nora.lim@example.com? This limits the user to 5 coins."_s
                                                 << u"Cancel"_s << u"Remove PREMIUM"_s;
        QTest::newRow("standard user gets PREMIUM") << u"priya.nair@example.com"_s << u"user-action-premium"_s
                                                    << u"Grant PREMIUM"_s
                                                    << u"Grant PREMIUM access to priya.nair@example.com? This allows up to 20 coins."_s
                                                    << u"Cancel"_s << u"Grant PREMIUM"_s;
        QTest::newRow("SubAdmin loses it") << u"jun.ho@example.com"_s << u"user-action-subadmin"_s
                                           << u"Remove SubAdmin"_s << u"Remove SubAdmin access from jun.ho@example.com?"_s
                                           << u"Cancel"_s << u"Remove SubAdmin"_s;
        QTest::newRow("inactive user activated") << u"farah.aziz@example.com"_s << u"user-action-activation"_s
                                                 << u"Activate User"_s
                                                 << u"Activate farah.aziz@example.com? The user will receive a welcome email and can log in after 2FA."_s
                                                 << u"Close"_s << u"Activate"_s;
        QTest::newRow("authenticator reset") << u"lina.zhang@example.com"_s << u"user-action-reset-authenticator"_s
                                             << u"Reset Authenticator"_s
                                             << u"Reset authenticator access for lina.zhang@example.com? The user must configure a new authenticator at their next sign-in."_s
                                             << u"Close"_s << u"Reset Authenticator"_s;
    }
    void confirmationTexts()
    {
        QFETCH(QString, email);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, dismiss);
        QFETCH(QString, main);
        m_fixture->show(email);
        m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(button)->click();
        QDialog *shown = nullptr;
        // The dialog is looked up by type because the rows do not name it. The assignment is
        // repeated until a visible dialog is found, and the dialog's object name then gives the
        // names of its parts.
        QTRY_VERIFY((shown = m_fixture->app->root->window()->findChild<QDialog *>()) && shown->isVisible());
        const QString key = shown->objectName();
        QCOMPARE(shown->findChild<QLabel *>(key + u"_title"_s)->text(), title);
        QCOMPARE(shown->findChild<QLabel *>(key + u"_text"_s)->text(), text);
        // The text contains the user's address, so it has to be displayed as it is, without
        // markup.
        QCOMPARE(shown->findChild<QLabel *>(key + u"_text"_s)->textFormat(), Qt::PlainText);
        QCOMPARE(shown->findChild<QPushButton *>(key + u"_dismiss"_s)->text(), dismiss);
        QCOMPARE(shown->findChild<QPushButton *>(key + u"_main"_s)->text(), main);
        // Closing without confirming leaves the account as it was, so a row does not change what a
        // later row finds.
        shown->reject();
    }

    void failedGrantKeepsTheCard()
    {
        const QString email = u"kenji.sato@example.com"_s;
        m_fixture->show(email);
        const QJsonObject user = m_fixture->user(email);
        // The change itself will be answered with status 500, while the list load has already
        // succeeded. The text under "detail" is expected to reach the message after the screen's
        // own prefix.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, idPath(user, u"/subadmin"_s)}, {u"status"_s, 500},
                           {u"body"_s, u"{\"detail\":\"Database is locked\"}"_s}});
        // The pointer is kept on purpose: comparing it after the failure shows that the card was
        // not rebuilt, and its tooltip still offers the grant.
        UserAdminCard *card = m_fixture->screen->list().cardAt(0);
        card->findChild<QToolButton *>(u"user-action-subadmin"_s)->click();
        m_fixture->dialog(u"users-admin-subadmin-dialog"_s)
            ->findChild<QPushButton *>(u"users-admin-subadmin-dialog_main"_s)
            ->click();
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(takeMessages(), QStringList{u"Error updating user: Database is locked"_s});
        QCOMPARE(m_fixture->user(email), user);
        QCOMPARE(m_fixture->screen->list().cardAt(0), card);
        QCOMPARE(card->findChild<QToolButton *>(u"user-action-subadmin"_s)->toolTip(), u"Grant SubAdmin"_s);
    }

    void grantReplacesTheCard()
    {
        const QString email = u"kenji.sato@example.com"_s;
        m_fixture->show(email);
        m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(u"user-action-premium"_s)->click();
        m_fixture->dialog(u"users-admin-premium-dialog"_s)
            ->findChild<QPushButton *>(u"users-admin-premium-dialog_main"_s)
            ->click();
        // Waits for the controller's own copy of the user to change, and fetches the card only
        // after that, since a successful change may put a new card in the row.
        QTRY_COMPARE(readVipLevel(m_fixture->user(email).value(u"is_vip"_s)), 1);
        UserAdminCard *card = m_fixture->screen->list().cardAt(0);
        QCOMPARE(card->findChild<QToolButton *>(u"user-action-premium"_s)->toolTip(), u"Remove PREMIUM"_s);
        // The expiry appears on the card together with PREMIUM, so the card must have been filled
        // from the changed user. Success is shown by the card alone: no message is expected.
        QVERIFY(card->findChild<QWidget *>(u"user-card-expiry"_s));
        QVERIFY(takeMessages().isEmpty());
    }

    // The order matters to whoever reads the message: by the time it says the reset succeeded, the
    // list must already show the user without an authenticator. Looking at the list after the
    // message would not prove that, so the state is recorded at the moment the signal is emitted.
    void resetReloadsBeforeItsMessage()
    {
        const QString email = u"lina.zhang@example.com"_s;
        m_fixture->show(email);
        QCOMPARE(m_fixture->user(email).value(u"totp_enabled"_s), QJsonValue(true));
        const int before = m_standin.requestCount(kList);
        // Stays at -1 if the signal never comes, so the later comparison fails instead of passing
        // by chance.
        int loadsAtMessage = -1;
        QJsonValue totpAtMessage;
        connect(&m_fixture->controller(), &UsersAdminController::messageRequested, this, [&](const QString &) {
            loadsAtMessage = m_standin.requestCount(kList);
            totpAtMessage = m_fixture->user(email).value(u"totp_enabled"_s);
        });
        m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(u"user-action-reset-authenticator"_s)->click();
        m_fixture->dialog(u"users-admin-reset-dialog"_s)
            ->findChild<QPushButton *>(u"users-admin-reset-dialog_main"_s)
            ->click();
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(takeMessages(), QStringList{u"Authenticator reset successfully"_s});
        // One more list request at the time of the message means that the reload was sent first;
        // the false flag below means that its answer was already in the list.
        QCOMPARE(loadsAtMessage, before + 1);
        QCOMPARE(totpAtMessage, QJsonValue(false));
        // Once the authenticator is gone there is nothing left to reset, so the card no longer has
        // the button.
        QVERIFY(!m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(u"user-action-reset-authenticator"_s));
    }

    void deactivatedUserStaysListedUnderActive()
    {
        const QString email = u"grace.ong@example.com"_s;
        m_fixture->show(email);
        m_fixture->choose(u"users-admin-status-filter"_s, u"active"_s);
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_fixture->emails(), QStringList{email});
        m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(u"user-action-activation"_s)->click();
        m_fixture->dialog(u"users-admin-active-dialog"_s)
            ->findChild<QPushButton *>(u"users-admin-active-dialog_main"_s)
            ->click();
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(takeMessages(), QStringList{u"User deactivated successfully"_s});
        // The change updates the entry where it is and does not apply the status filter, so the
        // card stays under "active" with an inactive chip. Removing it at once would make the user
        // vanish under the administrator's hand.
        QCOMPARE(m_fixture->emails(), QStringList{email});
        QCOMPARE(m_fixture->user(email).value(u"is_active"_s), QJsonValue(false));
        UserAdminCard *card = m_fixture->screen->list().cardAt(0);
        QCOMPARE(card->findChildren<AppChip *>().first()->label(), u"In-Active"_s);
        // The next load applies the filter again.
        m_fixture->find<QToolButton>(u"users-admin-refresh"_s)->click();
        QVERIFY(m_fixture->settled());
        // This user was the one match for the search, so applying the filter again leaves no rows
        // and the body switches to its empty page.
        QVERIFY(m_fixture->emails().isEmpty());
        QCOMPARE(m_fixture->screen->findChild<ListBody *>(u"users-admin-body"_s)->page(), ListBody::Empty);
        QCOMPARE(m_fixture->screen->findChild<ListBody *>(u"users-admin-body"_s)->emptyLabel()->text(),
                 u"No users found"_s);
        runTask(m_fixture->controller().applyUserActive(m_fixture->user(email), true));
    }

    // A slow first answer that lands after a newer one changes nothing.
    void delayedFirstAnswerIsDropped()
    {
        m_fixture->show();
        const int everyone = int(m_fixture->emails().size());
        // The count of 1 uses up the delay on the next list request, the search below. The request
        // made by clearing the filters is answered at normal speed and so overtakes it.
        m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, kList}, {u"delay_ms"_s, 1500}, {u"count"_s, 1}});
        QTest::keyClicks(m_fixture->find<QLineEdit>(u"users-admin-search"_s), u"aisha"_s);
        QTest::keyClick(m_fixture->find<QLineEdit>(u"users-admin-search"_s), Qt::Key_Return);
        // Confirms that the slow search is still on its way when the second load starts; otherwise
        // the two would not overlap.
        QVERIFY(m_fixture->controller().isLoading());
        m_fixture->find<QToolButton>(u"users-admin-clear-filters"_s)->click();
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_fixture->emails().size(), everyone);
        // Long enough for the held answer to come.
        QTest::qWait(2500);
        QCOMPARE(m_fixture->emails().size(), everyone);
        QVERIFY(!m_fixture->controller().isLoading());
    }

    void failedLoadKeepsTheList()
    {
        // A narrowed list makes the check sharper: the same rows must remain after the failure,
        // neither an empty page nor the full list.
        m_fixture->show(u"siti"_s);
        const QStringList shown = m_fixture->emails();
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, kList}, {u"status"_s, 400},
                           {u"body"_s, u"{\"error\":{\"code\":\"user_role_filter_invalid\"}}"_s}});
        m_fixture->find<QToolButton>(u"users-admin-refresh"_s)->click();
        QVERIFY(m_fixture->settled());
        QCOMPARE(m_fixture->emails(), shown);
        const QStringList messages = takeMessages();
        // A failed refresh reports once. The beginning of the message is compared and the rest is
        // left open.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(u"Error fetching users: "_s), qPrintable(messages.first()));
    }

    // Tab walks every card's buttons down the list, building the cards it reaches.
    void tabReachesTheLastCard()
    {
        UsersAdminScreen *screen = m_fixture->show();
        UserCardList &list = screen->list();
        // Keyboard focus needs a window that is exposed and active; without that, focusWidget()
        // could be null and the key presses would have no target.
        QVERIFY(QTest::qWaitForWindowExposed(m_fixture->app->root.get()));
        m_fixture->app->root->activateWindow();
        list.setFocus(Qt::TabFocusReason);
        // Giving focus to the list passes it on to a button in the first card, which is where the
        // walk starts.
        QVERIFY(list.cardAt(0)->isAncestorOf(QApplication::focusWidget()));
        const int last = list.rowCount() - 1;
        // The limit ends the loop if focus gets stuck: with 45 rows it stops after 360 presses.
        // The last card does not exist until the walk comes near it, so it is tested for null
        // before being used.
        for (int presses = 0; presses < 8 * list.rowCount(); ++presses) {
            if (list.cardAt(last) && list.cardAt(last)->isAncestorOf(QApplication::focusWidget()))
                break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(list.cardAt(last) && list.cardAt(last)->isAncestorOf(QApplication::focusWidget()));
        // The count is still small after the whole walk, so cards left behind are released as new
        // ones are built.
        QVERIFY(list.liveCardCount() < 15);
        // Focus alone is not enough: the list must also have scrolled far enough for the lower
        // edge of the last card to be inside the viewport.
        QVERIFY(list.cardAt(last)->geometry().bottom() <= list.viewport()->height());
        // Back across a card edge with Shift+Tab.
        QWidget *lastCardFirst = list.cardAt(last)->buttons().first();
        // Starts from the card's first button, so that one step back has to cross into the card
        // above.
        lastCardFirst->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lastCardFirst, Qt::Key_Backtab);
        QVERIFY(list.cardAt(last - 1)->isAncestorOf(QApplication::focusWidget()));
    }

    void auditLogOpensForTheCard()
    {
        const QString email = u"aisha.rahman@example.com"_s;
        m_fixture->show(email);
        m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(u"user-action-audit-log"_s)->click();
        QWidget *top = m_fixture->app->navigator().top();
        QCOMPARE(top->objectName(), u"user_audit_log_screen"_s);
        QCOMPARE(top->findChild<QLabel *>(u"audit-log-email"_s)->text(), email);
        // The screen is on top at once, but its rows arrive with the first answer, so they are
        // waited for. A visible pager means that this user's log is longer than one page.
        QTRY_VERIFY(top->findChild<QWidget *>(u"audit-log-entry-0"_s));
        QTRY_VERIFY(top->findChild<QWidget *>(u"audit-log-pager"_s)->isVisible());
        // Returns to the Users screen, whose list and first card are still there, so a second
        // button can be tried without a new search.
        m_fixture->app->navigator().pop();
        m_fixture->screen->list().cardAt(0)->findChild<QToolButton *>(u"user-action-device-risk"_s)->click();
        QCOMPARE(m_fixture->app->navigator().top()->objectName(), u"device_risk_screen"_s);
    }

private:
    // The fixture is built from this process, so the process is declared first and outlives it.
    // The fixture is replaced for each test, and the process is not.
    StandinProcess m_standin;
    std::unique_ptr<UsersAdminFixture> m_fixture;
};

QTEST_MAIN(UsersAdminScreenTest)
#include "test_users_admin_screen.moc"
