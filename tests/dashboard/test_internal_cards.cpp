#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "admin/data_table_view.h"
#include "admin/record_details_view.h"
#include "admin/table_requests.h"
#include "account_flow_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/compact_selector.h"
#include "dashboard/home/daily_report_card.h"
#include "dashboard/panel_kit/date_picker.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/values/symbol_helpers.h"
#include "dashboard/tables/table_rows_model.h"
#include "dashboard/home/trends_info_section.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kDemo = u"demo@vantorel.local"_s;
const QString kAdmin = u"admin@vantorel.local"_s;

PreferencesStore &shared()
{
    return PreferencesStore::shared();
}

// One signed-in dashboard with a backend process of its own. Members are destroyed in reverse
// order, so the fixture with its navigator goes before the process it talks to. The page pointer
// only watches the widget and turns null when the widget is deleted.
struct Dashboard
{
    test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
    std::unique_ptr<test::AuthFixture> fixture;
    QPointer<DashboardPage> page;

    // Returns false when the process does not start or the page is still busy after 15 seconds, so
    // callers wrap it in QVERIFY. The section is stored before the page is built, which makes the
    // page open on it.
    bool open(const QString &email, const QString &section)
    {
        if (!standin.start())
            return false;
        fixture = std::make_unique<test::AuthFixture>(standin.backendUrl());
        standin.control("POST", u"/control/agreement"_s, {{u"email"_s, email}, {u"required"_s, false}});
        fixture->signInAs(standin, email);
        shared().setString(u"dashboard_selected_section_"_s + email, section);
        page = new DashboardPage(fixture->services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture->navigator().replaceAll(page.data());
        page->resize(1200, 900);
        // The pointer is tested first because events run during the wait, and the page could be
        // deleted by one of them.
        return QTest::qWaitFor([this] { return page && !page->state().state().dashboardBusy; }, 15000);
    }

    DashboardPageState &state() const { return page->state(); }
    // Gives null while no such widget is on the page. Tests use that both ways: to wait for a
    // widget and to prove that it is absent.
    template <typename T>
    T *find(const QString &key) const
    {
        return page->findChild<T *>(key);
    }
};

// Keeps the dropdown's own order, so comparing the result also checks how the options are
// arranged.
QStringList optionValues(const CompactDropdown *dropdown)
{
    QStringList values;
    for (const SelectorOption &option : dropdown->definition().options)
        values.append(option.value.toString());
    return values;
}

// Matches the key in the dropdown's definition, not the object name that Dashboard::find uses. It
// returns null when nothing matches, so it can be polled until the selector appears.
CompactDropdown *dropdownByKey(QWidget *root, const QString &key)
{
    for (CompactDropdown *dropdown : root->findChildren<CompactDropdown *>()) {
        if (dropdown->definition().key == key)
            return dropdown;
    }
    return nullptr;
}
} // namespace

