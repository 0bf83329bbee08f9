/*
 * Makes monochrome icons from built-in SVG outlines in a given colour. An enum value selects an
 * outline, the colour is written into its text, and the result goes to an icon engine that
 * rasterises it on demand at one of a few fixed sizes. The engine and its copies share the outline
 * and the sizes drawn so far, so a size is rendered once for them together. The colour is part of
 * the outline text, so a new colour means a new icon.
 */
#include "foundation/widgets/tinted_icon.h"

#include <array>
#include <iterator>
#include <memory>

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// 24-unit outlines; "C" is replaced by the colour.
QString svgBody(AccountIcon icon)
{
    switch (icon) {
    case AccountIcon::Email:
        return uR"(<rect x="3" y="5" width="18" height="14" rx="2" fill="none" stroke="C" stroke-width="2"/>
<path d="M4 7l8 6 8-6" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>)"_s;
    case AccountIcon::Lock:
        return uR"(<rect x="5" y="10" width="14" height="11" rx="2" fill="C"/>
<path d="M8 10V7a4 4 0 0 1 8 0v3" fill="none" stroke="C" stroke-width="2"/>)"_s;
    case AccountIcon::LockOutline:
        return uR"(<rect x="5" y="10" width="14" height="11" rx="2" fill="none" stroke="C" stroke-width="2"/>
<path d="M8 10V7a4 4 0 0 1 8 0v3" fill="none" stroke="C" stroke-width="2"/>
<circle cx="12" cy="15.5" r="1.6" fill="C"/>)"_s;
    case AccountIcon::Visible:
        return uR"(<path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z" fill="none" stroke="C" stroke-width="2"/>
<circle cx="12" cy="12" r="3" fill="C"/>)"_s;
    case AccountIcon::Hidden:
        return uR"(<path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z" fill="none" stroke="C" stroke-width="2"/>
<circle cx="12" cy="12" r="3" fill="C"/>
<path d="M4 3l17 18" stroke="C" stroke-width="2" stroke-linecap="round"/>)"_s;
    case AccountIcon::Person:
        return uR"(<circle cx="12" cy="8" r="4" fill="none" stroke="C" stroke-width="2"/>
<path d="M4 21c0-4 3.6-7 8-7s8 3 8 7" fill="none" stroke="C" stroke-width="2"/>)"_s;
    case AccountIcon::Globe:
        return uR"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
<ellipse cx="12" cy="12" rx="4" ry="9" fill="none" stroke="C" stroke-width="1.6"/>
<path d="M3 12h18M5 7h14M5 17h14" stroke="C" stroke-width="1.4"/>)"_s;
    case AccountIcon::Language:
        return uR"(<path d="M3 5h10M8 3v2M5 5c1 4 4 7 7 8M11 5c-1 4-4 7-7 8" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>
<path d="M12 21l4.5-10L21 21M13.5 18h6" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/>)"_s;
    case AccountIcon::Refresh:
        return uR"(<path d="M19 12a7 7 0 1 1-2.1-5" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>
<path d="M20 4v5h-5" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>)"_s;
    case AccountIcon::ArrowBack:
        return uR"(<path d="M20 12H5M11 5l-7 7 7 7" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case AccountIcon::Check:
        return uR"(<path d="M5 12.5l4.5 4.5L19 7.5" fill="none" stroke="C" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case AccountIcon::Save:
        return uR"(<path d="M5 3h11l3 3v13a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
<path d="M8 3v5h7V3M8 21v-6h8v6" fill="none" stroke="C" stroke-width="1.8"/>)"_s;
    case AccountIcon::Shield:
        return uR"(<path d="M12 3l8 3v6c0 4.5-3.4 8-8 9-4.6-1-8-4.5-8-9V6z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
<path d="M8.5 12l2.5 2.5 4.5-5" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case AccountIcon::QrCode:
        return uR"(<path d="M3 3h7v7H3zM14 3h7v7h-7zM3 14h7v7H3z" fill="none" stroke="C" stroke-width="2"/>
<path d="M14 14h3v3h-3zM18 18h3v3h-3zM18 14h3M14 18v3" fill="C" stroke="C" stroke-width="1"/>)"_s;
    case AccountIcon::ChevronRight:
        return uR"(<path d="M9 5l7 7-7 7" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case AccountIcon::Link:
        return uR"(<path d="M10 14a4.5 4.5 0 0 0 6.4 0l3-3a4.5 4.5 0 0 0-6.4-6.4l-1.2 1.2" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>
<path d="M14 10a4.5 4.5 0 0 0-6.4 0l-3 3a4.5 4.5 0 0 0 6.4 6.4l1.2-1.2" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>)"_s;
    case AccountIcon::Volume:
        return uR"(<path d="M4 9h4l5-4v14l-5-4H4z" fill="C" stroke="C" stroke-width="1.5" stroke-linejoin="round"/>
<path d="M16.5 8.5a5 5 0 0 1 0 7M19 6a8.5 8.5 0 0 1 0 12" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>)"_s;
    case AccountIcon::ChartLine:
        return uR"(<path d="M4 4v16h16" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>
<path d="M7 15l4-5 3 3 5-6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)"_s;
    case AccountIcon::DeleteForever:
        return uR"(<path d="M4 7h16M9 7V4h6v3" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>
<path d="M6 7l1 13h10l1-13" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
<path d="M9.5 11l5 5M14.5 11l-5 5" stroke="C" stroke-width="2" stroke-linecap="round"/>)"_s;
    case AccountIcon::Close:
        return uR"(<path d="M6 6l12 12M18 6L6 18" fill="none" stroke="C" stroke-width="2.2" stroke-linecap="round"/>)"_s;
    case AccountIcon::Schedule:
        return uR"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
