#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include "auth_fixture.h"
#include "await.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_requests.h"
#include "dashboard/tables/table_views.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/root/app_routes.h"
#include "foundation/settings/preferences_store.h"
#include "panels/evidence/confirmation/market_confirmation_panel.h"
#include "panels/evidence/pulse/market_pulse_panel.h"
#include "panels/evidence/pulse/pulse_heatmap.h"
#include "panels/evidence/pulse/pulse_rules.h"
#include "panels/evidence/sources/agreement_requests.h"
#include "panels/evidence/sources/source_agreement_list.h"
#include "panels/evidence/sources/source_agreement_panel.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kEmail = u"admin@vantorel.local"_s;
const QString kPulse = u"/dashboard/market-pulse"_s;
const QString kSources = u"/dashboard/multi-source-confirmation"_s;
} // namespace

// Market Pulse and Source Agreement against the stand-in: the answers' forms and rules, the
// Brief's links, a tile into MACD Signal Insights and a Source Agreement coin into Market
// Confirmation Insights.
class PulseEndToEndTest final : public QObject
{
    Q_OBJECT

private:
    // Seed and market time are fixed on the command line, so the answers do not depend on when the
    // tests run.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<test::AuthFixture> m_fixture;
    // The page is handed to the navigator, which may delete it; a QPointer then turns null and
    // hosted returns null instead of using a dead page.
    QPointer<DashboardPage> m_page;
    // Renewed by the sign-in in init; the fetch helpers below send it as it stands, so they need
    // init to have run.
    QString m_token;

