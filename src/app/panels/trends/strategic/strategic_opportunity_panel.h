#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "dashboard/tables/table_views.h"
#include "panels/trends/strategic/strategic_opportunity_controller.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vantorel {

struct AppServices;
class OpportunityCard;
class OpportunityControls;
class PanelStatusBar;

// Strategic Opportunity Insights in the strategy_signals card and in full screen: a ring on the
// first load, the error view after a failed first load, else the controls, the status line, the
// MEGA banner and the opportunity cards.
class StrategicOpportunityPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StrategicOpportunityPanel)
public:
    struct Services
    {
        StrategicOpportunityController::Services controller;
        // Opens the scanner_signals table as a page of its own.
        std::function<void(const DataTableRequest &)> openTable;
    };

    StrategicOpportunityPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    StrategicOpportunityPanel(Services services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    ~StrategicOpportunityPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    StrategicOpportunityController &controller() { return *m_controller; }
    OpportunityControls *controls() const { return m_controls; }
    PanelStatusBar *statusBar() const { return m_status; }
    QList<OpportunityCard *> cards() const;
    // How many cards were made since creation (the rest were reused).
    int cardsMade() const { return m_cardsMade; }

    static StrategicOpportunityHost hostOf(const PanelHostInputs &inputs);

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    void rebuildCards();
    QWidget *buildLegend() const;
    void openSymbol(const QString &display);

    Services m_services;
    PanelHostInputs m_inputs;
    std::unique_ptr<StrategicOpportunityController> m_controller;
    QWidget *m_loading = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_content = nullptr;
    OpportunityControls *m_controls = nullptr;
    PanelStatusBar *m_status = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QHash<QString, OpportunityCard *> m_cards; // by key and occurrence
    QList<OpportunityCard *> m_order;
    int m_cardsMade = 0;
    int m_shownRevision = -1;
    QString m_styleKey;
    QString m_legendKey;
};

} // namespace vantorel
