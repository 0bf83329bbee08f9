#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include "alerts/brief/support_resistance.h"
#include "chart/indicators/overlay_indicators.h"

namespace vantorel {

// Where the price pane's plot stands: the x range of the candles, the price range, the view
// transform's scale and x translation, and the plot's size.
struct OverlayFrame
{
    double minX = 0;
    double maxX = 0;
    double bottom = 0;
    double top = 0;
    double scale = 1;
    double tx = 0;
    QSizeF plot;

    bool valid() const { return maxX > minX && top > bottom && plot.width() > 0 && plot.height() > 0; }
    double xOf(double index) const { return (index - minX) / (maxX - minX) * plot.width() * scale + tx; }
    double yOf(double price) const { return (top - price) / (top - bottom) * plot.height(); }
    double slot() const { return scale * plot.width() / (maxX - minX); }
};

// 0.06 + 0.04 per touch, touches taken as 1 to 3.
double zoneFillOpacity(int touches);

// The rectangle moved inside the bounds; the left and top edges win when it is larger.
QRectF clampRectInto(const QRectF &rect, const QRectF &bounds);

// The candidate, moved into the bounds, that overlaps the placed rectangles (grown by 3) the
// least: the first with no overlap at once, else the smallest sum, the earlier on a tie.
QRectF placeLabel(const QList<QRectF> &candidates, const QList<QRectF> &placed, const QRectF &bounds);

// The band next to a swing point: 12 px above a high or below a low, reaching 1.5 slots (at least
// 4 px) left and 8.5 slots (at least 44 px) right, pushed back from the right edge; none off the plot.
std::optional<QRectF> swingMarkerRect(const SwingPoint &point, bool isHigh, const OverlayFrame &frame);

// A mark of another layer that the chips and labels keep clear of: a label box at a candle and
// price, its centre dx, dy pixels away, as the TD label boxes are.
using ObstacleMark = TdLabelBox;

struct SwingMarker
{
    SwingPoint point;
    QColor colour;
    QString label;
    bool isHigh = true;
};

struct ExtremeCandle
{
    int index = 0;
    double price = 0;
};

struct PlacedChip
{
    QString key;
    QRectF rect;
    QString text;
    QColor colour;
};

struct PlacedExtremeLabel
{
    QString key;
    QRectF rect;
    QString text;
    bool onRight = true;
};

struct OverlayChipsLayout
{
    QList<PlacedChip> chips;
    QList<PlacedExtremeLabel> labels;
};

struct OverlayChipsInputs
{
    OverlayFrame frame;
    QList<ObstacleMark> obstacles;
    // High first, then low.
    QList<SwingMarker> markers;
    std::optional<ExtremeCandle> highest;
    std::optional<ExtremeCandle> lowest;
    // Sizes of a chip's text (chip style) and of a label's text (label style).
    std::function<QSizeF(const QString &)> chipTextSize;
    std::function<QSizeF(const QString &)> labelTextSize;
    double chipFontSize = 11;
    // The price as shown.
    std::function<QString(double)> priceText;
};

// The swing chips, then the highest and lowest visible labels, each where it covers the least.
OverlayChipsLayout layoutOverlayChips(const OverlayChipsInputs &in);

} // namespace vantorel
