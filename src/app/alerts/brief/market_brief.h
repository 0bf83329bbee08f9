#pragma once

#include <functional>

#include <QWidget>

#include "alerts/brief/brief_levels_cache.h"
#include "alerts/brief/market_brief_kit.h"

class QVBoxLayout;

namespace vantorel {

class BriefMarketCard;
class KeyedSlot;
class MarketBriefController;
class PriceAlertService;
class RecentAlertsCard;
class SessionStore;
class SinceLastVisitCard;
class WhereToLookNext;
class YourCoinCard;

// Where the brief's actions go: all of them back to the dashboard.
struct MarketBriefActions
{
    std::function<void()> refresh;
    std::function<void(QString timeframe)> chooseTimeframe;
    std::function<void(int minutes)> chooseWindow;
    std::function<void()> viewAllAlerts;
    std::function<void(int minutes)> openRecentAlerts;
    std::function<void()> exploreBreadth;
    std::function<void(QString panelId, QString symbol)> openPanel;
    BriefLevelsCache::CandleLoader loadCandles;
};

// The Market Brief of Home: a header with the timeframe and freshness, a failure banner with
// Retry over the last good data, and the five cards in one column or, from 1100 px, two. It
// shows the controller's state and the alert service's prices and redraws on either's change.
class MarketBrief final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketBrief)
public:
    static constexpr int kTwoColumnWidth = 1100;

    MarketBrief(MarketBriefController &controller, PriceAlertService &service, SessionStore &session,
                MarketBriefActions actions, MarketBriefKit kit, QWidget *parent = nullptr);
    ~MarketBrief() override;

    // Everything, after the brief's data changed.
    void render();
    // Only what the alert service feeds (live prices, the user's alerts), after its notification:
    // the rankings and the announcements stay as they are.
    void renderLive();
    int renders() const { return m_renders; }
    YourCoinCard *yourCoin() const { return m_yourCoin; }
    WhereToLookNext *lookNext() const { return m_lookNext; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBanner();
    void arrange();

    MarketBriefController &m_controller;
    PriceAlertService &m_service;
    SessionStore &m_session;
    MarketBriefActions m_actions;
    MarketBriefKit m_kit;
    KeyedSlot *m_header = nullptr;
    QWidget *m_banner = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_body = nullptr;
    BriefMarketCard *m_market = nullptr;
    YourCoinCard *m_yourCoin = nullptr;
    SinceLastVisitCard *m_since = nullptr;
    WhereToLookNext *m_lookNext = nullptr;
    RecentAlertsCard *m_alerts = nullptr;
    QWidget *m_disclaimer = nullptr;
    int m_arrangedColumns = 0;
    int m_renders = 0;
    int m_revision = 0; // raised by each change of the brief's data
};

} // namespace vantorel
