#pragma once

#include <optional>

#include <QColor>
#include <QList>

#include "chart/base/pane_view.h"
#include "chart/base/series_buffer.h"
#include "chart/price_overlay_layout.h"

namespace vantorel {

// The TD counts (as shown) whose labels the chips and labels keep clear of.
struct TdLabelInputs
{
    std::shared_ptr<const std::vector<int>> buyCounts;
    std::shared_ptr<const std::vector<int>> sellCounts;
    SeriesBuffer highs;
    SeriesBuffer lows;
    bool showAll = false;
    double captionFontSize = 0;
    bool operator==(const TdLabelInputs &) const = default;
};

// The three layers over the price pane's plot: support and resistance bands (key
// "price-sr-zones"), the swing markers ("price-swing-markers") and the chips and labels that sit
// where they cover the least of the other marks. None takes pointer input.
class PriceOverlaysView final : public PaneView
{
public:
    struct Style
    {
        QColor rising;
        QColor falling;
        QColor surface;
        QColor onSurface;
        double labelFontSize = 10;
        double chipFontSize = 11;
        QString swingHighLabel;
        QString swingLowLabel;
        bool operator==(const Style &) const = default;
    };

    explicit PriceOverlaysView(int zOrder = 0);

    void setStyle(const Style &style);
    // None hides the layer.
    void setZones(std::optional<QList<SupportResistanceZone>> zones);
    void setSwings(bool shown, std::optional<SwingPoint> high, std::optional<SwingPoint> low);
    void setExtremes(std::optional<ExtremeCandle> highest, std::optional<ExtremeCandle> lowest);
    // The TD counts whose label boxes, over the visible candles, the chips and labels avoid.
    void setTdLabels(TdLabelInputs inputs);
    // Marks of other layers (the SMC labels) the chips and labels avoid as well.
    void setExtraObstacles(QList<ObstacleMark> marks);

    std::optional<QRectF> itemRect(const QString &key) const override;
    const OverlayChipsLayout &chips() const { return m_chips; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    OverlayFrame frameOf(const PaneContext &context) const;

    Style m_style;
    std::optional<QList<SupportResistanceZone>> m_zones;
    bool m_swingsShown = false;
    std::optional<SwingPoint> m_swingHigh;
    std::optional<SwingPoint> m_swingLow;
    std::optional<ExtremeCandle> m_highest;
    std::optional<ExtremeCandle> m_lowest;
    TdLabelInputs m_td;
    QList<ObstacleMark> m_extraObstacles;

    QRectF m_plot;
    OverlayFrame m_frame;
    QList<std::pair<QRectF, SwingMarker>> m_markers;
    OverlayChipsLayout m_chips;
};

} // namespace vantorel
