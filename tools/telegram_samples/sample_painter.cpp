/*
 * Draws one sample message as a chat post and returns it as an image. The sizes are worked out
 * first, because the image height depends on the number of lines and on the font metrics. Painting
 * then goes from back to front: background, chip, bubble, avatar, and last the text from top to
 * bottom. One painter serves all steps and keeps its pen, brush and font between them, so a step
 * must set those it relies on. Fonts need a QGuiApplication to exist before the call.
 */
#include "sample_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace vantorel::tools {
namespace {
constexpr int kWidth = 640;
constexpr int kMargin = 18;
constexpr int kAvatar = 40;
constexpr int kBubblePadding = 14;
constexpr int kLineGap = 6;
const QColor kBackground(0x0e, 0x16, 0x21);
const QColor kBubble(0x18, 0x25, 0x33);
const QColor kChannel(0x6a, 0xb2, 0xf2);
const QColor kText(0xf5, 0xf5, 0xf5);
const QColor kMuted(0x7d, 0x8e, 0x98);
const QColor kRise(0x26, 0xa6, 0x9a);
const QColor kFall(0xef, 0x53, 0x50);
const QColor kFlat(0xf0, 0xb9, 0x0b);

QFont fontOf(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    // Pixels rather than points, so the text size does not depend on the screen's DPI.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void drawMarker(QPainter &painter, SampleLine::Marker marker, const QRectF &box)
{
    const QPointF c = box.center();
    // For a box 20 high r is 6.4, so a triangle reaches 6.4 from the centre at its tip and 5.12 at
    // its base.
    const double r = box.height() * 0.32;
    QPainterPath path;
    QColor color;
    switch (marker) {
    case SampleLine::Marker::Rise:
        path.moveTo(c.x(), c.y() - r);
        path.lineTo(c.x() + r, c.y() + r * 0.8);
        path.lineTo(c.x() - r, c.y() + r * 0.8);
        color = kRise;
        break;
    case SampleLine::Marker::Fall:
        // y grows downwards, so adding r puts the tip at the bottom.
        path.moveTo(c.x(), c.y() + r);
        path.lineTo(c.x() + r, c.y() - r * 0.8);
        path.lineTo(c.x() - r, c.y() - r * 0.8);
        color = kFall;
        break;
    case SampleLine::Marker::Flat:
        path.addEllipse(c, r * 0.8, r * 0.8);
        color = kFlat;
        break;
    default: return;
    }
    path.closeSubpath();
    painter.fillPath(path, color);
}

void drawEye(QPainter &painter, const QPointF &centre)
{
    QPainterPath eye;
    eye.moveTo(centre.x() - 7, centre.y());
    // A quadratic curve gets only halfway to its control point, so the lids rise and fall 3 px,
    // not 6, around a pupil of radius 2.
    eye.quadTo(centre.x(), centre.y() - 6, centre.x() + 7, centre.y());
    eye.quadTo(centre.x(), centre.y() + 6, centre.x() - 7, centre.y());
    painter.setPen(QPen(kMuted, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(eye);
    painter.setBrush(kMuted);
    painter.drawEllipse(centre, 2.0, 2.0);
}
} // namespace

QImage paintSampleMessage(const SampleMessage &message, const QString &fontFamily)
{
    const QFont body = fontOf(fontFamily, 16, false);
    const QFont heading = fontOf(fontFamily, 16, true);
    const QFont channel = fontOf(fontFamily, 15, true);
    const QFont small = fontOf(fontFamily, 12, false);
    const QFontMetrics bodyMetrics(body);
    const int lineHeight = bodyMetrics.height() + kLineGap;

    // 18 + 40 + 10 = 68, which leaves 640 - 68 - 18 = 554 for the bubble and starts its text at
    // 82.
    const int bubbleX = kMargin + kAvatar + 10;
    const int bubbleWidth = kWidth - bubbleX - kMargin;
    const int textX = bubbleX + kBubblePadding;
    const int markerWidth = 22;
    const int headerHeight = QFontMetrics(channel).height() + 8;
    const int footerHeight = QFontMetrics(small).height() + 6;
    // One row per line, so a message without lines still gets a bubble with header and footer.
    const int bubbleHeight = kBubblePadding * 2 + headerHeight + int(message.lines.size()) * lineHeight
                             + footerHeight;
    // The extra 26 makes room for the chip: it ends at 28, the bubble starts at 44, and 18 remain
    // below.
    const int height = bubbleHeight + kMargin * 2 + 26;

    QImage image(kWidth, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    image.fill(kBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A date chip above the post, as Telegram shows it.
    painter.setFont(small);
    const QString date = u"Vantorel"_s;
    const QRect dateRect(kWidth / 2 - 46, 8, 92, 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x2c, 0x3a));
    painter.drawRoundedRect(dateRect, 10, 10);
    painter.setPen(kMuted);
    painter.drawText(dateRect, Qt::AlignCenter, date);

    const int top = kMargin + 26;
    const QRect bubble(bubbleX, top, bubbleWidth, bubbleHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBubble);
    painter.drawRoundedRect(bubble, 14, 14);

    // The channel's avatar: a gradient disc with a small rising chart.
    const QRectF avatar(kMargin, bubble.bottom() - kAvatar, kAvatar, kAvatar);
    // The gradient uses image coordinates, so it is built from the avatar's own corners.
    QLinearGradient gradient(avatar.topLeft(), avatar.bottomRight());
    gradient.setColorAt(0, QColor(0x3b, 0x82, 0xf6));
    gradient.setColorAt(1, QColor(0x26, 0xa6, 0x9a));
    painter.setBrush(gradient);
    painter.drawEllipse(avatar);
    QPainterPath chart;
    chart.moveTo(avatar.left() + 9, avatar.bottom() - 13);
    chart.lineTo(avatar.left() + 17, avatar.bottom() - 21);
    chart.lineTo(avatar.left() + 23, avatar.bottom() - 16);
    chart.lineTo(avatar.right() - 9, avatar.top() + 11);
    painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the gradient brush still set would fill the area under the chart line.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chart);

    int y = top + kBubblePadding;
    painter.setFont(channel);
    painter.setPen(kChannel);
    painter.drawText(QRect(textX, y, bubbleWidth - 2 * kBubblePadding, headerHeight), Qt::AlignLeft | Qt::AlignTop,
                     message.channel);
    y += headerHeight;

    for (const SampleLine &line : message.lines) {
        int x = textX;
        if (line.marker == SampleLine::Marker::Rise || line.marker == SampleLine::Marker::Fall
            || line.marker == SampleLine::Marker::Flat) {
            // The box is 16 wide and the text moves by 22, which leaves a gap of 6. Headings and
            // plain lines stay at the left edge.
            drawMarker(painter, line.marker, QRectF(x, y, markerWidth - 6, bodyMetrics.height()));
            x += markerWidth;
        }
        painter.setFont(line.marker == SampleLine::Marker::Heading ? heading : body);
        painter.setPen(line.marker == SampleLine::Marker::None ? kMuted.lighter(135) : kText);
        const QRect textRect(x, y, bubble.right() - kBubblePadding - x, bodyMetrics.height());
        // The text is shortened with the metrics of the font just set, as bold runs wider than
        // regular, so the font has to be chosen first.
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(painter.font()).elidedText(line.text, Qt::ElideRight, textRect.width()));
        y += lineHeight;
    }

    painter.setFont(small);
    painter.setPen(kMuted);
    // The + 6 lowers the footer into the padding, so it starts 5 px below the last line's row.
    const QRect footer(textX, bubble.bottom() - kBubblePadding - footerHeight + 6,
                       bubbleWidth - 2 * kBubblePadding, footerHeight);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, message.time);
    const int timeWidth = QFontMetrics(small).horizontalAdvance(message.time);
    const QString views = u"1.2K"_s;
    const int viewsWidth = QFontMetrics(small).horizontalAdvance(views);
    // The footer is laid out from right to left: time, a gap of 12, views, then the eye. Both
    // widths are measured, so longer texts push the eye left.
    const int viewsRight = footer.right() - timeWidth - 12;
    painter.drawText(QRect(viewsRight - viewsWidth, footer.top(), viewsWidth, footer.height()),
                     Qt::AlignRight | Qt::AlignVCenter, views);
    drawEye(painter, QPointF(viewsRight - viewsWidth - 12, footer.center().y() + 0.5));
    // Ends painting before the image is returned, so no painter is still active on it.
    painter.end();
    return image;
}

} // namespace vantorel::tools
