/*
 * Paints the small parts of an opportunity card by hand, without child widgets. The pill and the
 * meta item get their text once, in the constructor, and compute a size hint that their painting
 * must agree with. The badge and the ring are given a fixed side and new values by the card, and
 * the pipeline view gets five flags and a compact switch. The setters store values and ask for a
 * repaint or a new layout; colours that belong to the theme are read while painting.
 */
#include "panels/trends/strategic/opportunity_card_parts.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "foundation/settings/theme_apply.h"
#include "panels/trends/strategic/strategic_colors.h"
#include "panels/trends/strategic/strategic_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPillPadding = 8;
constexpr int kPillHeight = 22;
constexpr int kMetaIcon = 14;
constexpr int kLabelGap = 4;
constexpr double kMaxColumn = 120;

QFont sized(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
} // namespace

CardPill::CardPill(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_font(sized(font(), 11, true))
{
    // Its own font, measured and painted alike whatever a style sheet sets.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

// Width for the whole text, the padding on both sides and 1 px spare. Text of 40 px gives 40 + 16
// + 1 = 57; paintEvent then allows 57 - 16 + 1 = 42 for it, so nothing is elided at this size. A
// change to one formula needs the same change in the other.
QSize CardPill::sizeHint() const
{
    return {QFontMetrics(m_font).horizontalAdvance(m_text) + 2 * kPillPadding + 1, kPillHeight};
}

void CardPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side keeps the 1 px border whole and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(m_color, 0.42), 1));
    painter.setBrush(withAlpha(m_color, 0.11));
    // A radius of half the height turns the ends into half circles: 22 px high gives a box of 21
    // and a radius of 10.5.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(m_color);
    painter.setFont(m_font);
    painter.drawText(rect(), Qt::AlignCenter,
                     QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width() - 2 * kPillPadding + 1));
}

CardMetaItem::CardMetaItem(StrategicIcon icon, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_text(text)
    , m_font(sized(font(), 12))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

// Icon, gap and text side by side plus 1 px spare, as high as the taller of the two. Text of 40 px
// gives 14 + 4 + 40 + 1 = 59.
QSize CardMetaItem::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return {kMetaIcon + kLabelGap + metrics.horizontalAdvance(m_text) + 1, std::max(kMetaIcon, metrics.height())};
}

void CardMetaItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor muted = appliedTheme().onSurfaceVariant;
    const int top = (height() - kMetaIcon) / 2;
    // The pixmap is asked for at the screen's pixel ratio, so the icon stays sharp on scaled
    // displays.
    painter.drawPixmap(0, top, strategicIconPixmap(m_icon, muted, kMetaIcon, devicePixelRatioF()));
    painter.setPen(muted);
    painter.setFont(m_font);
    const QRect text = rect().adjusted(kMetaIcon + kLabelGap, 0, 0, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, text.width() + 1));
}

OpportunityDirectionBadge::OpportunityDirectionBadge(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OpportunityDirectionBadge::setDirection(const QString &direction, const QColor &color)
{
    m_direction = direction;
    m_color = color;
    update();
}

// The badge has no size hint of its own, so its size in the layout comes from this call.
void OpportunityDirectionBadge::setSide(int side)
{
    setFixedSize(side, side);
}

void OpportunityDirectionBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_color, 0.14));
    const QRectF box(rect());
    painter.drawRoundedRect(box, box.width() * 0.26, box.width() * 0.26);
    // The match is exact and in capitals; other texts, an empty one included, get the opposite
    // arrows.
    const StrategicIcon icon = m_direction == u"BULLISH"   ? StrategicIcon::ArrowUpRight
                               : m_direction == u"BEARISH" ? StrategicIcon::ArrowDownRight
                                                           : StrategicIcon::OppositeArrows;
    // The icon takes 58 % of the side and is centred: a badge of 38 px gets an icon of 22 at an
    // offset of 8.
    const int side = qRound(box.width() * 0.58);
    const int offset = (width() - side) / 2;
    painter.drawPixmap(offset, offset, strategicIconPixmap(icon, m_color, side, devicePixelRatioF()));
}

StrengthRing::StrengthRing(QWidget *parent)
    : QWidget(parent)
{
    // Unlike the other parts, the ring has to receive the mouse, or its tooltip would not show.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// The strength is kept as given. Only the arc is limited to 0..100, so 130 would draw a full ring
// with 130 in the centre and in the tooltip.
void StrengthRing::setStrength(int strength, const QColor &color)
{
    m_strength = strength;
    m_color = color;
    setToolTip(strategicText::signalStrength() + u": "_s + QString::number(strength) + u"/100"_s);
    setAccessibleName(toolTip());
    update();
}

void StrengthRing::setSide(int side)
{
    setFixedSize(side, side);
}

void StrengthRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the ring but stays at 3 px or more: 46 px gives about 4.2, 30 px gives
    // 3.
    const double stroke = std::max(3.0, width() / 11.0);
    // The pen is centred on the outline, so half its width is taken off each side to keep it
    // inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(m_color, 0.14), stroke));
    painter.drawEllipse(ring);
    // Skipped at zero, where the round cap could still leave a dot at the top.
    if (m_strength > 0) {
        painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree from three o'clock, with positive values
        // anticlockwise. The arc starts at the top (90 * 16) and runs clockwise: 75 gives -4320,
        // which is 270 degrees.
        painter.drawArc(ring, 90 * 16, -qRound(std::clamp(m_strength, 0, 100) / 100.0 * 360 * 16));
    }
    // A third of the width, but at least 11 px: a ring of 46 gets 15 px digits.
    painter.setFont(sized(font(), std::max(11, width() / 3), true));
    painter.setPen(appliedTheme().onSurface);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_strength));
}

