/*
 * Supplies a market brief with canned data, so that tests need no server. Free functions build the
 * JSON answers; the fixture signs a session in, binds the answers to a controller and can put a
 * panel on top. The request lambdas read rows, pulse and announcements when they are called, so a
 * test changes a member and loads again to see the effect. The panel gets its candles from a
 * separate loader that counts its calls and can be slowed for chosen coins.
 */
#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QCoroTimer>

#include "alerts/brief/market_brief.h"
#include "alerts/brief/market_brief_controller.h"
#include "alerts/brief/market_brief_values.h"
#include "alerts/price_alert_service.h"
#include "await.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/home/market_brief_host.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

namespace vantorel::test {

using namespace Qt::StringLiterals;

// Wraps a value as a task that has nothing to wait for. The parameter is taken by value so that it
// lives in the coroutine and does not depend on the caller's object.
inline QCoro::Task<QJsonObject> ready(QJsonObject value)
{
    co_return value;
}

// Candles whose every true range is `scale`, slowly rising, with two equal highs at 103 x scale
// (a resistance zone) and two equal lows at 97 x scale (a support zone).
inline QJsonObject briefCandles(const QString &symbol, double scale, int count = 60)
{
    QList<double> middles;
    for (int i = 0; i < count; ++i)
        middles.append(100.0 + i / 64.0);
    // These four are written unconditionally, so count must be at least 32. Half a unit is added
    // for the high and taken off for the low: 102.5 peaks at 103 and 97.5 bottoms at 97.
    middles[20] = middles[21] = 102.5;
    middles[30] = middles[31] = 97.5;
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        // Closing at the next middle makes each candle open at the previous close. A true range
        // also measures from the previous close, so without this the jump to 102.5 at candle 20
        // would give about 2.7 x scale instead of 1.
        const double close = i + 1 < count ? middles[i + 1] : middles[i];
        rows.append(QJsonObject{{u"open"_s, middles[i] * scale},
                                {u"high"_s, (middles[i] + 0.5) * scale},
                                {u"low"_s, (middles[i] - 0.5) * scale},
                                {u"close"_s, close * scale}});
    }
    return {{u"symbol"_s, symbol}, {u"data"_s, rows}};
}

// A coin row whose panels say, in the sources' order, "L" (LONG), "S" (SHORT), "N" (NEUTRAL) or
// nothing ("-").
inline QJsonObject briefRow(const QString &symbol, const QString &marks)
{
    // A dash adds no key, which differs from an explicit NEUTRAL. For "LLL-S-" the first three
    // sources say LONG, the fifth SHORT, and the fourth and sixth are absent. marks must not be
    // longer than briefSources(), which is indexed unchecked.
    QJsonObject sides;
    for (int i = 0; i < marks.size(); ++i) {
        if (marks[i] == u'L')
            sides.insert(briefSources()[i], u"LONG"_s);
        else if (marks[i] == u'S')
            sides.insert(briefSources()[i], u"SHORT"_s);
        else if (marks[i] == u'N')
            sides.insert(briefSources()[i], u"NEUTRAL"_s);
    }
    return {{u"symbol"_s, symbol}, {u"sides"_s, sides}};
}

inline QJsonArray briefRows()
{
    // The rows range from full agreement to none: SOL has five LONG and nothing against, BTC three
    // LONG against one SHORT, ADA three SHORT, XRP just two LONG and AVAX no side.
    return {briefRow(u"BTC/USDT"_s, u"LLL-S-"_s),  briefRow(u"ETH/USDT"_s, u"SSS-L-"_s),
            briefRow(u"SOL/USDT"_s, u"LLLLL-"_s),  briefRow(u"XRP/USDT"_s, u"LL----"_s),
            briefRow(u"ADA/USDT"_s, u"SS-S--"_s),  briefRow(u"BNB/USDT"_s, u"LLSL--"_s),
            briefRow(u"DOGE/USDT"_s, u"L-L-L-"_s), briefRow(u"LTC/USDT"_s, u"LL-L-S"_s),
            briefRow(u"AVAX/USDT"_s, u"------"_s)};
}

