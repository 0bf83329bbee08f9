#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "test_paths.h"
#include "admin/forecast_labels.h"
#include "auth_fixture.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "fake_clock.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "log_capture.h"
#include "panels/forecast/forecast_requests.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::AuthFixture;
using vantorel::test::StandinProcess;

namespace {
const QString kUser = u"demo@vantorel.local"_s;
// Used both to count requests and to aim injected failures, so it has to be the path the strip
// asks for; with another path show() would report 0 and the failure would miss.
const QString kPath = u"/dashboard/market-forecast/summary"_s;
const QString kShotsDir = vantorel::test::shotsDir();
} // namespace

// The chart's forecast strip against the stand-in with the fake clock: what it shows for a
// promising coin, a drift-hidden one and a failed request, when it asks again, and that it stays
// away when signed out.
class TestForecastStrip final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void aPromisingCoinShowsEveryHorizon();
    void onlyReliableRowsAreShown();
    void aDriftHiddenCoinHasNoReliableForecast();
    void aFailedRequestIsUnavailableFor120Seconds();
    void theSameSymbolWaits120Seconds();
    void idleStopsReloadsButNotASymbolChange();
    void signedOutOrExchangeOnlyAsksForNothing_data();
    void signedOutOrExchangeOnlyAsksForNothing();
    void signingOutHidesIt();
    void shots_data();
    void shots();

private:
    // A null session stands for the shared signed-in one from m_app.
    std::unique_ptr<ChartForecastStrip> makeStrip(const SessionStore *session = nullptr, bool publicLive = false);
    // Sets the symbol and waits for the answer when a request went out; the number of requests, or
    // -1 when the answer never came.
    int show(ChartForecastStrip &strip, const QString &symbol);
    // A running total: callers take two readings and compare them, so requests made by earlier
    // tests do not matter.
    int requests() { return m_standin.requestCount(kPath); }

    // A market standing still, so that two answers for one coin agree.
    StandinProcess m_standin{StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"11"_s, u"--market-time"_s, u"1797400012345"_s}}};
    // Built in initTestCase() and shared by all tests, so a test that signs out makes a
    // SessionStore of its own instead of clearing this one.
    std::unique_ptr<AuthFixture> m_app;
    // Lets a test fetch the same summary directly, and lets the failure test search the log for
    // it.
    QString m_token;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<ActivityTracker> m_activity;
};

void TestForecastStrip::initTestCase()
{
    // Has to come before the session fixture is made, so that standard locations looked up from
    // here on are Qt's test directories and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_standin.start(), m_standin.output().constData());
    m_app = std::make_unique<AuthFixture>(m_standin.backendUrl());
    m_token = m_app->signInAs(m_standin, kUser);
}

void TestForecastStrip::cleanupTestCase()
{
    // Language and theme are set for the whole process. The last row of shots() leaves Traditional
    // Chinese and the light theme behind, and init() puts back just the language.
    AppLocalizations::setCurrent(AppLanguage::English);
    applyTheme(ThemeMode::Dark);
}