ConfirmationPipelineView::ConfirmationPipelineView(QWidget *parent)
    : QWidget(parent)
{
    setFont(sized(font(), 11));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The flags come in the order of the labels: early signal, scanner, MACD, HTF, confirmed.
// confirmationSteps fills them in that order and paintEvent repeats the label list, so a new order
// has to be made in all three places.
void ConfirmationPipelineView::setSteps(const std::array<bool, 5> &passed, const QColor &color)
{
    m_passed = passed;
    m_color = color;
    QStringList names;
    const QStringList labels{strategicText::earlySignal(), strategicText::scanner(), strategicText::macd(),
                             strategicText::htf(), strategicText::confirmed()};
    for (int i = 0; i < 5; ++i)
        names.append(labels[i] + u": "_s + (passed[i] ? strategicText::passed() : strategicText::notPassed()));
    setAccessibleName(names.join(u", "_s));
    update();
}

void ConfirmationPipelineView::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    // The circle diameter is part of the size hint, so the layout has to ask for the height again;
    // a repaint alone would keep the old one.
    updateGeometry();
    update();
}

double ConfirmationPipelineView::circleDiameter() const
{
    return m_compact ? 23.0 : 23.0 * 14.0 / 11.0;
}

int ConfirmationPipelineView::lineLength(int width)
{
    return width >= 520 ? 14 : 5;
}

// The extra 2 px are the one left free above the circles in paintEvent and one below the labels.
// With a font height of 14, a compact view is 23 + 4 + 14 + 2 = 43 px high and a wide one, its
// circle rounded up to 30, is 50.
QSize ConfirmationPipelineView::sizeHint() const
{
    return {5 * 64, qCeil(circleDiameter()) + kLabelGap + fontMetrics().height() + 2};
}

QSize ConfirmationPipelineView::minimumSizeHint() const
{
    return {5 * 30, sizeHint().height()};
}

void ConfirmationPipelineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    const QStringList labels{strategicText::earlySignal(), strategicText::scanner(), strategicText::macd(),
                             strategicText::htf(), strategicText::confirmed()};
    const int line = lineLength(width());
    const double d = circleDiameter();
    // Wide cards keep the steps together on the left rather than spread over the whole row.
    const double column = std::min(kMaxColumn, (width() - 4.0 * line) / 5.0);
    const double centreY = 1 + d / 2;
    for (int i = 0; i < 5; ++i) {
        const double left = i * (column + line);
        const QPointF centre(left + column / 2, centreY);
        const QRectF circle(centre.x() - d / 2, centreY - d / 2, d, d);
        if (i < 4) {
            // A line is coloured only when the steps at both of its ends have passed. It fills the
            // gap between two columns and does not reach the circles.
            painter.setPen(QPen(m_passed[i] && m_passed[i + 1] ? m_color : theme.outlineVariant, 1));
            painter.drawLine(QPointF(left + column, centreY), QPointF(left + column + line, centreY));
        }
        if (m_passed[i]) {
            painter.setPen(QPen(m_color, 1.5));
            painter.setBrush(m_color);
            // Inset by half the pen width so that the outline stays within the diameter.
            painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
            QPainterPath check;
            // The tick scales with the circle: from the left, down to its low point and up to the
            // right, as y grows downwards.
            check.moveTo(centre + QPointF(-d * 0.22, 0));
            check.lineTo(centre + QPointF(-d * 0.05, d * 0.17));
            check.lineTo(centre + QPointF(d * 0.24, -d * 0.16));
            painter.setPen(QPen(Qt::white, std::max(1.5, d / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
        } else {
            painter.setPen(QPen(theme.outline, 1));
            painter.setBrush(theme.surface);
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.onSurfaceVariant);
            // Three dots mark a step that has not passed. In a circle of 23 px they are 4.6 px
            // apart with a radius of about 1.3.
            for (int dot = -1; dot <= 1; ++dot)
                painter.drawEllipse(centre + QPointF(dot * d * 0.2, 0), d * 0.055, d * 0.055);
        }
        painter.setPen(m_passed[i] ? m_color : theme.onSurfaceVariant);
        const QRectF label(left, centreY + d / 2 + kLabelGap, column, fontMetrics().height());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         fontMetrics().elidedText(labels[i], Qt::ElideRight, int(column)));
    }
}

} // namespace vantorel
