/*
 * Paints a rounded, focusable badge with a text and an icon, and calls one callback for a left
 * click or a key. setLook() stores the look and resizes the widget; sizeHint() and paintEvent()
 * work from the same font and spacing constants, so a layout change in one has to be made in the
 * other too.
 */
#include "chart/indicators/smc/smc_badge.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/widgets/glyph_icon.h"

namespace vantorel {
namespace {
constexpr int kIcon = 14;
constexpr int kGap = 4;
constexpr int kPadX = 6;
constexpr int kPadY = 2;
} // namespace

SmcBadge::SmcBadge(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("price-smc-badge"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QFont SmcBadge::textFont() const
{
    QFont f = font();
    // Qt takes only pixel sizes above zero, so a size that rounds to 0 is raised to 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(m_fontSize))));
    f.setWeight(QFont::DemiBold);
    return f;
}

void SmcBadge::setLook(const QString &text, const QColor &tone, const QColor &surface, double fontSize)
{
    if (text == m_text && tone == m_tone && surface == m_surface && fontSize == m_fontSize)
        return;
    m_text = text;
    m_tone = tone;
    m_surface = surface;
    m_fontSize = fontSize;
    setAccessibleName(text);
    setToolTip(text);
    // sizeHint() reads the fields set above, so this has to follow them.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize SmcBadge::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // The last 2 is one pixel of border on each side: a text 30 wide gives 30 + 4 + 14 + 12 + 2 =
    // 62.
    const double width = metrics.horizontalAdvance(m_text) + kGap + kIcon + 2 * kPadX + 2;
    const double height = std::max<double>(metrics.height(), kIcon) + 2 * kPadY + 2;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void SmcBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Half a pixel inwards puts the 1-pixel edge on whole pixels instead of blurring it over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_surface;
    fill.setAlphaF(0.85f);
    QColor border = m_tone;
    border.setAlphaF(hasFocus() ? 1.0f : 0.6f);
    painter.setPen(QPen(border, hasFocus() ? 2 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(m_tone);
    painter.setFont(textFont());
    const QFontMetricsF metrics(textFont());
    const QRectF textRect(kPadX + 1, 0, metrics.horizontalAdvance(m_text), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_text);
    const QIcon icon = glyphIcon(Glyph::Tune, m_tone);
    // A text 30 wide ends at 37, so the icon runs from 41 to 55 and leaves 7 of the 62 pixels
    // free, as on the left.
    const int x = static_cast<int>(std::ceil(textRect.right())) + kGap;
    icon.paint(&painter, QRect(x, (height() - kIcon) / 2, kIcon, kIcon));
}

void SmcBadge::mousePressEvent(QMouseEvent *event)
{
    // The pane under the badge must not start a drag or a crosshair.
    event->accept();
}

void SmcBadge::mouseReleaseEvent(QMouseEvent *event)
{
    // The accepted press brings the release here even when the pointer has left the badge, so the
    // position decides whether it was a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
    event->accept();
}

void SmcBadge::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_onTap) {
        m_onTap();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vantorel
