/*
 * Opens a real MarketConfirmationPanel inside a RootView, fed by the fake backend of
 * ConfirmationStores. The stores come first, then the page and panel, then showing the root, which
 * should lead the panel to send its first request. That request is answered with the sample rows,
 * with rows the test supplies, or not at all. Tests reach the panel's state and the recorded
 * requests through the same object.
 */
#pragma once

#include <memory>

#include <QJsonDocument>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "confirmation_state_fixture.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "panels/evidence/confirmation/market_confirmation_panel.h"

namespace vantorel::test {

// Rows of every kind the panel draws: both sides and mixed, a score as text and one above 100,
// a TD context, a row without direction, an unknown status and one that cannot be drawn.
inline QJsonObject confirmationFixture()
{
    // Tests count on this exact mix: three BULLISH rows, one BEARISH, one MIXED and one with no
    // direction; a single CONFIRMED row; and BTCUSDT as the one coin with two timeframes. Adding
    // or changing a row shifts the counts they expect.
    return QJsonDocument::fromJson(R"({"last_updated":"2026-01-01 08:02:30","summary_top_limit":10,"data":[
      {"symbol":"BTCUSDT","timeframe":"1h","direction":"BULLISH","status":"CONFIRMED","confluence_score":130,
       "bullish_confirmations":4,"bearish_confirmations":0,"opposing_confirmations":0,
       "higher_timeframe_confirmations":2,"price":25000,"td_context":"BUY_SETUP_5",
       "source_latest_at":"2026-01-01T08:00:00","macd_agreement":"PARTIAL_BULLISH",
       "evidence":[{"source":"macd_profile_confirm","direction":"BULLISH","weight":0.7},
                   {"source":"macd_profile_trend","direction":"BEARISH","weight":0.7},
                   {"source":"RSI","direction":"BULLISH","weight":1}],
       "bullish_score":100,"bearish_score":0,"scanner_confidence":72.5,"breakout_status":"CONFIRMED",
       "breakout_level":24800,"price_oi_direction":"BULLISH","price_oi_action":"NEW_LONGS",
       "support_level":24000,"resistance_level":24800,"risk_context":"POSSIBLE_BULLISH_EXHAUSTION"},
      {"symbol":"BTCUSDT","timeframe":"4h","direction":"BULLISH","status":"DEVELOPING","confluence_score":"65.5",
       "bullish_confirmations":2,"bearish_confirmations":1,"opposing_confirmations":1,"price":25010,
       "td_context":"NONE","source_latest_at":"2026-01-01T04:00:00"},
      {"symbol":"ETHUSDT","timeframe":"1h","direction":"BEARISH","status":"WATCH","confluence_score":41,
       "bullish_confirmations":0,"bearish_confirmations":1,"opposing_confirmations":2,"price":0.000123,
       "source_latest_at":"2026-01-01T08:00:00"},
      {"symbol":"SOLUSDT","timeframe":"15m","direction":"MIXED","status":"CONFLICTED","confluence_score":20,
       "bullish_confirmations":3,"bearish_confirmations":5,"price":140.5},
      {"symbol":"ADAUSDT","timeframe":"15m","status":"UNDER_REVIEW","confluence_score":10},
      {"symbol":"BADUSDT","timeframe":"1h","direction":"BULLISH","status":"WATCH","evidence":"oops"},
      "not a row"]})")
        .object();
}

// A Market Confirmation panel on a page of its own over fresh stores and the fake backend.
struct ConfirmationPanelFixture
{
    // Declared before root so that it is destroyed after it: the panel under root works with
    // pointers into these stores.
    ConfirmationStores stores;
    std::unique_ptr<RootView> root = std::make_unique<RootView>();
    QPointer<MarketConfirmationPanel> panel;
    int fullScreenOpened = 0;

    // Pass std::nullopt as the answer to leave the first request pending, which keeps the panel in
    // its loading state until the test settles it.
    MarketConfirmationPanel &open(QSize size = {1000, 800}, MarketConfirmationFilter filter = {},
                                  std::optional<QJsonObject> answer = confirmationFixture())
    {
        auto *page = new QWidget();
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(12, 12, 12, 12);
        PanelHostInputs host = stores.host(filter);
        // The lambda keeps this, so the fixture must stay at the same address while the panel
        // lives.
        host.onOpenFullScreen = [this](PanelStartState) { ++fullScreenOpened; };
        panel = new MarketConfirmationPanel(stores.inputs(), host, page);
        column->addWidget(panel);
        root->resize(size);
        root->navigator()->replaceAll(page);
        root->show();
        // A timeout is not reported here. The check below then skips the answer, because last()
        // needs at least one request, and the test's own assertions fail instead.
        std::ignore = QTest::qWaitFor([this] { return !stores.requests.empty(); }, 5000);
        if (answer && !stores.requests.empty()) {
            stores.last().answer(*answer);
            std::ignore = QTest::qWaitFor([this] { return !panel->state().fields().loading; }, 5000);
        }
        // Delivers the queued layout requests now, so that sizes and card positions are settled
        // before the caller measures or clicks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return *panel;
    }
    MarketConfirmationState &state() const { return panel->state(); }
};

} // namespace vantorel::test
