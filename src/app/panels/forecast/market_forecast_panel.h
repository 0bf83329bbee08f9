#pragma once

#include <memory>

#include <QJsonObject>
#include <QMap>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/forecast/cards/forecast_card_sections.h"
#include "panels/forecast/market_forecast_state.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class LineClampLabel;
class PanelGuideButton;
struct ForecastPage;
class PanelIconButton;
class WindowSizeWatch;

// The Market Forecast panel on the dashboard card and in its full-screen view: header (card
// only), notice, "How to read", tabs (staff), filters, status lines, one card per coin of the
// page, and the pagination bar.
class MarketForecastPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketForecastPanel)
public:
    MarketForecastPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the state its services themselves.
    MarketForecastPanel(MarketForecastState::Inputs stateInputs, const PanelHostInputs &inputs,
                        QWidget *parent = nullptr);
    ~MarketForecastPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    MarketForecastState &state() { return *m_state; }
    QScrollArea *list() const { return m_list; }
    QAbstractButton *tabButton(int tab) const;
    // Whether the tab buttons show their names (from a 600-pixel window on).
    bool tabsShowNames() const { return m_tabsShowNames; }
    // The cards made so far; a server-paged page makes them as they scroll into view.
    int builtCardCount() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void render();
    void renderFilters(const ForecastPage &page);
    void renderCards(const ForecastPage &page);
    void buildDueCards();
    void buildForecastPagination(const ForecastPage &page);
    void fitTabs();
    QWidget *makeTabs();
    // The "How to read" tile: closed at first, its five lines made when it first opens.
    QWidget *buildForecastHowToRead(QWidget *parent);
    // Hands the card's view to the dashboard's full-screen opener.
    void openForecastFullScreen();

    PanelHostInputs m_inputs;
    std::unique_ptr<MarketForecastState> m_state;
    QWidget *m_content = nullptr;
    QWidget *m_header = nullptr;
    LineClampLabel *m_title = nullptr;
    PanelGuideButton *m_guide = nullptr;
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh = nullptr;
    QScrollArea *m_list = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_tabs = nullptr;
    QList<QToolButton *> m_tabButtons;
    QWidget *m_filters = nullptr;
    QWidget *m_tradeNotice = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_failed = nullptr;
    QLabel *m_noMatch = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_cards = nullptr;
    QWidget *m_pagination = nullptr;
    QToolButton *m_howToRead = nullptr;
    QWidget *m_howToReadBody = nullptr;
    WindowSizeWatch *m_watch = nullptr;
    QList<ForecastCardRows> m_pendingCards;
    bool m_cardsLazily = false;
    QString m_guideKey;
    QString m_filtersKey;
    QString m_cardsKey;
    QString m_paginationKey;
    bool m_tabsShowNames = false;
};

} // namespace vantorel
