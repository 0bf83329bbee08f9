#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include "chart/base/crosshair_model.h"
#include "chart/price_pane_rules.h"
#include "foundation/settings/app_language.h"
#include "foundation/widgets/focus_keeper.h"

class QScrollArea;
class QShortcut;
class QVBoxLayout;

namespace vantorel {

class ChartModel;
class IndicatorPanelWidget;
class IndicatorResultCache;
struct IndicatorPanelChart;
class IndicatorSelection;
class MyChartScreenState;
struct ChartPointerEvent;

// The sub-panels under the price pane ("price-reorderable-panels"): one slot of fixed height per
// shown panel, a panel built inside only while it is near the viewport. It owns the panels'
// pointer handling (hover moves every pane's crosshair), the header actions (full screen, drag,
// move, remove) and the full-screen scroll bookkeeping; the screen keeps the focused panel and
// the edit mode and tells it the layout.
class IndicatorPanelsArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndicatorPanelsArea)
public:
    struct Host
    {
        std::function<std::optional<QString>()> focusedPanel;
        std::function<void(std::optional<QString>)> setFocusedPanel;
        std::function<bool()> editMode;
        // Whether the price pane drew its candles wide (all TD counts shown).
        std::function<bool()> wideBodies;
        // The price pane's plot stack width, for the bar width.
        std::function<std::optional<double>()> pricePaneWidth;
        // Where Escape leaves full screen.
        QWidget *shortcutScope = nullptr;
    };

    IndicatorPanelsArea(ChartModel &model, MyChartScreenState &state, IndicatorSelection &selection,
                        IndicatorResultCache &cache, Host host, QWidget *parent = nullptr);
    ~IndicatorPanelsArea() override;

    // The slots of the layout; panels of built ids get their content, the others are dropped.
    void layoutSlots(const QList<PanelSlotLayout> &layout, const QSet<QString> &built);
    // Brings every built panel up to date with the state (cheap when nothing changed).
    void sync();
    // Lines the panels' plots up with the price pane's: its left and right edges in the column.
    void setChartSpan(int left, int right);

    // The panel under the pointer, its value and y.
    const std::optional<CrosshairPointer> &panelReadout() const { return m_panelReadout; }
    const std::optional<QString> &hoveredPanel() const { return m_hoveredPanel; }
    IndicatorPanelWidget *panel(const QString &id) const;
    void toggleFullScreenPanel(const QString &id, QWidget *button);

private:
    bool onPanelPointer(const QString &id, const ChartPointerEvent &event);
    void clearPanelPointer(const QString &id);
    IndicatorPanelWidget *makePanel(const QString &id);
    // What follows a panel's readout: the "Fix connection" link alone, or with the Div switch.
    void presentHelpLink(IndicatorPanelWidget &panel, const IndicatorPanelChart &chart, AppLanguage language,
                         double fontSize);
    void presentHeaderExtras(IndicatorPanelWidget &panel, const IndicatorPanelChart &chart, AppLanguage language,
                             double fontSize);
    void movePanel(const QString &id, int step);
    void removePanel(const QString &id);
    // Keyboard focus in a header survives the rebuild its own button starts.
    void keepFocusOn(QStringList keys);
    void applyKeptFocus();
    void dragTo(const QString &id, int globalY);
    void leaveFullScreen();

    ChartModel &m_model;
    MyChartScreenState &m_state;
    IndicatorSelection &m_selection;
    IndicatorResultCache &m_cache;
    Host m_host;
    QList<PanelSlotLayout> m_layout;
    std::map<QString, QWidget *> m_slots;
    std::map<QString, IndicatorPanelWidget *> m_panels;
    QVBoxLayout *m_list = nullptr;
    QString m_slotsKey;
    int m_chartLeft = 8;
    int m_chartRight = 14;
    std::optional<CrosshairPointer> m_panelReadout;
    std::optional<QString> m_hoveredPanel;
    QList<std::pair<QPointer<QScrollArea>, int>> m_savedScrollOffsets;
    QShortcut *m_escape = nullptr;
    std::optional<QString> m_dragging;
    std::optional<FocusKeeper> m_keptFocus;
};

} // namespace vantorel
