#pragma once

#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"

class QLabel;

namespace vantorel {

class PanelGuideButton;

// Stands in for a panel whose subsystem is not part of this version: its icon and title, "Coming
// soon", a line that it is being built and its "How to read" button. It takes the panel contract
// (counters and all) and never reports refreshing.
class ComingPanelCard final : public QWidget, public HostedPanelView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComingPanelCard)
public:
    // An empty guide id shows no guide button (the card around it has one). `extra` goes below
    // the text, for a control the section already offers.
    ComingPanelCard(QString panelSection, QString guideId, const PanelHostInputs &inputs, QWidget *extra = nullptr,
                    QWidget *parent = nullptr);

    void setHostInputs(const PanelHostInputs &inputs) override;
    void setReloadCounter(int counter) override { m_inputs.reloadCounter = counter; }
    const PanelHostInputs &inputs() const { return m_inputs; }
    int reloadCounter() const { return m_inputs.reloadCounter; }
    int inputUpdates() const { return m_updates; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    const QString m_panelSection;
    PanelHostInputs m_inputs;
    int m_updates = 0;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_note = nullptr;
    PanelGuideButton *m_guide = nullptr;
};

} // namespace vantorel
