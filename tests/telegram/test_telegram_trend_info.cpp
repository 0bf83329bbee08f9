#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "account_flow_helpers.h"
#include "account_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/net/api_error.h"
#include "foundation/widgets/app_chip.h"
#include "l10n/app_localizations.h"
#include "account/telegram/telegram_invite_dialog.h"
#include "account/telegram/telegram_sample_view.h"
#include "account/telegram/telegram_service_card.h"
#include "account/telegram/telegram_trend_info_controller.h"
#include "account/telegram/telegram_trend_info_screen.h"
#include "account/sign_in/account_requests.h"
#include "account/telegram/telegram_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kPassword = u"Telegram-Password-42"_s;
// These keys serve both as backend fields and as parts of object names such as
// "telegram-active-trend_status". The card names use hyphens instead, which is why check()
// translates them.
const QString kSummaries = u"trend_summaries"_s;
const QString kStatus = u"trend_status"_s;

// isHidden() tells whether the button itself was hidden, whatever the state of its parents. The
// names come in the order of the object tree, so the expected lists depend on the order in which
// the dialog adds its buttons.
QStringList visibleButtonKeys(QWidget *dialog)
{
    QStringList keys;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (!button->isHidden())
            keys.append(button->objectName());
    }
    return keys;
}
} // namespace

