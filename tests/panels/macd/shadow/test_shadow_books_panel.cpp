/*
 * Checks the shadow books panel and the MACD profile settings screen as real widgets, with canned
 * JSON in place of a server. The Panel helper puts that JSON behind the controller's fetch
 * callbacks, and a test then acts through the controller or the widgets and reads the outcome from
 * view state, labels and models. Expected texts are English, so they rest on the language set in
 * initTestCase. The picture test changes theme and language for its own rows and puts both back at
 * its end.
 */
#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "panels/macd/macd_profile_settings_screen.h"
#include "panels/macd/shadow/macd_shadow_books_panel.h"
#include "panels/macd/shadow/shadow_dialogs.h"
#include "panels/macd/shadow/shadow_table_model.h"
#include "shadow_fakes.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The picture test passes both enums through addColumn and QFETCH, which go by way of Qt's
// meta-type system.
Q_DECLARE_METATYPE(vantorel::ThemeMode)
Q_DECLARE_METATYPE(vantorel::AppLanguage)

namespace {
// A key is split at its colons: preset first, trigger second, modifiers after that. Position
// counts too: answer() makes the first key the control book and the eighth inactive, and deals
// trades over the first seven only, so a key added or moved here shifts those roles.
const char *kKeys[] = {"system_baseline:cross", "balanced_intraday:cross", "balanced_intraday:slope_turn:relaxed",
                       "time_to_market:cross:maxlate0.5", "volatility_controlled:cross:btc_er0.35:btc_dir",
                       "aggressive:slope_turn:relaxed:maxlate0.5:trail1.5atr:daystop2",
                       "system_baseline:cross:short_vol1.5:no_neutral_guard", "smc_bos_ob:cross"};

// The argument sizes only the recent_trades list. The books carry their own trade counts, which
// don't follow from that list: the first book claims 11 trades even when the argument is 0.
QJsonObject answer(int trades)
{
    QJsonArray books;
    int index = 0;
    for (const char *key : kKeys) {
        const QString k = QString::fromLatin1(key);
        // parts[1] is read without a check, so a key in kKeys needs at least one colon.
        const QStringList parts = k.split(u':');
        // The ++index in the id entry runs before the entries after it, because a braced list is
        // evaluated left to right, so they see the new number. The first book has index 1: 11
        // trades, 1 open, 10 closed, a win rate of 42.5 and net_r of -3.75. Results are negative
        // up to the third book, zero at the fourth and positive after it, so both signs appear.
        books.append(QJsonObject{
            {u"book_key"_s, k}, {u"id"_s, ++index}, {u"preset_key"_s, parts[0]}, {u"trigger"_s, parts[1]},
            {u"scanner_mode"_s, parts.contains(u"relaxed"_s) ? u"not_opposed"_s : u"agree"_s},
            {u"active"_s, index != 8}, {u"is_control"_s, index == 1},
            {u"confirm_profile"_s, u"confirm_12_26_9"_s}, {u"trend_profile"_s, u"trend_24_52_9"_s},
            {u"trades"_s, 10 + index}, {u"open"_s, index % 3}, {u"closed"_s, 10 + index - index % 3},
            {u"win_rate_pct"_s, 40.0 + index * 2.5}, {u"net_r"_s, (index - 4) * 1.25}, {u"avg_r"_s, (index - 4) * 0.11},
            {u"net_r_after_costs"_s, (index - 4) * 1.1}, {u"median_lateness_atr"_s, 0.1 * index},
            {u"median_lateness_pct"_s, 0.05 * index},
            {u"funnel"_s, QJsonObject{{u"candidates"_s, 40}, {u"opened"_s, 10 + index},
                                      {u"blockers"_s, QJsonArray{QJsonObject{{u"code"_s, u"NO_TRIGGER"_s}, {u"count"_s, 12}},
                                                                 QJsonObject{{u"code"_s, u"score_diff: 0.4"_s}, {u"count"_s, 5}}}}}},
            {u"guard_split"_s, QJsonObject{{u"would_block"_s, QJsonObject{{u"trades"_s, 4}, {u"avg_r"_s, -0.3}}},
                                           {u"would_allow"_s, QJsonObject{{u"trades"_s, 6}, {u"avg_r"_s, 0.4}}}}},
            {u"versus_control"_s, QJsonObject{{u"pairs"_s, 8}, {u"entered_first"_s, 5}, {u"median_lead_minutes"_s, -2.4}}}});
    }
    QJsonArray list;
    const char *symbols[] = {"BTCUSDT", "ETHUSDT", "SOLUSDT"};
    const char *frames[] = {"15m", "1h", "4h"};
    const char *exits[] = {"TP", "SL", "TRAIL", "TIME_LIMIT"};
    for (int i = 0; i < trades; ++i) {
        // With 23 trades, numbers 0, 6, 12 and 18 are open and the other 19 closed.
        const bool open = i % 6 == 0;
        // Symbol and timeframe share i % 3, so BTCUSDT comes with 15m, ETHUSDT with 1h and SOLUSDT
        // with 4h. The hour is padded to two digits: i = 9 gives day 11 and 09:15.
        QJsonObject trade{{u"id"_s, i + 1}, {u"symbol"_s, QString::fromLatin1(symbols[i % 3])},
                          {u"timeframe"_s, QString::fromLatin1(frames[i % 3])},
                          {u"direction"_s, i % 2 ? u"SHORT"_s : u"LONG"_s},
                          {u"book_key"_s, QString::fromLatin1(kKeys[i % 7])},
                          {u"entry_time"_s, u"2026-12-%1 %2:15"_s.arg(10 + i % 8).arg(i % 24, 2, 10, QChar(u'0'))},
                          {u"entry_price"_s, 64000.0 + i * 17.5}, {u"status"_s, open ? u"open"_s : u"closed"_s},
                          {u"lateness_atr"_s, 0.05 * (i % 9)}, {u"lateness_pct"_s, 0.02 * (i % 9)}};
        // An open trade has neither exit field, so the table also meets rows where they are
        // missing.
        if (!open) {
            trade.insert(u"exit_reason"_s, QString::fromLatin1(exits[i % 4]));
            // i % 4 == 1 is the same test that picks "SL" from exits, so an SL exit carries -1.0.
            // The others run from 0 to 1.6: i = 2 is a TRAIL exit with 0.8, and i = 10 a TRAIL
            // exit with 0.
            trade.insert(u"r_multiple"_s, i % 4 == 1 ? -1.0 : 0.4 * (i % 5));
        }
        list.append(trade);
    }
    return {{u"books"_s, books}, {u"recent_trades"_s, list}, {u"window_choices"_s, QJsonArray{7, 14, 30}},
            {u"last_updated"_s, u"2026-12-18 08:00:00"_s}};
}

QJsonObject liveAnswer()
{
    // One choice per book key, with the key as its own label. The QByteArray makes the != compare
    // text; two plain char pointers would compare addresses. Just the last key comes out as
    // unavailable.
    QJsonArray choices;
    for (const char *key : kKeys)
        choices.append(QJsonObject{{u"book_key"_s, QString::fromLatin1(key)}, {u"label"_s, QString::fromLatin1(key)},
                                   {u"available"_s, QByteArray(key) != "smc_bos_ob:cross"}});
    // The live book is the second key and the default the first, so the two can be told apart.
    return {{u"live_book_key"_s, u"balanced_intraday:cross"_s}, {u"default_book_key"_s, u"system_baseline:cross"_s},
            {u"source"_s, u"admin"_s}, {u"updated_by"_s, u"admin@vantorel.local"_s},
            {u"updated_at"_s, u"2026-12-18T07:34:56.789Z"_s}, {u"choices"_s, choices}};
}

// A panel whose loads answer at once.
struct Panel
{
    // The default of 23 trades fills two pages of ten and leaves three rows for the last page.
    explicit Panel(int width, int trades = 23)
    {
        window.resize(width, 820);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        PanelHostInputs host;
        host.onOpenFullScreen = [](PanelStartState) {};
        // Built once and captured by value, so a reload gets the same answer whatever book, time
        // zone or window it asks for.
        const QJsonObject books = answer(trades);
        // QCoro tasks start at once and these bodies have no co_await, so the answer is there when
        // the fetch call returns. The session and preferences are handed over as plain pointers
        // into the fixture member.
        panel = new MacdShadowBooksPanel(
            ShadowBooksController::Services{
                .session = &fixture.session,
                .preferences = &fixture.preferences,
                .fetchBooks = [books](QString, QString, QString, int) -> QCoro::Task<QJsonObject> { co_return books; },
                .fetchLive = [](QString) -> QCoro::Task<QJsonObject> { co_return liveAnswer(); }},
            host, &window);
        column->addWidget(panel);
        window.show();
        test::PendingAnswer::settle();
    }
    ShadowBooksController &c() const { return panel->controller(); }

