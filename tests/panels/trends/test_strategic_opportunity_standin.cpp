/*
 * Runs the strategy signals request and the controller that loads it against a separate server
 * process. initTestCase() starts that process once and points the API base address at it; init()
 * resets its controls and builds new stores. The tests then sign in where they need a token, shape
 * the answers with control() and fault(), and start a controller whose host callbacks write into
 * the member lists. The controller holds a pointer to the session, so cleanup() destroys it before
 * the stores.
 */
#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/trends/strategic/opportunity_card_rules.h"
#include "panels/trends/strategic/strategic_opportunity_controller.h"
#include "panels/trends/strategic/strategy_signal_requests.h"
#include "panels/trends/strategic/strategy_signal_rules.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kEmail = u"admin@vantorel.local"_s;
const QString kPath = u"/dashboard/strategy-signals"_s;

// The order of the members matters: preferences takes its path from dir, and session is built from
// secure and preferences. Destruction runs the other way, so the directory goes last.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
};

// Joins the three lists in a fixed order. A key that is missing or holds no array adds nothing,
// and an item that is no object comes out as an empty object.
QList<QJsonObject> allSignals(const QJsonObject &answer)
{
    QList<QJsonObject> list;
    for (const QString &key : {u"mega"_s, u"super"_s, u"upcoming"_s}) {
        for (const QJsonValue &signal : answer.value(key).toArray())
            list.append(signal.toObject());
    }
    return list;
}
} // namespace

// The strategy signals' stand-in answer, and the panel controller's loads against it.
class StrategicOpportunityStandinTest final : public QObject
{
    Q_OBJECT

private:
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<Stores> m_stores;
    std::unique_ptr<StrategicOpportunityController> m_controller;
    // Every value the controller reported through onRefreshingChanged, in order; settled() reads
    // the last one.
    QList<bool> m_refreshing;
    QList<StrategySignalFilter> m_reported;
    Observable<QString> m_tab{u"upcoming"_s};
    QStringList m_picked;