// The Telegram Trend Info screen against the stand-in's subscription routes.
class TelegramTrendInfoTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the standard paths to separate test locations, so the run does not touch
        // the user's own settings. It has to be set before anything looks up a path.
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>();
        // A failure here makes Qt Test skip the test functions, and the process output becomes the
        // failure text.
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        // Runs before each data row too. The language is set again because
        // samplesFollowTheLanguage() changes it, and the launcher's members because the callback
        // in openScreen() works on them.
        AppLocalizations::setCurrent(AppLanguage::English);
        m_opened.clear();
        m_launcherAnswer = true;
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
    }

    void cleanup()
    {
        // Runs after a failed test as well, so messages left over there must be taken here or they
        // would turn up in the next test's comparison.
        takeMessages();
        // The fixture goes first, so its screens are gone before the process they talk to is
        // reset.
        m_fixture.reset();
        m_standin->control("POST", u"/control/reset"_s);
        // requestWithoutInvitesIsSavedForSupport() switches invites off, and the other tests count
        // on getting links.
        m_standin->control("POST", u"/control/telegram/invites"_s, {{u"enabled"_s, true}});
    }

    void loadShowsTheSavedRequest()
    {
        const QString email = signedInAccount();
        // The last two flags are trend status and trend summaries, in that order, so this saves a
        // request for the summaries alone.
        runTask(requestTelegramSubscription(ApiClient(), m_token, u"@trader_one"_s, false, true));
        setServiceStatus(email, kSummaries, u"ACTIVE"_s);

        TelegramTrendInfoScreen *screen = openScreen();
        QCOMPARE(child<QLineEdit>(screen, u"telegram-trend-id"_s)->text(), u"@trader_one"_s);
        QVERIFY(check(screen, kSummaries)->isChecked());
        // An active service is checked and locked. It is given up through its unsubscribe button,
        // not by clearing the check mark.
        QVERIFY(!check(screen, kSummaries)->isEnabled());
        QVERIFY(!check(screen, kStatus)->isChecked());
        QVERIFY(activeChip(screen, kSummaries)->isVisibleTo(screen));
        QVERIFY(!activeChip(screen, kStatus)->isVisibleTo(screen));
        QCOMPARE(activeChip(screen, kSummaries)->label(), u"Active"_s);
        QVERIFY(button(screen, u"telegram-unsubscribe-trend_summaries"_s)->isVisibleTo(screen));
        QVERIFY(!button(screen, u"telegram-unsubscribe-trend_status"_s)->isVisibleTo(screen));
        // Nothing new is selected and one service is active, so the button reads Subscribed and is
        // disabled. Selecting the status card further down turns it back into a request.
        QCOMPARE(submit(screen)->text(), u"Subscribed"_s);
        QVERIFY(!submit(screen)->isEnabled());

        // A tap on the active card changes nothing; one on the other card selects it.
        QTest::mouseClick(card(screen, u"telegram-trend-summaries-card"_s), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(screen->controller().isSelected(kSummaries));
        // The click is delivered to the card widget itself and not to its check box, so this
        // exercises the card's own handling of a tap.
        QTest::mouseClick(card(screen, u"telegram-trend-status-card"_s), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(check(screen, kStatus)->isChecked());
        QCOMPARE(submit(screen)->text(), u"Request subscription"_s);
        QVERIFY(submit(screen)->isEnabled());
    }

    // Without a saved username the services the backend lists stay unused.
    void loadWithoutUsernameKeepsTheInitialForm()
    {
        const QString email = signedInAccount();
        // The status is set for an account that has saved no request. The backend then has an
        // active service but no username to go with it.
        setServiceStatus(email, kStatus, u"ACTIVE"_s);

        TelegramTrendInfoScreen *screen = openScreen();
        QCOMPARE(child<QLineEdit>(screen, u"telegram-trend-id"_s)->text(), QString());
        QVERIFY(check(screen, kSummaries)->isChecked());
        QVERIFY(check(screen, kStatus)->isChecked());
        QVERIFY(screen->controller().activeServices().isEmpty());
        QCOMPARE(submit(screen)->text(), u"Request subscription"_s);

        // Both check marks cleared: nothing to request.
        QTest::mouseClick(check(screen, kSummaries), Qt::LeftButton);
        // Both services start out checked, so one click on each leaves nothing selected.
        QTest::mouseClick(check(screen, kStatus), Qt::LeftButton);
        QVERIFY(!submit(screen)->isEnabled());
        QCOMPARE(submit(screen)->text(), u"Request subscription"_s);
        // The typed name is valid, so the message below can come only from the empty selection and
        // not from the username check.
        typeInto(screen, u"telegram-trend-id"_s, u"trader_one"_s);
        // Return in the input submits even though the button is disabled, so the selection must be
        // checked again behind the button.
        QTest::keyClick(child<QLineEdit>(screen, u"telegram-trend-id"_s), Qt::Key_Return);
        QCOMPARE(takeMessages(), QStringList{u"Select at least one Telegram trend service."_s});
        QVERIFY(!requestSent(u"POST"_s));
    }

    void rejectedUsernameSendsNothing_data()
    {
        QTest::addColumn<QString>("username");
        QTest::newRow("too short") << u"@abcd"_s;
        QTest::newRow("starts with a digit") << u"1trader"_s;
        QTest::newRow("holds a hyphen") << u"trader-one"_s;
    }
    void rejectedUsernameSendsNothing()
    {
        QFETCH(QString, username);
        signedInAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        typeInto(screen, u"telegram-trend-id"_s, username);
        click(screen, u"telegram-trend-submit"_s);
        auto *error = child<QLabel>(screen, u"telegram-trend-id-error"_s);
        // A bad name is reported in the label beside the input and not as a message, which is why
        // the message list has to stay empty.
        QVERIFY(error->isVisibleTo(screen));
        QCOMPARE(error->text(), u"Enter a valid Telegram username with 5–32 letters, numbers or underscores."_s);
        QVERIFY(!requestSent(u"POST"_s));
        QVERIFY(takeMessages().isEmpty());
    }

    void requestOpensTheInvites_data()
    {
        QTest::addColumn<bool>("summaries");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("both services")
            << true
            << QStringList{u"telegram-open-trend-summaries"_s, u"telegram-open-trend-status"_s, u"telegram-invites-close"_s};
        QTest::newRow("status only") << false
                                     << QStringList{u"telegram-open-trend-status"_s, u"telegram-invites-close"_s};
    }
    void requestOpensTheInvites()
    {
        QFETCH(bool, summaries);
        QFETCH(QStringList, buttons);
        signedInAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        typeInto(screen, u"telegram-trend-id"_s, u"  @trader_one "_s);
        // A new account starts with both services selected, so clearing one gives the "status
        // only" row.
        if (!summaries)
            QTest::mouseClick(check(screen, kSummaries), Qt::LeftButton);
        click(screen, u"telegram-trend-submit"_s);

        QDialog *dialog = waitForDialog(u"telegram-trend-invites-dialog"_s);
        QVERIFY2(dialog, qPrintable(takeMessages().join(u" | "_s)));
        QCOMPARE(visibleButtonKeys(dialog), buttons);
        QVERIFY(!screen->controller().isSubmitting());
        QVERIFY(takeMessages().isEmpty());
        // The name is sent trimmed, with its at-sign.
        const QJsonObject saved = runTask(fetchTelegramSubscription(ApiClient(), m_token));
        QCOMPARE(saved.value(u"telegram_id"_s).toString(), u"@trader_one"_s);
        QCOMPARE(saved.value(u"trend_summaries"_s).toBool(), summaries);

        // Opening an invite leaves the dialog up for the next one.
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"telegram-open-trend-status"_s), Qt::LeftButton);
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.first().toString().startsWith(u"https://t.me/+"_s));
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"telegram-invites-close"_s), Qt::LeftButton);
        // A closed dialog is removed once the event loop runs again, so its absence is waited for
        // and not checked at once.
        QTRY_VERIFY(!m_fixture->root->findChild<QDialog *>(u"telegram-trend-invites-dialog"_s));
        QVERIFY(takeMessages().isEmpty());
    }

    // While a request runs nothing else can start, and the button says what is happening.
    void requestInFlightBlocksTheOtherFlows()
    {
        // The summaries are active and the username is saved, so trend status alone can still be
        // requested and no name has to be typed.
        const QString email = subscribedAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        QTest::mouseClick(check(screen, kStatus), Qt::LeftButton);
        // The delay is added after the screen has loaded, so it holds back the submission and not
        // the first read. The checks that follow have 1.5 seconds in which the request is still
        // running.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/telegram-trend-subscription"_s}, {u"server"_s, u"backend"_s},
                            {u"delay_ms"_s, 1500}});
        click(screen, u"telegram-trend-submit"_s);
        QCOMPARE(submit(screen)->text(), u"Preparing Telegram invites…"_s);
        QVERIFY(!submit(screen)->isEnabled());
        QVERIFY(screen->findChild<QWidget *>(u"telegram-trend-submit-progress"_s)->isVisibleTo(screen));
        QVERIFY(!button(screen, u"telegram-unsubscribe-trend_summaries"_s)->isEnabled());
        QTest::keyClick(child<QLineEdit>(screen, u"telegram-trend-id"_s), Qt::Key_Return);
        // The disabled button would ignore a click, so the controller is called directly to show
        // that it refuses by itself while a request runs.
        screen->controller().unsubscribeTelegramService(kSummaries);

        QDialog *dialog = waitForDialog(u"telegram-trend-invites-dialog"_s);
        QVERIFY(dialog);
        QCOMPARE(visibleButtonKeys(dialog), (QStringList{u"telegram-open-trend-status"_s, u"telegram-invites-close"_s}));
        dialog->accept();
        // requestSent() means "at least", so the negated call with 2 proves that the Return key
        // added no second POST to the first one.
        QVERIFY(!requestSent(u"POST"_s, 2));
        QVERIFY(!requestSent(u"DELETE"_s));
        QVERIFY(!screen->findChild<QWidget *>(u"telegram-trend-submit-progress"_s)->isVisibleTo(screen));
        Q_UNUSED(email);
    }

    // An answer that arrives after the screen closed changes nothing and shows nothing.
    void closingTheScreenDropsTheAnswer()
    {
        signedInAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        typeInto(screen, u"telegram-trend-id"_s, u"trader_one"_s);
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/telegram-trend-subscription"_s}, {u"server"_s, u"backend"_s},
                            {u"delay_ms"_s, 800}});
        click(screen, u"telegram-trend-submit"_s);
        // The pointer turns null when the screen is deleted, which shows that the screen is really
        // gone before the answer is due.
        QPointer<TelegramTrendInfoScreen> guard(screen);
        m_fixture->navigator().remove(screen);
        QTRY_VERIFY(!guard);
        // Without this wait the test would also pass if the click had sent nothing at all.
        QTRY_VERIFY_WITH_TIMEOUT(requestSent(u"POST"_s), 15000);
        // Keeps the event loop turning, since a message or dialog caused by a late answer would
        // come through it.
        QTest::qWait(300);
        QVERIFY(takeMessages().isEmpty());
        QVERIFY(!m_fixture->root->findChild<QDialog *>(u"telegram-trend-invites-dialog"_s));
    }

    // Each request hands out fresh one-time links, and none for a service already joined.
    void invitesAreFreshAndOnlyForServicesNotJoined()
    {
        const QString email = signedInAccount();
        // Calls the backend directly, with no screen involved. Both flags are true, so both
        // services are asked for each time.
        const QJsonObject first = runTask(requestTelegramSubscription(ApiClient(), m_token, u"trader_one"_s, true, true));
        const QJsonObject firstLinks = first.value(u"invite_urls"_s).toObject();
        // QJsonObject::keys() is sorted, and "trend_status" comes before "trend_summaries", so
        // this order says nothing about the order of the answer.
        QCOMPARE(firstLinks.keys(), (QStringList{kStatus, kSummaries}));
        setServiceStatus(email, kSummaries, u"ACTIVE"_s);
        const QJsonObject second = runTask(requestTelegramSubscription(ApiClient(), m_token, u"trader_one"_s, true, true));
        const QJsonObject secondLinks = second.value(u"invite_urls"_s).toObject();
        QCOMPARE(secondLinks.keys(), QStringList{kStatus});
        // The status link differs although the first one was not used, so a link must not be kept
        // for a later request.
        QVERIFY(secondLinks.value(kStatus).toString() != firstLinks.value(kStatus).toString());
        QCOMPARE(second.value(u"active_services"_s).toArray(), QJsonArray{kSummaries});
        // A plain try block is used because the error code is compared as well. If nothing is
        // thrown, QFAIL ends the test.
        try {
            runTask(unsubscribeTelegramService(ApiClient(), m_token, u"trend_other"_s));
            QFAIL("an unknown service was accepted");
        } catch (const ApiError &error) {
            QCOMPARE(error.code(), u"record_not_found"_s);
        }
        // The key stays one path segment and never reaches another route.
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(unsubscribeTelegramService(ApiClient(), m_token, u"../profile"_s)));
    }

    // The services became active after the screen loaded: the request has nothing to invite to.
    void requestForActiveServicesSaysSo()
    {
        const QString email = signedInAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        typeInto(screen, u"telegram-trend-id"_s, u"trader_one"_s);
        // Set after openScreen(), so the screen still believes that nothing is active and keeps
        // both services selected.
        setServiceStatus(email, kSummaries, u"ACTIVE"_s);
        setServiceStatus(email, kStatus, u"ACTIVE"_s);
        click(screen, u"telegram-trend-submit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isSubmitting(), 15000);
        QCOMPARE(takeMessages(), QStringList{u"Your selected Telegram services are already active."_s});
        QVERIFY(!m_fixture->root->findChild<QDialog *>(u"telegram-trend-invites-dialog"_s));
        // The chip shows up without reloading the screen, so the request's outcome must also
        // update the active services.
        QVERIFY(activeChip(screen, kStatus)->isVisibleTo(screen));
        QCOMPARE(submit(screen)->text(), u"Subscribed"_s);
    }

    void requestWithoutInvitesIsSavedForSupport()
    {
        signedInAccount();
        // With invites switched off the backend still saves the request but has no link to hand
        // out. The user gets a message in place of the dialog.
        m_standin->control("POST", u"/control/telegram/invites"_s, {{u"enabled"_s, false}});
        TelegramTrendInfoScreen *screen = openScreen();
        typeInto(screen, u"telegram-trend-id"_s, u"trader_one"_s);
        click(screen, u"telegram-trend-submit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isSubmitting(), 15000);
        QCOMPARE(takeMessages(),
                 QStringList{u"Your request was saved. An invite is not configured yet; support will follow up."_s});
        // Saving a request does not make a service active, so the selection is still pending and
        // can be sent again.
        QVERIFY(submit(screen)->isEnabled());
    }

    void failedRequestShowsTheError()
    {
        signedInAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        typeInto(screen, u"telegram-trend-id"_s, u"trader_one"_s);
        addFault(u"/telegram-trend-subscription"_s, 422,
                 "{\"error\": {\"code\": \"validation_failed\", \"message\": \"Invalid Telegram username\"}}");
        click(screen, u"telegram-trend-submit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isSubmitting(), 15000);
        // The text after the colon matches the error code validation_failed. The backend's own
        // message, "Invalid Telegram username", is not what the user sees.
        QCOMPARE(takeMessages(), QStringList{u"Unable to request Telegram Trend Info: Validation failed"_s});
        QVERIFY(submit(screen)->isEnabled());
    }

    void unsubscribeAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void unsubscribeAsksFirst()
    {
        QFETCH(bool, confirm);
        const QString email = subscribedAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        click(screen, u"telegram-unsubscribe-trend_summaries"_s);
        QDialog *dialog = waitForDialog(u"telegram-unsubscribe-dialog"_s);
        QVERIFY(dialog);
        // The question names the service by its title, "Trend Summaries", and not by its key.
        QCOMPARE(dialog->findChild<QLabel *>(u"telegram-unsubscribe-question"_s)->text(),
                 u"Unsubscribe from Trend Summaries and remove your Telegram account from this channel? "
                 u"You can subscribe again later."_s);
        QTest::mouseClick(dialog->findChild<QPushButton *>(confirm ? u"telegram-unsubscribe-confirm"_s
                                                                   : u"telegram-unsubscribe-cancel"_s),
                          Qt::LeftButton);
        // Cancelling must close the dialog, send nothing and leave the service active. The checks
        // after this branch hold only for the confirmed row.
        if (!confirm) {
            QTRY_VERIFY(!m_fixture->root->findChild<QDialog *>(u"telegram-unsubscribe-dialog"_s));
            QVERIFY(!requestSent(u"DELETE"_s));
            QVERIFY(screen->controller().isActive(kSummaries));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isActive(kSummaries), 15000);
        QCOMPARE(takeMessages(),
                 QStringList{u"Unsubscribed from Trend Summaries. You can subscribe again at any time."_s});
        QVERIFY(!activeChip(screen, kSummaries)->isVisibleTo(screen));
        // After leaving, the card is cleared but unlocked, so the service can be selected and
        // requested again.
        QVERIFY(!check(screen, kSummaries)->isChecked());
        QVERIFY(check(screen, kSummaries)->isEnabled());
        const QJsonObject saved = runTask(fetchTelegramSubscription(ApiClient(), m_token));
        // The backend keeps the service with the status UNSUBSCRIBED instead of dropping its
        // entry.
        QCOMPARE(saved.value(u"service_statuses"_s).toObject().value(kSummaries).toString(), u"UNSUBSCRIBED"_s);
        Q_UNUSED(email);
    }

    // The DELETE answer is lost; the read that follows decides what the user is told.
    void failedUnsubscribeIsCheckedAgain_data()
    {
        QTest::addColumn<QString>("statusAfter");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("channel already left") << u"UNSUBSCRIBED"_s << true;
        QTest::newRow("still a member") << u"ACTIVE"_s << false;
    }
    void failedUnsubscribeIsCheckedAgain()
    {
        QFETCH(QString, statusAfter);
        QFETCH(bool, succeeded);
        const QString email = subscribedAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        // Changed behind the open screen, which still shows the service as active. The new status
        // can become known to it only through a second read.
        setServiceStatus(email, kSummaries, statusAfter);
        // The fault names the longer path of the DELETE, so the read that follows on the shorter
        // path is answered normally.
        addFault(u"/telegram-trend-subscription/trend_summaries"_s, 500,
                 "{\"error\": {\"code\": \"record_not_found\", \"message\": \"Record not found\"}}");
        // The answer is given in advance, before the click that asks the question, so no dialog
        // has to be found and clicked here.
        Navigator::setNextDialogAnswer(QDialog::Accepted);
        click(screen, u"telegram-unsubscribe-trend_summaries"_s);
        // The first GET is the screen's own load, which counts because the baseline is taken
        // before the screen is pushed. The second one is the check after the failed DELETE.
        QTRY_VERIFY_WITH_TIMEOUT(requestSent(u"GET"_s, 2), 15000);
        // A request in the log does not mean that its answer has been handled, so the end of the
        // flow is awaited separately.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isSubmitting(), 15000);
        const QStringList messages = takeMessages();
        if (succeeded) {
            QCOMPARE(messages,
                     QStringList{u"Unsubscribed from Trend Summaries. You can subscribe again at any time."_s});
            QVERIFY(!screen->controller().isActive(kSummaries));
            QVERIFY(!screen->controller().isSelected(kSummaries));
        } else {
            QCOMPARE(messages, QStringList{u"Unable to unsubscribe from Telegram: Record not found"_s});
            QVERIFY(screen->controller().isActive(kSummaries));
        }
        // This button is hidden, since trend status was not requested, but it must not stay
        // disabled after the flow has ended.
        QVERIFY(button(screen, u"telegram-unsubscribe-trend_status"_s)->isEnabled());
    }

    // Only an absolute https link with a host goes to the system; anything else reads as a failure.
    void inviteLinksOpenOnlyWhenSafe_data()
    {
        QTest::addColumn<QString>("link");
        // `launcherAnswer` is what the fake browser reports, `handedOn` is whether it receives the
        // link at all, and an empty `failure` means that no message is expected.
        QTest::addColumn<bool>("launcherAnswer");
        QTest::addColumn<bool>("handedOn");
        QTest::addColumn<QString>("failure");
        const QString refused = u"Unable to request Telegram Trend Info"_s;
        QTest::newRow("https invite") << u"https://t.me/+AbCdEf"_s << true << true << QString();
        // The browser did not start: the address is there to copy.
        QTest::newRow("system cannot open it")
            << u"https://t.me/+AbCdEf"_s << false << true
            << u"The browser could not open this page. Copy its address: https://t.me/+AbCdEf"_s;
        // The launcher would report success in the refused rows, so their failure has to come from
        // the check of the link itself.
        QTest::newRow("plain http") << u"http://t.me/+AbCdEf"_s << true << false << refused;
        QTest::newRow("other scheme") << u"tg://join?invite=AbCdEf"_s << true << false << refused;
        QTest::newRow("relative") << u"joinchat/AbCdEf"_s << true << false << refused;
    }
    void inviteLinksOpenOnlyWhenSafe()
    {
        QFETCH(QString, link);
        QFETCH(bool, launcherAnswer);
        QFETCH(bool, handedOn);
        QFETCH(QString, failure);
        signedInAccount();
        m_launcherAnswer = launcherAnswer;
        TelegramTrendInfoScreen *screen = openScreen();
        // The second invite is for a service the dialog does not know. Its link is a valid one,
        // yet the dialog offers no button for it.
        const QList<TelegramInvite> invites{{kSummaries, link}, {u"other_service"_s, u"https://t.me/+x"_s}};
        // The dialog is opened without a request, so the link can be chosen freely. The QPointer
        // turns null if the controller is deleted while the dialog is up.
        showTelegramInvites(invites, QPointer(&screen->controller()));
        QDialog *dialog = waitForDialog(u"telegram-trend-invites-dialog"_s);
        QVERIFY(dialog);
        QCOMPARE(visibleButtonKeys(dialog),
                 (QStringList{u"telegram-open-trend-summaries"_s, u"telegram-invites-close"_s}));
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"telegram-open-trend-summaries"_s), Qt::LeftButton);
        QCOMPARE(!m_opened.isEmpty(), handedOn);
        QCOMPARE(takeMessages(), failure.isEmpty() ? QStringList{} : QStringList{failure});
        dialog->accept();
    }

    void samplesFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("service");
        // The names are "telegram-sample-" followed by the asset path, so comparing them checks
        // both the language folder and the order of the pictures.
        QTest::addColumn<QStringList>("images");
        QTest::newRow("english summaries")
            << int(AppLanguage::English) << kSummaries
            << QStringList{u"telegram-sample-assets/telegram/en/trend_summaries_list.png"_s,
                           u"telegram-sample-assets/telegram/en/trend_summaries_status.png"_s};
        QTest::newRow("malay status") << int(AppLanguage::Malay) << kStatus
                                      << QStringList{u"telegram-sample-assets/telegram/ms/trend_status_alert.png"_s};
        QTest::newRow("traditional summaries")
            << int(AppLanguage::TraditionalChinese) << kSummaries
            << QStringList{u"telegram-sample-assets/telegram/zh_Hant/trend_summaries_list.png"_s,
                           u"telegram-sample-assets/telegram/zh_Hant/trend_summaries_status.png"_s};
    }
    void samplesFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, service);
        QFETCH(QStringList, images);
        signedInAccount();
        // Set before the screen is built, so the screen and the samples opened from it use this
        // language from the start.
        AppLocalizations::setCurrent(AppLanguage(language));
        TelegramTrendInfoScreen *screen = openScreen();
        click(screen, u"telegram-view-samples-"_s + service);
        QDialog *dialog = waitForDialog(u"telegram-trend-samples-dialog"_s);
        QVERIFY(dialog);
        QStringList shown;
        for (TelegramSampleView *view : dialog->findChildren<TelegramSampleView *>()) {
            // A view can exist without a picture, so comparing the names alone would not notice an
            // image that failed to load.
            QVERIFY2(view->hasImage(), qPrintable(view->objectName()));
            shown.append(view->objectName());
        }
        QCOMPARE(shown, images);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"telegram-samples-close"_s), Qt::LeftButton);
        QTRY_VERIFY(!m_fixture->root->findChild<QDialog *>(u"telegram-trend-samples-dialog"_s));
    }

    void cardButtonsMoveUnderTheTextWhenNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two widths sit on either side of the limit: 519 is still narrow, while 520 already
        // counts as wide.
        QTest::newRow("narrow") << 519 << false;
        QTest::newRow("at the limit") << 520 << true;
    }
    void cardButtonsMoveUnderTheTextWhenNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        signedInAccount();
        TelegramTrendInfoScreen *screen = openScreen();
        TelegramServiceCard *summaries = card(screen, u"telegram-trend-summaries-card"_s);
        // The width is fixed on the card itself, so the size of the window has no say in the
        // result. The layout applies it in the event loop, hence the wait.
        summaries->setFixedWidth(width);
        QTRY_COMPARE(summaries->width(), width);
        QCOMPARE(summaries->isWideLayout(), wide);
        QWidget *samples = button(screen, u"telegram-view-samples-trend_summaries"_s);
        QWidget *title = summaries->findChild<QCheckBox *>();
        // Both points are mapped into the card's coordinates, because the button and the title may
        // have different parents and their own y values could not be compared.
        const int samplesTop = samples->mapTo(summaries, QPoint(0, 0)).y();
        const int titleBottom = title->mapTo(summaries, QPoint(0, title->height())).y();
        // In the narrow layout the button begins below the bottom of the title, and in the wide
        // one it must not. One comparison covers both rows.
        QCOMPARE(samplesTop > titleBottom, !wide);
    }

