#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/view_transform_controller.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "fake_clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/macd/insights/charts/insight_chart_frame.h"
#include "panels/macd/insights/charts/macd_price_chart.h"
#include "panels/macd/insights/charts/market_breadth_chart.h"
#include "panels/macd/insights/charts/signal_timeline_chart.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/screen/macd_signal_insights_panel.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kEmail = u"demo@vantorel.local"_s;
constexpr qint64 kMarketMs = 1767225750000; // 2026-01-01 00:02:30 UTC

// Joins a preference name and the account's email with an underscore, so the value belongs to the
// user init() signs in. The email here must stay the one given to signInAs().
QString key(const char16_t *name)
{
    return QString::fromUtf16(name) + u"_"_s + kEmail;
}
} // namespace

// The panel against the stand-in: a card and full screen in each view, the drag that pages, the
// Refresh that clears the selection and the most crowded readout.
class MacdInsightsEndToEndTest final : public QObject
{
    Q_OBJECT

private:
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, QString::number(kMarketMs)}}};
    // The order of the members matters: preferences takes its path from dir, and session is built
    // from secure and preferences. Destruction runs backwards, so the folder is removed last.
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
    std::unique_ptr<MacdSignalInsightsPanel> m_panel;

    // Puts mode, window and coin in the preferences before the panel is built, so the panel starts
    // with them and needs no switching afterwards. The panel stays owned by m_panel, and the
    // returned reference is good until cleanup() or the next open().
    MacdSignalInsightsPanel &open(const QString &mode, bool fullScreen, int window = 24)
    {
        m_stores->preferences.setString(key(macdPreferenceKey::mode), mode);
        m_stores->preferences.setInt(key(macdPreferenceKey::windowHours), window);
        m_stores->preferences.setString(key(macdPreferenceKey::symbol), u"ETHUSDT"_s);
        PanelHostInputs host;
        host.fullScreen = fullScreen;
        host.symbolSelection = &m_stores->selection;
        m_panel = std::make_unique<MacdSignalInsightsPanel>(
            MacdSignalInsightsController::Inputs{.session = &m_stores->session,
                                                 .preferences = &m_stores->preferences,
                                                 .activity = &m_stores->activity},
            host);
        m_panel->resize(1200, 800);
        m_panel->show();
        std::ignore = QTest::qWaitForWindowExposed(m_panel.get());
        // The result is dropped here, so a load that takes longer than 20 seconds shows up in the
        // checks of the calling test.
        settle();
        return *m_panel;
    }
    // Waits for a response with no first load and no older page of either chart under way, and
    // returns false after 20 seconds. A response alone is not enough, because a reload can run
    // while the former answer is still held.
    bool settle()
    {
        const bool done = QTest::qWaitFor(
            [this] {
                const MacdSignalInsightsState &s = m_panel->controller().state();
                return s.response && !s.loadInFlight && !s.macdLoadingOlder && !s.timelineLoadingOlder;
            },
            20000);
        // Pending layout requests are delivered by hand, so that positions and visibility read
        // right after settle() belong to the new answer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return done;
    }
    // Counts the logged requests whose query has before_time_ms, the mark of a page of older rows.
    // The first load has no such field and is left out.
    int olderRequests()
    {
        int count = 0;
        for (const QJsonValue &entry : m_standin.control("GET", u"/control/signal-history/requests"_s)
                                           .value(u"requests"_s)
                                           .toArray())
            count += entry.toObject().value(u"query"_s).toString().contains(u"before_time_ms"_s) ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        // The address goes on the allowed list before it is set as the base. A failed check in
        // initTestCase() makes Qt Test skip the test functions, so none runs without its server.
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    // Clears what outlives a test, the linked coin and the server's controls, before anything new
    // is built. The clock is in place before the sign-in, so the session begins at the market
    // time.
    void init()
    {
        LinkedCoinController::resetForTests();
        m_standin.resetControls();
        m_standin.control("POST", u"/control/signal-history"_s, {{u"reset"_s, true}});
        m_clock = std::make_unique<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(kMarketMs, Qt::UTC));
        m_stores = std::make_unique<Stores>();
        test::signInAs(m_standin, m_stores->session, kEmail, {.timezone = u"Asia/Kuala_Lumpur"_s});
    }
    // Runs against the order of creation: the panel points into the stores, and the stores were
    // made under the fake clock.
    void cleanup()
    {
        m_panel.reset();
        m_stores.reset();
        m_clock.reset();
    }

    // Three modes in two forms give six rows, named for example "macd card" and "breadth full
    // screen".
    void everyViewInBothForms_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("fullScreen");
        for (const char *mode : {"macd", "signals", "breadth"})
            for (const bool full : {false, true})
                QTest::addRow("%s %s", mode, full ? "full screen" : "card") << QString::fromLatin1(mode) << full;
    }
    void everyViewInBothForms()
    {
        QFETCH(QString, mode);
        QFETCH(bool, fullScreen);
        MacdSignalInsightsPanel &panel = open(mode, fullScreen);
        // Turning the state's mode back into its name shows that the stored preference was read
        // and not replaced by a default.
        QCOMPARE(signalHistoryModeName(panel.controller().state().mode), mode);
        QWidget *chart = mode == u"macd" ? static_cast<QWidget *>(panel.macdChart())
                         : mode == u"signals" ? static_cast<QWidget *>(panel.timelineChart())
                                              : static_cast<QWidget *>(panel.breadthChart());
        QVERIFY(chart->isVisible());
        // The header buttons belong to full screen and the chips to the macd view; comparing with
        // a bool also proves their absence in the other cases.
        QCOMPARE(bool(panel.findChild<QWidget *>(u"signal-history-header-buttons"_s)), fullScreen);
        QCOMPARE(bool(panel.chips()), mode == u"macd");
    }

    // Older rows make the series longer, so the zoom has to grow with it or the samples would
    // shrink under the user's hand. The test compares the width of one step between samples before
    // and after the page.
    void aDragAtTheStartLoadsOnePageAndKeepsTheSampleWidth()
    {
        MacdSignalInsightsPanel &panel = open(u"macd"_s, true);
        MacdSignalInsightsController &controller = panel.controller();
        const int before = int(macdRowsOf(*controller.state().response).size());
        const ViewTransformController &view = controller.view(MacdInsightsChart::macd);
        // Zoom divided by the number of steps is the width of one step in plot widths. With 96
        // rows at zoom 1 it is 1/95, and after growing to 192 rows the zoom would have to be
        // 191/95, about 2.01, to keep it. The max() avoids a division by zero when there is a
        // single row.
        const double widthBefore = view.value().zoom() / std::max(1, before - 1);
        // The drag must begin at the left edge, where the offset is about 0; from further right it
        // would just scroll through loaded rows.
        QVERIFY(std::abs(view.value().tx()) <= 1.0);
        ChartPaneWidget *chart = panel.macdChart()->frame()->chart();
        const QPoint from = chart->rect().center();
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        // Ten moves of 4 pixels push past the edge again and again, yet the check below allows one
        // request, so repeated moves must not start a second page.
        for (int dx = 4; dx <= 40; dx += 4)
            QTest::mouseMove(chart, from + QPoint(dx, 0));
        QTest::mouseRelease(chart, Qt::LeftButton, {}, from + QPoint(40, 0));
        QVERIFY(settle());
        QCOMPARE(olderRequests(), 1);
        const int after = int(macdRowsOf(*controller.state().response).size());
        QVERIFY(after > before);
        const double widthAfter = view.value().zoom() / std::max(1, after - 1);
        QVERIFY2(std::abs(widthAfter - widthBefore) <= 1e-6 * widthBefore,
                 qPrintable(u"%1 vs %2"_s.arg(widthAfter).arg(widthBefore)));
    }

    void refreshClearsTheSelection()
    {
        MacdSignalInsightsPanel &panel = open(u"macd"_s, true);
        panel.controller().selectSample(MacdInsightsChart::macd, 3);
        QCOMPARE(panel.controller().state().macdSelectedIndex, std::optional(3));
        panel.setReloadCounter(1);
        // Waits until the reload has begun or has already dropped the selection. Without it
        // settle() could return at once on the old response, before the reload had started.
        QTRY_VERIFY(panel.controller().state().loadInFlight || !panel.controller().state().macdSelectedIndex);
        QVERIFY(settle());
        QCOMPARE(panel.controller().state().macdSelectedIndex, std::nullopt);
    }

    // The server is told to make a crowded minute before the panel opens, since the first load has
    // to contain it.
    void theMostCrowdedMinute()
    {
        m_standin.control("POST", u"/control/signal-history"_s, {{u"crowded_minute"_s, true}});
        MacdSignalInsightsPanel &panel = open(u"macd"_s, true);
        // Signal events are switched on through the state, as the event line checked below is not
        // drawn otherwise.
        panel.controller().update([](MacdSignalInsightsState &s) { s.showSignalEvents = true; });
        QCoreApplication::processEvents();
        const QStringList lines = panel.macdChart()->readout()->lineTexts();
        // Eight lines are the price followed by one line for each of the seven profiles, so index
        // 7 is the last profile.
        QCOMPARE(lines.size(), 8);
        QVERIFY(lines[0].startsWith(u"Price "_s));
        QVERIFY(lines[7].startsWith(u"profile_6 "_s));
        ChartPane &pane = panel.macdChart()->frame()->pane();
        // The first marker is waited for because item rectangles come from a painted pane; the two
        // after it belong to the same picture and are read at once.
        QTRY_VERIFY(pane.itemRect(u"macd-trade-entry:0"_s));
        QVERIFY(pane.itemRect(u"macd-trade-exit:0"_s));
        QVERIFY(pane.itemRect(u"macd-event-line:0"_s));
        QCOMPARE(panel.macdChart()->series().profiles.size(), 7);
    }
};

QTEST_MAIN(MacdInsightsEndToEndTest)
#include "test_macd_insights_e2e.moc"
