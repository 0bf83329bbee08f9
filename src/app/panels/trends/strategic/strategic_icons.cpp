/*
 * Draws the panel's icons from SVG text held in the code, so no image files are needed. svgBody()
 * gives the shapes with a colour mark in them, svgOf() puts in the real colour and opacity, and
 * strategicIconPixmap() renders the result and keeps it in one cache. The label and QIcon builders
 * both go through that function. The cache has no lock and holds pixmaps, so all of this belongs
 * on the GUI thread.
 */
#include "panels/trends/strategic/strategic_icons.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// 24-unit shapes; "C" is replaced by the colour.
QString svgBody(StrategicIcon icon)
{
    // Shared by the outlined shapes; the mark must stay in its quotes, since svgOf() searches for
    // it with them.
    const QString line = u"fill=\"none\" stroke=\"C\" stroke-width=\"2\" stroke-linecap=\"round\" "
                         "stroke-linejoin=\"round\""_s;
    const auto path = [&line](const QString &d) -> QString { return u"<path d=\""_s + d + u"\" "_s + line + u"/>"_s; };
    switch (icon) {
    case StrategicIcon::Rocket:
        return path(u"M12 2c3 2.2 5 6 5 10l-1.5 4h-7L7 12c0-4 2-7.8 5-10z"_s)
               + path(u"M7.2 12.5 4 16.5h4M16.8 12.5l3.2 4h-4M10 19l2 3 2-3"_s)
               + u"<circle cx=\"12\" cy=\"9\" r=\"1.6\" fill=\"C\"/>"_s;
    case StrategicIcon::Bolt:
        return u"<path d=\"M13.5 2 4.5 13.5h6.5L10 22l9-11.5h-6.5z\" fill=\"C\"/>"_s;
    case StrategicIcon::Clock:
        return u"<circle cx=\"12\" cy=\"12\" r=\"9\" "_s + line + u"/>"_s + path(u"M12 7v5l3.5 2"_s);
    case StrategicIcon::Grid:
        return u"<rect x=\"4\" y=\"4\" width=\"6.5\" height=\"6.5\" rx=\"1\" fill=\"C\"/>"
               "<rect x=\"13.5\" y=\"4\" width=\"6.5\" height=\"6.5\" rx=\"1\" fill=\"C\"/>"
               "<rect x=\"4\" y=\"13.5\" width=\"6.5\" height=\"6.5\" rx=\"1\" fill=\"C\"/>"
               "<rect x=\"13.5\" y=\"13.5\" width=\"6.5\" height=\"6.5\" rx=\"1\" fill=\"C\"/>"_s;
    case StrategicIcon::TrendUp:
        return path(u"M3 17l6-6 4 4 8-8M15 7h6v6"_s);
    case StrategicIcon::TrendDown:
        return path(u"M3 7l6 6 4-4 8 8M15 17h6v-6"_s);
    case StrategicIcon::OppositeArrows:
        return path(u"M8 4v15M4.5 15.5 8 19l3.5-3.5M16 20V5M12.5 8.5 16 5l3.5 3.5"_s);
    case StrategicIcon::Verified:
        return path(u"M12 2.5l2.4 1.8 3 .1.9 2.8 2.4 1.8-.9 2.8.9 2.9-2.4 1.7-.9 2.9-3 .1L12 21.5l-2.4-1.8-3-.1"
                    "-.9-2.9-2.4-1.7.9-2.9-.9-2.8 2.4-1.8.9-2.8 3-.1z"_s)
               + path(u"M8.5 12.2l2.3 2.3 4.7-5"_s);
    case StrategicIcon::Money:
        return u"<rect x=\"2.5\" y=\"6\" width=\"19\" height=\"12\" rx=\"2\" "_s + line + u"/>"_s
               + u"<circle cx=\"12\" cy=\"12\" r=\"2.8\" "_s + line + u"/>"_s;
    case StrategicIcon::Analytics:
        return path(u"M5 20v-6M10 20V9M15 20v-9M20 20V5"_s);
    case StrategicIcon::Update:
        return path(u"M20.5 12a8.5 8.5 0 1 1-2.5-6M20.5 4v5h-5M12 8v4.5l3 1.8"_s);
    case StrategicIcon::Radar:
        return u"<circle cx=\"12\" cy=\"12\" r=\"9\" "_s + line + u"/><circle cx=\"12\" cy=\"12\" r=\"5\" "_s
               + line + u"/>"_s + path(u"M12 12l6-6"_s) + u"<circle cx=\"12\" cy=\"12\" r=\"1.5\" fill=\"C\"/>"_s;
    case StrategicIcon::CloudOff:
        return path(u"M7 18.5h10.5a3.8 3.8 0 0 0 .6-7.5A6 6 0 0 0 7.6 9.2 4.7 4.7 0 0 0 7 18.5zM3 3l18 18"_s);
    case StrategicIcon::Checklist:
        return path(u"M3.5 6.5l2 2 3.5-3.5M3.5 14l2 2 3.5-3.5M12 7h8.5M12 14.5h8.5M3.5 20h17"_s);
    case StrategicIcon::Sync:
        return path(u"M4 12a8 8 0 0 1 13.7-5.6L20 9M20 4v5h-5M20 12a8 8 0 0 1-13.7 5.6L4 15M4 20v-5h5"_s);
    case StrategicIcon::Timeline:
        return path(u"M3 17l5-5 4 4 7-7"_s) + u"<circle cx=\"3.5\" cy=\"16.5\" r=\"1.8\" fill=\"C\"/>"
                                             "<circle cx=\"8\" cy=\"12\" r=\"1.8\" fill=\"C\"/>"
                                             "<circle cx=\"12\" cy=\"16\" r=\"1.8\" fill=\"C\"/>"
                                             "<circle cx=\"19.5\" cy=\"8.5\" r=\"1.8\" fill=\"C\"/>"_s;
    case StrategicIcon::ArrowUpRight:
        return path(u"M6.5 17.5l11-11M9 6.5h8.5V15"_s);
    case StrategicIcon::ArrowDownRight:
        return path(u"M6.5 6.5l11 11M17.5 9v8.5H9"_s);
    case StrategicIcon::ExpandMore:
        return path(u"M6 9.5l6 6 6-6"_s);
    case StrategicIcon::ExpandLess:
        return path(u"M6 14.5l6-6 6 6"_s);
    case StrategicIcon::ChevronRight:
        return path(u"M9.5 6l6 6-6 6"_s);
    case StrategicIcon::CheckCircle:
        // The tick has a fixed white stroke, so only the disc takes the caller's colour.
        return u"<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"C\"/>"
               "<path d=\"M7.5 12.3l3 3 6-6.3\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2.2\" "
               "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"_s;
    case StrategicIcon::MinusCircle:
        return u"<circle cx=\"12\" cy=\"12\" r=\"9\" "_s + line + u"/>"_s + path(u"M8 12h8"_s);
    case StrategicIcon::Refresh:
        return path(u"M19.5 12a7.5 7.5 0 1 1-2.2-5.3M19.5 4.5v4.5H15"_s);
    }
    // Reached by a value with no case above; the empty body then renders as a fully transparent
    // icon.
    return {};
}

