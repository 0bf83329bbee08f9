#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "foundation/observable.h"

class QHBoxLayout;

namespace vantorel {

class BusyIndicator;
class FramedPanelCard;
class LegendToggleButton;
class PanelGuideButton;
class PanelIconButton;

// What a workspace card shows besides its panel; the page gives it anew on every redraw.
struct WorkspaceCardModel
{
    QString title;
    QString guideId;
    Observable<QString> *guideFocus = nullptr; // the panel's current guide topic
    bool showLegend = true;
    bool refreshing = false;
    int spinnerSpace = 0; // room around the spinner
    std::optional<int> availableHeight;
};

struct WorkspaceCardActions
{
    std::function<void()> toggleLegend;
    std::function<void()> refresh;
    std::function<void()> openFullScreen;
};

// A section's card with page-level controls: the title, "How to read", the legend toggle, "Open
// full screen" and Refresh (a spinner while the panel loads), above an elevated card holding the
// panel. Redraws update the header in place and keep the panel.
class WorkspaceCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceCard)
public:
    static constexpr int kHeaderReserve = 58;

    WorkspaceCard(std::function<int(int windowWidth)> minimumHeight, WorkspaceCardModel model,
                  WorkspaceCardActions actions, QWidget *panel, QWidget *parent = nullptr);

    void setModel(WorkspaceCardModel model);
    QWidget *panel() const { return m_panel; }
    FramedPanelCard *card() const { return m_card; }
    PanelGuideButton *guideButton() const { return m_guide; }

private:
    void retranslate();

    WorkspaceCardModel m_model;
    WorkspaceCardActions m_actions;
    QWidget *m_panel = nullptr;
    FramedPanelCard *m_card = nullptr;
    class ElidedTitle *m_title = nullptr;
    PanelGuideButton *m_guide = nullptr;
    LegendToggleButton *m_legend = nullptr;
    PanelIconButton *m_fullScreen = nullptr;
    PanelIconButton *m_refresh = nullptr;
    QWidget *m_spinnerBox = nullptr;
    QPointer<Notifier> m_focusWatch;
};

} // namespace vantorel
