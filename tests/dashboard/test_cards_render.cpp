#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include "admin/data_table_view.h"
#include "auth_fixture.h"
#include "await.h"
#include "dashboard/search/app_search.h"
#include "foundation/widgets/compact_dropdown.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Where the pictures go when a person wants to look at them; without it nothing is written.
QString shotFolder()
{
    return qEnvironmentVariable("VANTOREL_SHOTS");
}

// QVERIFY returns only from the function it stands in, so a failed check here marks the row as
// failed while cards() carries on to its next picture.
void save(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 100 && image.height() > 50);
    if (!shotFolder().isEmpty())
        QVERIFY(image.save(QDir(shotFolder()).filePath(name + u".png"_s)));
}

// Searches all levels below root and returns the first match; nullptr for no match lets a polling
// caller simply try again.
CompactDropdown *dropdownByKey(QWidget *root, const QString &key)
{
    for (CompactDropdown *dropdown : root->findChildren<CompactDropdown *>()) {
        if (dropdown->definition().key == key)
            return dropdown;
    }
    return nullptr;
}
} // namespace

// The dashboard's cards drawn offscreen in each language, both themes and two widths; each
// picture must exist and, with VANTOREL_SHOTS set, lands there for a look.
class CardsRenderTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Eight of the sixteen combinations: every language gets both themes and both widths, but each
    // pair of language and theme is drawn at one width.
    void cards_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("en-dark-1200") << AppLanguage::English << 1 << 1200;
        QTest::newRow("ms-light-599") << AppLanguage::Malay << 0 << 599;
        QTest::newRow("zh-light-1200") << AppLanguage::SimplifiedChinese << 0 << 1200;
        QTest::newRow("zhHant-dark-599") << AppLanguage::TraditionalChinese << 1 << 599;
        QTest::newRow("en-light-599") << AppLanguage::English << 0 << 599;
        QTest::newRow("ms-dark-1200") << AppLanguage::Malay << 1 << 1200;
        QTest::newRow("zh-dark-599") << AppLanguage::SimplifiedChinese << 1 << 599;
        QTest::newRow("zhHant-light-1200") << AppLanguage::TraditionalChinese << 0 << 1200;
    }
    void cards()
    {
        QFETCH(AppLanguage, language);
        QFETCH(int, dark);
        QFETCH(int, width);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The shared store outlives a row, so pins kept from the row before could replace the hint
        // in the first picture.
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        LinkedCoinController::resetForTests();
        AppLocalizations::setCurrent(language);
        test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
        QVERIFY(standin.start());
        test::AuthFixture fixture(standin.backendUrl());
        applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const QString admin = u"admin@vantorel.local"_s;
        standin.control("POST", u"/control/agreement"_s, {{u"email"_s, admin}, {u"required"_s, false}});
        fixture.signInAs(standin, admin, {.name = u"Vantorel Administrator"_s});
        fixture.root->resize(width, 820);
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page);
        // The page loads through the event loop; sections are switched only once that load is
        // over, and the row fails if it takes more than 15 seconds.
        QVERIFY(QTest::qWaitFor([page] { return !page->state().state().dashboardBusy; }, 15000));
        DashboardPageState &state = page->state();

        // Home, first without pins (the hint), then with two.
        test::runTask(state.switchSection(u"overview"_s));
        QTest::qWait(50);
        save(fixture.root.get(), tag + u"-home-hint"_s);
        state.togglePinnedWidget(u"trend_tracker"_s);
        state.togglePinnedWidget(u"daily_report"_s);
        QTest::qWait(50);
        save(fixture.root.get(), tag + u"-home-pins"_s);

        // Zavuzo Vero for staff: the records card, the open trades.
        test::runTask(state.switchSection(u"trends_info"_s));
        QTest::qWait(50);
        save(fixture.root.get(), tag + u"-zavuzo-staff"_s);
        state.selectTrendsInfoView(u"open_trades"_s);
        QTRY_VERIFY(!state.openTrades().value().isEmpty());
        QTest::qWait(100);
        save(fixture.root.get(), tag + u"-open-trades"_s);
        state.selectTrendsInfoView(u"records"_s);
        CompactDropdown *selector = nullptr;
        // The dropdown may appear only some time after the view is switched, so the assignment
        // sits inside the polled expression and runs again on each try.
        QTRY_VERIFY((selector = dropdownByKey(page, u"trends-info-table-selector"_s)));
        selector->definition().onChanged(u"strategy_trades"_s);
        DataTableView *browser = nullptr;
        QTRY_VERIFY((browser = page->findChild<DataTableView *>()));
        QTRY_VERIFY(!browser->rows().isEmpty());
        QTest::qWait(100);
        save(fixture.root.get(), tag + u"-embedded-browser"_s);
        state.closeDetailPage();

        // The Daily Report, shown and masked.
        test::runTask(state.switchSection(u"daily_report"_s));
        QTRY_VERIFY(page->findChild<QWidget *>(u"daily-report-body"_s));
        QTest::qWait(50);
        save(fixture.root.get(), tag + u"-daily-report"_s);
        // A toggle, so it is called again after the picture; otherwise the total would stay masked
        // in the steps that follow.
        state.toggleTotalPnl();
        QTest::qWait(50);
        save(fixture.root.get(), tag + u"-daily-report-masked"_s);
        state.toggleTotalPnl();

        // The Me page.
        test::runTask(state.switchSection(u"me"_s));
        QTest::qWait(50);
        save(fixture.root.get(), tag + u"-me"_s);

        // Search with a query.
        test::runTask(state.switchSection(u"overview"_s));
        page->openAppSearch();
        AppSearch *search = nullptr;
        // The top screen sits at index depth - 1: at depth 2 that is index 1. The cast gives null
        // while another type of screen is on top, which keeps the poll going.
        QTRY_VERIFY((search = qobject_cast<AppSearch *>(fixture.navigator().screenAt(fixture.navigator().depth() - 1))));
        QTRY_VERIFY(!search->loadingCoins());
        search->field()->setText(u"b"_s);
        QTest::qWait(50);
        save(fixture.root.get(), tag + u"-search"_s);
        fixture.navigator().pop();
    }
};

QTEST_MAIN(CardsRenderTest)
#include "test_cards_render.moc"