QByteArray svgOf(StrategicIcon icon, const QColor &color)
{
    QString body = svgBody(icon);
    // Including the quotes keeps the replacement away from letters inside path data. Teal turns
    // fill="C" into fill="#009688".
    body.replace(u"\"C\""_s, u'"' + color.name(QColor::HexRgb) + u'"');
    // HexRgb drops the alpha, so it goes on the root element instead: an alpha of 128 out of 255
    // is written as 0.502.
    const QString opacity = QString::number(color.alphaF(), 'f', 3);
    return (u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" opacity=\""_s + opacity + u"\">"_s + body
            + u"</svg>"_s)
        .toUtf8();
}
} // namespace

QPixmap strategicIconPixmap(StrategicIcon icon, const QColor &color, int size, qreal pixelRatio)
{
    // Cards paint the same few icons over and over; parsing the SVG each time would dominate.
    static QHash<QString, QPixmap> cache;
    // rgba() includes the alpha, so tints of one colour get separate entries. The separators stop
    // neighbouring numbers from running together, as 1 and 23 would with 12 and 3.
    const QString key = QString::number(int(icon)) + u'|' + QString::number(color.rgba()) + u'|'
                        + QString::number(size) + u'|' + QString::number(pixelRatio);
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    // Drops everything at once instead of tracking use. The test comes before the insert, so the
    // cache can reach 513 entries; callers keep their pixmaps, which are shared copies.
    if (cache.size() > 512)
        cache.clear();
    // size is in logical pixels: 18 at a ratio of 1.5 gives 27 device pixels. The lower limit of 1
    // avoids an empty pixmap, which cannot be painted on.
    const int device = qMax(1, qRound(size * pixelRatio));
    QPixmap pixmap(device, device);
    // A new pixmap's content is undefined, so it is cleared before the icon is drawn over it.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svgOf(icon, color));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, device, device));
    painter.end();
    // Set only after drawing. With the ratio already in place the painter would scale its units by
    // it, and the rectangle in device pixels would run past the edge.
    pixmap.setDevicePixelRatio(pixelRatio);
    cache.insert(key, pixmap);
    return pixmap;
}

QLabel *strategicIconLabel(StrategicIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The parent is read for its pixel ratio, so it must not be null here, although QLabel itself
    // would accept that.
    label->setPixmap(strategicIconPixmap(icon, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

QIcon strategicIcon(StrategicIcon icon, const QColor &color)
{
    QIcon result;
    // Five sizes at two ratios make ten pixmaps, so QIcon can choose a close one instead of
    // scaling a single image. Each icon and colour pair can thus take ten cache entries.
    for (int size : {16, 18, 20, 24, 32})
        for (qreal ratio : {1.0, 2.0})
            result.addPixmap(strategicIconPixmap(icon, color, size, ratio));
    return result;
}

} // namespace vantorel
