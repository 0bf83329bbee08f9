/*
 * Computes a sub-panel's sizes, value range and readout texts from plain numbers, with no state
 * between calls. panelValueRange passes its result through guardedPanelRange, and seriesValueAt's
 * NaN becomes the dash in panelReadoutValue.
 */
#include "chart/indicators/indicator_panel_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PanelPadding panelPadding(bool wide)
{
    return PanelPadding{wide ? 50.0 : 8.0, 4, 14, 6};
}

int panelHeaderButtonSize(bool wide)
{
    return wide ? 22 : 30;
}

int panelHeaderIconSize(bool wide)
{
    return wide ? 14 : 16;
}

PanelValueRange panelValueRange(IndexRange window, const std::vector<SeriesBuffer> &series,
                                const PanelValueRangeOptions &options)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    if (options.zeroToHundred) {
        lo = 0;
        hi = 100;
    } else if (options.includeZero) {
        lo = 0;
        hi = 0;
    }
    const auto widen = [&](double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    for (const double v : options.extraValues) {
        if (std::isfinite(v))
            widen(v);
    }
    forEachFiniteInWindow(window, series, widen);
    // Still infinite when no value was finite and no option gave a start.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return PanelValueRange{};
    // Values from 20 to 70 get a pad of 4, so 16 to 74. A flat 500 gives 495 to 505, a flat 3
    // gives 2 to 4.
    const double pad = hi != lo ? 0.08 * (hi - lo) : std::max(0.01 * std::abs(lo), 1.0);
    return guardedPanelRange(lo - pad, hi + pad);
}

PanelValueRange guardedPanelRange(double minY, double maxY, PanelValueRange fallback)
{
    // Equal ends fail too, since they would leave a span of zero.
    if (!std::isfinite(minY) || !std::isfinite(maxY) || !(maxY > minY))
        return fallback;
    return PanelValueRange{minY, maxY};
}

bool showsCrosshairTime(const QString &panelId, const QStringList &shownPanels,
                        const std::optional<QString> &fullScreenPanel)
{
    if (fullScreenPanel && *fullScreenPanel == panelId)
        return true;
    // The contains test runs first, so last() is not reached on an empty list.
    return !shownPanels.contains(panelId) || shownPanels.last() == panelId;
}

QString missingReadoutValue()
{
    return u"—"_s;
}

QString panelReadoutValue(double value, bool compact)
{
    if (!std::isfinite(value))
        return missingReadoutValue();
    return compact ? formatNumberText(value) : QString::number(value, 'f', 2);
}

double seriesValueAt(const SeriesBuffer &series, int index)
{
    // The checks come before the cast, as a negative index would turn into a huge one.
    if (!series || index < 0 || index >= static_cast<int>(series->size()))
        return std::numeric_limits<double>::quiet_NaN();
    return (*series)[static_cast<std::size_t>(index)];
}

} // namespace vantorel
