/*
 * Paints a rounded card by hand and turns clicks and keys into its tap action. Painting goes from
 * the tinted ground through the ripple and outline to icon, title, headline and items, with a
 * running top edge passed down to paintItems. A left press starts the ripple and arms the tap, and
 * the release inside the card fires it; Return, Enter and Space do both at once. Without a tap
 * action the card takes no focus and shows no ripple.
 */
#include "panels/scanner/intelligence/funnel/funnel_tile.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/focus_ring.h"

namespace vantorel {
namespace {
constexpr double kRadius = 16;
constexpr double kInset = 12;
constexpr double kIcon = 24;
constexpr int kRippleMs = 350;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QFont sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}
} // namespace

FunnelTile::FunnelTile(FunnelTileContent content, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_onTap(std::move(onTap))
{
    // The object name is taken from the key once, here; setContent doesn't touch it.
    setObjectName(m_content.key);
    setMinimumHeight(148);
    setAccessibleName(m_content.title);
    if (m_onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
}

void FunnelTile::setContent(FunnelTileContent content)
{
    m_content = std::move(content);
    setAccessibleName(m_content.title);
    update();
}

// The animation is made on the first tap and then reused, with the tile as its owner.
void FunnelTile::ripple(QPointF from)
{
    m_rippleFrom = from;
    if (!m_ripple) {
        m_ripple = new QVariantAnimation(this);
        m_ripple->setStartValue(0.0);
        m_ripple->setEndValue(1.0);
        m_ripple->setDuration(kRippleMs);
        connect(m_ripple, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        // One more repaint once the animation has stopped: paintEvent then no longer finds it
        // running and leaves the circle out.
        connect(m_ripple, &QVariantAnimation::finished, this, qOverload<>(&QWidget::update));
    }
    // start() does nothing on a running animation, so it is stopped first to make a quick second
    // tap begin again at 0.
    m_ripple->stop();
    m_ripple->start();
}

void FunnelTile::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, which cancels the tap.
    m_pressed = m_onTap && event->button() == Qt::LeftButton;
    if (m_pressed)
        ripple(event->position());
    QWidget::mousePressEvent(event);
}

void FunnelTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The exchange comes first so that the flag is cleared even when the release falls outside the
    // tile; dragging off the card is the way to call a tap off.
    const bool tap = std::exchange(m_pressed, false) && rect().contains(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
    if (!tap)
        return;
    // The base handler marks the event as ignored, so it is accepted again to keep a used tap from
    // travelling on to the parent.
    event->accept();
    m_onTap(); // may replace this tile: nothing after it
}

void FunnelTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_onTap && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // The ripple starts before the action for the same reason as in the release handler: the
        // action may replace the tile.
        ripple(rect().center());
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FunnelTile::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1 wide outline on whole pixels and keeps it from being
    // cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, withAlpha(m_content.color, 0.08));
    if (m_ripple && m_ripple->state() == QAbstractAnimation::Running) {
        const double progress = m_ripple->currentValue().toDouble();
        // The diagonal is the longest distance inside the tile, so the full circle covers the card
        // wherever the tap was. Halfway through, it has half that radius and an alpha of 0.08.
        const double reach = std::hypot(width(), height());
        painter.save();
        // Keeps the growing circle inside the rounded corners; the restore below lifts the clip
        // again.
        painter.setClipPath(shape);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(m_content.color, 0.16 * (1 - progress)));
        painter.drawEllipse(m_rippleFrom, reach * progress, reach * progress);
        painter.restore();
    }
    painter.setPen(QPen(withAlpha(m_content.color, 0.45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    // The top edge of the next element: the icon starts at 12, so the title starts at 12 + 24 + 6
    // = 42.
    double top = kInset;
    paintFunnelIcon(painter, QRectF(kInset, top, kIcon, kIcon), m_content.icon, m_content.color);
    top += kIcon + 6;
    const double width = this->width() - 2 * kInset;
    const QFont titleFont = sized(font(), 14, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(theme.onSurface);
    const QFontMetricsF titleMetrics(titleFont);
    painter.drawText(QRectF(kInset, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_content.title, Qt::ElideRight, width));
    top += titleMetrics.height();
    if (!m_content.headline.isEmpty()) {
        top += 4;
        const QFont headFont = sized(font(), 16, QFont::Bold);
        painter.setFont(headFont);
        painter.setPen(m_content.color);
        const QFontMetricsF headMetrics(headFont);
        painter.drawText(QRectF(kInset, top, width, headMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         headMetrics.elidedText(m_content.headline, Qt::ElideRight, width));
        top += headMetrics.height();
    } else {
        top += 6;
    }
    paintItems(painter, top);
    if (hasFocus())
        paintFocusRing(this, int(kRadius));
}

// Wrapped left to right: plain items 12 apart on lines 2 apart, chips 8 apart on lines 6 apart.
double FunnelTile::paintItems(QPainter &painter, double top)
{
    const ThemeTokens &theme = appliedTheme();
    const QFont itemFont = sized(font(), 12, m_content.chips ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF metrics(itemFont);
    painter.setFont(itemFont);
    const double gap = m_content.chips ? 8 : 12;
    const double lineGap = m_content.chips ? 6 : 2;
    const double padX = m_content.chips ? 10 : 0;
    const double padY = m_content.chips ? 4 : 0;
    const double itemHeight = metrics.height() + 2 * padY;
    const double right = width() - kInset;
    double x = kInset;
    for (const QString &item : m_content.items) {
        // An item wider than the card is cut to one full line, and its text is elided below.
        const double itemWidth = std::min(metrics.horizontalAdvance(item) + 2 * padX, right - kInset);
        // The first item of a line never wraps, or an item as wide as the card would leave an
        // empty line above it. In a tile 200 wide the right limit is 188: chips 80 wide go to 12
        // and 100, and the third, starting at 188, moves to the next line.
        if (x > kInset && x + itemWidth > right) {
            x = kInset;
            top += itemHeight + lineGap;
        }
        const QRectF itemBox(x, top, itemWidth, itemHeight);
        if (m_content.chips) {
            painter.setPen(QPen(withAlpha(m_content.color, 0.45), 1));
            painter.setBrush(withAlpha(m_content.color, 0.12));
            painter.drawRoundedRect(itemBox, itemHeight / 2, itemHeight / 2);
        }
        painter.setPen(m_content.chips ? theme.onSurface : theme.onSurfaceVariant);
        painter.drawText(itemBox.adjusted(padX, 0, -padX, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(item, Qt::ElideRight, itemWidth - 2 * padX));
        x += itemWidth + gap;
    }
    // The bottom edge of the last line; with no items it is still one item height below the given
    // top.
    return top + itemHeight;
}

} // namespace vantorel