inline QJsonObject briefPulse(const QJsonArray &timeframes = {u"15m"_s, u"1h"_s, u"4h"_s})
{
    QJsonArray heatmap;
    const QStringList trends{u"BULLISH"_s, u"bullish"_s, u"Bearish"_s, u"NEUTRAL"_s, u"BULLISH"_s, u"BEARISH"_s};
    // Nine cells cycle through six trends, so the first three come twice. Read without regard to
    // case that makes five bullish, three bearish and one neutral.
    for (int i = 0; i < 9; ++i)
        heatmap.append(QJsonObject{{u"timeframe"_s, u"1h"_s}, {u"scanner_trend"_s, trends[i % trends.size()]}});
    return {{u"timeframes"_s, timeframes}, {u"last_updated"_s, u"2026-12-17 12:00:00"_s},
            {u"combined_heatmap"_s, heatmap}};
}

// A signed-in brief over canned answers; the coin status's rows can be replaced between loads
// and the candle loads are counted.
struct BriefFixture
{
    // Declaration order matters: the store's file lies in this directory and the session uses both
    // stores, so each comes before its user and is destroyed after it.
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, store};
    PriceAlertService alerts;
    QJsonArray rows = briefRows();
    QJsonObject pulse = briefPulse();
    QJsonArray announcements;
    std::unique_ptr<MarketBriefController> brief;
    int candleLoads = 0;
    // Candle loads of these coins wait this long first.
    QStringList slowCoins;

    BriefFixture()
    {
        LinkedCoinController::resetForTests(&store);
        // Run to its end before the controller is made, so the brief starts out signed in.
        runTask(session.signInSession({.token = u"token"_s, .email = u"user@example.com"_s, .timezone = u"UTC"_s}));
        // Seven announcements a minute apart, 11:40 to 11:46, the newest last.
        for (int i = 0; i < 7; ++i)
            announcements.append(QJsonObject{{u"id"_s, i}, {u"message"_s, u"BTC breakout on 1h"_s},
                                             {u"symbol"_s, u"BTC"_s}, {u"timeframe"_s, u"1h"_s},
                                             {u"timestamp"_s, u"2026-12-17 11:4%1:00"_s.arg(i)}});
        MarketBriefRequests requests{
            .marketPulse = [this](QString, QString) { return ready(pulse); },
            .coinStatus = [this](QString, QString timeframe, QString) {
                return ready(QJsonObject{{u"computed_at"_s, u"2026-12-17 12:00:05"_s}, {u"timeframe"_s, timeframe},
                                         {u"stale"_s, false}, {u"summary_top_limit"_s, 10}, {u"data"_s, rows}});
            },
            .announcements = [this](QString, QString, int) { return ready(QJsonObject{{u"data"_s, announcements}}); },
            .candles = [](QString, QString symbol, QString, int, QString) {
                // This request leaves candleLoads alone; only loadCandles counts.
                return ready(briefCandles(symbol, 1000));
            },
        };
        brief = std::make_unique<MarketBriefController>(session, store, requests);
    }

    QCoro::Task<QJsonObject> loadCandles(QString symbol, QString timeframe)
    {
        Q_UNUSED(timeframe);
        // Counted before any wait, so a slow load shows up as soon as it starts.
        ++candleLoads;
        if (slowCoins.contains(symbol))
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        // The two scales tell whose candles arrived: the resistance lies at 1030 for ETH and at
        // 103000 for other coins.
        co_return briefCandles(symbol, symbol.startsWith(u"ETH") ? 10 : 1000);
    }

    std::unique_ptr<MarketBrief> panel()
    {
        // The actions capture the fixture, and the panel is built on its controller, alerts and
        // session, so the panel must be destroyed before the fixture.
        MarketBriefActions actions;
        actions.refresh = [this] { brief->loadMarketBrief(true); };
        actions.chooseTimeframe = [this](QString timeframe) { brief->setBriefTimeframe(timeframe); };
        actions.loadCandles = [this](QString symbol, QString timeframe) { return loadCandles(symbol, timeframe); };
        return std::make_unique<MarketBrief>(*brief, alerts, session, actions, dashboardBriefKit());
    }
};

} // namespace vantorel::test