    // Members are destroyed in reverse order. The window goes first and deletes the panel, its
    // child, while the fixture that the panel's services point into is still alive. Moving the
    // fixture below the window would break that.
    test::SessionFixture fixture;
    QWidget window;
    MacdShadowBooksPanel *panel = nullptr;
};
} // namespace

// The panel on screen: header sorting, the pager, the Book cell's link; and pictures of both
// tables, the dialogs and the profile settings.
class ShadowBooksPanelTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the tests.
    void initTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    // Emits the header's own signal instead of clicking with the mouse, so the test covers what
    // the panel does with a section click and not where the header is drawn. The first click on a
    // new column sorts ascending, the second turns it to descending.
    void headerSortsExceptDetails()
    {
        Panel p(1400);
        QTRY_VERIFY(!p.c().loading());
        // The inactive eighth book has a row as well.
        QCOMPARE(p.panel->model()->rowCount(), 8);
        // Leaves page 0, so that the comparison with 0 below can show that sorting goes back to
        // the first page.
        p.c().setPageIndex(1);
        QHeaderView *header = p.panel->table()->horizontalHeader();
        // Details is not a sortable column: the sort column must stay at 0 after this click.
        emit header->sectionClicked(ShadowTableModel::Details);
        QCOMPARE(p.c().view().booksSortColumn, 0);
        emit header->sectionClicked(ShadowTableModel::WinRate);
        QCOMPARE(p.c().view().booksSortColumn, int(ShadowTableModel::WinRate));
        QVERIFY(p.c().view().booksSortAscending);
        QCOMPARE(p.c().view().pageIndex, 0);
        emit header->sectionClicked(ShadowTableModel::WinRate);
        QVERIFY(!p.c().view().booksSortAscending);
        QCOMPARE(header->sortIndicatorSection(), int(ShadowTableModel::WinRate));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(p.panel->table()->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
    }

    // Pages hold ten rows, so 23 trades give 1–10, 11–20 and 21–23. Two clicks on next reach the
    // three rows of the last page, where the next button must switch off.
    void pagerPagesTheTrades()
    {
        Panel p(1400);
        QTRY_VERIFY(!p.c().loading());
        p.c().setShadowView(true);
        // The view decides which table the panel shows, so table() is asked for again after the
        // switch.
        QCOMPARE(p.panel->table()->objectName(), u"macd-shadow-trades-table"_s);
        QCOMPARE(p.panel->rangeLabel()->text(), u"1–10 of 23"_s);
        QVERIFY(!p.panel->previousPage()->isEnabled());
        p.panel->nextPage()->click();
        p.panel->nextPage()->click();
        QCOMPARE(p.panel->rangeLabel()->text(), u"21–23 of 23"_s);
        QVERIFY(!p.panel->nextPage()->isEnabled());
        QCOMPARE(p.panel->model()->rowCount(), 3);
        // The search is set while the last page is showing. With nothing left to show, the range
        // must read 0–0 and not keep the old page's start.
        p.c().setShadowSearch(u"zzz"_s);
        QCOMPARE(p.panel->rangeLabel()->text(), u"0–0 of 0"_s);
        QCOMPARE(p.panel->emptyText(), u"No rows match these filters."_s);
    }

    void bookCellLinksToItsTrades()
    {
        Panel p(1400);
        QTRY_VERIFY(!p.c().loading());
        QTableView *table = p.panel->table();
        const QRect cell = table->visualRect(p.panel->model()->index(1, ShadowTableModel::Book));
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // table. It lands 14 pixels in from the cell's top left corner; a layout that moves the
        // link away from there makes it miss.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(14, 14));
        QVERIFY(p.c().view().viewFlag);
        // Read after the click, so rowAt(0) is the first row of what the model shows by then, not
        // the row 1 that was clicked.
        QCOMPARE(p.c().view().bookFilter, p.panel->model()->rowAt(0)->data.value(u"book_key"_s).toString());
    }

    // While a preparation is pending, the screen must show its progress, lock both the preset
    // field and Save, and keep polling.
    void preparingProfileShowsItsProgress()
    {
        // Declared before the screen, so it outlives the screen that holds pointers into it.
        test::SessionFixture fixture;
        const QJsonObject preset{{u"preset_key"_s, u"aggressive"_s},
                                 {u"profiles"_s, QJsonArray{QJsonObject{{u"role"_s, u"early"_s}, {u"fast_period"_s, 3}}}}};
        const QJsonObject profile{{u"presets"_s, QJsonArray{preset}}, {u"status"_s, u"PENDING"_s},
                                  {u"progress_pct"_s, 37.6}, {u"pending_preset_key"_s, u"aggressive"_s},
                                  {u"retention_days"_s, 30}};
        MacdProfileSettingsScreen screen(MacdProfileSettingsController::Services{
            .session = &fixture.session,
            .activity = &fixture.activity,
            .fetch = [profile](QString) -> QCoro::Task<QJsonObject> { co_return profile; }});
        screen.show();
        QTRY_VERIFY(!screen.controller().state().loading);
        QCOMPARE(screen.findChild<QLabel *>(u"macd-profile-progress-text"_s)->text(), u"38%"_s);
        const auto *bar = screen.findChild<QProgressBar *>(u"macd-profile-progress"_s);
        // The label rounds 37.6 to 38%, but the bar must keep the fraction. A bar that counts to
        // 100 could reach only 0.37 or 0.38, so its maximum has to be finer than that.
        QCOMPARE(double(bar->value()) / bar->maximum(), 0.376);
        QVERIFY(!screen.presetField()->isEnabled());
        QVERIFY(!screen.saveButton()->isEnabled());
        // The 30 days come from retention_days. The 200 candles are not in the canned answer, so
        // the screen supplies them.
        QCOMPARE(screen.findChild<QLabel *>(u"macd-profile-results"_s)->text(),
                 u"Results: 30 days · Warm-up: 200 candles"_s);
        // One role only: one card.
        QVERIFY(screen.findChild<QWidget *>(u"macd-profile-role-early"_s));
        QVERIFY(!screen.findChild<QWidget *>(u"macd-profile-role-setup"_s));
        QVERIFY(screen.controller().pollTimer().isActive());
    }

    // Two themes, two languages and two widths make eight rows.
    void shots_data()
    {
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("width");
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
            for (const AppLanguage language : {AppLanguage::English, AppLanguage::TraditionalChinese}) {
                for (const int width : {600, 1400})
                    QTest::addRow("%s %s %d", theme == ThemeMode::Dark ? "dark" : "light",
                                  qPrintable(appLanguageLocaleName(language)), width)
                        << theme << language << width;
            }
        }
    }
    // Makes six pictures a row: books, trades, details, live book, and the profile screen while
    // preparing and after a failure. Apart from the saving itself there is nothing to compare; the
    // pictures are for looking at.
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        const QString dir = qEnvironmentVariable("VANTOREL_SHOTS");
        // Skips before theme or language is touched, so an ordinary run leaves both as they were.
        if (dir.isEmpty())
            QSKIP("pictures only when VANTOREL_SHOTS names a folder");
        QDir().mkpath(dir);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = dir + u"/shadow_%1_%2_%3"_s.arg(theme == ThemeMode::Dark ? u"dark"_s : u"light"_s,
                                                             appLanguageLocaleName(language), QString::number(width));
        {
            Panel p(width);
            QTRY_VERIFY(!p.c().loading());
            // Lets the event loop run for a moment, so that layout and painting catch up before
            // the grab.
            QTest::qWait(50);
            QVERIFY(p.window.grab().save(name + u"_books.png"_s));
            p.c().setShadowView(true);
            QTest::qWait(50);
            QVERIFY(p.window.grab().save(name + u"_trades.png"_s));
            // Created without a parent, so the unique_ptr is the owner. Being declared after the
            // panel, it is also destroyed before the controller it was given. Entry 1 is the
            // balanced_intraday:cross book.
            std::unique_ptr<QWidget> details(
                shadowBookDetails(p.c(), p.c().books()->value(u"books"_s).toArray()[1].toObject(), nullptr));
            // Both test widths come to 560: 600 - 40 is exactly 560, and 1400 is capped. The width
            // is fixed before adjustSize, so the height is worked out for text wrapped at that
            // width.
            details->setFixedWidth(std::min(560, width - 40));
            details->adjustSize();
            details->show();
            QTest::qWait(20);
            QVERIFY(details->grab().save(name + u"_details.png"_s));
            std::unique_ptr<QWidget> live(liveBookDialog(p.c()));
            live->setFixedWidth(std::min(560, width - 40));
            live->adjustSize();
            live->show();
            QTest::qWait(20);
            QVERIFY(live->grab().save(name + u"_live_book.png"_s));
        }
        // The same presets are shown in two states: PROCESSING with a pending preset, then FAILED
        // with an error code.
        for (const bool failed : {false, true}) {
            test::SessionFixture fixture;
            QJsonArray presets;
            for (const char *key : {"balanced_intraday", "aggressive", "system_baseline"})
                presets.append(QJsonObject{
                    {u"preset_key"_s, QString::fromLatin1(key)}, {u"is_default"_s, QByteArray(key) == "system_baseline"},
                    {u"noise_level"_s, u"MEDIUM"_s},
                    {u"profiles"_s, QJsonArray{QJsonObject{{u"role"_s, u"early"_s}, {u"fast_period"_s, 5}, {u"slow_period"_s, 13}, {u"signal_period"_s, 4}},
                                               QJsonObject{{u"role"_s, u"setup"_s}, {u"fast_period"_s, 8}, {u"slow_period"_s, 21}, {u"signal_period"_s, 5}},
                                               QJsonObject{{u"role"_s, u"confirm"_s}, {u"fast_period"_s, 12}, {u"slow_period"_s, 26}, {u"signal_period"_s, 9}},
                                               QJsonObject{{u"role"_s, u"trend"_s}, {u"fast_period"_s, 24}, {u"slow_period"_s, 52}, {u"signal_period"_s, 18}}}}});
            // The selected and the active preset differ on purpose, so a picture shows both marks.
            QJsonObject profile{{u"presets"_s, presets}, {u"selected_preset_key"_s, u"aggressive"_s},
                                {u"active_preset_key"_s, u"system_baseline"_s}, {u"retention_days"_s, 30},
                                {u"status"_s, failed ? u"FAILED"_s : u"PROCESSING"_s}, {u"progress_pct"_s, 37.6}};
            if (failed)
                profile.insert(u"error_code"_s, u"request_timeout"_s);
            else
                profile.insert(u"pending_preset_key"_s, u"aggressive"_s);
            MacdProfileSettingsScreen screen(MacdProfileSettingsController::Services{
                .session = &fixture.session,
                .activity = &fixture.activity,
                .fetch = [profile](QString) -> QCoro::Task<QJsonObject> { co_return profile; }});
            screen.resize(width, 900);
            screen.show();
            QTRY_VERIFY(!screen.controller().state().loading);
            QTest::qWait(50);
            QVERIFY(screen.grab().save(name + (failed ? u"_profile_failed.png"_s : u"_profile_preparing.png"_s)));
        }
        // Theme and language outlast this test, so the values from initTestCase are put back for
        // whatever runs next.
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }
};

// Widgets need a QApplication, which this macro creates. The .moc include has to follow because
// the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(ShadowBooksPanelTest)
#include "test_shadow_books_panel.moc"
