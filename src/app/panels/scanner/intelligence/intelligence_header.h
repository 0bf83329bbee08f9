#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QMenu;
class QToolButton;

namespace vantorel {

class BusyIndicator;
class LegendToggleButton;
class LineClampLabel;
class PanelGuideButton;
class PanelIconButton;
class WindowSizeWatch;

// What the header shows; the panel hands a fresh one at every rebuild.
struct IntelligenceHeaderModel
{
    QString currentTab;        // the view's name, for the guide
    bool legendAvailable = false;
    bool showLegend = true;
    bool loading = false;      // Refresh is a progress ring and cannot be pressed
    bool canOpenFullScreen = false;
    bool showMenu = true;      // "Export and alert controls"; absent in Breakout Lifecycle
};

struct IntelligenceHeaderActions
{
    std::function<void()> toggleLegend;
    std::function<void()> openFullScreen;
    std::function<void()> refresh;
    std::function<void(const QString &value)> menuSelected;
};

// The panel's title and subtitle, its guide, legend, full-screen and Refresh buttons and its menu.
class IntelligenceHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntelligenceHeader)
public:
    explicit IntelligenceHeader(IntelligenceHeaderActions actions, QWidget *parent = nullptr);

    void setModel(const IntelligenceHeaderModel &model);
    PanelGuideButton *guide() const { return m_guide; }
    QToolButton *menuButton() const { return m_menu; }
    QMenu *menu() const { return m_menuList; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void fitSubtitle();
    void paintMenuIcon();

    IntelligenceHeaderActions m_actions;
    IntelligenceHeaderModel m_model;
    LineClampLabel *m_title;
    LineClampLabel *m_subtitle = nullptr;
    PanelGuideButton *m_guide;
    LegendToggleButton *m_legend;
    PanelIconButton *m_fullScreen;
    PanelIconButton *m_refresh;
    QToolButton *m_menu;
    QMenu *m_menuList;
    BusyIndicator *m_ring;
    WindowSizeWatch *m_watch;
    bool m_compact = false;
};

} // namespace vantorel
