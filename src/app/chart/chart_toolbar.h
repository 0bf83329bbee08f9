#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "chart/chart_tour_card.h"

class QVBoxLayout;

namespace vantorel {

class ChartForecastStrip;
class CollapsibleControls;
class PanelStatusBar;

// What the chart body gives its toolbar on every build.
struct ChartToolbarModel
{
    QString symbol;
    QStringList symbols;
    QStringList timeframes;
    std::optional<QString> timeframe;
    std::optional<QString> lastUpdated;
    bool tourVisible = false;
    std::function<void(const QString &)> onSymbol;
    std::function<void(const QString &)> onTimeframe;
    std::function<void()> onDismissTour;
    // The bell (none when it is not shown) and the More button, made anew for each row.
    std::function<QWidget *(QWidget *parent)> makeAlertButton;
    std::function<QWidget *(QWidget *parent)> makeMoreButton;
};

// The horizontally scrolling timeframe row (key "candlestick-timeframes"): one chip per
// timeframe, the current one highlighted and inert, then the trailing element when given.
QWidget *timeframeChips(const QStringList &timeframes, const std::optional<QString> &current,
                        const std::function<void(const QString &)> &onPick, QWidget *trailing, QWidget *parent);

// The Do Vuvov toolbar: the collapsible controls (symbol, timeframes, and from 600 px the forecast
// strip, "Last refreshed", the bell and More in one row), below them when narrow the strip on its
// own line and the status bar, then the tour card while it shows, and a divider.
class ChartToolbar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartToolbar)
public:
    // Takes the strip over; it outlives every row it is placed in.
    explicit ChartToolbar(ChartForecastStrip *strip, QWidget *parent = nullptr);
    ~ChartToolbar() override;

    void setModel(ChartToolbarModel model);
    // The payload's "last_updated", changed in place by every live refresh.
    void setLastRefreshed(const std::optional<QString> &text);

    bool isWide() const;
    CollapsibleControls *controls() const { return m_controls; }
    ChartTourCard *tourCard() const { return m_tour; }
    ChartForecastStrip *strip() const { return m_strip; }
    // Where the indicator shortcut bar goes: above the controls.
    QVBoxLayout *column() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *buildContent();
    void placeStrip();

    ChartToolbarModel m_model;
    QVBoxLayout *m_column = nullptr;
    CollapsibleControls *m_controls = nullptr;
    QWidget *m_narrowRow = nullptr;
    PanelStatusBar *m_status = nullptr;
    QWidget *m_tourBox = nullptr;
    QPointer<ChartTourCard> m_tour;
    QWidget *m_divider = nullptr;
    QPointer<ChartForecastStrip> m_strip;
    bool m_builtCollapsed = false;
};

} // namespace vantorel
