#pragma once

#include <QString>
#include <QWidget>

#include "panels/evidence/confirmation/market_confirmation_state.h"

class QTimer;
class QToolButton;

namespace vantorel {

struct AppServices;
class BusyIndicator;
class MarketConfirmationPanel;

// Market Confirmation Insights for one coin on a page of its own (an early-signal announcement
// opens it): the page's title bar with Refresh, and the panel embedded in the Candidates view.
class MarketConfirmationScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketConfirmationScreen)
public:
    static constexpr int kRefreshSpinMs = 400;

    MarketConfirmationScreen(AppServices &services, const QString &symbol, QWidget *parent = nullptr);
    // Tests hand the panel's state its services themselves.
    MarketConfirmationScreen(MarketConfirmationState::Inputs stateInputs, const QString &symbol,
                             QWidget *parent = nullptr);

    MarketConfirmationPanel *panel() const { return m_panel; }
    int reloadCounter() const { return m_reloadCounter; }
    bool refreshing() const { return m_refreshing; }
    QToolButton *refreshButton() const { return m_refresh; }
    // Refresh: raises the counter once per 400 ms.
    void refreshConfirmationScreen();
    // The end of the 400 ms, named so tests need not wait.
    void onRefreshSettled();

private:
    void showRefreshing();

    MarketConfirmationPanel *m_panel = nullptr;
    QToolButton *m_refresh = nullptr;
    BusyIndicator *m_spinner = nullptr;
    QTimer *m_settle;
    int m_reloadCounter = 0;
    bool m_refreshing = false;
};

} // namespace vantorel
