#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "account/profile/identities_answer.h"
#include "account/profile/linked_accounts_screen.h"
#include "account_flow_helpers.h"
#include "foundation/net/api_error.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "identity_test_helpers.h"
#include "account/browser_sign_in/browser_sign_in_requests.h"
#include "account/profile/identity_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QJsonObject identity(qint64 id, const QString &provider, const QString &email)
{
    return {{u"id"_s, id}, {u"provider"_s, provider}, {u"email"_s, email}};
}

// Runs the task to its end and returns the code of the ApiError it throws. A call that succeeds
// gives an empty string, so comparing with an expected code fails when no refusal came.
QString apiFailure(QCoro::Task<QJsonObject> task)
{
    try {
        test::runTask(std::move(task));
    } catch (const ApiError &error) {
        return error.code();
    }
    return {};
}
} // namespace

class LinkedAccountsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Qt Test skips the test functions when this fails, so a backend that did not start shows
        // up once and not as a string of timeouts.
        QVERIFY(m_standin.start());
    }

    void init() { m_fixture = std::make_unique<test::AuthFixture>(m_standin.backendUrl()); }

    void cleanup()
    {
        // The launcher is set through a static function and so outlives the fixture; the empty one
        // keeps a later test from starting the browser of an earlier one.
        SystemBrowserSignInWindow::setDefaultLauncher({});
        test::takeMessages();
        m_fixture.reset();
    }

    // The expected order is the offered providers as listed, followed by an entry for each linked
    // identity whose provider is not among them.
    void providersShown_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("shown");
        const QJsonArray offered{u"google"_s, u"apple"_s};
        QTest::newRow("offered only") << QJsonObject{{u"available_providers"_s, offered}}
                                      << QStringList{u"google"_s, u"apple"_s};
        // apple is both offered and linked, and still appears once, in its offered place.
        QTest::newRow("linked and offered once")
            << QJsonObject{{u"available_providers"_s, offered},
                           {u"identities"_s, QJsonArray{identity(1, u"apple"_s, u"a@x.example"_s)}}}
            << QStringList{u"google"_s, u"apple"_s};
        QTest::newRow("linked provider no longer offered")
            << QJsonObject{{u"available_providers"_s, offered},
                           {u"identities"_s, QJsonArray{identity(1, u"corp"_s, u"c@x.example"_s)}}}
            << QStringList{u"google"_s, u"apple"_s, u"corp"_s};
        // Repeats are dropped only against the offered list: with nothing offered, ids 1 and 2 of
        // corp give two entries.
        QTest::newRow("one entry per unlisted identity")
            << QJsonObject{{u"identities"_s, QJsonArray{identity(1, u"corp"_s, u"1@x.example"_s),
                                                       identity(2, u"corp"_s, u"2@x.example"_s)}}}
            << QStringList{u"corp"_s, u"corp"_s};
        // A string and a number stand where arrays belong; the result is an empty list, not an
        // error.
        QTest::newRow("not lists count as empty")
            << QJsonObject{{u"available_providers"_s, u"google"_s}, {u"identities"_s, 3}} << QStringList{};
        QTest::newRow("non-object identities skipped")
            << QJsonObject{{u"identities"_s, QJsonArray{u"google"_s, 7, identity(4, u"microsoft"_s, u"m@x.example"_s)}}}
            << QStringList{u"microsoft"_s};
    }
    void providersShown()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, shown);
        // The namespace is spelled out because the slot of the same name hides the free function
        // inside this class.
        QCOMPARE(vantorel::providersShown(answer), shown);
    }

    void firstIdentityOfAProviderWins()
    {
        const QJsonObject answer{{u"available_providers"_s, QJsonArray{u"google"_s}},
                                 {u"identities"_s, QJsonArray{identity(5, u"google"_s, u"first@x.example"_s),
                                                             identity(6, u"google"_s, u"second@x.example"_s)}}};
        // Ids 5 and 6 both belong to google, and the one earlier in the array is returned. A
        // provider without an identity gives an empty optional.
        const std::optional<LinkedIdentity> linked = identityOf(answer, u"google"_s);
        QVERIFY(linked);
        QCOMPARE(linked->id, 5);
        QCOMPARE(linked->email, u"first@x.example"_s);
        QVERIFY(!identityOf(answer, u"apple"_s));
    }

    void linkThenUnlink()
    {
        test::signInNewAccount(*m_fixture, u"link-1@vantorel.local"_s);
        LinkedAccountsScreen *screen = openScreen();
        QVERIFY(screen->data());
        QCOMPARE(subtitle(screen, u"demo_id"_s), u"Not connected"_s);
        QVERIFY(!screen->findChild<QLabel *>(u"linked-accounts-no-password"_s));

        // The identity's address need not be the account's.
        test::playBrowserAs(u"trader@idp.example"_s);
        QCOMPARE(actionOf(screen, u"demo_id"_s)->text(), u"Connect demo_id"_s);
        actionOf(screen, u"demo_id"_s)->click();
        // Waiting for the start comes first: the wait for the end alone could succeed at once,
        // before the flow had begun.
        QTRY_VERIFY(screen->runningProvider());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->runningProvider(), 15000);
        // Taking the messages also empties the list, which is why the later comparison after the
        // disconnect sees one text and not two.
        QCOMPARE(test::takeMessages(), QStringList{u"demo_id connected"_s});
        QCOMPARE(subtitle(screen, u"demo_id"_s), u"Connected as trader@idp.example"_s);

        // The linked identity now signs in to this account.
        const QJsonObject signIn = test::identityAnswer(u"trader@idp.example"_s);
        QCOMPARE(signIn.value(u"email"_s).toString(), u"link-1@vantorel.local"_s);

        // The answer is stored ahead of the click, as the confirmation opened by the click takes
        // it.
        Navigator::setNextDialogAnswer(QDialog::Accepted);
        QCOMPARE(actionOf(screen, u"demo_id"_s)->text(), u"Disconnect demo_id"_s);
        actionOf(screen, u"demo_id"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(subtitle(screen, u"demo_id"_s) == u"Not connected"_s, 15000);
        QCOMPARE(test::takeMessages(), QStringList{u"demo_id disconnected"_s});
        // Asks the backend directly, so a tile that merely changed its text would not pass.
        QVERIFY(linkedIdentities(fetchIdentities()).isEmpty());
    }

    void decliningTheDisconnectSendsNothing()
    {
        test::signInProviderAccount(*m_fixture, m_standin, u"decline-1@vantorel.local"_s);
        LinkedAccountsScreen *screen = openScreen();
        Navigator::setNextDialogAnswer(QDialog::Rejected);
        actionOf(screen, u"demo_id"_s)->click();
        // Nothing is expected to happen, so there is no event to wait for; the pause gives an
        // unwanted request time to show its effect.
        QTest::qWait(200);
        QVERIFY(!screen->runningProvider());
        QVERIFY(actionOf(screen, u"demo_id"_s)->isEnabled());
        QCOMPARE(linkedIdentities(fetchIdentities()).size(), 1);
        QVERIFY(test::takeMessages().isEmpty());
    }

    // The only sign-in method of an account without a password stays, and the tile with it.
    void unlinkingTheOnlyMethodIsRefused()
    {
        test::signInProviderAccount(*m_fixture, m_standin, u"only-1@vantorel.local"_s);
        LinkedAccountsScreen *screen = openScreen();
        QVERIFY(screen->findChild<QLabel *>(u"linked-accounts-no-password"_s));
        const QString before = subtitle(screen, u"demo_id"_s);
        QCOMPARE(before, u"Connected as only-1@vantorel.local"_s);

        Navigator::setNextDialogAnswer(QDialog::Accepted);
        actionOf(screen, u"demo_id"_s)->click();
        // The message is awaited before the idle state, because runningProvider() may still be
        // empty right after the click and would end the wait too early.
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QTRY_VERIFY(!screen->runningProvider());
        QCOMPARE(test::takeMessages(), QStringList{u"Set a password before disconnecting your only sign-in method."_s});
        QCOMPARE(subtitle(screen, u"demo_id"_s), before);
        QCOMPARE(linkedIdentities(fetchIdentities()).size(), 1);
    }

    void linkRefusals_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("identityEmail");
        QTest::addColumn<QString>("code");
        QTest::newRow("identity of another account")
            << u"elsewhere-1@vantorel.local"_s << u"sso@vantorel.local"_s << u"oidc_identity_linked_elsewhere"_s;
        QTest::newRow("provider linked already")
            << u"twice-1@vantorel.local"_s << u"second@idp.example"_s << u"oidc_provider_already_linked"_s;
    }
    void linkRefusals()
    {
        QFETCH(QString, account);
        QFETCH(QString, identityEmail);
        QFETCH(QString, code);
        test::signInNewAccount(*m_fixture, account);
        if (code == u"oidc_provider_already_linked"_s)
            linkAs(u"first@idp.example"_s);
        // Read after the preparing link, so the final comparison covers the refused attempt alone.
        const QJsonObject before = fetchIdentities();
        QCOMPARE(linkFailure(identityEmail), code);
        QCOMPARE(fetchIdentities(), before);
    }

    // A refused link shows the catalogue's text naming the provider and leaves the tile as it was.
    void refusedLinkKeepsTheTile()
    {
        test::signInNewAccount(*m_fixture, u"elsewhere-2@vantorel.local"_s);
        LinkedAccountsScreen *screen = openScreen();
        test::playBrowserAs(u"sso@vantorel.local"_s);
        actionOf(screen, u"demo_id"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(Messenger::current()->isShowingMessage(), 15000);
        QTRY_VERIFY(!screen->runningProvider());
        QCOMPARE(test::takeMessages(),
                 QStringList{u"This demo_id account is already connected to another account."_s});
        QCOMPARE(subtitle(screen, u"demo_id"_s), u"Not connected"_s);
        QVERIFY(actionOf(screen, u"demo_id"_s)->isEnabled());
    }

    void administratorsSeeOnlyTheNote()
    {
        const QString token = m_fixture->signInAs(m_standin, u"admin@vantorel.local"_s, {.isAdmin = true});
        auto *screen = new LinkedAccountsScreen(m_fixture->services);
        m_fixture->navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->data(), 15000);
        QTest::qWait(50);
        QCOMPARE(screen->findChild<QLabel *>(u"linked-accounts-note"_s)->text(),
                 u"Administrator accounts sign in with email and password only."_s);
        QVERIFY(!screen->findChild<QFrame *>(u"linked-account:demo_id"_s));
        // The backend refuses the link as well.
        const QJsonObject start{{u"platform"_s, u"linux"_s}, {u"code_challenge"_s, QString(43, u'a')}};
        // The challenge has 43 characters, the length of a PKCE S256 challenge, so its length is
        // no ground for refusal. No verifier is needed, as the flow ends at this first request.
        QCOMPARE(apiFailure(browserSignInStart(ApiClient(), u"demo_id"_s, start, u"link"_s, token)),
                 u"oidc_admin_password_only"_s);

        // The role is watched: the tiles follow its change.
        m_fixture->session.setIsAdmin(false);
        QTRY_VERIFY(screen->findChild<QFrame *>(u"linked-account:demo_id"_s));
    }

    void failedLoadShowsUnavailable()
    {
        test::signInNewAccount(*m_fixture, u"unavailable-1@vantorel.local"_s);
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/users/me/identities"_s}, {u"status"_s, 500}, {u"count"_s, 1}});
        auto *screen = new LinkedAccountsScreen(m_fixture->services);
        m_fixture->navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->hasFailed(), 15000);
        QVERIFY(screen->findChild<QLabel *>(u"linked-accounts-unavailable"_s));
        QVERIFY(!screen->findChild<QFrame *>(u"linked-account:demo_id"_s));
    }

