/*
 * Paints the parts of a breakout card: the coin link, the direction badge, the chip and the block
 * of metrics with its footer. Setters store the content and request a new layout or repaint, and
 * the paint handlers draw from what was stored. All but the link draw through a cached picture
 * with a text key, so whatever changes the look must be in that key, change the widget's size or
 * invalidate the picture. The metrics block also keeps measured text widths, which its layout and
 * painting share and which must match the current metrics and font.
 */
#include "panels/scanner/lifecycle/breakout_card_parts.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/focus_ring.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/scanner/lifecycle/breakout_feed_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kMetricGap = 14;
constexpr int kRowGap = 2;
constexpr int kFooterGap = 6;
constexpr int kLinkPadding = 2;

// The font of the shared link style, worked out once per base font: a style sheet on every
// card's link would cost more than the rest of the card.
QFont linkFont(const QFont &base)
{
    // One entry shared by all links and kept without a lock, so this belongs on the GUI thread. A
    // different base font replaces the entry.
    static QString key;
    static QFont font;
    if (key != base.key()) {
        QLabel probe;
        probe.setFont(base);
        probe.setStyleSheet(boldCaptionStyle());
        // A style sheet's font reaches the label when it is polished; as the probe is never shown,
        // that has to be forced before its font is read.
        probe.ensurePolished();
        font = probe.font();
        key = base.key();
    }
    return font;
}
} // namespace

CoinLinkButton::CoinLinkButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void CoinLinkButton::setCoin(const QString &coin)
{
    m_coin = coin;
    setText(coin);
    setAccessibleName(coin);
    // Without a coin the button is disabled and leaves the tab order, so it can be neither clicked
    // nor focused.
    const bool tappable = !coin.isEmpty();
    setToolTip(tappable ? breakoutFeedText::trendLanes() : QString());
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    setEnabled(tappable);
    updateGeometry();
    update();
}

QFont CoinLinkButton::textFont() const
{
    return linkFont(font());
}

QString CoinLinkButton::shownText() const
{
    // Uses the same font and padding as the painting, so the returned text is what appears. The
    // lower bound keeps a very narrow button from asking for a negative width.
    return QFontMetrics(textFont()).elidedText(m_coin, Qt::ElideRight, std::max(0, width() - 2 * kLinkPadding));
}

QSize CoinLinkButton::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // The extra pixel is slack against eliding at the preferred size: a text 40 wide gives a hint
    // of 45, which leaves 41 after the padding.
    return {metrics.horizontalAdvance(m_coin) + 2 * kLinkPadding + 1, metrics.height() + 2 * kLinkPadding};
}

QSize CoinLinkButton::minimumSizeHint() const
{
    const QFontMetrics metrics(textFont());
    // Room for the ellipsis alone, so a layout may shrink the link far below its text.
    return {metrics.horizontalAdvance(u"…"_s) + 2 * kLinkPadding, metrics.height() + 2 * kLinkPadding};
}

