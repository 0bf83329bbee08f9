#pragma once

#include <optional>

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace vantorel {

class BusyIndicator;
class PanelMetaChip;
class WindowSizeWatch;

// The row under a panel's controls: the legend (when shown), a small spinner while the panel
// refreshes and the "Last refreshed" time at the right end, never wider than 45 % of the row.
// It shows nothing at all when it has nothing to say, and in a window narrower than 600 while
// the legend is switched off.
class PanelStatusBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelStatusBar)
public:
    explicit PanelStatusBar(QWidget *parent = nullptr);

    void setShowLegend(bool show);
    // Shown unchanged after the label; none hides the time.
    void setLastRefreshed(std::optional<QString> text);
    // Takes the legend over; null removes it.
    void setLegend(QWidget *legend);
    void setRefreshing(bool refreshing);
    // The legend scrolls sideways instead of being cut off.
    void setLegendScrolls(bool scrolls);
    void setOuterSpacing(const QMargins &spacing);

    bool showsNothing() const { return m_empty; }
    QWidget *legend() const { return m_legend; }
    PanelMetaChip *timeChip() const { return m_time; }
    BusyIndicator *spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void placeLegend();
    void capTime();

    bool m_showLegend = false;
    std::optional<QString> m_lastRefreshed;
    bool m_refreshing = false;
    bool m_legendScrolls = false;
    QMargins m_spacing;
    bool m_empty = true;
    bool m_narrow = false;

    QHBoxLayout *m_row;
    QWidget *m_legendArea;
    QHBoxLayout *m_legendLayout;
    QPointer<QWidget> m_legend;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_spinnerBox;
    BusyIndicator *m_spinner;
    PanelMetaChip *m_time;
    WindowSizeWatch *m_watch;
};

} // namespace vantorel
