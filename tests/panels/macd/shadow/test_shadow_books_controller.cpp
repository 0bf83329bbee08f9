/*
 * Drives two controllers, one for shadow books and one for MACD profile settings, with the server
 * calls replaced by channels that record the arguments and hold each request open until the test
 * replies or fails it. A test builds a bundle of session and channels, hands its services() to a
 * controller, then answers the open requests in an order it chooses. Checks follow a reply
 * directly, with no event loop wait, so the controllers must take up their work inside reply() or
 * fail(). Some profile tests skip the channels and pass an answer straight to applyMacdProfiles().
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "l10n/app_localizations.h"
#include "panels/macd/shadow/macd_profile_settings_controller.h"
#include "panels/macd/shadow/shadow_books_controller.h"
#include "shadow_fakes.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Books get the keys p00:cross, p01:cross and so on, while every trade belongs to p00:cross.
// Trades with an id divisible by five are BTCUSDT, so 23 trades hold five of them: 0, 5, 10, 15
// and 20. The index is also the minute of entry_time, so counts above 60 would give impossible
// times.
QJsonObject booksAnswer(int books, int trades)
{
    QJsonArray bookList;
    for (int i = 0; i < books; ++i)
        bookList.append(QJsonObject{{u"book_key"_s, u"p%1:cross"_s.arg(i, 2, 10, QChar(u'0'))},
                                    {u"preset_key"_s, u"p"_s}, {u"trigger"_s, u"cross"_s}});
    QJsonArray tradeList;
    for (int i = 0; i < trades; ++i)
        tradeList.append(QJsonObject{{u"id"_s, i}, {u"book_key"_s, u"p00:cross"_s},
                                     {u"symbol"_s, i % 5 == 0 ? u"BTCUSDT"_s : u"ETHUSDT"_s},
                                     {u"entry_time"_s, u"2024-05-01 10:%1"_s.arg(i, 2, 10, QChar(u'0'))}});
    return {{u"books"_s, bookList}, {u"recent_trades"_s, tradeList}, {u"window_choices"_s, QJsonArray{7, 14, 30}}};
}

// Keeps the session fixture and the three channels together, so a test can answer the books, live
// and put requests independently of each other.
struct Books
{
    // With admin false the controller sends no live-book request, so a test then only has to
    // answer the books channel.
    explicit Books(bool admin = true)
        : fixture(admin)
    {
    }
    // The services hold pointers into this object and lambdas that capture it, so it must outlive
    // the controller. The tests declare it first, which destroys it last.
    ShadowBooksController::Services services()
    {
        return {.session = &fixture.session,
                .preferences = &fixture.preferences,
                .fetchBooks = [this](QString token, QString book, QString zone, int days) {
                    // Arguments are recorded as text in this order, and the tests read them by
                    // position: 1 is the book, 3 the window in days.
                    return books.wait({token, book, zone, QString::number(days)});
                },
                .fetchLive = [this](QString token) { return live.wait({token}); },
                .putLive = [this](QString token, std::optional<QString> key) {
                    // A missing key is recorded as a marker text, so a test can tell it from an
                    // empty one.
                    return put.wait({token, key.value_or(u"<null>"_s)});
                }};
    }
    test::SessionFixture fixture;
    test::FakeChannel books;
    test::FakeChannel live;
    test::FakeChannel put;
};

// Selected and active preset are both system_baseline, so a test that needs another state
// overwrites single fields. The progress is a raw JSON value, which lets a test send text where a
// number belongs.
QJsonObject profileAnswer(const QString &status, QJsonValue progress = 0)
{
    // The aggressive preset comes first and is not the default; system_baseline is second and is.
    // Tests of the fallback choice depend on this order.
    const auto preset = [](const QString &key, bool isDefault, bool trend) {
        QJsonArray profiles{QJsonObject{{u"role"_s, u"early"_s}, {u"fast_period"_s, 5}, {u"slow_period"_s, 13}, {u"signal_period"_s, 4}},
                            QJsonObject{{u"role"_s, u"setup"_s}, {u"fast_period"_s, 8}, {u"slow_period"_s, 21}, {u"signal_period"_s, 5}},
                            QJsonObject{{u"role"_s, u"confirm"_s}, {u"fast_period"_s, 12}, {u"slow_period"_s, 26}, {u"signal_period"_s, 9}}};
        // Without a trend the role is absent from the list, not present with empty periods, so the
        // preset has three roles instead of four.
        if (trend)
            profiles.append(QJsonObject{{u"role"_s, u"trend"_s}, {u"fast_period"_s, 24}, {u"slow_period"_s, 52}, {u"signal_period"_s, 9}});
        return QJsonObject{{u"preset_key"_s, key}, {u"is_default"_s, isDefault}, {u"profiles"_s, profiles}};
    };
    return {{u"presets"_s, QJsonArray{preset(u"aggressive"_s, false, false), preset(u"system_baseline"_s, true, true)}},
            {u"selected_preset_key"_s, u"system_baseline"_s},
            {u"active_preset_key"_s, u"system_baseline"_s},
            {u"status"_s, status},
            {u"progress_pct"_s, progress}};
}

// Does for the profile settings what Books does for the shadow books, with the same rule that it
// must outlive the controller.
struct Profiles
{
    MacdProfileSettingsController::Services services()
    {
        return {.session = &fixture.session,
                .activity = &fixture.activity,
                .fetch = [this](QString token) { return gets.wait({token}); },
                .put = [this](QString token, QString key) { return puts.wait({token, key}); }};
    }
    test::SessionFixture fixture;
    test::FakeChannel gets;
    test::FakeChannel puts;
};
} // namespace

// The shadow books' loads, filters and pager, and the profile settings' loads, poll and save,
// against fake channels.
class ShadowBooksControllerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Later tests compare message texts and role names word for word, so the language has to be
    // fixed before any of them runs.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void onlyTheLatestLoadApplies()
    {
        Books f;
        ShadowBooksController c(f.services());
        c.start(std::nullopt, 0);
        QCOMPARE(f.books.requests.size(), 1);
        // With no view state and no stored preference the load asks for no book and a window of 14
        // days.
        QCOMPARE(f.books.last().arguments, (QStringList{u"token"_s, QString(), u"Asia/Kuala_Lumpur"_s, u"14"_s}));
        // The first request is still open here, so two loads overlap and can be answered in
        // reverse order.
        QCoro::Task<> second = c.loadMacdShadowBooks();
        QCOMPARE(f.books.requests.size(), 2);
        f.books.requests[1]->reply(booksAnswer(2, 0));
        f.live.last().reply({{u"live_book_key"_s, u"p00:cross"_s}});
        QVERIFY(!c.loading());
        QCOMPARE(c.bookOptions().size(), 2);
        // The revision is compared as well as the content, because a stale answer must not even
        // count as a change.
        const int revision = c.revision();
        // The first answer arrives late and changes nothing.
        f.books.requests[0]->reply(booksAnswer(7, 0));
        // The late load may or may not go on to ask for the live book. If it does, its empty
        // answer must not replace the one already held.
        if (f.live.requests.size() > 1)
            f.live.last().reply({});
        QCOMPARE(c.bookOptions().size(), 2);
        QCOMPARE(c.revision(), revision);
        QVERIFY(c.liveBook().has_value());
    }

    // The older load is answered first here. Its end must leave loading set, since the newer
    // request is still open, and the newer one's failure then both clears loading and sets the
    // error code.
    void loadingEndsOnlyWithTheNewest()
    {
        Books f(false);
        ShadowBooksController c(f.services());
        c.start(std::nullopt, 0);
        QCoro::Task<> second = c.loadMacdShadowBooks();
        f.books.requests[0]->reply(booksAnswer(1, 0));
        QVERIFY(c.loading());
        f.books.requests[1]->fail();
        QVERIFY(!c.loading());
        QCOMPARE(c.error(), std::optional(u"request_timeout"_s));
        // Not an administrator: no live-book request at all.
        QVERIFY(f.live.requests.isEmpty());
    }

    // A failed live-book request empties liveBook(), while lastLiveBook() still returns the answer
    // of the load before.
    void aFailedLiveBookKeepsTheLastAnswerForTheDialog()
    {
        Books f;
        ShadowBooksController c(f.services());
        c.start(std::nullopt, 0);
        f.books.last().reply(booksAnswer(1, 0));
        f.live.last().reply({{u"live_book_key"_s, u"p00:cross"_s}});
        QCoro::Task<> again = c.loadMacdShadowBooks();
        f.books.last().reply(booksAnswer(1, 0));
        f.live.last().fail();
        QVERIFY(!c.liveBook().has_value());
        QCOMPARE(c.lastLiveBook()->value(u"live_book_key"_s).toString(), u"p00:cross"_s);
    }

    void pagerFollowsFiltersAndPages()
    {
        Books f;
        ShadowBooksController c(f.services());
        ShadowBooksViewState start;
        start.viewFlag = true;
        c.start(start, 0);
        f.books.last().reply(booksAnswer(1, 23));
        f.live.last().reply({});
        QCOMPARE(c.visibleRows().size(), 23);
        // Page indexes start at zero and the default page holds ten rows: index 2 begins at 2 * 10
        // + 1 = 21 and ends at the last row, 23.
        c.setPageIndex(2);
        ShadowPage page = c.page(int(c.visibleRows().size()));
        QCOMPARE(page.first, 21);
        QCOMPARE(page.last, 23);
        QVERIFY(!page.hasNext());
        // Five BTC trades while on page 3: one page.
        c.onShadowFilterChanged(u"symbol"_s, u"BTCUSDT"_s);
        // page() works from the row count it is given, so the count has to be taken anew after
        // each filter change.
        page = c.page(int(c.visibleRows().size()));
        QCOMPARE(page.count, 5);
        QCOMPARE(page.first, 1);
        QVERIFY(!page.hasPrevious() && !page.hasNext());
        // The search text is trimmed and lower-cased before it is stored.
        c.setShadowSearch(u"  NOTHING "_s);
        QCOMPARE(c.view().searchText, u"nothing"_s);
        page = c.page(int(c.visibleRows().size()));
        // With no rows the range reads 0 to 0, not 1 to 0.
        QCOMPARE(page.first, 0);
        QCOMPARE(page.last, 0);
        // Device filters never reload.
        QCOMPARE(f.books.requests.size(), 1);
    }

    // The book key is part of the request, so a new book needs a load. Choosing the current book
    // again, by filter or by showBookTrades(), sends nothing.
    void bookChoicesReloadOnlyWhenTheBookChanges()
    {
        Books f(false);
        ShadowBooksController c(f.services());
        c.start(std::nullopt, 0);
        f.books.last().reply(booksAnswer(3, 4));
        c.onShadowFilterChanged(u"book"_s, u"p01:cross"_s);
        QCOMPARE(f.books.requests.size(), 2);
        QCOMPARE(f.books.last().arguments.value(1), u"p01:cross"_s);
        f.books.last().reply(booksAnswer(3, 4));
        c.onShadowFilterChanged(u"book"_s, u"p01:cross"_s);
        c.showBookTrades(u"p01:cross"_s);
        QCOMPARE(f.books.requests.size(), 2);
        QVERIFY(c.view().viewFlag);
        // An empty key removes the book filter. That is a change from p01:cross, so it loads a
        // third time.
        c.onShadowFilterChanged(u"book"_s, QString());
        QCOMPARE(f.books.requests.size(), 3);
        f.books.last().reply(booksAnswer(3, 4));
        c.onShadowFilterChanged(u"trigger"_s, u"cross"_s);
        // No book is set at this point, so clearing only drops the trigger filter and needs no
        // load.
        c.clearShadowFilters();
        QCOMPARE(f.books.requests.size(), 3);
    }

    void fullScreenStartAndStoredWindow()
    {
        Books f;
        // The window is stored per session and must be in place before start(), which reads it for
        // the first request.
        f.fixture.preferences.setInt(ShadowBooksController::shadowBooksWindowKey(&f.fixture.session), 30);
        {
            ShadowBooksController c(f.services());
            c.start(std::nullopt, 0);
            QCOMPARE(f.books.last().arguments.value(3), u"30"_s);
        }
        // A view state passed to start() wins over the stored window: 7 is requested although 30
        // is saved.
        ShadowBooksViewState start;
        start.windowDays = 7;
        start.viewFlag = true;
        start.pageIndex = 3;
        start.rowsPerPage = 25;
        ShadowBooksController full(f.services());
        full.start(start, 0);
        QCOMPARE(f.books.last().arguments.value(3), u"7"_s);
        // No answer has come yet, so page index 3 must be kept even though there are no rows to
        // fill it.
        QCOMPARE(full.snapshot(), start);
        full.setShadowWindow(60);
        // The key is spelled out here, so a change in its format, which would lose windows already
        // saved, makes this check fail. The setInt() above uses the key function and would not
        // notice.
        QCOMPARE(f.fixture.preferences.getInt(u"dashboard_macd_shadow_books_window_a@b.c"_s), std::optional<qint64>(60));
        QCOMPARE(f.books.last().arguments.value(3), u"60"_s);
    }

    // A null choice stands for an answer without the field. An absent or empty list falls back to
    // 7, 14 and 30, a number sent as text still counts, and a window that is not offered shows the
    // first choice instead.
    void windowChoices_data()
    {
        QTest::addColumn<QJsonValue>("choices");
        QTest::addColumn<int>("window");
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << QJsonValue() << 14 << QList<int>{7, 14, 30} << 14;
        QTest::newRow("3 and 7") << QJsonValue(QJsonArray{3, u"7"_s}) << 7 << QList<int>{3, 7} << 7;
        QTest::newRow("saved 60 not offered") << QJsonValue(QJsonArray{3, 7}) << 60 << QList<int>{3, 7} << 3;
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << 14 << QList<int>{7, 14, 30} << 14;
    }
    void windowChoices()
    {
        QFETCH(QJsonValue, choices);
        QFETCH(int, window);
        QFETCH(QList<int>, offered);
        QFETCH(int, shown);
        Books f(false);
        ShadowBooksController c(f.services());
        ShadowBooksViewState start;
        start.windowDays = window;
        c.start(start, 0);
        QJsonObject answer = booksAnswer(1, 0);
        // booksAnswer() already sends 7, 14, 30, the same values as the fallback. Left in, they
        // would let the "none" row pass without reaching the fallback.
        answer.remove(u"window_choices"_s);
        if (!choices.isUndefined() && !choices.isNull())
            answer.insert(u"window_choices"_s, choices);
        f.books.last().reply(answer);
        QCOMPARE(c.windowChoices(), offered);
        QCOMPARE(c.shownWindowChoice(), shown);
        // Showing another choice does not alter what was asked for: in the saved 60 row the
        // request says 60 while 3 is shown.
        QCOMPARE(f.books.last().arguments.value(3), QString::number(window));
    }

    void liveBookSwitch()
    {
        Books f;
        ShadowBooksController c(f.services());
        QSignalSpy messages(&c, &ShadowBooksController::message);
        c.start(std::nullopt, 0);
        f.books.last().reply(booksAnswer(2, 0));
        f.live.last().reply({{u"live_book_key"_s, u"p00:cross"_s}});
        c.choosePendingLiveBook(u"p01:cross"_s);
        QCOMPARE(c.pendingLiveBookChoice(), std::optional(u"p01:cross"_s));
        QCoro::Task<bool> sending = c.switchLiveBook(u"p01:cross"_s);
        QVERIFY(c.liveBookBusy());
        f.put.last().fail();
        QVERIFY(!c.liveBookBusy());
        // The failure is told in words, not as its code.
        QCOMPARE(messages.last().first().toString().contains(u"request_timeout"_s), false);
        // A failed switch keeps the pending choice, so the user can try again without picking the
        // book anew.
        QCOMPARE(c.pendingLiveBookChoice(), std::optional(u"p01:cross"_s));
        // Passing no key is a valid switch; the answer then names the book with "default" as its
        // source. Success clears the pending choice even though it was a different book.
        QCoro::Task<bool> again = c.switchLiveBook(std::nullopt);
        QCOMPARE(f.put.last().arguments.value(1), u"<null>"_s);
        f.put.last().reply({{u"live_book_key"_s, u"p00:cross"_s}, {u"source"_s, u"default"_s}});
        QCOMPARE(messages.last().first().toString(), u"Live book updated"_s);
        QVERIFY(!c.pendingLiveBookChoice());
        // The switch reloads the books and the live book.
        QCOMPARE(f.books.requests.size(), 2);
    }

    void profilesPickAndShow_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("roles");
        QTest::newRow("unknown key picks the default") << u"nope"_s << u"system_baseline"_s << 4;
        QTest::newRow("known key without trend") << u"aggressive"_s << u"aggressive"_s << 3;
    }
    // Only the selected key varies between the rows, the active one stays system_baseline. So the
    // aggressive row can be saved at once, and the row that falls back to the default cannot.
    void profilesPickAndShow()
    {
        QFETCH(QString, selected);
        QFETCH(QString, chosen);
        QFETCH(int, roles);
        Profiles f;
        MacdProfileSettingsController c(f.services());
        QJsonObject answer = profileAnswer(u"READY"_s);
        answer.insert(u"selected_preset_key"_s, selected);
        answer.insert(u"retention_days"_s, 30);
        c.applyMacdProfiles(answer);
        QCOMPARE(c.state().chosenPresetKey, std::optional(chosen));
        QCOMPARE(shownProfileRoles(c.state().profilesByRole).size(), roles);
        QCOMPARE(c.state().retentionDays, 30);
        // The answer carries retention_days but no warm-up value, so 200 is the controller's own
        // default.
        QCOMPARE(c.state().warmupBars, 200);
        // Save is for a preset other than the applied one.
        QCOMPARE(c.state().canSave(), chosen != u"system_baseline");
        c.selectRecommendedPreset(u"system_baseline"_s);
        QVERIFY(!c.state().canSave());
        c.selectRecommendedPreset(u"aggressive"_s);
        QVERIFY(c.state().canSave());
    }

    void noDefaultPicksTheFirst()
    {
        Profiles f;
        MacdProfileSettingsController c(f.services());
        QJsonObject answer = profileAnswer(u"READY"_s);
        // toArray() and toObject() return copies, so the changed preset has to be written back
        // into the array and the array into the answer.
        QJsonArray presets = answer.value(u"presets"_s).toArray();
        QJsonObject second = presets[1].toObject();
        second.insert(u"is_default"_s, false);
        presets[1] = second;
        answer.insert(u"presets"_s, presets);
        answer.insert(u"selected_preset_key"_s, u"nope"_s);
        c.applyMacdProfiles(answer);
        QCOMPARE(c.state().chosenPresetKey, std::optional(u"aggressive"_s));
        QCOMPARE(presetPeriodsSummary(presets[0].toObject()), u"Early 5-13-4 · Setup 8-21-5 · Confirm 12-26-9"_s);
    }

    void preparingAndFailed()
    {
        Profiles f;
        MacdProfileSettingsController c(f.services());
        // The fraction must not be cut off on the way in: 37.6 rounds to 38, whereas a stored 37
        // would stay 37.
        c.applyMacdProfiles(profileAnswer(u"PENDING"_s, 37.6));
        QVERIFY(c.state().isHistoryPreparing());
        QCOMPARE(qRound64(c.state().progress), 38);
        QVERIFY(!c.state().canSave());
        QVERIFY(c.pollTimer().isActive());
        // Chosen and active preset are equal here, which alone would forbid saving. The failed
        // status is what allows it.
        QJsonObject failed = profileAnswer(u"FAILED"_s);
        failed.insert(u"error_code"_s, u"history_unavailable"_s);
        c.applyMacdProfiles(failed);
        QVERIFY(!c.pollTimer().isActive());
        QCOMPARE(c.state().errorCode, std::optional(u"history_unavailable"_s));
        // After a failure the same preset may be saved again.
        QVERIFY(c.state().canSave());
        // An unknown status counts as not preparing and must not start the poll, which could
        // otherwise run without an end.
        c.applyMacdProfiles(profileAnswer(u"SOMETHING"_s));
        QVERIFY(!c.state().isHistoryPreparing());
        QVERIFY(!c.pollTimer().isActive());
    }

    // One field of the wrong type rejects the whole answer: the presets in it are well formed, yet
    // none are taken over, and loading still ends.
    void textProgressFailsTheLoad()
    {
        Profiles f;
        MacdProfileSettingsController c(f.services());
        QSignalSpy messages(&c, &MacdProfileSettingsController::message);
        QCoro::Task<> load = c.loadMacdProfiles();
        f.gets.last().reply(profileAnswer(u"PENDING"_s, u"37"_s));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().first().toString().startsWith(u"Error: "_s));
        QVERIFY(!c.state().loading);
        QVERIFY(c.state().presets.isEmpty());
    }

    void pollSkipsIdleStopsAtReadyAndDropsStalePolls()
    {
        Profiles f;
        MacdProfileSettingsController c(f.services());
        QCoro::Task<> load = c.loadMacdProfiles();
        f.gets.last().reply(profileAnswer(u"READY"_s));
        c.selectRecommendedPreset(u"aggressive"_s);
        QCoro::Task<> save = c.saveMacdProfile();
        QCOMPARE(f.puts.last().arguments.value(1), u"aggressive"_s);
        QJsonObject pending = profileAnswer(u"PENDING"_s);
        pending.insert(u"selected_preset_key"_s, u"aggressive"_s);
        pending.insert(u"pending_preset_key"_s, u"aggressive"_s);
        f.puts.last().reply(pending);
        QVERIFY(c.pollTimer().isActive());

        // Going inactive and firing the idle timer by hand reaches the idle state without waiting
        // for real time to pass.
        f.fixture.activity.setActive(false);
        f.fixture.activity.onIdleTimer();
        QVERIFY(f.fixture.activity.idle());
        // A tick while idle sends nothing but leaves the timer alone, so polling goes on once the
        // user is active again.
        c.onPollTick();
        QCOMPARE(f.gets.requests.size(), 1);
        f.fixture.activity.setActive(true);
        c.onPollTick();
        QCOMPARE(f.gets.requests.size(), 2);

        // A poll asked before another save answers after it: dropped.
        QCoro::Task<> resave = [&]() -> QCoro::Task<> {
            // A pending preset cannot be saved, so the state is first set to failed, which permits
            // saving the same preset again.
            QJsonObject failed = pending;
            failed.insert(u"status"_s, u"FAILED"_s);
            c.applyMacdProfiles(failed);
            // The task runs up to this point at once, so the put is already open when the lambda
            // returns. The closure is a temporary that is gone after the statement, so nothing
            // captured may be used once the co_await resumes.
            co_await c.saveMacdProfile();
        }();
        QJsonObject processing = pending;
        processing.insert(u"status"_s, u"PROCESSING"_s);
        processing.insert(u"progress_pct"_s, 70);
        // The order matters: the save is answered first, then the poll sent before it. Had the
        // poll been applied, the status would read PROCESSING.
        f.puts.last().reply(pending);
        f.gets.requests[1]->reply(processing);
        QCOMPARE(c.state().status, u"PENDING"_s);

        // A dropped poll must not block the next one. If this tick sent nothing, last() would
        // still be the request answered above.
        c.onPollTick();
        QJsonObject ready = pending;
        ready.insert(u"status"_s, u"READY"_s);
        f.gets.last().reply(ready);
        QCOMPARE(c.state().status, u"READY"_s);
        QVERIFY(!c.pollTimer().isActive());
    }
};

// Runs on a QCoreApplication without a GUI, which is enough for timers and signals. The moc
// include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ShadowBooksControllerTest)
#include "test_shadow_books_controller.moc"
