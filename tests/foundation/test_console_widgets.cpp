/*
 * Drives the widgets and helpers behind list and form screens: field validation, search delay,
 * pager, list body, error snack and title bar. The widget tests build a throwaway host, push state
 * in through render() or a call, then read back visibility, texts and the number of callbacks. The
 * app language and the shared texts outlive a single test: the first is reset after each test
 * because the expected texts are English, the second is cleared by the test that sets it.
 */
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "foundation/navigation/messenger.h"
#include "foundation/navigation/root_view.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/app_language.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/list_pager.h"
#include "foundation/widgets/required_field.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/search_delay.h"
#include "foundation/widgets/shared_texts.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The pieces the console's list and form screens share.
class ConsoleWidgetsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // requiredFieldInFourLanguages() ends in Traditional Chinese, and the tests after it compare
    // English texts such as "Next", so they would fail without this reset.
    void cleanup() { setCurrentAppLanguage(AppLanguage::English); }

    void requiredField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("absent") << QString() << true;
        QTest::newRow("empty") << u""_s << true;
        QTest::newRow("blanks only") << u" \t\n "_s << true;
        QTest::newRow("one letter") << u"a"_s << false;
        QTest::newRow("blanks around a text") << u"  host  "_s << false;
    }
    void requiredField()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        // An empty optional means the text is accepted; otherwise it holds the message to show.
        // The comparison below returns on a mismatch, so the message is read only when there is
        // one.
        const std::optional<QString> message = requiredFieldValidator(text);
        QCOMPARE(message.has_value(), refused);
        if (refused)
            QCOMPARE(*message, u"This field is required"_s);
    }

    void requiredFieldInFourLanguages()
    {
        // The set drops duplicates, so a size of 4 needs four different texts. A language that
        // fell back to the English message would leave only three.
        QSet<QString> messages;
        for (const AppLanguage language : {AppLanguage::English, AppLanguage::Malay, AppLanguage::SimplifiedChinese,
                                           AppLanguage::TraditionalChinese}) {
            setCurrentAppLanguage(language);
            messages.insert(requiredFieldValidator(QString()).value_or(QString()));
        }
        QCOMPARE(messages.size(), 4);
    }

    // Changes restart one wait; the search runs once, when the wait ends or is ended.
    void searchDelayRunsOnce()
    {
        int searches = 0;
        SearchDelay delay([&searches] { ++searches; });
        QVERIFY(!delay.isActive());
        delay.restart();
        delay.restart();
        delay.restart();
        QVERIFY(delay.isActive());
        QCOMPARE(searches, 0);
        // Ending the wait by hand saves the real 300 ms. It has to leave the delay inactive, or a
        // second search would follow the first.
        delay.onElapsed();
        QCOMPARE(searches, 1);
        QVERIFY(!delay.isActive());
        delay.restart();
        // Unlike onElapsed(), cancel() drops the wait without searching, so the count stays at 1.
        delay.cancel();
        QVERIFY(!delay.isActive());
        // Spins the event loop, so a search that was merely queued by now would show up in the
        // count.
        QTest::qWait(0);
        QCOMPARE(searches, 1);
        QCOMPARE(SearchDelay::kDelayMs, 300);
    }

    // The rows fix a page size of 50: next is enabled while page * 50 is below the total. Page 2
    // of 100 rows has no next, since 100 is not below 100, but page 2 of 101 has one. The pager is
    // visible when at least one direction is open.
    void pager_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("nothing") << 1 << qint64(0) << false << false << false;
        QTest::newRow("exactly one page") << 1 << qint64(50) << false << false << false;
        QTest::newRow("one more, page 1") << 1 << qint64(51) << true << false << true;
        QTest::newRow("one more, page 2") << 2 << qint64(51) << true << true << false;
        QTest::newRow("two full pages, page 2") << 2 << qint64(100) << true << true << false;
        QTest::newRow("past two pages, page 2") << 2 << qint64(101) << true << true << true;
        // Page 3 of 60 rows lies past the end, as when the list has shrunk meanwhile. The pager
        // stays visible with previous enabled, so the user can get back.
        QTest::newRow("a page past the end") << 3 << qint64(60) << true << true << false;
    }
    void pager()
    {
        QFETCH(int, page);
        QFETCH(qint64, total);
        QFETCH(bool, visible);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        int turned = 0;
        QWidget host;
        // Previous counts down and next counts up, so callbacks wired the wrong way round would
        // give -1 instead of 1. The host is the parent and deletes the pager.
        auto *pager = new ListPager(u"pager"_s, [&turned] { --turned; }, [&turned] { ++turned; }, &host);
        // isVisible() is true only if the parents are shown too, so without this the rows that
        // expect a visible pager would fail.
        host.show();
        pager->render(page, total);
        QCOMPARE(pager->isVisible(), visible);
        QCOMPARE(pager->previousButton()->isEnabled(), previous);
        QCOMPARE(pager->nextButton()->isEnabled(), next);
        QCOMPARE(pager->pageLabel()->text(), u"Page "_s + QString::number(page));
        QCOMPARE(pager->nextButton()->toolTip(), u"Next"_s);
        QCOMPARE(pager->previousButton()->toolTip(), u"Previous"_s);
        // click() does nothing on a disabled button, so the callback is tested only in rows where
        // next is enabled.
        if (next) {
            pager->nextButton()->click();
            QCOMPARE(turned, 1);
        }
    }

    void listBody_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("hasRows");
        QTest::addColumn<bool>("whenEmpty");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("refreshes");
        // While loading, the progress page covers existing rows and the refresh key is ignored, so
        // no second load starts on top of the first.
        QTest::newRow("loading wins over rows") << true << true << true << int(ListBody::Progress) << 0;
        QTest::newRow("rows") << false << true << false << int(ListBody::Rows) << 1;
        // whenEmpty matters only on the empty page: the rows page above refreshes even with false.
        QTest::newRow("empty, refreshable") << false << false << true << int(ListBody::Empty) << 1;
        QTest::newRow("empty, not refreshable") << false << false << false << int(ListBody::Empty) << 0;
    }
    void listBody()
    {
        QFETCH(bool, loading);
        QFETCH(bool, hasRows);
        QFETCH(bool, whenEmpty);
        QFETCH(int, page);
        QFETCH(int, refreshes);
        QWidget screen;
        auto *field = new QLabel(&screen);
        // A QLabel takes no focus by default; without this policy setFocus() below would have no
        // effect.
        field->setFocusPolicy(Qt::StrongFocus);
        auto *body = new ListBody(u"body"_s, new QLabel(u"rows"_s), &screen);
        int refreshed = 0;
        body->setOnRefresh(&screen, [&refreshed] { ++refreshed; }, whenEmpty);
        body->setEmptyText(u"Nothing here"_s);
        body->render(loading, hasRows);
        QCOMPARE(int(body->page()), page);
        QCOMPARE(body->emptyLabel()->text(), u"Nothing here"_s);
        screen.show();
        // Keyboard shortcuts work in the active window, so the screen has to be on display before
        // the key is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.activateWindow();
        // The key works from anywhere in the screen, not only inside the list.
        field->setFocus();
        QTest::keySequence(field, QKeySequence::Refresh);
        QCOMPARE(refreshed, refreshes);
    }

    void errorSnackLeadsWithItsPrefix()
    {
        // The snack gets its wording from the shared failure text. Returning what() keeps that
        // part predictable, so the test is about the prefix and the ": " between the two.
        setSharedTexts({.failure = [](const std::exception &error) { return QString::fromUtf8(error.what()); },
                        .regionChange = {}});
        RootView root;
        root.show();
        QWidget screen;
        showErrorSnack(&screen, u"Error fetching users"_s, ApiError(u"user_not_found"_s, u"User not found"_s));
        QCOMPARE(Messenger::current()->currentText(), u"Error fetching users: User not found"_s);
        // Emptied first, or the message above would still be showing and the check after the next
        // call could not tell the two apart.
        Messenger::current()->clearAll();
        // With a null screen nothing is shown, as when a request fails after its screen has gone.
        showErrorSnack(nullptr, u"Error fetching users"_s, ApiError(u"x"_s));
        QVERIFY(!Messenger::current()->isShowingMessage());
        // cleanup() does not touch the shared texts, so they are cleared here.
        setSharedTexts({});
    }

    void titleBarRefresh()
    {
        QWidget screen;
        // Declared after the screen, so it is destroyed first; a child on the stack that outlived
        // its parent would be deleted twice.
        ScreenTitleBar bar(&screen, &screen);
        int refreshed = 0;
        QToolButton *button = bar.addRefreshButton(u"refresh"_s, [&refreshed] { ++refreshed; });
        QCOMPARE(button->objectName(), u"refresh"_s);
        QCOMPARE(button->toolTip(), u"Refresh"_s);
        QVERIFY(!button->icon().isNull());
        button->click();
        QCOMPARE(refreshed, 1);
    }
};

QTEST_MAIN(ConsoleWidgetsTest)
#include "test_console_widgets.moc"
