#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "chart/indicators/indicator_panel_chart.h"
#include "foundation/settings/app_language.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace vantorel {

class ChartModel;
class ChartPane;
class ChartPaneWidget;
class TextRunsLabel;

// Which actions a panel's header shows.
struct PanelHeaderState
{
    enum class Mode { Normal, FullScreen, Edit };
    Mode mode = Mode::Normal;
    // Place among the shown panels; -1 when the panel is not shown (no actions).
    int index = -1;
    int count = 0;
    bool wide = true;
    AppLanguage language = AppLanguage::English;
    QColor iconColour;
    bool operator==(const PanelHeaderState &) const = default;
};

struct PanelHeaderActions
{
    std::function<void(QWidget *button)> toggleFullScreen;
    std::function<void()> moveUp;
    std::function<void()> moveDown;
    std::function<void()> remove;
    // The drag handle: pressed, then released at a global y.
    std::function<void(int globalY)> dragStarted;
    std::function<void(int globalY)> dragEnded;
};

// One sub-panel: the header with its actions and readout, the optional status line and the chart,
// a pane of the chart's shared model so that it zooms, pans and follows the crosshair with every
// other pane. The chart's left and right insets line its plot up with the price pane's.
class IndicatorPanelWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndicatorPanelWidget)
public:
    IndicatorPanelWidget(ChartModel &model, const QString &panelId, PanelHeaderActions actions, QWidget *parent = nullptr);
    ~IndicatorPanelWidget() override;

    const QString &panelId() const { return m_panelId; }
    ChartPaneWidget *chart() const { return m_chart; }
    ChartPane &pane() const;
    IndicatorPanelAssembler &assembler() const { return *m_assembler; }
    // The last description shown.
    const IndicatorPanelChart &description() const { return m_description; }

    void present(IndicatorPanelChart chart, const PanelChartFrame &frame, const PanelHeaderState &header,
              const QColor &readoutColour, double readoutFontSize);
    void setChartInsets(int left, int right);
    // An extra element after the readout; the readout then takes only the width it needs.
    void setHeaderTrailing(QWidget *trailing);
    QWidget *headerTrailing() const { return m_trailing; }

private:
    void rebuildHeader(const PanelHeaderState &header);
    QToolButton *headerButton(const QString &key, const QString &tip, int side);

    QPointer<ChartModel> m_model;
    QString m_panelId;
    PanelHeaderActions m_actions;
    ChartPane *m_pane = nullptr;
    std::unique_ptr<IndicatorPanelAssembler> m_assembler;
    IndicatorPanelChart m_description;
    std::optional<PanelHeaderState> m_header;
    QWidget *m_headerRow = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QWidget *m_actionsBox = nullptr;
    TextRunsLabel *m_readout = nullptr;
    QWidget *m_trailing = nullptr;
    QLabel *m_condition = nullptr;
    QWidget *m_chartBox = nullptr;
    ChartPaneWidget *m_chart = nullptr;
};

} // namespace vantorel