void CoinLinkButton::paintEvent(QPaintEvent *)
{
    {
        // The link style: the theme's primary colour, bold and underlined.
        QPainter painter(this);
        painter.setFont(textFont());
        painter.setPen(appliedTheme().primary);
        painter.drawText(rect().adjusted(kLinkPadding, 0, -kLinkPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         shownText());
    }
    // Called after the block above has destroyed its painter, because a widget may have only one
    // active painter at a time.
    paintFocusRing(this, 4);
}

void CoinLinkButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

DirectionBadge::DirectionBadge(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(36, 36);
    // Mouse events go through to the widget beneath, so the badge does not block a click on it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DirectionBadge::setDirection(bool up, const QColor &color, bool compact)
{
    m_up = up;
    m_color = color;
    m_compact = compact;
    setFixedSize(compact ? 32 : 36, compact ? 32 : 36);
    update();
}

void DirectionBadge::paintEvent(QPaintEvent *)
{
    // The key holds the colour with its alpha and the arrow's direction. The compact flag needs no
    // place in it, since it changes the widget's size.
    m_picture.paint(this, m_color.name(QColor::HexArgb) + (m_up ? u'u' : u'd'),
                    [this](QPainter &painter) { paintBadge(painter); });
}

void DirectionBadge::paintBadge(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_color;
    tint.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(rect()));
    // An arrow on the badge's centre: a shaft and a head, pointing up or down.
    const double s = arrowSize();
    const QPointF c = QRectF(rect()).center();
    // Y grows downwards, so -1 points up. With an arrow size of 18 pointing up, the tip is 8.1
    // above the centre and the head's base 0.9 above it; the shaft runs from 1.8 above to 7.56
    // below, starting inside the head so that no gap shows.
    const double dir = m_up ? -1 : 1;
    QPainterPath head;
    head.moveTo(c.x(), c.y() + dir * s * 0.45);
    head.lineTo(c.x() - s * 0.35, c.y() + dir * s * 0.05);
    head.lineTo(c.x() + s * 0.35, c.y() + dir * s * 0.05);
    head.closeSubpath();
    painter.setBrush(m_color);
    painter.drawPath(head);
    painter.setPen(QPen(m_color, s * 0.16, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(c.x(), c.y() + dir * s * 0.1), QPointF(c.x(), c.y() - dir * s * 0.42));
}

BreakoutLineChip::BreakoutLineChip(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BreakoutLineChip::setChip(const QString &label, const QColor &tone)
{
    // Set before the early return, so that a chip given an empty label is hidden even when that
    // label is what it already holds.
    setVisible(!label.isEmpty());
    if (label == m_label && tone == m_tone)
        return;
    m_label = label;
    m_tone = tone;
    setAccessibleName(label);
    m_picture.invalidate();
    updateGeometry();
    update();
}

QFont BreakoutLineChip::labelFont() const
{
    QFont f = font();
    // Relative to the widget's own font: 10 points become 8.
    f.setPointSizeF(f.pointSizeF() * 0.8);
    f.setWeight(QFont::Bold);
    return f;
}

QSize BreakoutLineChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // Leaves 7 pixels at each side of the text and 2 above and below it.
    return {metrics.horizontalAdvance(m_label) + 14, metrics.height() + 4};
}

void BreakoutLineChip::paintEvent(QPaintEvent *)
{
    m_picture.paint(this, m_label + m_tone.name(QColor::HexArgb) + font().key(), [this](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The 1 pixel border is centred on the outline, so half a pixel of inset keeps it whole
        // inside the widget. A chip 20 high gives a pill of 19 with corner radius 9.5.
        const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = m_tone;
        fill.setAlphaF(0.12);
        QColor border = m_tone;
        border.setAlphaF(0.5);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setFont(labelFont());
        painter.setPen(m_tone);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    });
}

void BreakoutLineChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_picture.invalidate();
        updateGeometry();
    }
}

