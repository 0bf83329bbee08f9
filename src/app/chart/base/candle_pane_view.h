#pragma once

#include <memory>
#include <optional>

#include <QColor>

#include "chart/base/candle_renderer.h"
#include "chart/base/pane_view.h"
#include "chart/base/render_data.h"
#include "chart/base/series_buffer.h"
#include "chart/base/series_extremes.h"

namespace vantorel {

struct CandleSeries
{
    SeriesBuffer open;
    SeriesBuffer high;
    SeriesBuffer low;
    SeriesBuffer close;
};

// OHLC candles: rising (close > open) in the rising colour, every other in the falling one. The
// feature gives body and wick widths. Below one device pixel per candle it draws one candle per
// device column: wick over the column's lowest low to highest high, body the union of its
// bodies, in the colour of the column's last candle.
class CandlePaneView final : public PaneView
{
public:
    explicit CandlePaneView(int zOrder = 0);
    ~CandlePaneView() override;

    void setCandles(const CandleSeries &candles);
    void setWidths(double bodyWidth, double wickWidth);
    // Without colours the theme's market colours are used.
    void setColours(std::optional<QColor> rising, std::optional<QColor> falling);
    // Off paints every candle however dense; tests compare both drawings.
    void setReduction(bool allowed);

    const CandleRenderData &renderData(const PaneContext &context);
    RangeExtremes extremes(IndexRange range) const override;

    bool drawsInHalves() const override { return true; }
    bool preparesBesideOthers() const override { return true; }

protected:
    void rebuild(const PaneContext &context, UpdateKind kind) override;
    void convert(const PaneContext &context) override;
    void draw(QPainter &painter, const PaneContext &context) const override;

private:
    void convertReduced(const PaneContext &context, int first, int last);
    // The range indices over the candles, built on the first query or paint after new candles.
    void ensureIndexed() const;
    int candleCount() const;

    CandleSeries m_candles;
    // The candles the indices were built over, kept alive until the next candles are indexed
    // from them where their values agree (a live refresh changes only the newest).
    mutable CandleSeries m_indexedCandles;
    mutable bool m_indexed = false;
    mutable int m_count = 0;
    // Lower and upper body edges, for the reduced drawing's body union.
    mutable std::vector<double> m_bodyLow;
    mutable std::vector<double> m_bodyHigh;
    mutable std::unique_ptr<SeriesExtremes> m_lows;
    mutable std::unique_ptr<SeriesExtremes> m_highs;
    mutable std::unique_ptr<SeriesExtremes> m_bodyLows;
    mutable std::unique_ptr<SeriesExtremes> m_bodyHighs;
    double m_bodyWidth = 2.0;
    double m_wickWidth = 0.7;
    std::optional<QColor> m_rising;
    std::optional<QColor> m_falling;
    bool m_reduction = true;
    CandleRenderData m_data;
    CandleRenderer m_renderer;
};

} // namespace vantorel
