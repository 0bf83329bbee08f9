#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "account_flow_helpers.h"
#include "auth_fixture.h"
#include "foundation/net/api_error.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "panels/macd/macd_profile_settings_screen.h"
#include "panels/macd/shadow/macd_shadow_books_panel.h"
#include "panels/macd/shadow/macd_profile_requests.h"
#include "panels/macd/shadow/macd_shadow_books_requests.h"
#include "panels/macd/shadow/shadow_dialogs.h"
#include "panels/macd/shadow/shadow_table_model.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// These paths serve for counting requests, and the books path for planting a fault as well. They
// must match what the requests send, or the counts stay still.
const QString kBooks = u"/dashboard/macd-shadow-books"_s;
const QString kLive = u"/admin/strategy/live-book"_s;
const QString kProfiles = u"/profile/macd-profiles"_s;

// A signed-in panel in a window of its own.
struct Panel
{
    // Signs in before the panel is built, so its first load already has a session. The fixture
    // stays the caller's and must outlive this object, since the panel uses its services.
    Panel(test::StandinProcess &standin, test::AuthFixture &fixture, const QString &email, bool admin, bool subadmin)
    {
        fixture.signInAs(standin, email, {.isAdmin = admin, .isSubadmin = subadmin});
        window.resize(1200, 900);
        auto *column = new QVBoxLayout(&window);
        PanelHostInputs host;
        host.onOpenFullScreen = [](PanelStartState) {};
        panel = new MacdShadowBooksPanel(fixture.services, host, &window);
        column->addWidget(panel);
        window.show();
    }
    ShadowBooksController &c() const { return panel->controller(); }
    // A false loading flag alone doesn't show that an answer came, so the books must be there too.
    // After a reload the old books may satisfy this, so such waits also check the request count.
    bool settled() const { return !c().loading() && c().books().has_value(); }

    QWidget window;
    MacdShadowBooksPanel *panel = nullptr;
};

// Returns null when there is no such button. Tests use that to check that a button is absent, so a
// key that may be missing has to be tested before it is used.
QAbstractButton *button(QWidget *in, const QString &key)
{
    return in->findChild<QAbstractButton *>(key);
}
} // namespace

