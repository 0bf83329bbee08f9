/*
 * Shows how far the evidence sources agree on each coin, in a panel that owns its state object and
 * redraws from it. The host passes its inputs and reload counter in through the two overrides, and
 * the panel forwards them to the state. Widgets are created once, while the text keys among the
 * members remember what was last drawn so that unchanged parts are skipped. Data is not requested
 * by constructing the panel but after its first show.
 */
#pragma once

#include <memory>

#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"
#include "panels/evidence/sources/source_agreement_state.h"

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantorel {

struct AppServices;
class CollapsibleControls;
class EvidencePanelHeader;
class PanelStatusBar;
class SourceAgreementList;

// Source Agreement: the header (unless embedded), then the "Filter and sort" controls, the status
// line with the Conflicts / Aligned / Quiet counts and the list of coin cards.
class SourceAgreementPanel final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceAgreementPanel)
public:
    SourceAgreementPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent = nullptr);
    SourceAgreementPanel(SourceAgreementState::Inputs stateInputs, const PanelHostInputs &inputs,
                         QWidget *parent = nullptr);
    ~SourceAgreementPanel() override;

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override;

    // The reference is valid only as long as the panel lives.
    SourceAgreementState &state() { return *m_state; }
    // Null when the panel is embedded.
    EvidencePanelHeader *header() const { return m_header; }
    CollapsibleControls *controls() const { return m_controls; }
    PanelStatusBar *statusBar() const { return m_status; }
    QStackedWidget *content() const { return m_content; }
    SourceAgreementList *list() const { return m_list; }
    QPushButton *retryButton() const { return m_retry; }
    QLabel *emptyText() const { return m_empty; }
    QFrame *card() const { return m_card; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void render();
    void renderControls();
    QWidget *buildControlRow();
    QWidget *buildLegend();
    QString styleKey() const;
    bool compact() const;
    void fitCard();

    PanelHostInputs m_inputs;
    // Child widgets hold raw pointers to this object, so it must not be replaced after build().
    std::unique_ptr<SourceAgreementState> m_state;
    EvidencePanelHeader *m_header = nullptr;
    QFrame *m_card = nullptr;
    CollapsibleControls *m_controls = nullptr;
    PanelStatusBar *m_status = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_retryPage = nullptr;
    QPushButton *m_retry = nullptr;
    QLabel *m_empty = nullptr;
    SourceAgreementList *m_list = nullptr;
    // Each key is the text form of the inputs last drawn; an empty one forces the first build.
    QString m_styleKey;
    QString m_controlsKey;
    QString m_listKey;
    QString m_legendKey;
    // The layout as last rendered; a difference from compact() means that render() is due.
    bool m_compact = false;
    bool m_started = false;
};

} // namespace vantorel