<path d="M12 7v5l3 2" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>)"_s;
    }
    // The switch has no default, so compilers can warn when a new enumerator lacks an outline. A
    // value outside the enum gives an empty body and thus a blank icon.
    return {};
}

// Chosen by the enum's type. The outlines are separate even where names match: this Shield spans
// 20 units in height, the one in AccountIcon 18.
QString svgBody(FeatureIcon icon)
{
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
    return {};
}

// The drawn sizes, smallest first: an icon is asked for about a dozen pixel sizes and is scaled
// from the nearest of these.
constexpr int kDrawnSizes[] = {16, 18, 24, 32, 48, 64};

// The outline drawn in the colour at one size.
QPixmap render(const QByteArray &svg, int size)
{
    QSvgRenderer renderer(svg);
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it must be cleared before the outline is drawn over
    // it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stretches the 24-unit view box over the whole pixmap: at size 48 a unit is 2 pixels, and a
    // stroke of 2 units becomes 4 pixels wide.
    renderer.render(&painter);
    return pixmap;
}

// Answers as a pixmap icon holding the six drawn sizes would, but draws a size only when it is
// first asked for: a screen shows an icon at one size and used to draw all six, each from a fresh
// parse of the outline, while building. Each drawn size is kept as a pixmap icon of its own, which
// scales, tints for the mode and caches exactly as the six-size icon does once it has picked that
// size.
class TintedIconEngine final : public QIconEngine
{
public:
    explicit TintedIconEngine(QByteArray svg)
        : m_drawn(std::make_shared<Drawn>(Drawn{std::move(svg), {}}))
    {
    }

    // QIcon calls this when a copied icon has to detach. The copy takes over the shared pointer,
    // so sizes drawn through either serve both; this works because the outline does not change
    // after construction.
    QIconEngine *clone() const override { return new TintedIconEngine(*this); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        // Without a paint device the application's ratio stands in.
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        // The size asked for is in device pixels: a rectangle of 22 by 22 at ratio 2 asks for 44
        // by 44, which is scaled down from the 48 drawing and painted into the 22 by 22 rectangle,
        // so it stays sharp.
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The size already counts device pixels; the explicit ratio of 1.0 keeps the inner icon
        // from multiplying it by the application's ratio again.
        return drawnFor(size).pixmap(size, 1.0, mode, state);
    }

    // The drawn sizes are all at ratio 1, so the ratio picks nothing and the size alone decides.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = kDrawnSizes[indexFor(size)];
        QSize actual(side, side);
        // Shrinks but never enlarges, as a pixmap icon does. Asked for 40 by 20, the area of 800
        // picks 32, which is too high and becomes 20 by 20; asked for 100 by 100, the answer stays
        // 64 by 64.
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        // The drawings are added for Normal and Off alone; other modes and states are derived from
        // them and have no sizes of their own. The list names every size, drawn yet or not.
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int side : kDrawnSizes)
                sizes.append(QSize(side, side));
        }
        return sizes;
    }

    // Sizes are drawn late, so an engine that has drawn nothing yet must still count as a usable
    // icon.
    bool isNull() override { return false; }

private:
    struct Drawn
    {
        // Kept for the engine's whole life, since a size not used so far is rendered from it
        // later.
        QByteArray svg;
        // One slot for each entry of kDrawnSizes, at the same index; a null icon marks a size not
        // drawn yet.
        std::array<QIcon, std::size(kDrawnSizes)> sizes;
    };

    // As a pixmap icon picks: the smallest drawn size of at least the asked area, else the largest.
    static std::size_t indexFor(const QSize &size)
    {
        const int area = size.width() * size.height();
        // The first match is the smallest fit just because kDrawnSizes ascends. For 20 by 20 the
        // area is 400: 256 and 324 fall short, 576 fits, so 24 is taken. Shape does not count, so
        // 40 by 10 also picks 24, and an empty size picks 16.
        for (std::size_t i = 0; i < std::size(kDrawnSizes); ++i) {
            if (kDrawnSizes[i] * kDrawnSizes[i] >= area)
                return i;
        }
        return std::size(kDrawnSizes) - 1;
    }

    // The returned reference points into the shared state and is valid as long as an engine holds
    // it.
    const QIcon &drawnFor(const QSize &size)
    {
        const std::size_t index = indexFor(size);
        QIcon &icon = m_drawn->sizes[index];
        // Renders on the first request for this size; later requests, also those through copies,
        // find the slot filled.
        if (icon.isNull())
            icon.addPixmap(render(m_drawn->svg, kDrawnSizes[index]));
        return icon;
    }

    // Shared with copies: a button's icon is copied into its style option on every paint.
    std::shared_ptr<Drawn> m_drawn;
};

QIcon tinted(QString body, const QColor &color)
{
    // The placeholder is matched with its quotes, so a letter C inside path data is left alone.
    // Red turns stroke="C" into stroke="#ff0000"; HexRgb has no alpha digits, so the colour's
    // alpha is not carried over. Replacing in place is fine because body is this function's own
    // copy.
    const QString svg = uR"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"_s
        + body.replace(u"\"C\""_s, u'"' + color.name(QColor::HexRgb) + u'"') + u"</svg>"_s;
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new TintedIconEngine(svg.toUtf8()));
}
} // namespace

QIcon accountIcon(AccountIcon icon, const QColor &color)
{
    return tinted(svgBody(icon), color);
}

QIcon featureIcon(FeatureIcon icon, const QColor &color)
{
    return tinted(svgBody(icon), color);
}

QColor accountIconColor()
{
    // Read from the application's palette at each call. Icons made with an earlier colour keep it,
    // so after a palette change the caller must ask for both again, as TextInput::refresh() does.
    return QApplication::palette().color(QPalette::PlaceholderText);
}

} // namespace vantorel
