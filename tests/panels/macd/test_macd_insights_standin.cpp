#include <cmath>
#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "chart/base/view_transform_controller.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "fake_clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_history_paging.h"
#include "panels/macd/insights/macd_signal_insights_controller.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::runTask;

namespace {
const QString kEmail = u"demo@vantorel.local"_s;
constexpr qint64 kMarketMs = 1767225750000; // 2026-01-01 00:02:30 UTC
constexpr qint64 kDayMs = 24 * 3600000;

// Builds the per-account name of a preference. load() writes under these names, so the email has
// to match the one signed in.
QString key(const char16_t *name)
{
    return QString::fromUtf16(name) + u"_"_s + kEmail;
}

// The MACD of one profile at the last of the closes, worked out from the closes alone: EMAs of
// the last 3 × slow + signal closes seeded with the first of them, the signal EMA of their
// difference seeded with its first value.
double histogramByHand(const QList<double> &closes, int fast, int slow, int signal)
{
    // For 12, 26 and 9 this is 3 × 26 + 9 = 87 closes.
    const qsizetype reach = 3 * slow + signal;
    // With 672 closes the work starts at index 585; with fewer than 87 it starts at the first. The
    // list must not be empty, as closes[from] is read next.
    const qsizetype from = std::max<qsizetype>(0, closes.size() - reach);
    double emaFast = closes[from];
    double emaSlow = closes[from];
    double dea = 0;
    for (qsizetype j = from; j < closes.size(); ++j) {
        // An EMA moves towards the new close by 2 / (period + 1): 2/13 for a period of 12 and 2/27
        // for 26. The first pass changes nothing, because both averages start at that same close.
        emaFast = emaFast + 2.0 / (fast + 1) * (closes[j] - emaFast);
        emaSlow = emaSlow + 2.0 / (slow + 1) * (closes[j] - emaSlow);
        const double dif = emaFast - emaSlow;
        // On the first pass the difference is 0, so the signal line starts at 0 as well. After
        // that it follows with a weight of 2/10 for a period of 9.
        dea = j == from ? dif : dea + 2.0 / (signal + 1) * (dif - dea);
    }
    return (emaFast - emaSlow) - dea;
}
} // namespace

