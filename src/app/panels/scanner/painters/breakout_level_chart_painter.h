#pragma once

#include <QColor>
#include <QSizeF>

#include "foundation/settings/rising_color_settings.h"
#include "foundation/settings/theme_tokens.h"
#include "panels/scanner/painters/replay_chart_rows.h"

class QPainter;

namespace vantorel {

class TextMetricsCache;

// What the replay chart is drawn from.
struct BreakoutChartInputs
{
    // The font size of the two value labels.
    double textSize = 10.0;
    ReplayRows rows;
    // One fraction from 0 to 1 per row: its place across the width.
    ReplayPositions positions;
    TradeOutcomeRows trades;
    // The selected point; an index outside the rows selects nothing.
    int selectedIndex = 0;
    ThemeTokens colorScheme;
    QColor gridColor;
    QColor labelColor;
};

// The Signal Replay chart: price with its support and resistance lines, the scanner's event
// markers, a confidence strip below the prices, trade entries and the selected point. The upper
// 72 % of the box holds the prices, the rest the confidence strip. Fewer than two usable prices,
// or positions that are not one per row, draw nothing.
//
// It paints in two layers, so a view can keep the base in an image and paint only the selection
// over it while the pointer moves. Rises and falls take the rising colour in force while painting.
class BreakoutLevelChartPainter final
{
public:
    explicit BreakoutLevelChartPainter(BreakoutChartInputs inputs);

    const BreakoutChartInputs &inputs() const { return m_inputs; }

    // The base and then the selection.
    void paint(QPainter &painter, QSizeF size, TextMetricsCache &texts) const;
    // Grid, lines, markers, confidence, trade entries and value labels.
    void paintBase(QPainter &painter, QSizeF size, TextMetricsCache &texts) const;
    // The selected point's vertical line and ring.
    void paintSelection(QPainter &painter, QSizeF size) const;

    // Whether this painter, replacing old, draws another picture: other list objects, another
    // selection, grid colour, text size or rising colour.
    bool shouldRepaint(const BreakoutLevelChartPainter &old) const;
    // The same without the selection: whether a kept base image is stale.
    bool shouldRepaintBase(const BreakoutLevelChartPainter &old) const;

private:
    BreakoutChartInputs m_inputs;
    // The choice when the painter was made: a kept picture in the other colours is stale.
    RisingColor m_rising;
};

} // namespace vantorel
