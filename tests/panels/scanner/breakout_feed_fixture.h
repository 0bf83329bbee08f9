/*
 * Supplies invented breakout episodes as JSON and a fixture that opens a BreakoutFeedPanel and
 * records its callbacks. breakoutAnswer() builds its rows with breakoutEpisode(), and open() can
 * put such an answer straight into the panel's state. Row values depend only on the index and the
 * optional symbol, so a test can work out in advance what a row holds.
 */
#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "panels/scanner/lifecycle/breakout_feed_panel.h"
#include "scanner_intelligence_fixture.h"

namespace vantorel::test {

// One episode as the backend sends it, every key present.
inline QJsonObject breakoutEpisode(int i, const QString &symbol = {})
{
    // Coins, states and timeframes cycle at lengths 5, 8 and 3, so i must not be negative. For i =
    // 7 the row is SOLUSDT, PENDING, 1h, SHORT, at price 110.5.
    static const QStringList coins{QStringLiteral("BTCUSDT"), QStringLiteral("ETHUSDT"), QStringLiteral("SOLUSDT"),
                                   QStringLiteral("XRPUSDT"), QStringLiteral("DOGEUSDT")};
    static const QStringList states{QStringLiteral("FRESH"),    QStringLiteral("HOLDING"), QStringLiteral("RETESTING"),
                                    QStringLiteral("EXTENDED"), QStringLiteral("FAILED"),  QStringLiteral("REVERSED"),
                                    QStringLiteral("EXPIRED"),  QStringLiteral("PENDING")};
    static const QStringList timeframes{QStringLiteral("15m"), QStringLiteral("1h"), QStringLiteral("4h")};
    // Direction and timeframe both follow i % 3, so each 1h row is SHORT and the 15m and 4h rows
    // are LONG. A test that needs a LONG on 1h has to change the row itself.
    const bool up = i % 3 != 1;
    const double price = 100 + i * 1.5;
    // The level lies 1% below the price for a LONG and 1% above it for a SHORT. The age grows in
    // 15-minute steps up to 3000 and then repeats, while the detection minute wraps at 60 and is
    // not tied to the age.
    return {{QStringLiteral("symbol"), symbol.isEmpty() ? coins.at(i % coins.size()) : symbol},
            {QStringLiteral("timeframe"), timeframes.at(i % timeframes.size())},
            {QStringLiteral("direction"), up ? QStringLiteral("LONG") : QStringLiteral("SHORT")},
            {QStringLiteral("lifecycle_status"), states.at(i % states.size())},
            {QStringLiteral("confidence"), 55 + (i % 40) * 0.9},
            {QStringLiteral("price"), price},
            {QStringLiteral("breakout_level"), price * (up ? 0.99 : 1.01)},
            {QStringLiteral("current_price"), price * 1.002},
            {QStringLiteral("level_distance_pct"), up ? 1.2 : -0.8},
            {QStringLiteral("age_minutes"), 15 * (i % 200 + 1)},
            {QStringLiteral("mfe_pct"), 2.5},
            {QStringLiteral("mae_pct"), -0.6},
            {QStringLiteral("event_count"), 1 + i % 3},
            {QStringLiteral("volume_expansion_ratio"), 1.8},
            {QStringLiteral("atr_expansion_ratio"), 1.25},
            {QStringLiteral("alignment_timeframes"), QJsonArray{QStringLiteral("15m"), QStringLiteral("1h")}},
            {QStringLiteral("detected_at"), QStringLiteral("2026-01-01 00:%1").arg(i % 60, 2, 10, QLatin1Char('0'))}};
}

// An answer of count episodes with its counts and lists.
inline QJsonObject breakoutAnswer(int count)
{
    QJsonArray data;
    int longs = 0;
    for (int i = 0; i < count; ++i) {
        const QJsonObject episode = breakoutEpisode(i);
        // The comparison adds 0 or 1. With count = 7, rows 1 and 4 are SHORT, which gives 5 longs
        // and 2 shorts.
        longs += episode.value(QStringLiteral("direction")).toString() == QStringLiteral("LONG");
        data.append(episode);
    }
    // The symbol list is fixed, so it names all five coins even when count is 0 or too small to
    // reach them.
    return {{QStringLiteral("data"), data},
            {QStringLiteral("available_symbols"),
             QJsonArray{QStringLiteral("BTCUSDT"), QStringLiteral("DOGEUSDT"), QStringLiteral("ETHUSDT"),
                        QStringLiteral("SOLUSDT"), QStringLiteral("XRPUSDT")}},
            {QStringLiteral("last_updated"), QStringLiteral("2026-01-01 00:05:00")},
            {QStringLiteral("long"), longs},
            {QStringLiteral("short"), count - longs}};
}

// A Breakout Lifecycle view in a window of its own, without a token (so it requests nothing),
// recording what it tells its owner.
struct BreakoutFeedFixture
{
    // Declared before the window, so it outlives the panel, which uses the session and preferences
    // through raw pointers.
    MemoryStores stores;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // The window owns the panel as its parent; this pointer turns null once the panel is deleted.
    QPointer<BreakoutFeedPanel> panel;
    QStringList opened;
    QStringList ownerCoins;
    QStringList picked;
    QList<bool> refreshing;

    // The callbacks capture this fixture's address, so it must not be moved while a panel holds
    // them.
    BreakoutFeedOwnerInputs owner(const QString &symbol = QStringLiteral("ALL"), bool legend = true,
                                  QStringList ownerSymbols = {})
    {
        BreakoutFeedOwnerInputs inputs;
        inputs.onRefreshingChanged = [this](bool on) { refreshing.append(on); };
        inputs.onOpenReplay = [this](const QString &coin) { opened.append(coin); };
        inputs.showLegend = legend;
        inputs.symbol = symbol;
        inputs.ownerSymbols = std::move(ownerSymbols);
        inputs.onSymbolChanged = [this](const QString &coin) { ownerCoins.append(coin); };
        return inputs;
    }
    BreakoutFeedPanel &open(QSize size = {1000, 800}, BreakoutFeedOwnerInputs inputs = {},
                            std::optional<QJsonObject> answer = std::nullopt)
    {
        // An unset onOpenReplay stands for "no inputs given". Inputs built by hand must set it, or
        // the defaults replace them whole, including the symbol and legend.
        if (!inputs.onOpenReplay)
            inputs = owner();
        BreakoutFeedState::Services services{.session = &stores.session,
                                             .preferences = &stores.preferences,
                                             .pickCoin = [this](const QString &coin) { picked.append(coin); }};
        panel = new BreakoutFeedPanel(std::move(services), std::move(inputs), window.get());
        window->resize(size);
        // No layout manages the panel, so it needs the same size set by hand.
        panel->resize(size);
        window->show();
        // The result is dropped on purpose: a window that is not exposed in time does not stop the
        // test.
        std::ignore = QTest::qWaitForWindowExposed(window.get());
        // Fed in after the window is shown and sized, so the rows arrive in a panel that already
        // has its final size.
        if (answer)
            panel->state().adoptBreakoutFeedAnswer(*answer);
        return *panel;
    }
};

} // namespace vantorel::test