private:
    // Returns once the load has succeeded or failed, so callers may read tiles straight away. A
    // timeout only warns and still returns the screen, leaving the failure to the caller's own
    // checks. The short extra wait lets queued events run before widgets are looked up.
    LinkedAccountsScreen *openScreen()
    {
        auto *screen = new LinkedAccountsScreen(m_fixture->services);
        m_fixture->navigator().push(screen);
        if (!QTest::qWaitFor([screen] { return screen->data().has_value() || screen->hasFailed(); }, 15000))
            qWarning() << "the identities did not load";
        QTest::qWait(20);
        return screen;
    }

    static QFrame *tile(LinkedAccountsScreen *screen, const QString &provider)
    {
        return screen->findChild<QFrame *>(u"linked-account:"_s + provider);
    }

    // A missing tile or label gives an empty string, which matches none of the expected subtitles,
    // so the comparison fails without a null pointer being followed.
    static QString subtitle(LinkedAccountsScreen *screen, const QString &provider)
    {
        QFrame *found = tile(screen, provider);
        QLabel *label = found ? found->findChild<QLabel *>(u"linked-account-subtitle"_s) : nullptr;
        return label ? label->text() : QString();
    }

    // Returns null when the tile is absent. Callers use the result directly, so ask only for a
    // provider whose tile should be on screen.
    static QPushButton *actionOf(LinkedAccountsScreen *screen, const QString &provider)
    {
        QFrame *found = tile(screen, provider);
        return found ? found->findChild<QPushButton *>(u"linked-account-action"_s) : nullptr;
    }

    QJsonObject fetchIdentities()
    {
        // Needs a signed-in session, since the token is dereferenced unchecked. The qualified name
        // avoids calling this method again.
        return test::runTask(vantorel::fetchIdentities(ApiClient(), *m_fixture->session.token()));
    }

    // The link flow without the screen: start, identity page, completion.
    QJsonObject linkAs(const QString &identityEmail)
    {
        const QString token = *m_fixture->session.token();
        // The challenge travels with the start request while the verifier stays here until
        // readCallback() joins it with the handoff code; the completion sends both.
        const PkcePair pkce = PkcePair::generate();
        const QJsonObject body{{u"platform"_s, u"linux"_s}, {u"code_challenge"_s, pkce.challenge}};
        const QJsonObject start =
            test::runTask(browserSignInStart(ApiClient(), u"demo_id"_s, body, u"link"_s, token));
        const QString location = test::identityPageRedirect(QUrl(start.value(u"authorization_url"_s).toString()),
                                                            {{u"email"_s, identityEmail}});
        const BrowserSignInResult result = BrowserSignIn::readCallback(QUrl(location), pkce.verifier);
        return test::runTask(completeIdentityLink(ApiClient(), token, result.handoffCode, result.codeVerifier));
    }

    // Reports a refusal from whichever step of linkAs() throws it; an empty string means the link
    // went through.
    QString linkFailure(const QString &identityEmail)
    {
        try {
            linkAs(identityEmail);
        } catch (const ApiError &error) {
            return error.code();
        }
        return {};
    }

    // Declared before the fixture and therefore destroyed after it, so the backend outlives
    // whatever still uses its address.
    test::StandinProcess m_standin;
    std::unique_ptr<test::AuthFixture> m_fixture;
};

// The class with Q_OBJECT lives in a .cpp file, so the generated .moc has to be included below it
// for the slots to be found and the program to link.
QTEST_MAIN(LinkedAccountsTest)
#include "test_linked_accounts.moc"