// MACD Signal Insights against the stand-in: every mode, paging back to the 30-day limit, the
// 4,000-row bound, numbers sent as texts, refusals, and one histogram checked by hand.
class MacdInsightsStandinTest final : public QObject
{
    Q_OBJECT

private:
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, QString::number(kMarketMs)}}};
    // Built from top to bottom, as preferences needs the folder and session needs secure and
    // preferences, and destroyed the other way round.
    struct Stores
    {
        QTemporaryDir dir;
        PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
        MemorySecureStore secure;
        SessionStore session{secure, preferences};
        ActivityTracker activity;
        SharedSymbolSelection selection;
    };
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<Stores> m_stores;
    std::unique_ptr<MacdSignalInsightsController> m_panel;

    // Writes the preferences before the controller is built, so the first request already has this
    // mode, window, timeframe and coin. The reference stays good until cleanup() or the next
    // load().
    MacdSignalInsightsController &load(const QString &mode, int window = 24, const QString &timeframe = u"15m"_s)
    {
        m_stores->preferences.setString(key(macdPreferenceKey::mode), mode);
        m_stores->preferences.setInt(key(macdPreferenceKey::windowHours), window);
        m_stores->preferences.setString(key(macdPreferenceKey::timeframe), timeframe);
        m_stores->preferences.setString(key(macdPreferenceKey::symbol), u"ETHUSDT"_s);
        // There is no widget here, so the chart width is a fixed 600 and a step meant for after
        // the next frame runs at once. Paging can then work without any painting.
        MacdSignalInsightsController::Inputs inputs{.session = &m_stores->session,
                                                    .preferences = &m_stores->preferences,
                                                    .activity = &m_stores->activity,
                                                    .chartWidth = [](MacdInsightsChart) { return 600.0; },
                                                    .afterFrame = [](std::function<void()> step) { step(); }};
        PanelHostInputs host;
        host.symbolSelection = &m_stores->selection;
        m_panel = std::make_unique<MacdSignalInsightsController>(inputs, host);
        m_panel->start();
        // Running out of time prints a warning and does not end the test by itself.
        if (!QTest::qWaitFor([this] { return m_panel->state().response && !m_panel->state().loadInFlight; }, 20000))
            qWarning("no answer");
        return *m_panel;
    }
    // Reads through the response, so a first answer must have arrived. The rows are built anew on
    // every call and follow the current state.
    QList<QJsonObject> rows() const { return macdRowsOf(*m_panel->state().response); }
    // Leaves the left edge and comes back, a second after the last page.
    bool pageOnce()
    {
        // The fake clock has to be moved by hand, as time between two pages doesn't pass by
        // itself.
        m_clock->advanceMs(1000);
        ViewTransformController &view = m_panel->view(MacdInsightsChart::macd);
        const double zoom = view.value().zoom();
        // The zoom stays the same and only the offset changes: -50 leaves the edge, and going back
        // to 0 arrives at it again, which is what asks for a page.
        view.setValue(ViewTransform::uniform(zoom, -50.0));
        view.setValue(ViewTransform::uniform(zoom, 0.0));
        // True means that no page is loading any more, which also holds when none was asked for.
        // Callers therefore check the rows or the request count themselves.
        return QTest::qWaitFor([this] { return !m_panel->state().macdLoadingOlder; }, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        // The base URL is accepted after its address is on the allowed list, so the two calls
        // can't change places.
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    // The server keeps its controls between tests and has to be reset first. Clock and stores are
    // new for each test, and the sign-in needs both.
    void init()
    {
        m_standin.resetControls();
        m_standin.control("POST", u"/control/signal-history"_s, {{u"reset"_s, true}});
        m_clock = std::make_unique<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(kMarketMs, Qt::UTC));
        m_stores = std::make_unique<Stores>();
        test::signInAs(m_standin, m_stores->session, kEmail, {.timezone = u"Asia/Kuala_Lumpur"_s});
    }
    void cleanup()
    {
        // The controller points into the stores and so goes before them; the clock goes last.
        m_panel.reset();
        m_stores.reset();
        m_clock.reset();
    }

    // Each mode lists the row fields that its view depends on.
    void everyMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("macd") << u"macd"_s << QStringList{u"macd_profiles"_s};
        QTest::newRow("signals") << u"signals"_s
                                 << QStringList{u"confidence_score"_s, u"trend"_s, u"price"_s, u"rsi_value"_s,
                                                u"macd_tag"_s};
        QTest::newRow("breadth") << u"breadth"_s << QStringList{u"bullish"_s, u"neutral"_s, u"bearish"_s};
    }
    void everyMode()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, fields);
        MacdSignalInsightsController &panel = load(mode);
        const QJsonObject &answer = *panel.state().response;
        QCOMPARE(panel.state().symbol, u"ETHUSDT"_s);
        QCOMPARE(rows().size(), 96); // a day of 15-minute candles
        // The session's timezone is Asia/Kuala_Lumpur, so the timestamps must come back with an
        // offset of eight hours.
        QVERIFY(rows().first().value(u"timestamp"_s).toString().endsWith(u"+08:00"_s));
        for (const QString &field : fields)
            QVERIFY2(rows().last().contains(field), qPrintable(field));
        QVERIFY(macdTextListOf(answer.value(u"available_symbols"_s)).contains(u"BTCUSDT"_s));
        QVERIFY(macdTextListOf(answer.value(u"available_timeframes"_s)).contains(u"4h"_s));
        QVERIFY(!textOrEmpty(answer.value(u"last_updated"_s)).isEmpty());
        QVERIFY(panel.state().macdHasMoreHistory);
        if (mode == u"breadth") {
            const QJsonObject last = rows().last();
            // The three counts are added up, since any one of them can be zero on its own.
            QVERIFY(last.value(u"bullish"_s).toInt() + last.value(u"neutral"_s).toInt()
                        + last.value(u"bearish"_s).toInt()
                    >= 2);
        }
        if (mode == u"macd") {
            QCOMPARE(macdTextListOf(answer.value(u"profiles"_s)).size(), 4);
            // One close per row, 96 for 96, lets the chart pair them without gaps.
            QCOMPARE(mapListOf(answer.value(u"price_data"_s)).size(), 96);
            QCOMPARE(panel.profileInsights().profiles.size(), 4);
        }
    }

    void aHistogramWorkedByHand()
    {
        // A window of 168 hours gives 672 closes, far more than the 87 the calculation looks back
        // on.
        MacdSignalInsightsController &panel = load(u"macd"_s, 168);
        QList<double> closes;
        for (const QJsonObject &point : mapListOf(panel.state().response->value(u"price_data"_s)))
            closes.append(point.value(u"close"_s).toDouble());
        // Equal counts make sure that the last close belongs to the last row, whose histogram is
        // compared below.
        QCOMPARE(closes.size(), rows().size());
        const QJsonObject profile =
            macdProfilesOf(rows().last()).value(u"confirm_12_26_9"_s).toObject();
        const double served = profile.value(u"histogram"_s).toDouble();
        const double byHand = histogramByHand(closes, 12, 26, 9);
        // The allowed difference is 1e-9 for results up to 1 and grows with larger ones: for 40 it
        // is 4e-8.
        QVERIFY2(std::abs(served - byHand) <= 1e-9 * std::max(1.0, std::abs(byHand)),
                 qPrintable(u"%1 vs %2"_s.arg(served, 0, 'g', 17).arg(byHand, 0, 'g', 17)));
        QCOMPARE(profile.value(u"direction"_s).toString(), served > 0 ? u"BULLISH"_s : u"BEARISH"_s);
        QCOMPARE(profile.value(u"role"_s).toString(), u"confirm"_s);
    }

    void pagingBackToDay30()
    {
        MacdSignalInsightsController &panel = load(u"macd"_s, 168);
        // Seven days of 96 quarter-hour candles are 672 rows.
        QCOMPARE(rows().size(), 672);
        int pages = 0;
        // The limit of 10 ends the loop if the flag should stay set, and the count below then
        // fails.
        while (panel.state().macdHasMoreHistory && pages < 10) {
            const qsizetype before = rows().size();
            QVERIFY(pageOnce());
            // A page has to bring rows or end the paging; one that does neither would make the
            // loop repeat itself.
            QVERIFY(rows().size() > before || !panel.state().macdHasMoreHistory);
            ++pages;
        }
        QVERIFY(!panel.state().macdHasMoreHistory);
        // After the first 7 days 23 are left up to day 30, and four pages fit 7 + 7 + 7 + 2.
        QCOMPARE(pages, 4);
        const qint64 oldest = qint64(rows().first().value(u"timestamp_ms"_s).toDouble());
        QVERIFY(oldest >= kMarketMs - 30 * kDayMs);
        // Together with the line before, this puts the oldest row within one 15-minute candle
        // after the 30-day limit. The added 1 lets a row exactly 15 minutes after it pass.
        QVERIFY(oldest < kMarketMs - 30 * kDayMs + 15 * 60000 + 1);
        // Nothing repeats across pages.
        QList<qint64> times;
        for (const QJsonObject &row : rows())
            times.append(qint64(row.value(u"timestamp_ms"_s).toDouble()));
        // Searches for a neighbour that is not later than the one before it. Finding none means
        // that the times rise strictly, which rules out repeats and wrong order at the same time.
        QVERIFY(std::adjacent_find(times.begin(), times.end(), std::greater_equal<qint64>()) == times.end());
        // At the limit, touching the edge once more must send nothing, so the server's count has
        // to stay the same.
        const int before = m_standin.requestCount(u"/dashboard/scanner-signal-history"_s);
        QVERIFY(pageOnce());
        QCOMPARE(m_standin.requestCount(u"/dashboard/scanner-signal-history"_s), before);
    }

    void manyRowsAreThinnedAtTheFirstPage()
    {
        // 4100 rows are just above the bound of 4000, so a small page is enough to cause the
        // thinning.
        m_standin.control("POST", u"/control/signal-history"_s, {{u"rows"_s, 4100}});
        MacdSignalInsightsController &panel = load(u"macd"_s, 168, u"5m"_s);
        // The first load is kept whole; the cut to 4000 happens when a page is merged.
        QCOMPARE(rows().size(), 4100);
        QVERIFY(!mapListOf(panel.state().response->value(u"signal_events"_s)).isEmpty());
        QVERIFY(pageOnce());
        QCOMPARE(rows().size(), 4000);
        // Events and prices are matched to rows by their label, so those whose row was thinned out
        // must be gone too, or they would have no place on the chart.
        QSet<QString> kept;
        for (const QJsonObject &row : rows())
            kept.insert(truncateLabel(row.value(u"timestamp"_s)));
        for (const QJsonObject &event : mapListOf(panel.state().response->value(u"signal_events"_s)))
            QVERIFY(kept.contains(truncateLabel(event.value(u"timestamp"_s))));
        for (const QJsonObject &point : mapListOf(panel.state().response->value(u"price_data"_s)))
            QVERIFY(kept.contains(truncateLabel(point.value(u"timestamp"_s))));
    }

    void controlledAnswers()
    {
        m_standin.control("POST", u"/control/signal-history"_s,
                          {{u"has_more_history"_s, false}, {u"numbers_as_text"_s, true},
                           {u"last_updated"_s, u"held"_s}});
        // Makes sure the server accepted the control message; otherwise the checks below would run
        // against ordinary answers.
        QCOMPARE(m_standin.lastControlStatus(), 200);
        MacdSignalInsightsController &panel = load(u"macd"_s);
        QVERIFY(!panel.state().macdHasMoreHistory && !panel.state().timelineHasMoreHistory);
        const QJsonObject profile = macdProfilesOf(rows().last()).value(u"early_5_13_4"_s).toObject();
        QVERIFY(profile.value(u"histogram"_s).isString());
        // The number arrives as text and has to be read all the same, and the four profiles below
        // must be counted from such texts.
        QVERIFY(macdNumberOf(profile.value(u"histogram"_s)).has_value());
        QVERIFY(panel.profileInsights().agreement.totalProfiles == 4);
        QCOMPARE(textOrEmpty(panel.state().response->value(u"last_updated"_s)), u"held"_s);
        // The server said there is no more history, so arriving at the left edge must not lead to
        // a request.
        const int asked = m_standin.requestCount(u"/dashboard/scanner-signal-history"_s);
        QVERIFY(pageOnce());
        QCOMPARE(m_standin.requestCount(u"/dashboard/scanner-signal-history"_s), asked);
    }

    // The server still announces more history but sends a page without rows. The 96 rows have to
    // stay, and the flag must go off, or each visit to the edge would ask again.
    void anEmptyPageEndsPaging()
    {
        m_standin.control("POST", u"/control/signal-history"_s, {{u"empty_page"_s, true}});
        MacdSignalInsightsController &panel = load(u"macd"_s);
        QVERIFY(pageOnce());
        QCOMPARE(rows().size(), 96);
        QVERIFY(!panel.state().macdHasMoreHistory);
    }

    // Each row breaks one condition and keeps the others valid, so the status can be put down to
    // that one.
    void refusals_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << u"macd"_s << 24 << false;
        QTest::newRow("a mode not offered") << u"candles"_s << 24 << true;
        QTest::newRow("a window not offered") << u"macd"_s << 12 << true;
    }
    void refusals()
    {
        QFETCH(QString, mode);
        QFETCH(int, window);
        QFETCH(bool, signedIn);
        // The request goes straight through the API client, because the values under test are ones
        // the controller would not have to pass on.
        ApiRequest request{.path = u"/dashboard/scanner-signal-history"_s,
                           .query = {{u"mode"_s, mode}, {u"window_hours"_s, QString::number(window)}}};
        // Without a token the answer is 401, whatever the query says; with one, the mode or window
        // not offered gives 400.
        if (signedIn)
            request.token = *m_stores->session.token();
        const HttpResponse response = runTask(ApiClient().send(request));
        QCOMPARE(response.status, signedIn ? 400 : 401);
    }
};

// The guiless main makes a QCoreApplication, which is enough for a controller and needs no
// display; a widget could not be created here.
QTEST_GUILESS_MAIN(MacdInsightsStandinTest)
#include "test_macd_insights_standin.moc"
