#include "panels/scanner/lifecycle/breakout_card_parts.h"

#include <algorithm>

#include <QEvent>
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
constexpr int kLinkPadding = 2;
} // namespace

CoinLinkButton::CoinLinkButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The shared link style: primary, bold, underlined; only its font matters here.
    setStyleSheet(boldCaptionStyle());
}

void CoinLinkButton::setCoin(const QString &coin)
{
    m_coin = coin;
    setText(coin);
    setAccessibleName(coin);
    const bool tappable = !coin.isEmpty();
    setToolTip(tappable ? breakoutFeedText::trendLanes() : QString());
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    setEnabled(tappable);
    updateGeometry();
    update();
}

QString CoinLinkButton::shownText() const
{
    return fontMetrics().elidedText(m_coin, Qt::ElideRight, std::max(0, width() - 2 * kLinkPadding));
}

QSize CoinLinkButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_coin) + 2 * kLinkPadding + 1, metrics.height() + 2 * kLinkPadding};
}

QSize CoinLinkButton::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(u"…"_s) + 2 * kLinkPadding, metrics.height() + 2 * kLinkPadding};
}

void CoinLinkButton::paintEvent(QPaintEvent *)
{
    {
        QPainter painter(this);
        QFont font = this->font();
        font.setUnderline(true);
        painter.setFont(font);
        painter.setPen(appliedTheme().primary);
        painter.drawText(rect().adjusted(kLinkPadding, 0, -kLinkPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         shownText());
    }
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_color;
    tint.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(rect()));
    // An arrow on the badge's centre: a shaft and a head, pointing up or down.
    const double s = arrowSize();
    const QPointF c = QRectF(rect()).center();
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

BreakoutMetricsLine::BreakoutMetricsLine(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BreakoutMetricsLine::setMetrics(QList<BreakoutMetric> metrics)
{
    if (metrics == m_metrics)
        return;
    m_metrics = std::move(metrics);
    QStringList spoken;
    for (const BreakoutMetric &metric : std::as_const(m_metrics))
        spoken.append(metric.label + u' ' + metric.value);
    setAccessibleName(spoken.join(u", "_s));
    updateGeometry();
    update();
}

QFont BreakoutMetricsLine::valueFont() const
{
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    return font;
}

int BreakoutMetricsLine::itemWidth(const BreakoutMetric &metric) const
{
    return fontMetrics().horizontalAdvance(metric.label + u' ') + QFontMetrics(valueFont()).horizontalAdvance(metric.value);
}

QList<QRect> BreakoutMetricsLine::itemRects(int width) const
{
    QList<QRect> rects;
    const int lineHeight = std::max(fontMetrics().height(), QFontMetrics(valueFont()).height());
    int x = 0;
    int y = 0;
    for (const BreakoutMetric &metric : m_metrics) {
        const int w = std::min(itemWidth(metric), std::max(1, width));
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineHeight + kRowGap;
        }
        rects.append(QRect(x, y, w, lineHeight));
        x += w + kMetricGap;
    }
    return rects;
}

int BreakoutMetricsLine::heightForWidth(int width) const
{
    const QList<QRect> rects = itemRects(width);
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize BreakoutMetricsLine::sizeHint() const
{
    int width = 0;
    for (const BreakoutMetric &metric : m_metrics)
        width += (width ? kMetricGap : 0) + itemWidth(metric);
    return {width, heightForWidth(width)};
}

QSize BreakoutMetricsLine::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void BreakoutMetricsLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ThemeTokens &theme = appliedTheme();
    const QFont bold = valueFont();
    const QList<QRect> rects = itemRects(width());
    for (qsizetype i = 0; i < m_metrics.size(); ++i) {
        const BreakoutMetric &metric = m_metrics.at(i);
        const QRect &r = rects.at(i);
        const QString label = metric.label + u' ';
        painter.setFont(font());
        painter.setPen(theme.onSurfaceVariant);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, label);
        const int labelWidth = fontMetrics().horizontalAdvance(label);
        painter.setFont(bold);
        painter.setPen(theme.onSurface);
        const QRect value = r.adjusted(labelWidth, 0, 0, 0);
        // Cut only a metric wider than the whole line; a bold face may run a pixel past its measure.
        const bool clamped = r.width() < itemWidth(metric);
        painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         clamped ? QFontMetrics(bold).elidedText(metric.value, Qt::ElideRight, std::max(0, value.width()))
                                 : metric.value);
    }
}

void BreakoutMetricsLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace vantorel