BreakoutMetricsLine::BreakoutMetricsLine(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BreakoutMetricsLine::setMetrics(QList<BreakoutMetric> metrics, const QString &footer)
{
    // Setting the same content again costs no measuring, layout or repaint.
    if (metrics == m_metrics && footer == m_footer)
        return;
    m_metrics = std::move(metrics);
    m_footer = footer;
    QStringList spoken;
    for (const BreakoutMetric &metric : std::as_const(m_metrics))
        spoken.append(metric.label + u' ' + metric.value);
    spoken.append(m_footer);
    setAccessibleName(spoken.join(u", "_s));
    // Has to follow the assignment of the metrics and come before the layout request: size hints
    // and item positions read the width lists by metric index, so lists shorter than the metrics
    // would be read out of range.
    measure();
    updateGeometry();
    update();
}

QFont BreakoutMetricsLine::valueFont() const
{
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont BreakoutMetricsLine::footerFont() const
{
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

void BreakoutMetricsLine::measure()
{
    // Measured once per content and font: the list asks for heights often while it scrolls.
    m_picture.invalidate();
    m_labelWidths.clear();
    m_valueWidths.clear();
    const QFontMetrics plain = fontMetrics();
    const QFontMetrics bold(valueFont());
    for (const BreakoutMetric &metric : std::as_const(m_metrics)) {
        // The trailing space is measured with the label, so the value starts directly at this
        // offset.
        m_labelWidths.append(plain.horizontalAdvance(metric.label + u' '));
        m_valueWidths.append(bold.horizontalAdvance(metric.value));
    }
    m_lineHeight = std::max(plain.height(), bold.height());
    m_footerHeight = QFontMetrics(footerFont()).height();
}

QList<QRect> BreakoutMetricsLine::itemRects(int width) const
{
    QList<QRect> rects;
    int x = 0;
    int y = 0;
    for (qsizetype i = 0; i < m_metrics.size(); ++i) {
        // A metric wider than the line is narrowed to it, and never below 1 pixel.
        const int w = std::min(m_labelWidths.at(i) + m_valueWidths.at(i), std::max(1, width));
        // The test on x keeps the first metric of a line from wrapping, which would leave an empty
        // line. With widths 60, 50 and 40 in 130, the second starts at 74 and ends at 124; the
        // third would start at 138, so it moves to the next line.
        if (x > 0 && x + w > width) {
            x = 0;
            y += m_lineHeight + kRowGap;
        }
        rects.append(QRect(x, y, w, m_lineHeight));
        x += w + kMetricGap;
    }
    return rects;
}

int BreakoutMetricsLine::footerTop(int width) const
{
    const QList<QRect> rects = itemRects(width);
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1 + kFooterGap;
}

int BreakoutMetricsLine::heightForWidth(int width) const
{
    return footerTop(width) + m_footerHeight;
}

QSize BreakoutMetricsLine::sizeHint() const
{
    int width = 0;
    // The gap goes between metrics only. The sum is exactly what the wrapping needs to keep them
    // all on one line, so the height below is that of one line and the footer.
    for (qsizetype i = 0; i < m_metrics.size(); ++i)
        width += (width ? kMetricGap : 0) + m_labelWidths.at(i) + m_valueWidths.at(i);
    return {width, heightForWidth(width)};
}

QSize BreakoutMetricsLine::minimumSizeHint() const
{
    // A width of 0 lets the card shrink freely; the height needed at a real width comes from
    // heightForWidth().
    return {0, m_lineHeight + m_footerHeight};
}

void BreakoutMetricsLine::paintEvent(QPaintEvent *)
{
    // Shaping two dozen texts is most of a card's paint: they are drawn once per size and content.
    const ThemeTokens &theme = appliedTheme();
    // The theme colours form the key, so a theme switch redraws the picture. Metrics, footer and
    // font are not in it; measure() invalidates the picture for those.
    m_picture.paint(this, theme.onSurface.name() + theme.onSurfaceVariant.name(),
                    [this](QPainter &painter) { paintItems(painter); });
}

void BreakoutMetricsLine::paintItems(QPainter &painter) const
{
    const ThemeTokens &theme = appliedTheme();
    const QFont bold = valueFont();
    // Computed by the same function that heightForWidth() relies on, so the drawn lines match the
    // height reserved for them.
    const QList<QRect> rects = itemRects(width());
    for (qsizetype i = 0; i < m_metrics.size(); ++i) {
        const BreakoutMetric &metric = m_metrics.at(i);
        const QRect &r = rects.at(i);
        painter.setFont(font());
        painter.setPen(theme.onSurfaceVariant);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, metric.label + u' ');
        painter.setFont(bold);
        painter.setPen(theme.onSurface);
        // For a metric that fits, this is exactly the measured value width. In a line of 80, a
        // label of 50 and a value of 60 leave 30, so the value is elided; a label wider than the
        // line makes this width negative.
        const QRect value = r.adjusted(m_labelWidths.at(i), 0, 0, 0);
        // Cut only a metric wider than the whole line; a bold face may run a pixel past its measure.
        const bool clamped = value.width() < m_valueWidths.at(i);
        painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         clamped ? QFontMetrics(bold).elidedText(metric.value, Qt::ElideRight, std::max(0, value.width()))
                                 : metric.value);
    }
    const QFont small = footerFont();
    painter.setFont(small);
    painter.setPen(theme.onSurfaceVariant);
    const QRect footer(0, footerTop(width()), width(), m_footerHeight);
    // The footer never wraps, as its height is measured for one line; a long one ends in an
    // ellipsis.
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(small).elidedText(m_footer, Qt::ElideRight, width()));
}

void BreakoutMetricsLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measure();
        updateGeometry();
    }
    // Dropped on every change event, not just a new font, so a picture drawn in an earlier state
    // is not reused.
    m_picture.invalidate();
}

} // namespace vantorel
