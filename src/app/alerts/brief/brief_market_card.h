#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QPointer>

#include "alerts/brief/brief_source_bar.h"
#include "alerts/brief/market_brief_values.h"
#include "alerts/brief/price_watch.h"

class QLabel;

namespace vantorel {

class PriceAlertService;

// "How's the market?": the BTC/USDT benchmark with its live price and day's change, the breadth
// of the user's coins on the brief's timeframe, the market's lean and the way into Market Pulse.
class BriefMarketCard final : public BriefCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefMarketCard)
public:
    static constexpr int kSideBySideWidth = 600;

    BriefMarketCard(PriceAlertService &service, std::function<void()> onExplore, QWidget *parent = nullptr);

    // The same data revision again only brings the live price up to date, in place.
    void setInputs(const std::optional<QJsonObject> &marketPulse, const QString &timeframe,
                   const std::optional<MarketBriefPrice> &benchmark, int revision);
    void render();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBenchmark();
    void refreshBenchmark();
    QWidget *buildBreadth();

    PriceAlertService &m_service;
    std::function<void()> m_onExplore;
    std::optional<QJsonObject> m_marketPulse;
    QString m_timeframe;
    std::optional<MarketBriefPrice> m_benchmark;
    PriceWatch m_watch;
    bool m_sideBySide = false;
    int m_revision = -1;
    QPointer<QLabel> m_last;
    QPointer<QLabel> m_change;
};

} // namespace vantorel