    void signIn() { test::signInAs(m_standin, m_stores->session, kEmail); }
    // Set at the end of init() and subtracted in requestCount(), so each test counts from zero.
    int m_requestsBefore = 0;
    // Requests of this test alone: the stand-in's log runs over the whole executable.
    int requestCount() { return m_standin.requestCount(kPath, "GET") - m_requestsBefore; }
    // Checks the status at once, so an instruction the server refuses fails here and not later as
    // puzzling data.
    void control(const QJsonObject &body)
    {
        m_standin.control("POST", u"/control/strategy-signals"_s, body);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // Takes the plan by value because it adds the path and the server; callers give only what
    // should go wrong, such as {"status": 500}. The tests rely on one plan spoiling one request:
    // the load after it succeeds again.
    void fault(QJsonObject plan)
    {
        plan.insert(u"path"_s, kPath);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // The callbacks capture this object and guideFocus points at m_tab, so the record is tied to
    // the test's own members. Tests pass a higher counter through setHost() to ask for a reload.
    StrategicOpportunityHost host(int counter = 0)
    {
        return StrategicOpportunityHost{.reloadCounter = counter,
                                        .onRefreshingChanged = [this](bool on) { m_refreshing.append(on); },
                                        .filter = {},
                                        .onFilterChanged =
                                            [this](const StrategySignalFilter &filter) { m_reported.append(filter); },
                                        .guideFocus = &m_tab,
                                        .showLegend = true,
                                        .onToggleLegend = {}};
    }
    // Destroys any earlier controller. The returned reference holds only until m_controller is
    // replaced or cleanup() runs.
    StrategicOpportunityController &start(StrategicOpportunityHost given)
    {
        m_controller = std::make_unique<StrategicOpportunityController>(
            StrategicOpportunityController::Services{.session = &m_stores->session,
                                                     .api = ApiClient(),
                                                     .pickCoin = [this](const QString &coin) { m_picked.append(coin); }},
            std::move(given));
        m_controller->start();
        return *m_controller;
    }
    // An empty list means that nothing has been reported yet, so a controller that has not begun
    // does not pass for one that is done. After a reload is asked for, the last report may still
    // be the one from the load before.
    bool settled() { return !m_controller->loading() && !m_refreshing.isEmpty() && !m_refreshing.last(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        // The address is known only once the process runs, and it is put on the allowed list
        // before setApiBaseUrl() is asked to take it.
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        QVERIFY(m_standin.resetControls());
        control({{u"reset"_s, true}});
        m_stores = std::make_unique<Stores>();
        m_refreshing.clear();
        m_reported.clear();
        m_picked.clear();
        m_tab.set(u"upcoming"_s);
        m_requestsBefore = m_standin.requestCount(kPath, "GET");
    }
    void cleanup()
    {
        m_controller.reset();
        m_stores.reset();
    }

    // Makes sure that the generated data holds each form the readers must cope with. The booleans
    // gather over all signals and are checked after the loop, so one signal of a form is enough.
    void answersWithEveryForm()
    {
        signIn();
        const QJsonObject answer =
            test::runTask(fetchStrategySignals(ApiClient(), m_stores->session.token().value_or(QString())));
        QCOMPARE(answer.value(u"min_confirmations"_s).toInt(), 2);
        const QList<QJsonObject> signals_ = allSignals(answer);
        QVERIFY2(signals_.size() >= 20 && signals_.size() <= 30, qPrintable(QString::number(signals_.size())));
        QVERIFY(!answer.value(u"mega"_s).toArray().isEmpty());
        QVERIFY(!answer.value(u"super"_s).toArray().isEmpty());
        QSet<QString> symbolForms;
        QSet<int> flagTypes;
        QSet<QString> flagTexts;
        bool arrayTimeframes = false, textTimeframes = false, numberScore = false, textScore = false,
             noScore = false, stretched = false, byTimeframe = false, preset = false, crossed = false;
        for (const QJsonObject &signal : signals_) {
            const QString symbol = signal.value(u"symbol"_s).toString();
            // The order of the tests decides: "btc/usdt" counts as a pair and not as lower case. A
            // plain "BTC" would land in "other", which the comparison after the loop does not
            // allow.
            symbolForms.insert(symbol.contains(u'/') ? u"pair"_s
                               : symbol.startsWith(u' ') ? u"spaced"_s
                               : symbol == symbol.toLower() ? u"lower"_s
                                                            : u"other"_s);
            const QJsonValue ready = signal.value(u"trade_ready"_s);
            flagTypes.insert(ready.type());
            if (ready.isString())
                flagTexts.insert(ready.toString());
            arrayTimeframes |= signal.value(u"timeframes"_s).isArray();
            textTimeframes |= signal.value(u"timeframes"_s).isString();
            numberScore |= signal.value(u"confidence_score"_s).isDouble();
            textScore |= signal.value(u"confidence_score"_s).isString();
            // Only an absent key counts here; a score that is present but null would not.
            noScore |= !signal.contains(u"confidence_score"_s);
            stretched |= signal.value(u"stretched_timeframes"_s).isArray();
            byTimeframe |= signal.value(u"macd_by_timeframe"_s).isObject();
            preset |= signal.value(u"macd_preset_name"_s).isString();
            const double rsi = signal.value(u"rsi_value"_s).toDouble(-1);
            if (signal.value(u"rsi_value"_s).isDouble()) {
                QVERIFY(rsi >= 0 && rsi <= 100);
                crossed |= signal.value(u"rsi_cross_candles_ago"_s).isDouble();
                // The direction follows the RSI's side of 50.
                const QString direction = signalDirection(signal);
                // A signal marked NEUTRAL is exempt whatever its RSI. One without a direction key
                // gives an empty text here and is still compared. An RSI of exactly 50 must read
                // as bullish.
                if (signal.value(u"direction"_s).toString() != u"NEUTRAL")
                    QCOMPARE(direction, rsi >= 50 ? u"BULLISH"_s : u"BEARISH"_s);
            }
            QVERIFY(signal.value(u"price"_s).toDouble() > 0);
        }
        QCOMPARE(symbolForms, (QSet<QString>{u"pair"_s, u"spaced"_s, u"lower"_s}));
        QVERIFY(flagTypes.contains(QJsonValue::Bool) && flagTypes.contains(QJsonValue::Double)
                && flagTypes.contains(QJsonValue::String));
        QVERIFY(flagTexts.contains(u"true"_s) && flagTexts.contains(u"1"_s) && flagTexts.contains(u"TRUE"_s));
        QVERIFY(arrayTimeframes && textTimeframes && numberScore && textScore && noScore && stretched && byTimeframe
                && preset && crossed);
    }

    // Counts stand in the order mega, super, upcoming. "remove" takes keys out of the answer,
    // while "members" puts other values in their place and leaves the rest as computed.
    void controlReplacesParts_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("minConfirmations");
        QTest::newRow("lists missing") << QJsonObject{{u"remove"_s, QJsonArray{u"mega"_s, u"super"_s, u"upcoming"_s}}}
                                       << QList<int>{0, 0, 0} << 2;
        // The object looks like a signal itself, yet a category that is no array reads as empty.
        QTest::newRow("a list as an object")
            << QJsonObject{{u"members"_s, QJsonObject{{u"mega"_s, QJsonObject{{u"symbol"_s, u"BTC"_s}}}}}}
            << QList<int>{0, -1, -1} << 2;
        // Items that are not objects are dropped, so three numbers give no signals, not three
        // empty ones.
        QTest::newRow("a list of numbers")
            << QJsonObject{{u"members"_s, QJsonObject{{u"super"_s, QJsonArray{1, 2, 3}}}}} << QList<int>{-1, 0, -1}
            << 2;
        // Zero is a valid minimum and stays 0, unlike the unreadable text in the next row, which
        // falls back to 2.
        QTest::newRow("minimum 0") << QJsonObject{{u"members"_s, QJsonObject{{u"min_confirmations"_s, 0}}}}
                                   << QList<int>{-1, -1, -1} << 0;
        QTest::newRow("minimum x") << QJsonObject{{u"members"_s, QJsonObject{{u"min_confirmations"_s, u"x"_s}}}}
                                   << QList<int>{-1, -1, -1} << 2;
    }
    void controlReplacesParts()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QList<int>, counts); // -1: as computed (not empty)
        signIn();
        control(body);
        const QJsonObject answer =
            test::runTask(fetchStrategySignals(ApiClient(), m_stores->session.token().value_or(QString())));
        const std::array<StrategySignalCategory, 3> categories{
            StrategySignalCategory::mega, StrategySignalCategory::superSignal, StrategySignalCategory::upcoming};
        for (int i = 0; i < 3; ++i) {
            const qsizetype read = strategyCategorySignals(answer, categories[i]).size();
            if (counts[i] < 0)
                QVERIFY(read > 0);
            else
                QCOMPARE(read, counts[i]);
        }
        QTEST(minConfirmationsOf(answer), "minConfirmations");
    }

