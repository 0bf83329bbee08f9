#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "dashboard/hosting/panel_host_inputs.h"

namespace vantorel {

class DashboardPageState;
class FramedPanelCard;
class KeyedSlot;
class WorkspaceCard;
class WorkspaceTabs;

// What the page lends a section's content.
struct SectionWorkspaceHooks
{
    // Shows a panel alone in the full-screen host.
    std::function<void(const QString &panelSection, const PanelStartState &start)> openFullScreen;
};

// The content of one dashboard section ("dashboard-workspace-" + id): the view tabs of a tabbed
// section, then the panel of the chosen view in its frame (plain, framed card or workspace card).
// update() runs on every redraw: a panel whose identity key is unchanged keeps its widget and
// takes the new inputs; a new key (section, view, generations, confirmation filter) makes a new one.
class SectionWorkspace final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionWorkspace)
public:
    SectionWorkspace(DashboardPageState &state, QString sectionId, SectionWorkspaceHooks hooks,
                     QWidget *parent = nullptr);

    // `available` is the section's available panel height.
    void update(int available);

    const QString &sectionId() const { return m_section; }
    QString panelKey() const;
    QWidget *panel() const { return m_panel; }
    WorkspaceTabs *tabs() const { return m_tabs; }
    int panelBuilds() const { return m_builds; }

private:
    struct Plan;
    Plan plan(int available) const;
    QWidget *make(const Plan &plan);

    DashboardPageState &m_state;
    const QString m_section;
    SectionWorkspaceHooks m_hooks;
    WorkspaceTabs *m_tabs = nullptr;
    KeyedSlot *m_view = nullptr;
    QPointer<QWidget> m_panel;
    QPointer<WorkspaceCard> m_card;
    QPointer<FramedPanelCard> m_frame;
    int m_builds = 0;
};

// The views of a tabbed section (none for a section without tabs) and the one shown.
struct SectionViews
{
    QString tabsKey;
    QStringList ids;
};
SectionViews sectionViewsOf(const QString &sectionId);

} // namespace vantorel