    // A failed QCOMPARE returns from this helper only; it marks the test as failed but does not
    // stop the caller. The same holds for the QVERIFY in openPage.
    void setVip(int level)
    {
        m_standin.control("POST", u"/control/users/"_s + kEmail, {{u"is_vip"_s, level}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    QJsonObject pulse() { return test::runTask(fetchMarketPulse(ApiClient(), m_token, u"UTC"_s)); }
    // Takes the hours first, while fetchSourceAgreement takes them last, after sort and timezone.
    QJsonObject sources(int hours, const QString &sort)
    {
        return test::runTask(fetchSourceAgreement(ApiClient(), m_token, sort, u"UTC"_s, hours));
    }
    void openPage()
    {
        // The panels are installed before the page exists, so the page finds them when it opens a
        // section. init empties the registry, so this is needed once in each test that opens a
        // page.
        installAppPanels(m_fixture->services);
        m_fixture->root->resize(1200, 1000);
        m_page = new DashboardPage(m_fixture->services, u"dashboard-settings-0"_s, false, std::nullopt);
        m_fixture->navigator().replaceAll(m_page.data());
        // The tests go on to open sections, so wait until the page knows which ones are visible.
        QVERIFY(QTest::qWaitFor([this] { return !m_page->state().state().visibleSections.isEmpty(); }, 5000));
    }
    // Gives the workspace's current panel if it is of the wanted type. Null covers three cases: no
    // page, no workspace yet, or another panel still in place; that lets callers simply poll it.
    template <typename Panel>
    Panel *hosted() const
    {
        return m_page && m_page->workspace() ? qobject_cast<Panel *>(m_page->workspace()->panel()) : nullptr;
    }
    // Polls for up to 20 seconds until the Pulse panel is hosted, has data and is not loading.
    // Both conditions count, because a panel can hold an earlier answer while a new one is on its
    // way. The panel is looked up again on each poll, as the workspace may swap it in between.
    MarketPulsePanel *loadedPulse()
    {
        MarketPulsePanel *panel = nullptr;
        std::ignore = QTest::qWaitFor([&] {
            panel = hosted<MarketPulsePanel>();
            return panel && panel->state().fields().data && !panel->state().fields().loading;
        }, 20000);
        return panel;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything else, so that files under the standard paths go to Qt's test
        // locations and not into the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }
    void init()
    {
        QVERIFY(m_standin.resetControls());
        // sourceAgreementAnswers turns both switches on at its end, and the process lives on, so
        // they are turned off here.
        m_standin.control("POST", u"/control/evidence"_s, {{u"empty_choices"_s, false}, {u"drop_sources"_s, false}});
        // The preferences store is shared by the whole process; a view or symbol saved by one test
        // would otherwise steer the next.
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
        m_fixture = std::make_unique<test::AuthFixture>(m_standin.backendUrl());
        m_token = m_fixture->signInAs(m_standin, kEmail);
        // Level 1 is the baseline; only vipZeroHasNoFifteenMinutes lowers it, and this line undoes
        // that.
        setVip(1);
    }
    void cleanup()
    {
        // The fixture goes first, and with it the services and navigator the page was opened with.
        // The registry and the table views are global and outlive it, so they are emptied
        // separately.
        m_fixture.reset();
        PanelRegistry::instance().resetForTests();
        setTableViews({});
    }

    // Every cell carries the keys the panel reads, the profiles' counts make the alignment, and
    // each odd form a real backend sends turns up once.
    void pulseCellsInEveryForm()
    {
        const QJsonObject answer = pulse();
        QCOMPARE(answer[u"macd_profiles"_s].toArray().size(), 3);
        QVERIFY(answer.contains(u"summary_top_limit"_s));
        const QJsonArray cells = answer[u"combined_heatmap"_s].toArray();
        QVERIFY(cells.size() > 9);
        QSet<QString> statuses;
        // Gathered over all cells and checked after the loop, since a single cell shows only some
        // of these forms.
        bool detailsText = false, detailsInvalid = false, deltaText = false, mixedCase = false;
        for (const QJsonValue &value : cells) {
            const QJsonObject cell = value.toObject();
            for (const QString &key : {u"symbol"_s, u"timeframe"_s, u"scanner_trend"_s, u"source_status"_s,
                                       u"alignment"_s, u"alignment_score"_s, u"confidence_score"_s,
                                       u"macd_direction"_s, u"bullish_profiles"_s, u"bearish_profiles"_s,
                                       u"macd_histogram_delta"_s, u"technical_status"_s, u"technical_direction"_s,
                                       u"kdj_tag"_s, u"bbi_tag"_s, u"scanner_signal_timestamp"_s,
                                       u"scanner_age_minutes"_s, u"macd_signal_timestamp"_s, u"macd_age_minutes"_s,
                                       u"profile_details"_s})
                QVERIFY2(cell.contains(key), qPrintable(key));
            statuses.insert(cell[u"source_status"_s].toString());
            const QJsonValue details = cell[u"profile_details"_s];
            // Details normally come as an array but may also be text. Text that parses as a JSON
            // array sets detailsText, and other text sets detailsInvalid; the assignment goes to
            // whichever flag the condition picks.
            if (details.isString()) {
                const bool valid = QJsonDocument::fromJson(details.toString().toUtf8()).isArray();
                (valid ? detailsText : detailsInvalid) = true;
            }
            deltaText |= cell[u"macd_histogram_delta"_s].isString();
            const QString trend = cell[u"scanner_trend"_s].toString();
            // True once a trend is not wholly upper case, such as "Bullish"; this is why the trend
            // is raised to upper case before it is compared below.
            mixedCase |= trend != trend.toUpper();
            // The alignment follows the profiles against the scanner.
            const int bullish = cell[u"bullish_profiles"_s].toInt();
            const int bearish = cell[u"bearish_profiles"_s].toInt();
            const QString scanner = trend.toUpper();
            const QString alignment = cell[u"alignment"_s].toString();
            // Votes on both sides are MIXED whatever the scanner says, so this case comes first.
            // After it, 3 means that all profiles agree: 3 bullish against a "Bearish" scanner
            // must give BULLISH_DIVERGENCE. Other counts, such as 2 and 0, or a scanner with no
            // direction, are not checked.
            if (bullish > 0 && bearish > 0)
                QCOMPARE(alignment, u"MIXED"_s);
            else if (bullish == 3 && scanner == u"BULLISH")
                QCOMPARE(alignment, u"BULLISH_ALIGNED"_s);
            else if (bullish == 3 && scanner == u"BEARISH")
                QCOMPARE(alignment, u"BULLISH_DIVERGENCE"_s);
            else if (bearish == 3 && scanner == u"BEARISH")
                QCOMPARE(alignment, u"BEARISH_ALIGNED"_s);
            else if (bearish == 3 && scanner == u"BULLISH")
                QCOMPARE(alignment, u"BEARISH_DIVERGENCE"_s);
        }
        // COMPLETE and complete are both expected: the set compares exactly, so the lower-case
        // form must really occur.
        for (const QString &status : {u"COMPLETE"_s, u"complete"_s, u"STALE"_s, u"SCANNER_ONLY"_s, u"MISSING_SCANNER"_s})
            QVERIFY2(statuses.contains(status), qPrintable(status));
        QVERIFY(detailsText && detailsInvalid && deltaText && mixedCase);
    }

    void vipZeroHasNoFifteenMinutes()
    {
        // Lowered before the fetch and before the page opens, so that both see the same level.
        setVip(0);
        const QJsonObject answer = pulse();
        QCOMPARE(answer[u"timeframes"_s].toArray(), (QJsonArray{u"1h"_s, u"4h"_s, u"1d"_s}));
        for (const QJsonValue &cell : answer[u"combined_heatmap"_s].toArray())
            QVERIFY(cell[u"timeframe"_s].toString() != u"15m");
        openPage();
        test::runTask(m_page->state().openBriefTarget(u"market_pulse"_s, u"BTC/USDT"_s));
        MarketPulsePanel *panel = loadedPulse();
        QVERIFY(panel);
        QCOMPARE(panel->state().index().timeframes, (QStringList{u"1h"_s, u"4h"_s, u"1d"_s}));
        // The link names BTC/USDT but the heat map's section goes by BTC. It is polled because the
        // section may appear later than the data in the state.
        QTRY_VERIFY(panel->heatmap()->sectionFor(u"BTC"_s));
        for (const PulseTileModel &tile : panel->heatmap()->sectionFor(u"BTC"_s)->strip()->tiles())
            QVERIFY(tile.timeframe != u"15m");
    }

    void sourceAgreementAnswers()
    {
        // An empty token has to end in an exception, not in an empty answer.
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(fetchSourceAgreement(ApiClient(), QString(), u"conflicts"_s,
                                                                              QString(), 6)));
        const QJsonObject answer = sources(6, u"symbol"_s);
        QCOMPARE(answer[u"window_choices"_s].toArray(), (QJsonArray{1, 6, 24, 48}));
        QCOMPARE(answer[u"sort_choices"_s].toArray(), (QJsonArray{u"conflicts"_s, u"agreement"_s, u"symbol"_s}));
        QCOMPARE(answer[u"sources"_s].toArray().size(), 4);
        const QJsonArray rows = answer[u"data"_s].toArray();
        QVERIFY(rows.size() >= 2);
        QStringList symbols;
        // Counted from the rows by the rule the backend should follow, then compared with the
        // totals it sent.
        int conflicts = 0, aligned = 0, quiet = 0;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            symbols.append(row[u"symbol"_s].toString());
            const QJsonObject sourcesOf = row[u"sources"_s].toObject();
            int longs = 0, shorts = 0;
            for (const QJsonValue &direction : sourcesOf) {
                longs += direction.toString() == u"LONG";
                shorts += direction.toString() == u"SHORT";
            }
            const QString consensus = row[u"consensus"_s].toString();
            // The consensus is worked out again from the raw directions: two LONG and one SHORT
            // give LONG, one of each gives SPLIT, and no votes at all give NO_DATA.
            QCOMPARE(consensus, longs > shorts ? u"LONG"_s : shorts > longs ? u"SHORT"_s : longs ? u"SPLIT"_s : u"NO_DATA"_s);
            // Opposition outweighs a majority: a LONG row with disagree = 1 counts as a conflict,
            // not as aligned.
            if (consensus == u"SPLIT" || row[u"disagree"_s].toInt() > 0)
                ++conflicts;
            else if (consensus == u"NO_DATA")
                ++quiet;
            else
                ++aligned;
        }
        // The request asked for the symbol order, so sorting a copy must change nothing.
        QStringList sorted = symbols;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(symbols, sorted);
        QCOMPARE(answer[u"conflicts"_s].toInt(), conflicts);
        QCOMPARE(answer[u"aligned"_s].toInt(), aligned);
        QCOMPARE(answer[u"quiet"_s].toInt(), quiet);
        // Not offered: the nearest window, the conflicts order.
        const QJsonObject odd = sources(12, u"newest"_s);
        // 12 hours lie 6 from the 6-hour window and 12 from the 24-hour one, so 6 is the nearest.
        QCOMPARE(odd[u"window_hours"_s].toInt(), 6);
        QCOMPARE(odd[u"sort"_s].toString(), u"conflicts"_s);
        // Comes last, because the switches stay on in the process until the next init.
        m_standin.control("POST", u"/control/evidence"_s, {{u"empty_choices"_s, true}, {u"drop_sources"_s, true}});
        const QJsonObject bare = sources(6, u"conflicts"_s);
        QVERIFY(bare[u"window_choices"_s].toArray().isEmpty());
        QVERIFY(bare[u"sort_choices"_s].toArray().isEmpty());
        // The two choice lists are present but empty, while sources is missing altogether; a
        // reader has to cope with both forms.
        QVERIFY(!bare.contains(u"sources"_s));
    }

    // The Brief's links: the coin's heat map, every coin's, and the sources view on the coin.
    void briefLinksLandWhereTheySay()
    {
        openPage();
        test::runTask(m_page->state().openBriefTarget(u"market_pulse"_s, u"BTC/USDT"_s));
        MarketPulsePanel *panel = loadedPulse();
        QVERIFY(panel);
        // The link passes a pair, and the panel keeps only the base coin, which narrows the heat
        // map to one section.
        QCOMPARE(panel->state().fields().view, u"heatmap"_s);
        QCOMPARE(panel->state().fields().symbol, u"BTC"_s);
        QTRY_COMPARE(panel->heatmap()->sectionCount(), 1);

        test::runTask(m_page->state().openMarketPulseOverview());
        // Fetched again, not reused, since the workspace may have put another panel in place of
        // the first.
        panel = loadedPulse();
        QVERIFY(panel);
        QCOMPARE(panel->state().fields().view, u"heatmap"_s);
        // The overview has to lift the BTC filter that the previous link left behind.
        QCOMPARE(panel->state().fields().symbol, u"ALL"_s);
        QTRY_VERIFY(panel->heatmap()->sectionCount() > 1);

        test::runTask(m_page->state().openBriefTarget(u"source_agreement"_s, u"ETH/USDT"_s));
        SourceAgreementPanel *agreement = nullptr;
        // The assignment sits inside the polled expression, so each try looks at the panel hosted
        // at that moment.
        QTRY_VERIFY_WITH_TIMEOUT((agreement = hosted<SourceAgreementPanel>()) != nullptr, 10000);
        QCOMPARE(m_page->state().state().marketConfirmationView, u"sources"_s);
        QTRY_VERIFY_WITH_TIMEOUT(agreement->state().fields().response && !agreement->state().fields().loading, 20000);
        // This panel keeps the whole pair, unlike the heat map's bare BTC, and the list is
        // narrowed to that one coin.
        QCOMPARE(agreement->state().fields().selectedSymbol, u"ETH/USDT"_s);
        QCOMPARE(agreement->list()->count(), 1);
    }

    void tileOpensMacdInsightsAtItsTimeframe()
    {
        openPage();
        test::runTask(m_page->state().openBriefTarget(u"market_pulse"_s, u"BTC/USDT"_s));
        MarketPulsePanel *panel = loadedPulse();
        QVERIFY(panel);
        PulseSection *section = nullptr;
        QTRY_VERIFY((section = panel->heatmap()->sectionFor(u"BTC"_s)) != nullptr);
        const QList<PulseTileModel> &tiles = section->strip()->tiles();
        // A timeframe can lack a cell, so the tile is chosen by having one as well as by being 4h.
        const auto withCell = std::find_if(tiles.begin(), tiles.end(), [](const PulseTileModel &tile) {
            return tile.cell && tile.timeframe == u"4h";
        });
        QVERIFY(withCell != tiles.end());
        // tap takes a position in the strip, hence the distance from the first tile.
        section->strip()->tap(int(withCell - tiles.begin()));
        QCOMPARE(m_page->state().state().marketPulseView, u"macd"_s);
        QVERIFY(m_page->state().state().macdFocus);
        // The focus carries the full pair from the tile's coin, although its section was found as
        // BTC.
        QCOMPARE(m_page->state().state().macdFocus->symbol, u"BTC/USDT"_s);
        QCOMPARE(m_page->state().state().macdFocus->timeframe, u"4h"_s);
    }

    void sourceAgreementCoinReachesMarketConfirmation()
    {
        openPage();
        // The view is chosen before the section is switched, so the section opens on the sources
        // view.
        m_page->state().setWorkspaceView(u"market_confirmation"_s, u"sources"_s);
        test::runTask(m_page->state().switchSection(u"market_confirmation"_s));
        SourceAgreementPanel *agreement = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((agreement = hosted<SourceAgreementPanel>()) != nullptr, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(agreement->state().fields().response && !agreement->state().fields().loading, 20000);
        // Calls the handler directly, so the test does not depend on a row for this coin being on
        // screen.
        agreement->state().onSourceAgreementSymbolChanged(u"SOL/USDT"_s);
        // Same section, other view: the workspace swaps the panel, so agreement is not used after
        // this.
        m_page->state().setWorkspaceView(u"market_confirmation"_s, u"confirmation"_s);
        MarketConfirmationPanel *confirmation = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((confirmation = hosted<MarketConfirmationPanel>()) != nullptr, 10000);
        // The new panel was never told the coin by the test, so it must have taken over the one
        // picked in the sources view. It is polled because this may happen after the panel is
        // hosted.
        QTRY_COMPARE(confirmation->state().fields().selectedSymbol, u"SOL/USDT"_s);
    }
};

QTEST_MAIN(PulseEndToEndTest)
#include "test_pulse_e2e.moc"
