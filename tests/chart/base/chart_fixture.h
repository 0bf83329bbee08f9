/*
 * Builds chart data and a one-pane chart model in memory, paints a pane into an image and reads
 * single pixels back. The usual path is to construct the fixture, render a pane at some pixel
 * ratio and probe the image at logical points. The ratio travels inside the image, so painting and
 * probing cannot disagree about it. The candle helpers turn a seeded walk or literal rows into
 * four columns of equal length.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include "chart/base/candle_pane_view.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_theme.h"
#include "chart/base/series_buffer.h"
#include "chart/base/view_transform_controller.h"
#include "series_generator.h"

namespace vantorel::test {

// Colours far apart, so a probe cannot mistake one for another.
inline ChartTheme probeTheme()
{
    ChartTheme theme;
    theme.outlineVariant = QColor(120, 120, 120);
    theme.onSurface = QColor(20, 20, 20);
    theme.onSurfaceVariant = QColor(60, 60, 60);
    theme.primary = QColor(0, 0, 200);
    theme.onPrimary = QColor(255, 255, 255);
    theme.surface = QColor(255, 255, 255);
    theme.surfaceContainerHighest = QColor(230, 230, 230);
    theme.rising = QColor(0, 160, 0);
    theme.falling = QColor(210, 0, 0);
    theme.generation = 1;
    return theme;
}

// OHLC from a seeded walk: each candle opens at the previous close, so neighbours always touch.
inline CandleSeries generatedCandles(std::uint64_t seed, int count)
{
    // One close more than there are candles, because candle i opens at closes[i] and closes at
    // closes[i + 1]. The gap chance stays 0, so no NaN gets in.
    const std::vector<double> closes = generatedSeries(seed, SeriesShape{count + 1});
    const std::vector<double> spread = generatedSeries(seed + 1, SeriesShape{count});
    std::vector<double> open, high, low, close;
    for (int i = 0; i < count; ++i) {
        const double o = closes[static_cast<std::size_t>(i)];
        const double c = closes[static_cast<std::size_t>(i) + 1];
        // The spread walk starts close to 100, so its distance from 100 is a small wick, never
        // negative: 102 gives 0.1. High and low therefore enclose the body.
        const double wick = std::abs(spread[static_cast<std::size_t>(i)] - 100.0) * 0.05;
        open.push_back(o);
        close.push_back(c);
        high.push_back(std::max(o, c) + wick);
        low.push_back(std::min(o, c) - wick);
    }
    return CandleSeries{makeSeries(std::move(open)), makeSeries(std::move(high)), makeSeries(std::move(low)),
                        makeSeries(std::move(close))};
}

// Each row is open, high, low, close, in that order, and goes into the columns unchanged.
inline CandleSeries candlesOf(const std::vector<std::array<double, 4>> &ohlc)
{
    std::vector<double> open, high, low, close;
    for (const auto &c : ohlc) {
        open.push_back(c[0]);
        high.push_back(c[1]);
        low.push_back(c[2]);
        close.push_back(c[3]);
    }
    return CandleSeries{makeSeries(std::move(open)), makeSeries(std::move(high)), makeSeries(std::move(low)),
                        makeSeries(std::move(close))};
}

// One chart with a candle axis of count candles (-0.6 .. n - 0.4) and a pane "price".
struct ChartFixture
{
    explicit ChartFixture(int count, QSizeF size = QSizeF(600, 322), double right = 60, double bottom = 22)
    {
        model.setTheme(probeTheme());
        model.setTimeAxis(count, -0.6, count - 0.4);
        // The defaults leave a 540 by 300 plot: 600 less 60 on the right, 322 less 22 at the
        // bottom.
        pane.setGeometry(PaneGeometry{size, 0, right, 0, bottom});
    }

    ChartPane &addPane(const QString &id, QSizeF size, double right, double bottom)
    {
        ChartPane &added = model.addPane(id);
        added.setGeometry(PaneGeometry{size, 0, right, 0, bottom});
        return added;
    }

    // Both layers of a pane on white, at the pixel ratio.
    static QImage render(ChartPane &target, double dpr)
    {
        const QSizeF size = target.geometry().size;
        // The image is sized in device pixels, 1200 by 644 for 600 by 322 at ratio 2. Setting the
        // ratio on it lets the painter keep using logical coordinates.
        QImage image(static_cast<int>(size.width() * dpr), static_cast<int>(size.height() * dpr),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Base goes first, so the overlay lands on top of it.
        target.paint(PaneLayer::Base, painter, dpr);
        target.paint(PaneLayer::Overlay, painter, dpr);
        return image;
    }
    QImage render(double dpr) { return render(pane, dpr); }

    // Members initialise in declaration order: the model is built from the transform, and the pane
    // reference comes from the model. Keep this order.
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane = model.addPane(QStringLiteral("price"));
};

// The colour at a logical point of an image rendered at its pixel ratio.
inline QColor probe(const QImage &image, double x, double y)
{
    // Scales to device pixels and truncates: x 10.5 at ratio 2 reads column 21. A point outside
    // the image gives an invalid colour.
    const double dpr = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
}

} // namespace vantorel::test
