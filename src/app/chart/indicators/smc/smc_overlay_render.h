#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "chart/indicators/smc/smc_overlay_data.h"
#include "chart/price_overlay_layout.h"

namespace vantorel {

enum class SmcLabelPlacement { Center, Above, Below };

struct SmcOverlayStyle
{
    QColor up;
    QColor down;
    QColor gap = QColor(0xFF, 0xA7, 0x26);
    QColor entry = QColor(0x42, 0xA5, 0xF5);
    QColor neutral = QColor(0xBD, 0xBD, 0xBD);
    QColor labelBackground;
    bool operator==(const SmcOverlayStyle &) const = default;
};

struct SmcOverlayTexts
{
    QString sweep;
    QString bos = QStringLiteral("BOS");
    QString entry;
    QString stopLoss;
    QString takeProfit;
    QString time;
    QString expired;
    bool operator==(const SmcOverlayTexts &) const = default;
    // In the current language.
    static SmcOverlayTexts current();
};

// A box between two prices over candle indices; drawn as its two horizontal edges and a fill.
struct SmcBox
{
    double fromX = 0;
    double toX = 0;
    double low = 0;
    double high = 0;
    QColor colour;
};

// A horizontal line at a price between two candle indices.
struct SmcLine
{
    double fromX = 0;
    double toX = 0;
    double price = 0;
    QColor colour;
    // Pixels drawn and skipped; none is solid.
    std::optional<std::pair<double, double>> dash;
};

struct SmcLabel
{
    bool boxed = false;
    QColor colour;
    SmcLabelPlacement placement = SmcLabelPlacement::Center;
    QString text;
    double x = 0;
    double y = 0;
};

struct SmcLinesAndBoxes
{
    std::vector<SmcBox> boxes;
    std::vector<SmcLine> lines;
};

// Per setup, in order: order block, gap, BOS, entry, stop and target, each when its inputs are there.
SmcLinesAndBoxes buildSmcLinesAndBoxes(const SmcOverlayStyle &style, const std::vector<qint64> &openTimes,
                                       const QList<QJsonObject> &setups);
// Per setup: BOS, sweep and the outcome label at its end.
std::vector<SmcLabel> buildSmcLabels(const SmcOverlayStyle &style, const SmcOverlayTexts &texts,
                                     const std::vector<qint64> &openTimes, const QList<QJsonObject> &setups);

// The label's box and its centre's offset from the point, for text of size textSize at font f.
struct SmcLabelGeometry
{
    QSizeF size;
    QPointF centreOffset;
};
SmcLabelGeometry measureSmcLabel(const SmcLabel &label, double fontSize, QSizeF textSize);

// One obstacle per label for the price pane's chips: the rounded index, the price, the box
// centre's offset and its size.
QList<ObstacleMark> smcLabelBoxes(const SmcOverlayTexts &texts, const std::vector<qint64> &openTimes,
                                       const QList<QJsonObject> &setups, double fontSize,
                                       const std::function<QSizeF(const QString &)> &textSize);

} // namespace vantorel
