#include "chart/base/mark_renderer.h"

#include <map>
#include <tuple>

#include <QPainter>

#include "chart/base/coverage_raster.h"
#include "chart/base/render_data.h"

namespace vantorel {

namespace {

bool isPlainDot(const PointMark &mark)
{
    return mark.shape == MarkShape::Circle && !(mark.ringWidth > 0);
}

} // namespace

void MarkRenderer::draw(QPainter &painter, const MarkRenderData &data, double, TextMetricsCache &texts) const
{
    if (data.marks.empty())
        return;
    painter.setClipRect(data.clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A round-capped point of the dot's diameter is the dot, so dots of one look are one call.
    std::map<std::tuple<QRgb, double>, QList<QPointF>> dots;
    MarkFonts fonts;
    for (const auto &item : data.marks) {
        if (isPlainDot(item.mark))
            dots[{item.mark.colour.rgba(), item.mark.size}].append(item.at + item.mark.offset);
        else
            paintMark(painter, item.mark, item.at, texts, fonts);
    }
    if (dots.empty())
        return;
    if (auto raster = CoverageRaster::on(painter, data.clip)) {
        for (const auto &[look, points] : dots)
            raster->fillDiscs(points, std::get<1>(look), QColor::fromRgba(std::get<0>(look)));
        return;
    }
    for (const auto &[look, points] : dots) {
        painter.setPen(QPen(QColor::fromRgba(std::get<0>(look)), std::get<1>(look), Qt::SolidLine, Qt::RoundCap));
        painter.drawPoints(points.constData(), static_cast<int>(points.size()));
    }
}

} // namespace vantorel