    // The wrong token is still sent, as the count of 1 shows; the refusal then reaches the caller
    // as an exception from the task.
    void refusesWithoutToken()
    {
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(fetchStrategySignals(ApiClient(), u"wrong"_s)));
        QCOMPARE(requestCount(), 1);
    }

    void firstLoadThenReloads()
    {
        signIn();
        // The delay leaves time to see the state before the first answer: loading, with no
        // response yet.
        control({{u"delay_ms"_s, 300}});
        StrategicOpportunityController &c = start(host());
        QVERIFY(c.loading());
        QVERIFY(!c.response());
        QTRY_VERIFY(c.response().has_value());
        QTRY_VERIFY(settled());
        QCOMPARE(m_refreshing.first(), true);
        QCOMPARE(requestCount(), 1);
        QVERIFY(!c.derived().visible.isEmpty());

        // The counter raised twice starts two requests; the same counter none.
        c.setHost(host(1));
        c.setHost(host(2));
        c.setHost(host(2));
        // One first load and two reloads make 3. The count is awaited before settled(), which
        // could otherwise still go by the first load's last report.
        QTRY_COMPARE(requestCount(), 3);
        QTRY_VERIFY(settled());

        // A failed reload keeps the cards and waits unseen.
        const QJsonObject before = *c.response();
        fault({{u"status"_s, 500}});
        c.setHost(host(3));
        QTRY_VERIFY(c.error());
        QTRY_VERIFY(settled());
        QCOMPARE(*c.response(), before);
        // Another raise of the counter loads without the fault, and that success clears the error.
        c.setHost(host(4));
        QTRY_VERIFY(!c.error());
    }

    void theLoadThatFinishesLastStays()
    {
        signIn();
        StrategicOpportunityController &c = start(host());
        QTRY_VERIFY(settled());
        // The first reload waits at the server; the second fails at once; the first lands last.
        control({{u"delay_ms"_s, 800},
                 {u"answer"_s, QJsonObject{{u"upcoming"_s, QJsonArray{QJsonObject{{u"symbol"_s, u"LAST"_s}}}}}}});
        c.setHost(host(1));
        QTRY_COMPARE(m_standin.control("GET", u"/control/faults"_s).value(u"faults"_s).toArray().size(), 0);
        fault({{u"status"_s, 500}});
        c.setHost(host(2));
        // The error shows when the second reload fails and goes when the delayed first one lands.
        // That later answer also replaces the data, which leaves "LAST" as the only symbol to
        // choose.
        QTRY_VERIFY(c.error());
        QTRY_VERIFY(!c.error());
        QCOMPARE(c.derived().symbolChoices, QStringList{u"LAST"_s});
        QTRY_VERIFY(settled());
        QCOMPARE(requestCount(), 3);
    }

    // With no earlier answer to keep, a failure leaves the response empty beside the error. A
    // direct call of loadStrategySignals() then recovers without any change of the host's counter.
    void failedFirstLoad()
    {
        signIn();
        fault({{u"status"_s, 503}});
        StrategicOpportunityController &c = start(host());
        QTRY_VERIFY(c.error());
        QTRY_VERIFY(settled());
        QVERIFY(!c.response());
        test::runTask(c.loadStrategySignals());
        QVERIFY(c.response());
        QVERIFY(!c.error());
    }

    // Nobody signs in here. The load still has to report that refreshing ended, or settled() would
    // never hold, but it sends nothing, sets no error and leaves the chosen category empty.
    void noTokenNoRequest()
    {
        StrategicOpportunityController &c = start(host());
        QTRY_VERIFY(settled());
        QCOMPARE(requestCount(), 0);
        QVERIFY(!c.error());
        QVERIFY(c.derived().selectedEmpty);
    }

    void reportsFilterAndTab()
    {
        signIn();
        StrategicOpportunityController &c = start(host());
        QTRY_VERIFY(c.response().has_value());
        // The filter report is checked straight after the call, so it must arrive before
        // chooseCategory() returns; the tab's value is waited for instead.
        c.chooseCategory(StrategySignalCategory::mega);
        QCOMPARE(m_reported.size(), 1);
        QCOMPARE(m_reported.last().category, StrategySignalCategory::mega);
        QTRY_COMPARE(m_tab.value(), u"mega"_s);
        c.chooseSymbol(u"BTC"_s);
        // Each report carries the whole filter, so the last entry is enough to see the current
        // choice.
        QCOMPARE(m_reported.last().symbol, u"BTC"_s);
        QCOMPARE(m_picked, QStringList{u"BTC"_s});
        c.chooseSymbol(u"ALL"_s);
        QCOMPARE(m_picked, QStringList{u"BTC"_s}); // "ALL" is no coin
        c.chooseSummary(u"TRADE_READY"_s);
        QVERIFY(m_reported.last().tradeReadyOnly);

        // A host without callbacks hears nothing; a record given later is not read.
        StrategicOpportunityHost bare;
        bare.filter.category = StrategySignalCategory::superSignal;
        // The assignment destroys the controller that c refers to, so from here on only
        // m_controller may be used.
        m_controller = std::make_unique<StrategicOpportunityController>(
            StrategicOpportunityController::Services{.session = &m_stores->session, .api = ApiClient(), .pickCoin = {}},
            bare);
        m_controller->start();
        const qsizetype heard = m_reported.size();
        m_controller->chooseSort(StrategySignalSort::newest);
        QCOMPARE(m_reported.size(), heard);
        bare.filter.category = StrategySignalCategory::mega;
        // The host's filter counts only when the controller is built: superSignal stays although
        // the record now says mega.
        m_controller->setHost(bare);
        QCOMPARE(m_controller->filter().category, StrategySignalCategory::superSignal);
        QVERIFY(!m_controller->hostGivesLegend());
        // The toggle must work without a host callback too; after one call the legend is hidden.
        m_controller->toggleLegend();
        QVERIFY(!m_controller->legendVisible());
    }
};

// No window is drawn, so a core application is enough; its event loop still serves the requests
// and the waiting checks.
QTEST_GUILESS_MAIN(StrategicOpportunityStandinTest)
#include "test_strategic_opportunity_standin.moc"
