/*
 * Draws the feature icons from SVG outlines kept in the code. featureIcon() calls render() once
 * per size; render() wraps the outline from svgBody() in an SVG document, puts the colour in and
 * paints it on a transparent pixmap. No result is cached, so each call parses and paints anew, and
 * a colour change needs a new icon.
 */
#include "foundation/widgets/feature_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// 24-unit outlines; "C" is replaced by the colour.
QString svgBody(FeatureIcon icon)
{
    // Both strokes and fills name the colour as "C", so a new outline must do the same in each
    // attribute that is to be tinted.
    switch (icon) {
    case FeatureIcon::Phone:
        return uR"(<rect x="6" y="2" width="12" height="20" rx="2.5" fill="none" stroke="C" stroke-width="2"/>
<path d="M10 18.5h4" stroke="C" stroke-width="2" stroke-linecap="round"/>)"_s;
    case FeatureIcon::Device:
        return uR"(<rect x="2" y="4" width="15" height="11" rx="1.5" fill="none" stroke="C" stroke-width="2"/>
<path d="M6 19h7M9.5 15v4" stroke="C" stroke-width="2" stroke-linecap="round"/>
<rect x="18" y="8" width="4.5" height="11" rx="1" fill="none" stroke="C" stroke-width="1.6"/>)"_s;
    case FeatureIcon::Logout:
        return uR"(<path d="M10 4H5a1 1 0 0 0-1 1v14a1 1 0 0 0 1 1h5" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>
<path d="M10 12h10M16 8l4 4-4 4" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case FeatureIcon::LogoutAll:
        return uR"(<path d="M9 4H4v16h5" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M9 9h8M14 6l3 3-3 3M9 15h11M17 12l3 3-3 3" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case FeatureIcon::Shield:
        return uR"(<path d="M12 2l8 3v6c0 5-3.4 9.4-8 11-4.6-1.6-8-6-8-11V5z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
<path d="M8.5 12l2.5 2.5 4.5-5" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case FeatureIcon::Coin:
        return uR"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
<path d="M14.8 9.2c-.5-1-1.6-1.6-2.8-1.6-1.6 0-2.8.9-2.8 2.1 0 2.9 5.8 1.5 5.8 4.5 0 1.2-1.3 2.2-3 2.2-1.3 0-2.5-.6-3-1.7M12 6v1.6M12 16.4V18" fill="none" stroke="C" stroke-width="1.7" stroke-linecap="round"/>)"_s;
    case FeatureIcon::SupportAgent:
        return uR"(<path d="M4 13v-1a8 8 0 0 1 16 0v1" fill="none" stroke="C" stroke-width="2"/>
<rect x="3" y="12" width="4" height="6" rx="1.5" fill="C"/><rect x="17" y="12" width="4" height="6" rx="1.5" fill="C"/>
<path d="M19 18c0 2-2 3-5 3h-1.5" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>
<circle cx="12" cy="11" r="3" fill="none" stroke="C" stroke-width="1.8"/>)"_s;
    }
    // A value without a case yields an empty drawing, hence a fully transparent icon rather than a
    // failure.
    return {};
}

QPixmap render(FeatureIcon icon, const QColor &color, int size)
{
    // The quotes are part of the search text, so only whole attribute values are replaced and path
    // data is left alone. Red turns stroke="C" into stroke="#ff0000"; HexRgb leaves out any alpha.
    const QString svg = uR"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"_s
        + svgBody(icon).replace(u"\"C\""_s, u'"' + color.name(QColor::HexRgb) + u'"') + u"</svg>"_s;
    // The bytes are taken as the SVG document itself; a QString would be taken as a file name.
    QSvgRenderer renderer(svg.toUtf8());
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 24-unit view box is stretched over the whole pixmap, so a stroke of 2 units is 4 pixels
    // wide at size 48.
    renderer.render(&painter);
    return pixmap;
}
} // namespace

QIcon featureIcon(FeatureIcon icon, const QColor &color)
{
    QIcon out;
    // QIcon scales a pixmap down but not up, so 64 pixels is the largest this icon is drawn; the
    // smaller sizes are rendered on their own to stay crisp.
    for (const int size : {16, 18, 24, 32, 48, 64})
        out.addPixmap(render(icon, color, size));
    return out;
}

} // namespace vantorel
