/*
 * Shows one text in a rounded box placed by an anchor, or nothing. The work has two steps: rebuild
 * wraps and measures the text, and convert adds the padding and places the box. m_box is empty
 * when there is nothing to show, and draw and itemRect both go by that.
 */
#include "panels/scanner/signals/signal_tooltip_pane_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QTextOption>

#include "chart/base/anchored_box_layout.h"

namespace vantorel {

SignalTooltipPaneView::SignalTooltipPaneView(int zOrder) : PaneView(PaneLayer::Overlay, zOrder) {}

void SignalTooltipPaneView::setTooltip(std::optional<SignalTooltip> tooltip)
{
    // Must be compared before the old tooltip is replaced. Going from or to no tooltip counts as
    // new text.
    const bool sameText = tooltip && m_tooltip && tooltip->text == m_tooltip->text;
    m_tooltip = std::move(tooltip);
    // A new anchor alone only moves the box; new text lays it out again.
    update(sameText ? UpdateKind::View : UpdateKind::Data);
}

// Reported as new data because the font, the padding and the widest width all change how the text
// wraps.
void SignalTooltipPaneView::setStyle(const SignalTooltipStyle &style)
{
    m_style = style;
    update(UpdateKind::Data);
}

// Gives the box of the last convert, and only for the key of the tooltip now set.
std::optional<QRectF> SignalTooltipPaneView::itemRect(const QString &key) const
{
    if (m_tooltip && m_box && m_tooltip->key == key)
        return m_box;
    return std::nullopt;
}

const std::optional<QRectF> &SignalTooltipPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_box;
}

void SignalTooltipPaneView::rebuild(const PaneContext &, UpdateKind)
{
    // The emptied size is what tells convert to make no box.
    if (!m_tooltip || m_tooltip->text.isEmpty()) {
        m_text = QStaticText();
        m_textSize = {};
        return;
    }
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A static text breaks lines only at line separators, not at "\n".
    QString text = m_tooltip->text;
    text.replace(u'\n', QChar::LineSeparator);
    m_text = QStaticText(text);
    m_text.setTextFormat(Qt::PlainText);
    m_text.setTextOption(option);
    // As wide as the widest line, so the lines centre on it, and wrapped past the widest box.
    const double room = m_style.maxWidth - 2 * m_style.padX;
    // A width of -1 measures the text unwrapped. With a maxWidth of 200 and a padX of 10 the room
    // is 180: a text 120.4 wide gets 121, one 260 wide gets 180 and wraps.
    m_text.setTextWidth(-1);
    m_text.prepare(QTransform(), m_style.font);
    m_text.setTextWidth(std::min(room, std::ceil(m_text.size().width())));
    // Prepared again because the new width changes the layout, and the size read next must be that
    // of the style's font.
    m_text.prepare(QTransform(), m_style.font);
    m_textSize = m_text.size();
}

void SignalTooltipPaneView::convert(const PaneContext &context)
{
    m_box.reset();
    if (!m_tooltip || m_textSize.isEmpty())
        return;
    const QSizeF size(m_textSize.width() + 2 * m_style.padX, m_textSize.height() + 2 * m_style.padY);
    m_box = QRectF(anchoredBoxPosition(context.paneSize, size, m_tooltip->anchor), size);
}

void SignalTooltipPaneView::draw(QPainter &painter, const PaneContext &) const
{
    if (!m_box)
        return;
    painter.save();
    // Clipping is off so that a clip already set on the painter cannot cut the box.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(m_style.border, 1.0));
    painter.setBrush(m_style.fill);
    // A pen one pixel wide is centred on its path, so half a pixel inwards keeps the border inside
    // m_box.
    painter.drawRoundedRect(m_box->adjusted(0.5, 0.5, -0.5, -0.5), m_style.radius, m_style.radius);
    painter.setFont(m_style.font);
    painter.setPen(m_style.text);
    painter.drawStaticText(QPointF(m_box->left() + m_style.padX, m_box->top() + m_style.padY), m_text);
    painter.restore();
}

} // namespace vantorel