void TestForecastStrip::init()
{
    // Runs before every test and every data row, so that controls posted by an earlier one, such
    // as the failure shots() arms without a count, are reset first.
    m_standin.resetControls();
    m_clock = std::make_unique<test::FakeClock>();
    m_activity = std::make_unique<ActivityTracker>();
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestForecastStrip::cleanup()
{
    // The reverse of init(): the tracker goes before the clock. Strips hold a raw pointer to the
    // tracker, which works because each test's strips are locals or children of a local window and
    // are gone by now.
    m_activity.reset();
    m_clock.reset();
}

std::unique_ptr<ChartForecastStrip> TestForecastStrip::makeStrip(const SessionStore *session, bool publicLive)
{
    return std::make_unique<ChartForecastStrip>(ForecastStripController::Inputs{
        .session = session ? session : &m_app->session, .activity = m_activity.get(), .publicLive = publicLive});
}

int TestForecastStrip::show(ChartForecastStrip &strip, const QString &symbol)
{
    const int before = requests();
    strip.setSymbol(symbol);
    // The flag is read straight after setSymbol(), so a request has to raise it within that call.
    // If none went out it is false, the wait is skipped and the difference below comes to 0.
    if (strip.controller().forecastLoading()
        && !QTest::qWaitFor([&] { return !strip.controller().forecastLoading(); }, 15000))
        return -1;
    return requests() - before;
}

void TestForecastStrip::aPromisingCoinShowsEveryHorizon()
{
    auto strip = makeStrip();
    // Attached before the first symbol is set, so the single signal expected below is the change
    // from no content to content.
    QSignalSpy presence(strip.get(), &ChartForecastStrip::presenceChanged);
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    QVERIFY(strip->hasContent());
    QCOMPARE(presence.size(), 1);
    QCOMPARE(strip->objectName(), u"price-forecast"_s);
    QVERIFY(strip->toolTip().startsWith(u"From Market Forecast."_s));

    // Every horizon in order, with the stand-in's chances as whole percents.
    const QJsonObject answer =
        test::runTask(fetchForecastSummary(ApiClient(), m_token, {{u"symbol"_s, u"BTC/USDT"_s}}));
    // The expected line is rebuilt from a second, direct fetch. It comes after the request count
    // was checked, so it does not disturb that count, and the market standing still keeps its
    // numbers equal to the strip's.
    QString expected = u"Forecast"_s;
    for (const QJsonValue &value : answer.value(u"data"_s).toArray()) {
        const QJsonObject row = value.toObject();
        const QJsonObject p = row.value(u"probabilities"_s).toObject();
        const QJsonObject b = row.value(u"baseline_probabilities"_s).toObject();
        // Rounds to the nearest whole percent: 0.347 becomes 34.7 and then "35%".
        auto percent = [](const QJsonObject &map, const QString &key) -> QString {
            return QString::number(qRound(map.value(key).toDouble() * 100)) + u'%';
        };
        // Two spaces open each horizon. Neutral has no usual value, so the six placeholders take
        // the horizon and five percentages.
        expected += u"  %1 · Bullish %2 (usual %3) · Neutral %4 · Bearish %5 (usual %6)"_s.arg(
            formatHorizonMinutes(row.value(u"horizon_minutes"_s).toInt()), percent(p, u"UP"_s), percent(b, u"UP"_s),
            percent(p, u"SIDEWAYS"_s), percent(p, u"DOWN"_s), percent(b, u"DOWN"_s));
    }
    // Guards the comparison below: with an empty answer the loop would add nothing and the test
    // would expect a bare "Forecast".
    QVERIFY(expected.contains(u"30m"_s) && expected.contains(u"1h"_s) && expected.contains(u"4h"_s));
    QCOMPARE(strip->text(), expected);
}

void TestForecastStrip::onlyReliableRowsAreShown()
{
    // ETH: 30 minutes has no edge, 4 hours meets unfamiliar conditions.
    auto strip = makeStrip();
    QCOMPARE(show(*strip, u"ETH/USDT"_s), 1);
    const QString text = strip->text();
    // Rows run from the shortest horizon up, so a line that opens with 1h already shows that the
    // 30-minute row was left out.
    QVERIFY2(text.startsWith(u"Forecast  1h · Bullish "_s), qPrintable(text));
    QVERIFY2(!text.contains(u"30m"_s) && !text.contains(u"4h"_s), qPrintable(text));
}

void TestForecastStrip::aDriftHiddenCoinHasNoReliableForecast()
{
    auto strip = makeStrip();
    QCOMPARE(show(*strip, u"SOL/USDT"_s), 1);
    // All three rows reach the controller and are held back when the text is made. That tells a
    // hidden forecast apart from an empty answer and from a failed one.
    QCOMPARE(strip->controller().forecastRows().size(), 3);
    QCOMPARE(strip->text(), u"Forecast · No reliable forecast for this coin"_s);
    QVERIFY(!strip->controller().forecastFailed());
}

void TestForecastStrip::aFailedRequestIsUnavailableFor120Seconds()
{
    // A count of 1 spends the failure on the first request, so the retry at 120 seconds gets a
    // normal answer.
    m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, kPath}, {u"status"_s, 500}, {u"count"_s, 1}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    // Has to exist before the strip sends its request, or the one expected log line would be
    // missed.
    test::LogCapture log;
    auto strip = makeStrip();
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    QCOMPARE(strip->text(), u"Forecast · Unavailable"_s);
    QVERIFY(strip->controller().forecastFailed());
    QCOMPARE(log.lines.filter(u"Do Vuvov forecast not loaded: "_s).size(), 1);
    for (const QString &line : log.lines)
        QVERIFY2(!line.contains(m_token), "the token went into the log");

    AppLocalizations::setCurrent(AppLanguage::SimplifiedChinese);
    // Setting the same symbol again makes the strip write its text anew in the new language. The
    // fake clock has not moved, so the failed state stays and is just reworded.
    strip->setSymbol(u"BTC/USDT"_s);
    QCOMPARE(strip->text(), u"预测 · 暂不可用"_s);
    AppLocalizations::setCurrent(AppLanguage::English);

    // Tests both sides of the limit: 119 seconds after the failure nothing is sent, and one more
    // second makes 120, which is enough. The refused try at 119 does not start the wait again.
    m_clock->advanceSeconds(119);
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 0);
    QCOMPARE(strip->text(), u"Forecast · Unavailable"_s);
    m_clock->advanceSeconds(1);
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    QVERIFY2(strip->text().startsWith(u"Forecast  30m"_s), qPrintable(strip->text()));
    QVERIFY(!strip->controller().forecastFailed());
}