// The shadow books and the profile settings against the stand-in: who sees the live book, the
// switch, the book link of the details, and a preparation from save to ready or failure.
class ShadowBooksStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::setCurrent(AppLanguage::English);
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }
    // Runs before each test. The macd-shadow reset matters because tests here switch the live
    // book, save presets and plant a failure, which would otherwise reach the next test through
    // the shared process.
    void init()
    {
        m_fixture = std::make_unique<test::AuthFixture>(m_standin.backendUrl());
        m_standin.resetControls();
        m_standin.control("POST", u"/control/macd-shadow"_s, {{u"reset"_s, true}});
    }
    // Runs after a test's locals are gone, so the fixture is freed after the panels and screens
    // that used it.
    void cleanup()
    {
        test::takeMessages();
        m_fixture.reset();
    }

    void subAdministratorSeesNoLiveBook()
    {
        // Taken before sign-in, so a live book request made at any point of the panel's start
        // would show.
        const int before = m_standin.requestCount(kLive);
        Panel p(m_standin, *m_fixture, u"staff@vantorel.local"_s, false, true);
        QTRY_VERIFY(p.settled());
        QCOMPARE(m_standin.requestCount(kLive), before);
        // isVisibleTo asks whether the button would show if the panel did, so the result doesn't
        // hang on the window really being on screen.
        QVERIFY(!p.panel->liveBookButton()->isVisibleTo(p.panel));
        QVERIFY(p.panel->model()->rowCount() > 0);
        QCOMPARE(p.panel->page(), MacdShadowBooksPanel::Page::Table);
        // The stand-in refuses the live book to a sub-administrator.
        QVERIFY_THROWS_EXCEPTION(ApiError, test::runTask(fetchLiveBook(ApiClient(), *m_fixture->session.token())));
    }

    // Follows a switch from choice to confirmation to reload. The dialog is built anew after each
    // change of state, because the test reads a fresh card and doesn't expect the old one to
    // update.
    void administratorSwitchesTheLiveBook()
    {
        Panel p(m_standin, *m_fixture, u"admin@vantorel.local"_s, true, false);
        // The live book is fetched apart from the books, so both have to be waited for.
        QTRY_VERIFY(p.settled() && p.c().liveBook().has_value());
        QVERIFY(p.panel->liveBookButton()->isVisibleTo(p.panel));
        const QString live = p.c().liveBook()->value(u"live_book_key"_s).toString();
        QString other;
        // Ends with the last available choice that is not the live one. A choice without the
        // available field doesn't equal true and is passed over.
        for (const QJsonValue &choice : p.c().liveBook()->value(u"choices"_s).toArray()) {
            if (choice[u"available"_s] == true && choice[u"book_key"_s] != live)
                other = choice[u"book_key"_s].toString();
        }
        QVERIFY(!other.isEmpty());
        std::unique_ptr<QWidget> card(liveBookDialog(p.c()));
        QVERIFY(!button(card.get(), u"macd-live-book-switch"_s)->isEnabled());
        // A source other than admin: no "Use default".
        QVERIFY(!button(card.get(), u"macd-live-book-use-default"_s));
        // Until a different book is pending, the switch button stays off.
        p.c().choosePendingLiveBook(other);
        card.reset(liveBookDialog(p.c()));
        QAbstractButton *switching = button(card.get(), u"macd-live-book-switch"_s);
        QVERIFY(switching->isEnabled());
        const int loads = m_standin.requestCount(kBooks);
        QSignalSpy messages(&p.c(), &ShadowBooksController::message);
        // Set before the click, because the click asks for confirmation and nobody is there to
        // answer.
        Navigator::setNextDialogAnswer(QDialog::Accepted);
        switching->click();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), u"Live book updated"_s);
        // The loading flag can still be false just after the click, so the wait also needs a new
        // books request.
        QTRY_VERIFY(m_standin.requestCount(kBooks) > loads && !p.c().loading());
        QCOMPARE(p.c().liveBook()->value(u"live_book_key"_s).toString(), other);
        QCOMPARE(p.c().liveBook()->value(u"source"_s).toString(), u"admin"_s);
        card.reset(liveBookDialog(p.c()));
        QVERIFY(button(card.get(), u"macd-live-book-use-default"_s));
        QVERIFY(card->findChild<QLabel *>(u"macd-live-book-changed"_s)->text().endsWith(u" UTC"_s));
        // The live book is marked in the books table.
        bool marked = false;
        // After the reload, the control mark must sit on the book that was just made live.
        for (const QJsonValue &book : p.c().books()->value(u"books"_s).toArray())
            marked = marked || (book[u"book_key"_s] == other && book[u"is_control"_s] == true);
        QVERIFY(marked);
    }

    void detailsLinkShowsTheBooksTrades()
    {
        Panel p(m_standin, *m_fixture, u"staff@vantorel.local"_s, false, true);
        QTRY_VERIFY(p.settled());
        QJsonObject book;
        // A book without trades would leave the filtered table empty, so one with trades is
        // picked.
        for (const QJsonValue &entry : p.c().books()->value(u"books"_s).toArray()) {
            if (entry[u"trades"_s].toInt() > 0)
                book = entry.toObject();
        }
        QVERIFY(!book.isEmpty());
        const QString key = book.value(u"book_key"_s).toString();
        std::unique_ptr<QWidget> details(shadowBookDetails(p.c(), book, nullptr));
        QVERIFY(details->findChild<QLabel *>(u"macd-shadow-guard-split-"_s + key));
        const int loads = m_standin.requestCount(kBooks);
        button(details.get(), u"macd-shadow-book-link-"_s + key)->click();
        QVERIFY(p.c().view().viewFlag);
        QCOMPARE(p.c().view().bookFilter, key);
        // Exactly one request: switching the view and setting the filter must share a single
        // reload.
        QTRY_VERIFY(p.settled() && m_standin.requestCount(kBooks) == loads + 1);
        QTRY_COMPARE(p.panel->table()->objectName(), u"macd-shadow-trades-table"_s);
        // Without this, the loop below would pass on an empty table.
        QVERIFY(p.panel->model()->rowCount() > 0);
        for (int row = 0; row < p.panel->model()->rowCount(); ++row)
            QCOMPARE(p.panel->model()->rowAt(row)->data.value(u"book_key"_s).toString(), key);
        // The same book again: no reload.
        details.reset(shadowBookDetails(p.c(), book, nullptr));
        button(details.get(), u"macd-shadow-book-link-"_s + key)->click();
        // That no request comes can't be waited for with QTRY, which would pass at once. A fixed
        // pause gives a wrong reload time to show up.
        QTest::qWait(200);
        QCOMPARE(m_standin.requestCount(kBooks), loads + 1);
    }

    void theBooksRequestTakesOnly200()
    {
        m_fixture->signInAs(m_standin, u"staff@vantorel.local"_s, {.isSubadmin = true});
        const QString token = *m_fixture->session.token();
        // The fault holds for one request, so the second fetch gets a normal answer. A 204 counts
        // as success in HTTP but has no body, and the fetch must fail on it.
        m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, kBooks}, {u"status"_s, 204}, {u"count"_s, 1}});
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(fetchMacdShadowBooks(ApiClient(), token, {}, {}, 14)));
        // A key with colons goes URI-encoded and comes back filtered.
        const QJsonObject answer = test::runTask(
            fetchMacdShadowBooks(ApiClient(), token, u"balanced_intraday:cross"_s, u"Asia/Kuala_Lumpur"_s, 7));
        for (const QJsonValue &trade : answer.value(u"recent_trades"_s).toArray())
            QCOMPARE(trade[u"book_key"_s].toString(), u"balanced_intraday:cross"_s);
        QVERIFY(answer.value(u"recent_trades"_s).toArray().size() <= 100);
    }

    void profileSaveRunsToReadyOrFailure_data()
    {
        QTest::addColumn<QString>("failure");
        // An empty string stands for the run without a planted failure.
        QTest::newRow("ready") << QString();
        QTest::newRow("failed") << u"history_unavailable"_s;
    }
    // Saves a new preset and follows its status from PENDING through PROCESSING to READY or
    // FAILED, driving the polls by hand so that the test needn't wait for the timer.
    void profileSaveRunsToReadyOrFailure()
    {
        QFETCH(QString, failure);
        m_fixture->signInAs(m_standin, u"demo@vantorel.local"_s);
        if (!failure.isEmpty())
            m_standin.control("POST", u"/control/macd-shadow"_s, {{u"next_failure"_s, failure}});
        MacdProfileSettingsScreen screen(m_fixture->services);
        screen.resize(800, 900);
        screen.show();
        MacdProfileSettingsController &c = screen.controller();
        QTRY_VERIFY(!c.state().loading);
        QVERIFY(!c.state().presets.isEmpty());
        // Takes whichever of the two presets is not chosen yet, since Save needs a change.
        const QString next = c.state().chosenPresetKey == u"aggressive"_s ? u"balanced_intraday"_s : u"aggressive"_s;
        c.selectRecommendedPreset(next);
        QVERIFY(screen.saveButton()->isEnabled());
        QSignalSpy messages(&c, &MacdProfileSettingsController::message);
        screen.saveButton()->click();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), u"MACD recommendation saved. Historical preparation has started."_s);
        QCOMPARE(c.state().status, u"PENDING"_s);
        QVERIFY(!screen.presetField()->isEnabled());
        QVERIFY(c.pollTimer().isActive());
        QStringList seen;
        // Six ticks are the limit, so a preparation that never ends fails the checks below instead
        // of hanging.
        for (int tick = 0; tick < 6 && c.state().isHistoryPreparing(); ++tick) {
            // Counts GET alone, because the save goes to the same path. The check is "more than"
            // and not "one more", as the running timer may ask as well.
            const int asked = m_standin.requestCount(kProfiles, "GET");
            c.onPollTick();
            QTRY_VERIFY(m_standin.requestCount(kProfiles, "GET") > asked);
            QTest::qWait(50);
            seen.append(c.state().status);
        }
        QVERIFY2(seen.contains(u"PROCESSING"_s), qPrintable(seen.join(u',')));
        QVERIFY(!c.pollTimer().isActive());
        if (failure.isEmpty()) {
            QCOMPARE(c.state().status, u"READY"_s);
            // Once ready, the chosen preset is the active one and there is nothing to save. After
            // a failure Save is on again, so the user can retry.
            QVERIFY(!screen.saveButton()->isEnabled());
        } else {
            QCOMPARE(c.state().status, u"FAILED"_s);
            QTRY_VERIFY(screen.findChild<QLabel *>(u"macd-profile-error"_s));
            // The expected text comes from the same localizer, so the test ties the error code to
            // its text without fixing the wording.
            QCOMPARE(screen.findChild<QLabel *>(u"macd-profile-error"_s)->text(),
                     localizeApiError(AppLocalizations::english(), ApiError(failure)));
            QVERIFY(screen.saveButton()->isEnabled());
        }
    }

    void anUnknownPresetIsRefused()
    {
        m_fixture->signInAs(m_standin, u"demo@vantorel.local"_s);
        QVERIFY_THROWS_EXCEPTION(ApiError, test::runTask(putMacdProfile(ApiClient(), *m_fixture->session.token(),
                                                                        u"no_such_preset"_s)));
    }

private:
    // Declared first, so the process outlives the fixture that talks to it.
    test::StandinProcess m_standin;
    std::unique_ptr<test::AuthFixture> m_fixture;
};

QTEST_MAIN(ShadowBooksStandinTest)
#include "test_shadow_books_standin.moc"
