#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "dashboard/selection/quick_pick.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

namespace vantorel {

class CollapsibleControls;
class ViewSwitch;

// Everything the controls block shows, worked out from the state at each rebuild.
struct IntelligenceControlsModel
{
    IntelligenceView view = IntelligenceView::Leaders;
    bool staff = false;
    bool marketWide = true;
    QStringList symbols;
    std::optional<QString> shownSymbol;
    QStringList timeframes;
    std::optional<QString> shownTimeframe;
    int windowHours = 24;
    QString summary;
    bool filtersMarked = false;

    friend bool operator==(const IntelligenceControlsModel &, const IntelligenceControlsModel &) = default;
};

IntelligenceControlsModel intelligenceControlsModel(const ScannerIntelligenceState &state);

struct IntelligenceControlsActions
{
    std::function<void(IntelligenceView)> chooseView;
    std::function<void(const QString &)> chooseSymbol;
    std::function<void(const QString &)> chooseTimeframe;
    std::function<void(int)> chooseWindow;
    std::function<void()> openFilters;
};

// The view tabs in a strip that scrolls sideways, each with its icon and label.
class IntelligenceViewStrip final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntelligenceViewStrip)
public:
    IntelligenceViewStrip(bool staff, IntelligenceView current, std::function<void(IntelligenceView)> choose,
                          QWidget *parent = nullptr);

    ViewSwitch *tabs() const { return m_tabs; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    int labelledWidth() const;

    ViewSwitch *m_tabs;
};

// The controls block: the tabs and, in every view but Breakout Lifecycle, the "Filter and sort"
// bar with the coin, timeframe and window choices and, in Summary and Rotation Map, the button
// of the "Scanner filters" sheet.
class IntelligenceControls final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntelligenceControls)
public:
    explicit IntelligenceControls(IntelligenceControlsActions actions, QWidget *parent = nullptr);

    void setModel(const IntelligenceControlsModel &model);
    CollapsibleControls *filterBar() const { return m_filters; }
    IntelligenceViewStrip *viewStrip() const { return m_strip; }

private:
    QWidget *buildInline(const IntelligenceControlsModel &model) const;
    QList<QuickPickSpec> quickPicks(const IntelligenceControlsModel &model) const;

    IntelligenceControlsActions m_actions;
    std::optional<IntelligenceControlsModel> m_model;
    IntelligenceViewStrip *m_strip = nullptr;
    CollapsibleControls *m_filters = nullptr;
};

} // namespace vantorel