void TestForecastStrip::theSameSymbolWaits120Seconds()
{
    auto strip = makeStrip();
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    m_clock->advanceSeconds(60);
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 0);
    // Only one symbol's rows are held: a change and a change back both ask at once.
    QCOMPARE(show(*strip, u"ETH/USDT"_s), 1);
    QVERIFY(strip->text().startsWith(u"Forecast  1h"_s));
    // BTC was first loaded at 0 seconds and is loaded again here at 60, because ETH took its
    // place. The new wait counts from 60, so 179 is still too early and 207 asks at 180.
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    m_clock->advanceSeconds(119);
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 0);
    m_clock->advanceSeconds(1);
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    // A build while the request is out asks nothing more.
    const int before = requests();
    // Well past the 120 seconds, so the first setSymbol() below does send a request. The change to
    // ETH then arrives while that one is out and is dropped: one request in total, and the
    // controller still names BTC.
    m_clock->advanceSeconds(200);
    strip->setSymbol(u"BTC/USDT"_s);
    strip->setSymbol(u"ETH/USDT"_s);
    QVERIFY(QTest::qWaitFor([&] { return !strip->controller().forecastLoading(); }, 15000));
    QCOMPARE(requests() - before, 1);
    QCOMPARE(strip->controller().forecastSymbol(), std::optional(u"BTC/USDT"_s));
}

void TestForecastStrip::idleStopsReloadsButNotASymbolChange()
{
    auto strip = makeStrip();
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    // Going inactive is not enough by itself: the idle timer has to fire as well, and calling its
    // handler directly saves the real wait.
    m_activity->setActive(false);
    m_activity->onIdleTimer();
    QVERIFY(m_activity->idle());
    m_clock->advanceSeconds(600);
    // 600 seconds is five times the usual wait, so idleness alone holds this reload back, while
    // the new symbol below is still fetched.
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 0);
    QCOMPARE(show(*strip, u"ETH/USDT"_s), 1);
    m_clock->advanceSeconds(600);
    QCOMPARE(show(*strip, u"ETH/USDT"_s), 0);
    m_activity->setActive(true);
    QVERIFY(!m_activity->idle());
    // The overdue reload goes out on the first setSymbol() after activity returns.
    QCOMPARE(show(*strip, u"ETH/USDT"_s), 1);
}

void TestForecastStrip::signedOutOrExchangeOnlyAsksForNothing_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("publicLive");
    // Each row gives one reason to stay silent: here there is no session, and in the next the
    // session is good and publicLive alone stops the request.
    QTest::newRow("signed out") << false << false;
    QTest::newRow("the exchange-only chart") << true << true;
}

