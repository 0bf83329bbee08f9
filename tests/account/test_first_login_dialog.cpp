#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "account/first_login/first_login_dialog.h"
#include "account_flow_helpers.h"
#include "account_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/net/api_error.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "l10n/app_localizations.h"
#include "log_capture.h"
#include "account/sign_in/account_requests.h"
#include "dashboard/page/agreement_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kPassword = u"First-Login-Password-5"_s;

QAbstractButton *button(QWidget *dialog, const QString &key)
{
    return dialog->findChild<QAbstractButton *>(key);
}

// A button that does not exist and one that is hidden both give false. isVisible() also depends on
// the parents, so the answer means something only once the dialog is on screen.
bool shown(QWidget *dialog, const QString &key)
{
    QAbstractButton *found = button(dialog, key);
    return found && found->isVisible();
}

QString titleOf(FirstLoginDialog *dialog)
{
    return dialog->findChild<QLabel *>(u"first_login_title"_s)->text();
}

// One line per page: the title, the body's key, the tip title and the buttons on offer.
QString describe(FirstLoginDialog *dialog)
{
    QStringList parts{titleOf(dialog)};
    // The search covers all descendants; the parent check keeps just direct children of the stack,
    // of which the visible one is the current page.
    for (QWidget *body : dialog->findChildren<QWidget *>()) {
        // The pages are the stack's named children; the fading still image has no name.
        if (body->isVisible() && !body->objectName().isEmpty() && body->parentWidget()
            && body->parentWidget()->inherits("QStackedWidget"))
            parts.append(body->objectName());
    }
    QStringList buttons;
    // The order of this list, not the layout, sets the order in the summary. The last part of each
    // key becomes the word shown, so "first_login_tips_close" gives "close".
    for (const QString &key : {u"first_login_tips_close"_s, u"first_login_tips_back"_s, u"first_login_tips_next"_s,
                               u"first_login_tips_done"_s, u"first_login_agreement_disagree"_s,
                               u"first_login_agreement_agree"_s}) {
        if (shown(dialog, key))
            buttons.append(key.section(u'_', -1));
    }
    // Labels on several tip pages share this name, so the visible one has to be picked. The
    // agreement page adds none, and its summary has three parts instead of four.
    const QList<QLabel *> titles = dialog->findChildren<QLabel *>(u"first_login_tip_title"_s);
    for (QLabel *title : titles) {
        if (title->isVisible())
            parts.append(title->text());
    }
    parts.append(buttons.join(u','));
    return parts.join(u" | "_s);
}

// Leaves requiresAgreement at its default, which the tests expect to mean that the dialog starts
// on the first tip.
FirstLoginDialog::Actions tipsOnly(std::optional<QString> supportEmail = std::nullopt)
{
    FirstLoginDialog::Actions actions;
    actions.supportEmail = std::move(supportEmail);
    return actions;
}

FirstLoginDialog::Actions withAgreement(std::function<QCoro::Task<>()> onAccept)
{
    FirstLoginDialog::Actions actions;
    actions.requiresAgreement = true;
    actions.onAcceptAgreement = std::move(onAccept);
    actions.onDisagree = [] {};
    return actions;
}

// Succeeds without waiting for anything, for tests that only need to get past the agreement page.
QCoro::Task<> acceptAtOnce()
{
    co_return;
}
} // namespace

