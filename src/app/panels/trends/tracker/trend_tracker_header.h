/*
 * Declares the header widget and the two structs that feed it: callbacks go in once at
 * construction, state goes in through setModel() as often as it changes. The widget keeps its own
 * copy of both.
 */
#pragma once

#include <functional>

#include <QWidget>

namespace vantorel {

class BusyIndicator;
class LegendToggleButton;
class LineClampLabel;
class PanelIconButton;

// Any of these may be left empty; the click then does nothing.
struct TrendTrackerHeaderActions
{
    std::function<void()> openGuide;
    std::function<void()> openAlerts;
    std::function<void()> openValidation;
    std::function<void()> toggleLegend;
    std::function<void()> openFullScreen;
    std::function<void()> refresh;
};

struct TrendTrackerHeaderModel
{
    bool hasPayload = false;
    bool alertsEnabled = false;
    bool showLegend = true;
    bool canOpenFullScreen = false;
    bool loading = false;

    // Defaulted, so it compares all the fields and takes in a new one by itself.
    friend bool operator==(const TrendTrackerHeaderModel &, const TrendTrackerHeaderModel &) = default;
};

// The title, the line under it and the icon buttons of the Trend Tracker card.
class TrendTrackerHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendTrackerHeader)
public:
    explicit TrendTrackerHeader(TrendTrackerHeaderActions actions, QWidget *parent = nullptr);

    void setModel(const TrendTrackerHeaderModel &model);
    const TrendTrackerHeaderModel &model() const { return m_model; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void paintBell();

    TrendTrackerHeaderActions m_actions;
    TrendTrackerHeaderModel m_model;
    // Set in the constructor and owned by Qt's parent tree, so nothing here deletes them.
    LineClampLabel *m_title;
    LineClampLabel *m_subtitle;
    PanelIconButton *m_guide;
    PanelIconButton *m_alerts;
    PanelIconButton *m_validation;
    LegendToggleButton *m_legend;
    PanelIconButton *m_fullScreen;
    PanelIconButton *m_refresh;
    BusyIndicator *m_ring;
};

} // namespace vantorel
