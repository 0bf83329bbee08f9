/*
 * Declares a panel header that reports presses through callbacks and is told by its owner what to
 * show. It starts no loading state itself: the owner calls setState() when work begins and ends.
 */
#pragma once

#include <functional>

#include <QWidget>

namespace vantorel {

class BusyIndicator;
class LegendToggleButton;
class LineClampLabel;
class PanelGuideButton;
class PanelIconButton;
class WindowSizeWatch;

struct ConfirmationHeaderActions
{
    // May be empty, as may refresh; the button is then still shown but a press does nothing.
    std::function<void()> toggleLegend;
    std::function<void()> openFullScreen; // none: no full-screen button
    std::function<void()> refresh;
};

// The panel's title and description, its guide, legend, full-screen and Refresh buttons.
class ConfirmationHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationHeader)
public:
    explicit ConfirmationHeader(ConfirmationHeaderActions actions, QWidget *parent = nullptr);

    void setState(bool showLegend, bool loading);
    PanelIconButton *refreshButton() const { return m_refresh; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void fit();
    void retranslate();

    ConfirmationHeaderActions m_actions;
    LineClampLabel *m_title;
    // Replaced whenever fit() runs, so do not keep this pointer elsewhere.
    LineClampLabel *m_description = nullptr;
    PanelGuideButton *m_guide;
    LegendToggleButton *m_legend;
    // Null when no full-screen action was given.
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh;
    BusyIndicator *m_ring;
    WindowSizeWatch *m_watch;
    // The layout class fit() last applied, compared on window size changes.
    bool m_compact = false;
    bool m_loading = false;
};

} // namespace vantorel