private:
    // Signs a new account in through the fixture. The token is kept for the tests' direct backend
    // calls, and the returned email tells the control routes which account to change. Call it
    // before openScreen().
    QString signedInAccount()
    {
        const QString email = freshAccount(kPassword, u"telegram"_s);
        m_token = m_fixture->signInAs(*m_standin, email);
        return email;
    }

    // An account whose trend summaries are active and trend status was never asked for.
    QString subscribedAccount()
    {
        const QString email = signedInAccount();
        // The request comes first because it saves the username. Without one the screen ignores
        // the listed services, as loadWithoutUsernameKeepsTheInitialForm() shows.
        runTask(requestTelegramSubscription(ApiClient(), m_token, u"trader_one"_s, false, true));
        setServiceStatus(email, kSummaries, u"ACTIVE"_s);
        return email;
    }

    // Sets the status as the backend would record it after the account joined or left the channel.
    // A failed QCOMPARE in a helper marks the test as failed but returns only from the helper, so
    // the test itself runs on.
    void setServiceStatus(const QString &email, const QString &service, const QString &status)
    {
        m_standin->control("POST", u"/control/telegram/services"_s,
                           {{u"email"_s, email}, {u"service"_s, service}, {u"status"_s, status}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }

    // Makes the backend answer requests for `path` with this status and body. Add it after
    // openScreen() if the fault could also hit the screen's first read.
    void addFault(const QString &path, int status, const char *body)
    {
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, path}, {u"server"_s, u"backend"_s}, {u"status"_s, status},
                            {u"body"_s, QString::fromUtf8(body)}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }

    // Whether the screen's account sent at least `count` such requests to the subscription routes.
    bool requestSent(const QString &method, int count = 1)
    {
        int seen = 0;
        const QJsonArray log = m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray();
        for (const QJsonValue &entry : log) {
            const QJsonObject request = entry.toObject();
            // The prefix also matches the longer path that names a service, as the DELETE uses, so
            // each route is told apart by its method.
            if (request.value(u"method"_s).toString() == method
                && request.value(u"path"_s).toString().startsWith(u"/telegram-trend-subscription"_s))
                ++seen;
        }
        // After subscribedAccount() the baseline holds one POST. When the screen sends one more,
        // `seen` is 2: a count of 1 gives 2 >= 2 and holds, while a count of 2 gives 2 >= 3 and
        // does not.
        return seen >= count + m_baseline.value(method);
    }

    TelegramTrendInfoScreen *openScreen()
    {
        // Requests made while setting the account up do not count as the screen's.
        m_baseline.clear();
        // Read before the screen exists, so the screen's own first GET is left out of the baseline
        // and counts as its request.
        const QJsonArray log = m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray();
        for (const QJsonValue &entry : log) {
            const QJsonObject request = entry.toObject();
            if (request.value(u"path"_s).toString().startsWith(u"/telegram-trend-subscription"_s))
                ++m_baseline[request.value(u"method"_s).toString()];
        }
        // The callback stands in for the system browser: it notes the link and returns the answer
        // the test has chosen. It reads m_launcherAnswer when a link is opened, not when the
        // screen is built.
        auto *screen = new TelegramTrendInfoScreen(m_fixture->services, nullptr, [this](const QUrl &url) {
            m_opened.append(url);
            return m_launcherAnswer;
        });
        m_fixture->navigator().push(screen);
        // Loading runs through the event loop, so the caller gets the screen once it has settled.
        // After 15 seconds there is a warning but no failure, and the test's own checks then run
        // against an unfinished screen.
        if (!QTest::qWaitFor([screen] { return !screen->controller().isLoading(); }, 15000))
            qWarning() << "the screen did not finish loading";
        return screen;
    }

    // Looks the dialog up again on each try, because it may not exist yet or may exist without
    // being shown. The result is null after 15 seconds, so callers must check it before use.
    QDialog *waitForDialog(const QString &key)
    {
        QDialog *dialog = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            dialog = m_fixture->root->findChild<QDialog *>(key);
            return dialog && dialog->isVisible();
        }, 15000);
        return shown ? dialog : nullptr;
    }

    // Any service other than the summaries is taken to mean the status card. The box is named
    // after its card, as in "telegram-trend-status-card-check".
    static QCheckBox *check(QWidget *screen, const QString &service)
    {
        const QString cardKey = service == kSummaries ? u"telegram-trend-summaries-card"_s
                                                      : u"telegram-trend-status-card"_s;
        return screen->findChild<QCheckBox *>(cardKey + u"-check"_s);
    }
    static AppChip *activeChip(QWidget *screen, const QString &service)
    {
        // The chip's name contains the service key unchanged, with its underscore. As in the other
        // lookups here, the result is null if there is no such widget.
        return screen->findChild<AppChip *>(u"telegram-active-"_s + service);
    }
    static TelegramServiceCard *card(QWidget *screen, const QString &key)
    {
        return screen->findChild<TelegramServiceCard *>(key);
    }
    static QPushButton *button(QWidget *screen, const QString &key) { return screen->findChild<QPushButton *>(key); }
    static QPushButton *submit(QWidget *screen) { return button(screen, u"telegram-trend-submit"_s); }

    // Members are destroyed in reverse order, so the fixture declared below goes before the
    // process whose address it uses.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AuthFixture> m_fixture;
    // Belongs to the account signed in last, and is used for calls that bypass the screen.
    QString m_token;
    // Holds the links handed to the fake browser during the current test. A link that was refused
    // does not appear here.
    QList<QUrl> m_opened;
    bool m_launcherAnswer = true;
    // Requests per method that were already in the log when the screen was opened. A method that
    // is missing counts as zero.
    QHash<QString, int> m_baseline;
};

// Unlike the guiless variant, this main creates a QApplication, which the widgets in these tests
// need.
QTEST_MAIN(TelegramTrendInfoTest)
#include "test_telegram_trend_info.moc"
