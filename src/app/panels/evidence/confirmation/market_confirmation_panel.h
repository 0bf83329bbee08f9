#pragma once

#include <memory>

#include <QCoroTask>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/evidence/confirmation/market_confirmation_state.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantorel {

struct AppServices;
class ConfirmationCandidatesList;
class ConfirmationControls;
class ConfirmationHeader;
class PanelStatusBar;
class RankedSummary;

// Market Confirmation Insights: the header (unless the host draws its own), the view switch and
// filters, the status line, then the Summary or the Candidates list, and the decision note.
class MarketConfirmationPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketConfirmationPanel)
public:
    MarketConfirmationPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    // Tests hand the state its services themselves.
    MarketConfirmationPanel(MarketConfirmationState::Inputs stateInputs, const PanelHostInputs &inputs,
                            QWidget *parent = nullptr);
    ~MarketConfirmationPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    MarketConfirmationState &state() { return *m_state; }
    ConfirmationHeader *header() const { return m_header; }
    ConfirmationControls *controls() const { return m_controls; }
    ConfirmationCandidatesList *candidates() const { return m_list; }
    RankedSummary *summary() const { return m_summary; }
    PanelStatusBar *statusBar() const { return m_status; }
    QStackedWidget *content() const { return m_content; }
    // The "Filter and sort" sheet over the panel; completes when it closes.
    QCoro::Task<> openConfirmationFilterSheet();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void render();
    void renderSummary();
    QString styleKey() const;
    bool compact() const;

    PanelHostInputs m_inputs;
    std::unique_ptr<MarketConfirmationState> m_state;
    ConfirmationHeader *m_header = nullptr;
    ConfirmationControls *m_controls = nullptr;
    PanelStatusBar *m_status = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_retry = nullptr;
    RankedSummary *m_summary = nullptr;
    ConfirmationCandidatesList *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_note = nullptr;
    QString m_styleKey;
    QString m_summaryKey;
    const void *m_listRows = nullptr;
    const void *m_listOrder = nullptr;
    qsizetype m_listSize = -1;
    bool m_compact = false;
    bool m_started = false;
};

} // namespace vantorel
