#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "chart/base/chart_units.h"
#include "chart/base/series_buffer.h"

namespace vantorel {

// The sub-panel frame's rules that need only numbers: padding, sizes, the automatic value range,
// the range guard, the crosshair-time rule, the pointer tag's place and the readout values.
// "Wide" is a window at least 600 wide.

struct PanelPadding
{
    double left = 50;
    double top = 4;
    double right = 14;
    double bottom = 6;
    bool operator==(const PanelPadding &) const = default;
};
PanelPadding panelPadding(bool wide);

// Header buttons are larger on a narrow window, where they are tapped.
int panelHeaderButtonSize(bool wide);
int panelHeaderIconSize(bool wide);
// The edit-mode buttons' least side.
inline constexpr int kPanelMenuButtonSize = 44;
// Touched points count within this distance.
inline constexpr double kPanelTouchRadius = 10.0;

struct PanelValueRangeOptions
{
    bool includeZero = false;
    std::vector<double> extraValues;
    bool zeroToHundred = false;
};

struct PanelValueRange
{
    double minY = 0;
    double maxY = 100;
    bool operator==(const PanelValueRange &) const = default;
};

// The range of every finite value of the series inside the window (both ends included), padded by
// 8 % of the span (or max(1 % of |min|, 1) when flat); (0, 100) when nothing finite remains.
PanelValueRange panelValueRange(IndexRange window, const std::vector<SeriesBuffer> &series,
                                const PanelValueRangeOptions &options = {});

// A range a builder hands the frame: kept when both ends are finite and top lies above bottom,
// else the fallback, so that no builder can break the scale.
PanelValueRange guardedPanelRange(double minY, double maxY, PanelValueRange fallback = {});

// Whether the panel shows the crosshair's time label: the full-screen panel, an id that is not
// shown, and the last shown panel.
bool showsCrosshairTime(const QString &panelId, const QStringList &shownPanels,
                        const std::optional<QString> &fullScreenPanel);

// A readout value: two decimals, or formatNumberText when compact; "—" without one.
QString panelReadoutValue(double value, bool compact);
// The frame's text for a missing value.
QString missingReadoutValue();

// Calls visit with every finite value of the series inside the window (both ends included).
template<class Visit>
void forEachFiniteInWindow(IndexRange window, const std::vector<SeriesBuffer> &series, Visit &&visit)
{
    for (const SeriesBuffer &values : series) {
        if (!values)
            continue;
        const int last = std::min(window.last, static_cast<int>(values->size()) - 1);
        for (int i = std::max(window.first, 0); i <= last; ++i) {
            const double v = (*values)[static_cast<std::size_t>(i)];
            if (std::isfinite(v))
                visit(v);
        }
    }
}

// The value at index of a series; NaN outside it or without one.
double seriesValueAt(const SeriesBuffer &series, int index);

} // namespace vantorel