// The dashboard's internal cards against the stand-in: Zavuzo Vero with its table browser and
// the staff's open trades.
class InternalCardsTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // init() empties the shared store before each test, so the standard paths are switched to
    // their test locations first.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        shared().removeAll(shared().keys());
        LinkedCoinController::resetForTests();
    }

    void plainUserBrowsesPublicTables()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo, u"trends_info"_s));
        QVERIFY(!dashboard.find<QWidget>(u"trends-info-workspace-tabs"_s));
        // Whatever view is stored, a plain user gets no tabs and no trades.
        dashboard.state().selectTrendsInfoView(u"open_trades"_s);
        QVERIFY(!dashboard.find<QWidget>(u"trends-info-workspace-tabs"_s));
        QVERIFY(!dashboard.find<QWidget>(u"open-trades-card"_s));
        // No request at all shows that the trades were never asked for, not just left out of the
        // display.
        QCOMPARE(dashboard.standin.requestCount(u"/generic/data/strategy_trades"_s), 0);

        CompactDropdown *selector = nullptr;
        // The assignment is evaluated again on each poll, so the pointer is set by the first try
        // that finds the selector.
        QTRY_VERIFY((selector = dropdownByKey(dashboard.page, u"trends-info-table-selector"_s)));
        QCOMPARE(optionValues(selector), (QStringList{u"scanner_summary"_s, u"scanner_signals"_s, u"market_symbols"_s,
                                                      u"announcements_archive"_s, u"strategy_presets"_s}));
        // An invalid variant means that no table is chosen yet.
        QVERIFY(!selector->definition().current.isValid());

        // Inline, then closed, then as a page.
        selector->definition().onChanged(u"market_symbols"_s);
        DataTableView *inlineView = nullptr;
        QTRY_VERIFY((inlineView = dashboard.page->findChild<DataTableView *>()));
        QTRY_COMPARE(inlineView->rows().size(), 11);
        QCOMPARE(inlineView->currentTable(), u"market_symbols"_s);
        // A table shown inline counts as a detail page in the state, although the navigator has no
        // new screen.
        QVERIFY(dashboard.state().state().detailPage);
        auto *back = inlineView->findChild<QToolButton *>(u"embedded-trends-back"_s);
        QVERIFY(back);
        back->click();
        QTRY_VERIFY(!dashboard.state().state().detailPage);
        // The old view has to be gone before the next table is opened, or findChild could return
        // it in place of the new one.
        QTRY_VERIFY(!dashboard.page->findChild<DataTableView *>());

        QTRY_VERIFY((selector = dropdownByKey(dashboard.page, u"trends-info-table-selector"_s)));
        // Calls the selector's handler directly, with the same value that a pick from its list
        // would pass.
        selector->definition().onChanged(u"scanner_signals"_s);
        QTRY_VERIFY((inlineView = dashboard.page->findChild<DataTableView *>()));
        // A plain user's browser sorts scanner signals by trend and never lists the admin column.
        QCOMPARE(inlineView->sortColumn(), u"trend"_s);
        QTRY_VERIFY(!inlineView->rows().isEmpty());
        QVERIFY(!inlineView->visibleColumns().contains(u"macd_profiles_json"_s));
        // The depth before the click is also the index of the screen to come: with one screen on
        // the stack the new one is at index 1.
        const int depth = dashboard.fixture->navigator().depth();
        inlineView->findChild<QToolButton *>(u"embedded-trends-open-full"_s)->click();
        QTRY_COMPARE(dashboard.fixture->navigator().depth(), depth + 1);
        auto *pageView = qobject_cast<DataTableView *>(dashboard.fixture->navigator().screenAt(depth));
        QVERIFY(pageView);
        QTRY_VERIFY(!pageView->rows().isEmpty());
        QCOMPARE(pageView->currentTable(), u"scanner_signals"_s);
    }

    void staffSeeTheirOwnOpenTrades()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kAdmin, u"trends_info"_s));
        QTRY_VERIFY(dashboard.find<QWidget>(u"trends-info-workspace-tabs"_s));
        dashboard.state().selectTrendsInfoView(u"open_trades"_s);
        QCOMPARE(shared().getString(u"dashboard_trends_info_workspace_view_"_s + kAdmin), u"open_trades"_s);
        // The rows are awaited before the card and its table, as the table is looked up only once
        // below.
        QTRY_VERIFY(!dashboard.state().openTrades().value().isEmpty());
        QTRY_VERIFY(dashboard.find<QWidget>(u"open-trades-card"_s));
        auto *table = dashboard.page->findChild<OpenTradesTable *>();
        QVERIFY(table);
        QTRY_VERIFY(table->model()->rowCount() > 0);

        // The administrator follows BTCUSDT, ETH/USDT and bnb: every row is one of those, whatever
        // form the trade's symbol takes.
        const QSet<QString> own{u"BTC"_s, u"ETH"_s, u"BNB"_s};
        QSet<QString> forms;
        for (const QJsonValue &row : dashboard.state().openTrades().value()) {
            const QString symbol = row.toObject().value(u"symbol"_s).toString();
            QVERIFY2(own.contains(baseCoinOf(symbol)), qPrintable(symbol));
            QCOMPARE(row.toObject().value(u"status"_s).toString(), u"open"_s);
            forms.insert(symbol);
        }
        // Each of the three, whichever way the user's list writes it, finds its trades.
        QSet<QString> bases;
        for (const QString &symbol : std::as_const(forms))
            bases.insert(baseCoinOf(symbol));
        // The loop above shows that no other coin slips in; this equality shows that none of the
        // three is missing.
        QCOMPARE(bases, own);

        // No indicator before a tap; ID up, then down.
        QHeaderView *header = table->grid()->horizontalHeader();
        QVERIFY(!header->isSortIndicatorShown());
        // Reads the ids from the page state and not from the table, so the checks below prove that
        // a header click reorders the rows themselves and not only their display.
        const auto ids = [&] {
            QList<qint64> list;
            for (const QJsonValue &row : dashboard.state().openTrades().value())
                list.append(row.toObject().value(u"id"_s).toInteger());
            return list;
        };
        // Emits the header's signal in place of a mouse click. The order is checked right after it
        // without polling, so the sort has to finish within the handler; only the indicator may
        // follow later.
        emit header->sectionClicked(0);
        QList<qint64> up = ids();
        QVERIFY(std::is_sorted(up.begin(), up.end()));
        QTRY_VERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        emit header->sectionClicked(0);
        QList<qint64> down = ids();
        // Read from the end, a descending list is ascending: 9, 5, 2 becomes 2, 5, 9.
        QVERIFY(std::is_sorted(down.rbegin(), down.rend()));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        // A reload keeps the rows in the order the indicator shows.
        test::runTask(dashboard.state().loadOpenTrades());
        // Reading the order from the state again makes sure that the sort is applied to the new
        // answer too, not just at a click.
        QList<qint64> reloaded = ids();
        QVERIFY(std::is_sorted(reloaded.rbegin(), reloaded.rend()));
        QVERIFY(header->isSortIndicatorShown());

        // Tints follow the regime.
        TableRowsModel *model = table->model();
        // The column is found by its key, so the test does not depend on where the table puts it.
        const int regimeColumn = int(model->columns().indexOf(u"market_regime"_s));
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString regime = model->rowAt(row).value(u"market_regime"_s).toString();
            const QVariant tint = model->index(row, 0).data(Qt::BackgroundRole);
            // Only these two regimes give a row a background; for others the role must be invalid
            // rather than some neutral colour. The first cell is taken for the whole row.
            QCOMPARE(tint.isValid(), regime == u"RANGING" || regime == u"HIGH_VOLATILITY");
            QVERIFY(!model->index(row, regimeColumn).data().toString().isEmpty());
        }

        // A symbol opens the trade's record in place.
        const int symbolColumn = int(model->columns().indexOf(u"symbol"_s));
        // Read before the click, as opening the record may take the table away.
        const QJsonValue firstId = model->rowAt(0).value(u"id"_s);
        emit table->grid()->clicked(model->index(0, symbolColumn));
        RecordDetailsView *details = nullptr;
        QTRY_VERIFY((details = dashboard.page->findChild<RecordDetailsView *>()));
        QTRY_VERIFY(!details->loading());
        QCOMPARE(details->record().value(u"id"_s), firstId);
        // This column is part of the record, while planned_risk in the next check has to stay
        // hidden even from an administrator.
        QVERIFY(details->shownColumns().contains(u"entry_context_json"_s));
        QVERIFY(!details->shownColumns().contains(u"planned_risk"_s));
    }

    // A trade's record as a page of its own: the app's title bar, the columns in the answer's
    // order, and Escape or Alt+Left back to the inline record, whose own Escape closes it.
    void recordDetailsFullPageHasTheFrame()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kAdmin, u"trends_info"_s));
        QTRY_VERIFY(dashboard.find<QWidget>(u"trends-info-workspace-tabs"_s));
        dashboard.state().selectTrendsInfoView(u"open_trades"_s);
        QTRY_VERIFY(!dashboard.state().openTrades().value().isEmpty());
        auto *table = dashboard.page->findChild<OpenTradesTable *>();
        QTRY_VERIFY(table && table->model()->rowCount() > 0);
        const int symbolColumn = int(table->model()->columns().indexOf(u"symbol"_s));
        emit table->grid()->clicked(table->model()->index(0, symbolColumn));
        RecordDetailsView *inline_ = nullptr;
        QTRY_VERIFY((inline_ = dashboard.page->findChild<RecordDetailsView *>()));
        QTRY_VERIFY(!inline_->loading());
        Navigator &navigator = dashboard.fixture->navigator();
        // The depth with the inline record showing. Each round of the loop opens a page above it
        // and has to come back to exactly this number.
        const int depth = navigator.depth();

        // The standard Back key is resolved by the platform, Alt+Left on common desktops. The
        // second round clicks the same inline view again, so that view must survive the closing of
        // the full page.
        for (const QKeySequence &back : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Back)}) {
            inline_->findChild<QToolButton *>(u"record-details-open-full"_s)->click();
            QTRY_COMPARE(navigator.depth(), depth + 1);
            auto *page = qobject_cast<RecordDetailsView *>(navigator.top());
            QVERIFY(page);
            auto *bar = page->findChild<ScreenTitleBar *>(u"record-details-title-bar"_s);
            QVERIFY(bar);
            QCOMPARE(bar->title(), page->title());
            QVERIFY(!page->title().isEmpty());
            QTRY_VERIFY(!page->loading());
            // The backend's order (the table's own), not the names sorted.
            const QJsonObject data = test::runTask(fetchTableData(ApiClient(), u"strategy_trades"_s, 1, std::nullopt,
                                                                  QString(), dashboard.fixture->session.token()));
            // The answer's columns reduced to those the page shows. If the answer had id,
            // planned_risk and symbol, and the page left out planned_risk, the list would be id,
            // symbol; hidden columns thus do not upset the comparison of the order.
            QStringList expected;
            for (const QJsonValue &column : data.value(u"columns"_s).toArray()) {
                if (page->shownColumns().contains(column.toString()))
                    expected.append(column.toString());
            }
            QCOMPARE(page->shownColumns(), expected);
            QStringList sorted = expected;
            sorted.sort();
            // Guards the check itself: if the backend's order happened to be alphabetical, a page
            // that sorts its columns would pass unnoticed.
            QVERIFY(sorted != expected);
            page->activateWindow();
            // Focus inside the page makes the key start from one of its children, as it does for a
            // user who has just tabbed there.
            bar->backButton()->setFocus();
            QTest::keySequence(QApplication::focusWidget(), back);
            QTRY_COMPARE(navigator.depth(), depth);
        }
        // Pictures of the page for looking at, when asked for: both themes, English and
        // Simplified Chinese, narrow and wide.
        if (const QString shots = qEnvironmentVariable("VANTOREL_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            // Going through a variant gives text whether the id is a number or a string in the
            // JSON.
            const QString id = inline_->record().value(u"id"_s).toVariant().toString();
            for (const AppLanguage language : {AppLanguage::English, AppLanguage::SimplifiedChinese}) {
                AppLocalizations::setCurrent(language);
                for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                    applyTheme(theme);
                    // Built anew for each theme and language, after both are applied, so no text
                    // or colour is left over from the previous picture.
                    RecordDetailsView shot(dashboard.fixture->services,
                                           RecordDetailsRequest{.table = u"strategy_trades"_s, .recordId = id});
                    QTRY_VERIFY(!shot.loading());
                    for (const int width : {600, 1400}) {
                        shot.resize(width, 820);
                        shot.show();
                        QVERIFY(QTest::qWaitForWindowExposed(&shot));
                        // The English dark picture at the smaller width is named
                        // record_details_en_dark_600.png.
                        const QString name = u"record_details_%1_%2_%3.png"_s.arg(
                            language == AppLanguage::English ? u"en"_s : u"zh"_s,
                            theme == ThemeMode::Dark ? u"dark"_s : u"light"_s, QString::number(width));
                        QVERIFY(shot.grab().save(shots + u'/' + name));
                    }
                }
            }
            // Language and theme are set for the whole process, so they are put back for the tests
            // that follow.
            AppLocalizations::setCurrent(AppLanguage::English);
            applyTheme(ThemeMode::Dark);
        }

        // The inline view's Escape is its Back: the section shows again.
        QVERIFY(dashboard.state().state().detailPage);
        dashboard.fixture->root->activateWindow();
        // Keyboard focus takes effect only in an active window; without this wait focusWidget()
        // could still be null when the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(dashboard.fixture->root.get()));
        inline_->findChild<QToolButton *>(u"record-details-back"_s)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dashboard.state().state().detailPage);
    }

    // Daily Report's "Trades" is in the Tab order and opens with Enter.
    void dailyReportTradesByKeyboard()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kAdmin, u"daily_report"_s));
        QTRY_VERIFY(dashboard.find<QWidget>(u"daily-report-trades"_s));
        dashboard.fixture->root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dashboard.fixture->root.get()));
        dashboard.find<QPushButton>(u"daily-report-date"_s)->setFocus();
        bool reached = false;
        // The limit of 40 turns a button that is missing from the Tab order into a failure instead
        // of an endless loop.
        for (int i = 0; i < 40 && !reached; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Tab can leave no widget focused, so the pointer is checked before its name is read.
            reached = QApplication::focusWidget() && QApplication::focusWidget()->objectName() == u"daily-report-trades"_s;
        }
        QVERIFY(reached);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(dashboard.page->findChild<DataTableView *>());
        QCOMPARE(dashboard.page->findChild<DataTableView *>()->currentTable(), u"strategy_trades"_s);
    }

    void dailyReportPickTradesAndMask()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kAdmin, u"daily_report"_s));
        QTRY_VERIFY(dashboard.state().state().dailyReport.has_value());
        QTRY_VERIFY(dashboard.find<QWidget>(u"daily-report-body"_s));
        // Later checks compare with this count, so it does not matter how many loads the opening
        // of the page took.
        const int loads = dashboard.standin.requestCount(u"/generic/daily-report"_s);

        const QDate yesterday = QDate::currentDate().addDays(-1);
        // The answer has to be set before the click, which then gets it from the picker without a
        // dialog.
        setNextDatePickerAnswer(yesterday);
        dashboard.find<QPushButton>(u"daily-report-date"_s)->click();
        QTRY_COMPARE(dashboard.state().state().dailyReport->value(u"date"_s).toString(), dailyReportDayText(yesterday));
        QCOMPARE(dashboard.standin.requestCount(u"/generic/daily-report"_s), loads + 1);
        const std::optional<DatePickerCall> call = lastDatePickerCall();
        QVERIFY(call);
        // The picker offers 1 January 2020 up to today. It starts on today here because yesterday
        // had not been chosen when it was opened.
        QCOMPARE(call->first, QDate(2020, 1, 1));
        QCOMPARE(call->last, QDate::currentDate());
        QCOMPARE(call->initial, QDate::currentDate());
        // The same day again, or a cancel, loads nothing.
        setNextDatePickerAnswer(yesterday);
        dashboard.find<QPushButton>(u"daily-report-date"_s)->click();
        setNextDatePickerAnswer(std::nullopt);
        dashboard.find<QPushButton>(u"daily-report-date"_s)->click();
        // That nothing is requested cannot be polled for, so a fixed wait gives an unwanted
        // request time to be counted.
        QTest::qWait(200);
        QCOMPARE(dashboard.standin.requestCount(u"/generic/daily-report"_s), loads + 1);
        QTRY_VERIFY(dashboard.find<QWidget>(u"daily-report-trades"_s));
        QCOMPARE(dashboard.find<QPushButton>(u"daily-report-date"_s)->text(), dailyReportDayText(yesterday));

        // The total: shown, then masked in the secondary colour, stored for this user only.
        auto *total = dashboard.find<QLabel>(u"daily-report-total-pnl-value"_s);
        QVERIFY(total->text() != u"****");
        dashboard.find<QToolButton>(u"daily-report-toggle-pnl"_s)->click();
        // The label is looked up again on each poll instead of through the earlier pointer, as the
        // toggle may replace it.
        QTRY_COMPARE(dashboard.find<QLabel>(u"daily-report-total-pnl-value"_s)->text(), u"****"_s);
        QCOMPARE(shared().getBool(u"dashboard_show_total_pnl_"_s + kAdmin), false);
        // The key without the email must not exist, or the mask would reach other users of the
        // device.
        QVERIFY(!shared().contains(u"dashboard_show_total_pnl"_s));

        // "Trades" opens that day's closed trades in place; closing returns to the card.
        QTest::mouseClick(dashboard.find<QWidget>(u"daily-report-trades"_s), Qt::LeftButton);
        DataTableView *trades = nullptr;
        QTRY_VERIFY((trades = dashboard.page->findChild<DataTableView *>()));
        QTRY_VERIFY(!trades->rows().isEmpty());
        QCOMPARE(trades->currentTable(), u"strategy_trades"_s);
        for (const QJsonValue &row : trades->rows())
            QCOMPARE(row.toObject().value(u"status"_s).toString(), u"closed"_s);
        // Ties the two cards together: the browser's filter for the day and for closed trades must
        // find as many rows as the report counted.
        QCOMPARE(trades->total(), qint64(dashboard.state().state().dailyReport->value(u"total_trades"_s).toInteger()));
        trades->findChild<QToolButton *>(u"embedded-trends-back"_s)->click();
        QTRY_VERIFY(dashboard.find<QWidget>(u"daily-report-card"_s));

        // A new start for the same user keeps the mask.
        dashboard.page = new DashboardPage(dashboard.fixture->services, u"dashboard-settings-0"_s, false, std::nullopt);
        dashboard.fixture->navigator().replaceAll(dashboard.page.data());
        // The new page has only the stored preference to go by, so a masked total here shows that
        // the value is read back at start.
        QTRY_VERIFY(dashboard.find<QLabel>(u"daily-report-total-pnl-value"_s));
        QTRY_COMPARE(dashboard.find<QLabel>(u"daily-report-total-pnl-value"_s)->text(), u"****"_s);

        // Another user of the same device starts with the total shown; the mask stays the
        // administrator's.
        dashboard.fixture->signInAs(dashboard.standin, kDemo);
        dashboard.page = new DashboardPage(dashboard.fixture->services, u"dashboard-settings-0"_s, false, std::nullopt);
        dashboard.fixture->navigator().replaceAll(dashboard.page.data());
        QTRY_VERIFY(!dashboard.state().state().dashboardBusy);
        QCOMPARE(dashboard.fixture->session.email(), std::optional(kDemo));
        QVERIFY(dashboard.state().state().showTotalPnl);
        // The total is shown because nothing is stored for this user, not because the sign-in
        // wrote a value of true.
        QVERIFY(!shared().contains(u"dashboard_show_total_pnl_"_s + kDemo));
        QCOMPARE(shared().getBool(u"dashboard_show_total_pnl_"_s + kAdmin), false);
    }

    // The browser on its own against the stand-in: a "Not set" search, a summary's symbol opening
    // its signals in place and coming back unchanged, paging, and the administrator's sync.
    void browserSearchDrillDownAndSync()
    {
        test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
        QVERIFY(standin.start());
        test::AuthFixture fixture(standin.backendUrl());
        // Dashboard::open is not used here, so the token is minted and the session filled by hand.
        // The isAdmin flag matters below, where the sync button is expected.
        const QJsonObject minted = standin.control("POST", u"/control/tokens"_s, {{u"email"_s, kAdmin}});
        test::runTask(fixture.session.signInSession({.token = minted.value(u"token"_s).toString(),
                                                     .email = kAdmin,
                                                     .isAdmin = true,
                                                     .publicKey = minted.value(u"public_key"_s).toString()}));
        bool closed = false;
        auto *view = new DataTableView(fixture.services,
                                       DataTableRequest{.table = u"scanner_summary"_s,
                                                        .title = u"Scanner summary"_s,
                                                        .embedded = true,
                                                        .onBack = [&closed] { closed = true; }});
        fixture.navigator().replaceAll(view);
        QTRY_VERIFY(!view->rows().isEmpty());
        QVERIFY(view->findChild<QToolButton *>(u"trends-table-sync"_s));
        // Empties the collected messages, so the first one read after the sync belongs to the
        // sync.
        test::takeMessages();
        test::runTask(view->syncTrendSummary());
        // value(0) gives an empty string when there is no message, so the comparison fails cleanly
        // instead of reading past the end.
        QCOMPARE(test::takeMessages().value(0), u"Trend Summary Sync Triggered"_s);

        // A symbol of the summary: its scanner signals, searched on the symbol, in place.
        const int pages = standin.requestCount(u"/generic/data/scanner_summary"_s);
        const QString first = view->rows().first().toObject().value(u"symbol"_s).toString();
        view->openSymbolCell(0);
        // The signals open as a child of this view, reached through drillDown(), and not as a new
        // screen.
        DataTableView *scannerSignals = nullptr;
        QTRY_VERIFY((scannerSignals = qobject_cast<DataTableView *>(view->drillDown())));
        QTRY_VERIFY(!scannerSignals->rows().isEmpty());
        QCOMPARE(scannerSignals->currentTable(), u"scanner_signals"_s);
        QCOMPARE(scannerSignals->searchColumn(), std::optional(u"symbol"_s));
        for (const QJsonValue &row : scannerSignals->rows())
            QCOMPARE(row.toObject().value(u"symbol"_s).toString(), first);
        scannerSignals->findChild<QToolButton *>(u"embedded-trends-back"_s)->click();
        QTRY_VERIFY(!view->drillDown());
        // The count is unchanged since before the symbol was opened, so coming back shows the rows
        // already held and does not load the summary again.
        QCOMPARE(standin.requestCount(u"/generic/data/scanner_summary"_s), pages);
        QCOMPARE(view->currentTable(), u"scanner_summary"_s);
        // Back in the nested view closes that view alone; the outer view's own onBack must not
        // run.
        QVERIFY(!closed);

        // "Not set" in the note column finds the rows without a note.
        view->changeTable(u"scanner_signals"_s);
        QTRY_VERIFY(!view->loading());
        QCOMPARE(view->sortColumn(), u"trend"_s);
        // The sync belongs to the summary table, so its button goes when another table is chosen,
        // even for an administrator.
        QVERIFY(!view->findChild<QToolButton *>(u"trends-table-sync"_s));
        view->setSearchColumn(u"note"_s);
        // The odd case and the spaces are part of the test: the phrase has to be recognised after
        // trimming and regardless of case.
        view->findChild<QLineEdit *>(u"trends-search-input"_s)->setText(u" not SET "_s);
        view->runTableSearch();
        QTRY_VERIFY(!view->loading() && !view->refreshing());
        QVERIFY(!view->rows().isEmpty());
        for (const QJsonValue &row : view->rows()) {
            const QJsonValue note = row.toObject().value(u"note"_s);
            // Both a null and an empty string count as not set, so either may come back.
            QVERIFY(note.isNull() || note.toString().isEmpty());
        }
        // The quotes and the condition must be taken as plain text to look for. No note contains
        // it, so the result is empty; if it acted as a condition, rows would come back.
        view->findChild<QLineEdit *>(u"trends-search-input"_s)->setText(u"x' OR '1'='1"_s);
        view->runTableSearch();
        QTRY_VERIFY(view->rows().isEmpty() && !view->refreshing());
        // An empty result must show the placeholder, not merely a grid without rows.
        QTRY_VERIFY(view->findChild<QWidget *>(u"trends-table-empty"_s)->isVisible());

        // Paging through the strategy trades, sorted by a header.
        view->changeTable(u"strategy_trades"_s);
        QTRY_VERIFY(!view->loading());
        // There has to be a second page, or nextPage() below would have nowhere to go.
        QVERIFY(view->hasMore());
        // The first sort on a new column is ascending.
        test::runTask(view->sortByColumn(u"pnl"_s));
        QCOMPARE(view->sortDirection(), u"asc"_s);
        view->nextPage();
        QTRY_COMPARE(view->page(), 2);
        QTRY_VERIFY(!view->refreshing());
        QCOMPARE(view->rows().size(), DataTableView::kPageSize);
    }
};

QTEST_MAIN(InternalCardsTest)
#include "test_internal_cards.moc"
