#pragma once

#include <functional>

#include <QWidget>

namespace vantorel {

class BusyIndicator;
class LegendToggleButton;
class LineClampLabel;
class PanelGuideButton;
class PanelIconButton;

struct EvidencePanelHeaderSpec
{
    QString key;     // prefix of the pieces' keys: "market-pulse", "source-agreement"
    QString guideId; // the dashboard guide's id
    std::function<QString()> title;
    std::function<QString()> description; // none: the title alone
    std::function<QString()> fullScreenTip;
    std::function<QString()> refreshTip;
    std::function<void()> toggleLegend;
    std::function<void()> openFullScreen; // none: no full-screen button
    std::function<void()> refresh;
};

// The header row of Market Pulse and Source Agreement: title (and description) at most two lines
// each, the guide, the legend toggle, full screen when given, and Refresh, which a small spinner
// replaces while loading so it cannot be pressed twice during one load.
class EvidencePanelHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EvidencePanelHeader)
public:
    explicit EvidencePanelHeader(EvidencePanelHeaderSpec spec, QWidget *parent = nullptr);

    void setState(bool showLegend, bool loading);
    PanelIconButton *refreshButton() const { return m_refresh; }
    BusyIndicator *spinner() const { return m_ring; }
    PanelIconButton *fullScreenButton() const { return m_fullScreen; }
    LegendToggleButton *legendButton() const { return m_legend; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    EvidencePanelHeaderSpec m_spec;
    LineClampLabel *m_title;
    LineClampLabel *m_description = nullptr;
    PanelGuideButton *m_guide;
    LegendToggleButton *m_legend;
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh;
    BusyIndicator *m_ring;
};

} // namespace vantorel