// The first-login dialog on its own, and as the dashboard opens it against the stand-in.
class FirstLoginDialogTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        // One test switches to Malay, and the texts compared elsewhere are English, so the
        // language is set again before each row.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Runs after a failed row as well, so an open dialog or a signed-in session does not reach the
    // next one. Resetting a pointer the row never filled does nothing.
    void cleanup()
    {
        takeMessages();
        m_dialog.reset();
        m_fixture.reset();
    }

    void pageSequence_data()
    {
        QTest::addColumn<bool>("requiresAgreement");
        QTest::addColumn<QStringList>("pages");
        // The placeholder stands for the page's object name, which is its index. arg() fills the
        // lowest-numbered marker present, so one call is enough even for "%3".
        const QStringList tips{
            u"Tips of the Day | %1 | Security Enhancement | close,next"_s,
            u"Tips of the Day | %2 | Configure My Coins | close,back,next"_s,
            u"Tips of the Day | %3 | Contact Us | close,back,done"_s,
        };
        QTest::newRow("tips only") << false
                                   << QStringList{tips[0].arg(0), tips[1].arg(1), tips[2].arg(2)};
        // The agreement takes index 0 and moves each tip up by one: the first tip reads "Tips of
        // the Day | 1 | ..." here and "Tips of the Day | 0 | ..." without it.
        QTest::newRow("agreement first")
            << true
            << QStringList{u"User Agreement | agreement | disagree,agree"_s, tips[0].arg(1), tips[1].arg(2),
                           tips[2].arg(3)};
    }
    void pageSequence()
    {
        QFETCH(bool, requiresAgreement);
        QFETCH(QStringList, pages);
        openDialog(requiresAgreement ? withAgreement(acceptAtOnce) : tipsOnly());
        QCOMPARE(m_dialog->pageCount(), pages.size());
        QStringList seen{describe(m_dialog.get())};
        if (requiresAgreement) {
            click(m_dialog.get(), u"first_login_agreement_checkbox"_s);
            click(m_dialog.get(), u"first_login_agreement_agree"_s);
            // Acceptance is a coroutine, so the page change is waited for; the tips below change
            // page within the click and are read at once.
            QTRY_COMPARE(m_dialog->page(), 1);
            seen.append(describe(m_dialog.get()));
        }
        // The last tip offers done in place of next, which ends the loop.
        while (shown(m_dialog.get(), u"first_login_tips_next"_s)) {
            click(m_dialog.get(), u"first_login_tips_next"_s);
            seen.append(describe(m_dialog.get()));
        }
        QCOMPARE(seen, pages);
        // Back returns through the tips but never to the agreement.
        while (shown(m_dialog.get(), u"first_login_tips_back"_s))
            click(m_dialog.get(), u"first_login_tips_back"_s);
        // The first tip is entry 1 when the agreement came before it and entry 0 otherwise. Two
        // steps forward from there reach the last tip again.
        QCOMPARE(describe(m_dialog.get()), pages.at(requiresAgreement ? 1 : 0));
        click(m_dialog.get(), u"first_login_tips_next"_s);
        click(m_dialog.get(), u"first_login_tips_next"_s);
        click(m_dialog.get(), u"first_login_tips_done"_s);
        QVERIFY(!m_dialog->isVisible());
    }

    void agreeWaitsForTheTick()
    {
        int accepted = 0;
        openDialog(withAgreement([&accepted]() -> QCoro::Task<> {
            ++accepted;
            co_return;
        }));
        QAbstractButton *agree = button(m_dialog.get(), u"first_login_agreement_agree"_s);
        auto *box = m_dialog->findChild<QCheckBox *>(u"first_login_agreement_checkbox"_s);
        QVERIFY(!agree->isEnabled());
        // Calls the handler directly, past the disabled button: without the tick it must return
        // without running the callback.
        runTask(m_dialog->acceptAgreement());
        QCOMPARE(accepted, 0);
        // Ticking, clearing and ticking again shows that the button follows the box both ways and
        // is not simply unlocked by the first tick.
        box->click();
        QVERIFY(agree->isEnabled());
        box->click();
        QVERIFY(!agree->isEnabled());
        box->click();
        click(m_dialog.get(), u"first_login_agreement_agree"_s);
        QTRY_COMPARE(m_dialog->page(), 1);
        // Exactly one run, which also covers the direct call made before the tick.
        QCOMPARE(accepted, 1);
    }

    void failedAcceptanceShowsTheErrorLine_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("logged");
        // 0: coded error with a message, 1: coded error without one, 2: another failure.
        QTest::newRow("server message, not localised") << AppLanguage::English << 0
                                                       << u"Error: Invalid email or password"_s
                                                       << u"Agreement acceptance failed: Invalid email or password"_s;
        QTest::newRow("code alone") << AppLanguage::English << 1 << u"Error: request_timeout"_s
                                    << u"Agreement acceptance failed: request_timeout"_s;
        // The visible prefix is translated while the logged line stays English. The "Exception: "
        // part belongs to the log alone.
        QTest::newRow("other failure in Malay") << AppLanguage::Malay << 2 << u"Ralat: not an object"_s
                                                << u"Agreement acceptance failed: Exception: not an object"_s;
    }
    void failedAcceptanceShowsTheErrorLine()
    {
        QFETCH(AppLanguage, language);
        QFETCH(int, kind);
        QFETCH(QString, line);
        QFETCH(QString, logged);
        // Set before the dialog is built, so that its texts are created in the language of the
        // row.
        AppLocalizations::setCurrent(language);
        // Captured by reference, so the same callback can fail on the first press and succeed on
        // the second.
        bool fail = true;
        openDialog(withAgreement([&fail, kind]() -> QCoro::Task<> {
            if (!fail)
                co_return;
            if (kind == 0)
                throw ApiError(u"invalid_credentials"_s, u"Invalid email or password"_s);
            if (kind == 1)
                throw ApiError::requestTimeout();
            throw GeneralFailure(u"not an object"_s);
        }));
        // Starts after the dialog is open and before the click, so the failure is logged while the
        // capture is active.
        LogCapture log;
        click(m_dialog.get(), u"first_login_agreement_checkbox"_s);
        click(m_dialog.get(), u"first_login_agreement_agree"_s);
        auto *error = m_dialog->findChild<QLabel *>(u"first_login_agreement_error"_s);
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), line);
        QCOMPARE(m_dialog->page(), 0);
        // If this stayed true after a failure, the dialog would still count as busy when the user
        // tries again.
        QVERIFY(!m_dialog->isAccepting());
        QVERIFY(log.lines.contains(logged));
        // The user can try again; success clears the line.
        fail = false;
        // The box is not ticked again: the failed attempt must leave the tick in place, or the
        // button would be disabled and the page would stay at 0.
        click(m_dialog.get(), u"first_login_agreement_agree"_s);
        QTRY_COMPARE(m_dialog->page(), 1);
        QVERIFY(!m_dialog->agreementError());
    }

    void escapeClosesTipPagesOnly_data()
    {
        QTest::addColumn<bool>("requiresAgreement");
        QTest::addColumn<bool>("acceptFirst");
        QTest::addColumn<bool>("closes");
        QTest::newRow("agreement page") << true << false << false;
        // The same dialog refuses Escape on its agreement page and obeys it one page later, so the
        // rule belongs to the page, not to the way the dialog was opened.
        QTest::newRow("first tip after the agreement") << true << true << true;
        QTest::newRow("first tip without agreement") << false << false << true;
    }
    void escapeClosesTipPagesOnly()
    {
        QFETCH(bool, requiresAgreement);
        QFETCH(bool, acceptFirst);
        QFETCH(bool, closes);
        openDialog(requiresAgreement ? withAgreement(acceptAtOnce) : tipsOnly());
        if (acceptFirst) {
            click(m_dialog.get(), u"first_login_agreement_checkbox"_s);
            click(m_dialog.get(), u"first_login_agreement_agree"_s);
            QTRY_COMPARE(m_dialog->page(), 1);
        }
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QCOMPARE(!m_dialog->isVisible(), closes);
        if (!closes) {
            // Nor does the window's own close.
            m_dialog->close();
            QVERIFY(m_dialog->isVisible());
        }
    }

    void supportEmailDetail_data()
    {
        QTest::addColumn<std::optional<QString>>("supportEmail");
        QTest::addColumn<QString>("detail"); // empty: no detail line
        QTest::newRow("address") << std::optional(u"help@vantorel.local"_s) << u"Support email: help@vantorel.local"_s;
        // The address is trimmed before use. One made of spaces is therefore empty and gives no
        // detail, just like an address that was never set.
        QTest::newRow("padded address") << std::optional(u"  help@vantorel.local \t"_s)
                                        << u"Support email: help@vantorel.local"_s;
        QTest::newRow("empty") << std::optional(QString()) << QString();
        QTest::newRow("spaces only") << std::optional(u"   "_s) << QString();
        QTest::newRow("none") << std::optional<QString>() << QString();
    }
    void supportEmailDetail()
    {
        QFETCH(std::optional<QString>, supportEmail);
        QFETCH(QString, detail);
        openDialog(tipsOnly(supportEmail));
        click(m_dialog.get(), u"first_login_tips_next"_s);
        click(m_dialog.get(), u"first_login_tips_next"_s);
        // Without an agreement page the third tip has index 2, and that is its object name.
        // Searching inside this page keeps a detail label of another tip from being found.
        QWidget *page = m_dialog->findChild<QWidget *>(u"2"_s);
        QVERIFY(page && page->isVisible());
        auto *line = page->findChild<QLabel *>(u"first_login_tip_detail"_s);
        // A missing label counts as an empty text, which is what the rows without a detail expect.
        QCOMPARE(line ? line->text() : QString(), detail);
        if (line)
            QVERIFY(line->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    void tipActionClosesFirstThenRuns_data()
    {
        QTest::addColumn<int>("tip");
        QTest::newRow("authenticator") << 0;
        QTest::newRow("my coins") << 1;
        QTest::newRow("contact us") << 2;
    }
    void tipActionClosesFirstThenRuns()
    {
        QFETCH(int, tip);
        QList<int> ran;
        // Starts as true so that the check at the end fails if no callback ever ran.
        bool openWhileRunning = true;
        FirstLoginDialog::Actions actions = tipsOnly();
        // Builds one callback per number. Each notes its number and whether the dialog was still
        // visible at that moment, which is how the order of closing and running is seen.
        const auto record = [this, &ran, &openWhileRunning](int which) {
            return [this, &ran, &openWhileRunning, which] {
                ran.append(which);
                openWhileRunning = m_dialog->isVisible();
            };
        };
        actions.onSetUpAuthenticator = record(0);
        actions.onConfigureMyCoins = record(1);
        actions.onContactUs = record(2);
        openDialog(std::move(actions));
        for (int i = 0; i < tip; ++i)
            click(m_dialog.get(), u"first_login_tips_next"_s);
        click(m_dialog.get(), u"first_login_tips_action_"_s + QString::number(tip));
        // Comparing the whole list catches a wrong callback as well as one that runs twice.
        QCOMPARE(ran, QList<int>{tip});
        QVERIFY(!openWhileRunning);
    }

    // The dashboard asks the stand-in; the account must accept before the tips.
    void dashboardOpensTheAgreementAndAcceptanceIsStored()
    {
        const QString email = signedInAccount();
        openHomeShell(m_fixture->services, false, std::nullopt);
        FirstLoginDialog *dialog = waitForDialog();
        QVERIFY(dialog);
        QCOMPARE(titleOf(dialog), u"User Agreement"_s);
        QVERIFY(!button(dialog, u"first_login_agreement_agree"_s)->isEnabled());
        click(dialog, u"first_login_agreement_checkbox"_s);
        click(dialog, u"first_login_agreement_agree"_s);
        // Acceptance now goes through another process, so the wait is longer than the default of
        // QTRY_COMPARE.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->page(), 1, 15000);
        QCOMPARE(titleOf(dialog), u"Tips of the Day"_s);
        QVERIFY(!shown(dialog, u"first_login_tips_back"_s));
        // Asks the backend again instead of trusting the dialog, which could move on without
        // anything being stored. A missing field would be undefined and so not equal to false.
        const QJsonObject status = runTask(fetchAgreementStatus(ApiClient(), *m_fixture->session.token()));
        QCOMPARE(status.value(u"agreement_required"_s), QJsonValue(false));
    }

    void dashboardAgreementFailureShowsTheLine()
    {
        signedInAccount();
        openHomeShell(m_fixture->services, false, std::nullopt);
        FirstLoginDialog *dialog = waitForDialog();
        QVERIFY(dialog);
        // Set up after the dialog has opened and for the accept path alone, so the request that
        // made the dialog appear is not affected. The "detail" text of the body is what the error
        // line must show.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"server"_s, u"backend"_s}, {u"path"_s, u"/users/me/agreement/accept"_s},
                            {u"status"_s, 503}, {u"body"_s, u"{\"detail\": \"Agreement store is down\"}"_s},
                            {u"count"_s, 1}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
        click(dialog, u"first_login_agreement_checkbox"_s);
        click(dialog, u"first_login_agreement_agree"_s);
        auto *error = dialog->findChild<QLabel *>(u"first_login_agreement_error"_s);
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 15000);
        QCOMPARE(error->text(), u"Error: Agreement store is down"_s);
        QCOMPARE(dialog->page(), 0);
        m_standin->control("POST", u"/control/reset"_s);
    }

    void disagreeSignsOutToTheSignInScreen()
    {
        signedInAccount();
        // Copied now because signing out removes it from the session, and the last check still
        // needs it.
        const QString token = *m_fixture->session.token();
        openHomeShell(m_fixture->services, false, std::nullopt);
        FirstLoginDialog *dialog = waitForDialog();
        QVERIFY(dialog);
        click(dialog, u"first_login_agreement_disagree"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->navigator().top()->objectName(), u"sign_in_screen"_s, 15000);
        // A depth of one means the home shell is gone and there is nothing to go back to behind
        // the sign-in screen.
        QCOMPARE(m_fixture->navigator().depth(), 1);
        QVERIFY(!m_fixture->session.hasToken());
        // The backend must refuse the old token. A sign-out that merely forgot it on this side
        // would fail here.
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(fetchAgreementStatus(ApiClient(), token)));
    }

    void dashboardTipActionsOpenTheirScreens_data()
    {
        QTest::addColumn<int>("tip");
        QTest::addColumn<QString>("screen");
        QTest::newRow("authenticator") << 0 << u"authenticator_app_screen"_s;
        QTest::newRow("my coins") << 1 << u"my_coins_screen"_s;
        QTest::newRow("contact us") << 2 << u"contact_us_screen"_s;
    }
    void dashboardTipActionsOpenTheirScreens()
    {
        QFETCH(int, tip);
        QFETCH(QString, screen);
        const QString email = signedInAccount();
        // A fresh account still has to accept, so the requirement is lifted for this address
        // before the shell opens; otherwise the dialog would start on the agreement and page 0
        // would not be a tip.
        m_standin->control("POST", u"/control/agreement"_s, {{u"email"_s, email}, {u"required"_s, false}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
        openHomeShell(m_fixture->services, true, u"help@vantorel.local"_s);
        FirstLoginDialog *dialog = waitForDialog();
        QVERIFY(dialog);
        QCOMPARE(describe(dialog), u"Tips of the Day | 0 | Security Enhancement | close,next"_s);
        for (int i = 0; i < tip; ++i)
            click(dialog, u"first_login_tips_next"_s);
        // Gives the action a message to put away or leave alone; without one the check on the
        // message bar would prove nothing for the other two tips.
        Messenger::current()->showMessage(u"an older message"_s);
        click(dialog, u"first_login_tips_action_"_s + QString::number(tip));
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->navigator().top()->objectName(), screen, 15000);
        // The screen lies on top of the home shell instead of replacing it, so going back once
        // returns there.
        QCOMPARE(m_fixture->navigator().depth(), 2);
        // Only My Coins puts the message bar away first.
        QCOMPARE(Messenger::current()->isShowingMessage(), tip != 1);
        m_fixture->navigator().pop();
        QCOMPARE(m_fixture->navigator().top()->objectName(), u"home_shell"_s);
    }

private:
    // Waits until the window is really exposed, because the helpers read visibility and one test
    // sends a key press to it.
    void openDialog(FirstLoginDialog::Actions actions)
    {
        m_dialog = std::make_unique<FirstLoginDialog>(std::move(actions));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    // A fresh account, signed in on the fixture's session; its agreement is not yet accepted.
    QString signedInAccount()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        const QString email = freshAccount(kPassword, u"first-login"_s);
        runTask(m_fixture->session.signInSession(SessionSignIn{.token = signInToken(email, kPassword), .email = email}));
        return email;
    }

    // The dialog appears only after the dashboard has heard from the backend, so the search is
    // repeated for up to 15 seconds. One that exists but never became visible counts as not found,
    // and callers must check for null. The caller does not own the result.
    FirstLoginDialog *waitForDialog()
    {
        FirstLoginDialog *found = nullptr;
        QTest::qWaitFor([&] {
            found = m_fixture->root->findChild<FirstLoginDialog *>();
            return found && found->isVisible();
        }, 15000);
        return found && found->isVisible() ? found : nullptr;
    }

    // Declared first and so destroyed last: the backend process outlives the fixture and the
    // dialog.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AuthFixture> m_fixture;
    std::unique_ptr<FirstLoginDialog> m_dialog;
};

QTEST_MAIN(FirstLoginDialogTest)
#include "test_first_login_dialog.moc"