void TestForecastStrip::signedOutOrExchangeOnlyAsksForNothing()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, publicLive);
    // Declared before the window so that it outlives the strip, which is the window's child and
    // keeps a pointer to it.
    SessionStore signedOut(m_app->secure, m_app->preferences);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *strip = new ChartForecastStrip({.session = signedIn ? &m_app->session : &signedOut,
                                          .activity = m_activity.get(),
                                          .publicLive = publicLive},
                                         &window);
    layout->addWidget(strip);
    // The window is shown first, since a child of a hidden window is not visible anyway and the
    // last check would prove nothing.
    window.show();
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 0);
    QVERIFY(!strip->controller().forecastSymbol());
    QVERIFY(!strip->hasContent());
    QVERIFY(!strip->isVisible());
}

void TestForecastStrip::signingOutHidesIt()
{
    // A session of its own, because clearSession() below would otherwise be called on the one that
    // later tests use.
    SessionStore session(m_app->secure, m_app->preferences);
    test::signInAs(m_standin, session, kUser);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *strip = new ChartForecastStrip({.session = &session, .activity = m_activity.get()}, &window);
    layout->addWidget(strip);
    window.show();
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 1);
    QVERIFY(strip->isVisible());
    // Attached after the strip has appeared, so the one signal counted is its disappearance, with
    // false as the argument.
    QSignalSpy presence(strip, &ChartForecastStrip::presenceChanged);
    test::runTask(session.clearSession(false));
    QVERIFY(!strip->isVisible());
    QCOMPARE(presence.size(), 1);
    QCOMPARE(presence.at(0).at(0).toBool(), false);
    // Long past the wait, so the 0 that follows comes from being signed out and not from a recent
    // load.
    m_clock->advanceSeconds(600);
    QCOMPARE(show(*strip, u"BTC/USDT"_s), 0);
}

void TestForecastStrip::shots_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    // Four languages, two themes and two widths make 16 rows. A row's tag, such as en_dark_599,
    // also becomes the name of its picture.
    for (const auto &[language, name] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
          std::pair{AppLanguage::SimplifiedChinese, "zh"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            for (const int width : {599, 1400})
                QTest::addRow("%s_%s_%d", name, themeName, width) << language << theme << width;
        }
    }
}

// Three strips as the toolbar would hold them: a promising coin, one with no reliable row and a
// failed request; inline at 1400 px, each on its own scrolling line at 599 px.
void TestForecastStrip::shots()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    const bool inlineStrip = width >= 600;

    QWidget window;
    window.resize(width, 200);
    auto *column = new QVBoxLayout(&window);
    QList<ChartForecastStrip *> strips;
    for (const QString &symbol : {u"BTC/USDT"_s, u"SOL/USDT"_s, u"ETH/USDT"_s}) {
        auto *strip = new ChartForecastStrip(
            {.session = &m_app->session, .activity = m_activity.get()}, &window);
        strip->setInline(inlineStrip);
        // Armed just before the last symbol, after BTC and SOL have been answered. The wait inside
        // the loop keeps that order; without it the failure could hit an earlier strip.
        if (symbol == u"ETH/USDT")
            m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, kPath}, {u"status"_s, 500}});
        strip->setSymbol(symbol);
        QVERIFY(QTest::qWaitFor([&] { return !strip->controller().forecastLoading(); }, 15000));
        strips.append(strip);
        if (inlineStrip) {
            auto *row = new QHBoxLayout();
            auto *chip = new QLabel(symbol, &window);
            row->addWidget(chip);
            row->addWidget(strip, 1);
            column->addLayout(row);
        } else {
            column->addWidget(new QLabel(symbol, &window));
            column->addWidget(strip);
        }
    }
    column->addStretch();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    for (ChartForecastStrip *strip : strips) {
        QVERIFY(strip->isVisible());
        QVERIFY(strip->height() > 8);
        // The strip's geometry is relative to the window, so this fails if a long line pushes the
        // strip past the window's right edge.
        QVERIFY(strip->geometry().right() <= width);
    }
    QVERIFY(window.grab().toImage().save(kShotsDir + u'/' + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));
}

// Starts a full QApplication, which the widgets here need.
QTEST_MAIN(TestForecastStrip)
#include "test_forecast_strip.moc"
