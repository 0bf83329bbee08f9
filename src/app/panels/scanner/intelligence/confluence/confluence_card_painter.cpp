/*
 * Lays out and paints one confluence card in two phases. The style, fixed per card size, and the
 * texts, fitted per card, are measured first; the painting functions then draw from them. Base and
 * texts are separate passes that work in the same scaled coordinates, with the origin at the
 * content's top left corner, so both must be given the same card and style. The base goes first,
 * since its fill would otherwise cover the texts.
 */
#include "panels/scanner/intelligence/confluence/confluence_card_painter.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "chart/base/text_metrics_cache.h"
#include "l10n/common_words.h"
#include "panels/scanner/intelligence/confluence/confluence_icons.h"
#include "panels/scanner/intelligence/confluence/confluence_texts.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kLineGap = 1;
constexpr double kInlineGap = 4;

double rowHeight(const QFontMetricsF &title)
{
    // The taller of icon and title decides, so neither overlaps the lines above and below.
    return std::max(kConfluenceIcon, title.height());
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

QRectF confluenceContentRect(const QRectF &card)
{
    return card.adjusted(kConfluencePadX, kConfluencePadY, -kConfluencePadX, -kConfluencePadY);
}

ConfluenceCardStyle confluenceCardStyle(const QFont &title, const QFont &counts, const QColor &text, QSizeF cardSize)
{
    const QFontMetricsF titleMetrics(title);
    // Three lines and two gaps. With both fonts 15 high this is 15 + 1 + 15 + 1 + 15 = 47; a card
    // 48 high leaves 40 inside, which gives a scale of about 0.85.
    const double natural = titleMetrics.height() + kLineGap + rowHeight(titleMetrics) + kLineGap
                           + QFontMetricsF(counts).height();
    const double inner = cardSize.height() - 2 * kConfluencePadY;
    // A card lower than its own padding has a negative inner height; the clamp makes that scale 0
    // instead of mirroring the content.
    return {title, counts, text, natural > inner && natural > 0 ? std::max(0.0, inner / natural) : 1.0};
}

ConfluenceCardTexts confluenceCardTexts(const ConfluenceCard &card, const ConfluenceCardStyle &style,
                                        double cardWidth, const QString &directionWord)
{
    ConfluenceCardTexts texts;
    texts.timeframe = card.timeframe.value_or(u"—"_s);
    texts.confidence = card.confidenceText();
    const QFontMetricsF title(style.title);
    const double inner = cardWidth - 2 * kConfluencePadX;
    // The label gets what the icon, the confidence and a gap on either side leave over: a card 120
    // wide has 106 inside, and with a confidence 30 wide 106 - 14 - 8 - 30 = 54 remain.
    const double left = inner - kConfluenceIcon - 2 * kInlineGap - title.horizontalAdvance(texts.confidence);
    texts.label = title.elidedText(directionWord, Qt::ElideRight, std::max(0.0, left));
    texts.counts = confluenceText::early() + u' ' + QString::number(card.early) + words::kMiddleDot
                   + intelligenceText::breakouts() + u' ' + QString::number(card.breakout);
    const double countsWidth = QFontMetricsF(style.counts).horizontalAdvance(texts.counts);
    // The counts are shrunk rather than elided, so both numbers stay readable in full: 132 wide in
    // 106 gives about 0.8. This factor applies on top of contentScale.
    texts.countsScale = countsWidth > inner && countsWidth > 0 ? inner / countsWidth : 1.0;
    return texts;
}

void paintConfluenceCardBase(QPainter &painter, const QRectF &card, const QString &direction,
                             const ConfluenceCardStyle &style)
{
    const QColor c = scannerDirectionColor(direction);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(c, 0.62), 1));
    painter.setBrush(withAlpha(c, 0.16));
    // The pen is centred on the outline, so half a pixel of inset keeps the 1 pixel border inside
    // the card.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QRectF content = confluenceContentRect(card);
    painter.translate(content.topLeft());
    painter.scale(style.contentScale, style.contentScale);
    const QFontMetricsF title(style.title);
    // The row's position is worked out in the same way in paintConfluenceCardTexts; change both
    // together, or the icon leaves the line of its label.
    const double rowTop = title.height() + kLineGap;
    const double row = rowHeight(title);
    paintConfluenceIcon(painter, QRectF(0, rowTop + (row - kConfluenceIcon) / 2, kConfluenceIcon, kConfluenceIcon),
                        direction, c);
    painter.restore();
}

void paintConfluenceCardTexts(QPainter &painter, const QRectF &card, const ConfluenceCard &data,
                              const ConfluenceCardTexts &texts, const ConfluenceCardStyle &style,
                              TextMetricsCache &cache)
{
    const QRectF content = confluenceContentRect(card);
    const double width = content.width();
    const QFontMetricsF title(style.title);
    const double rowTop = title.height() + kLineGap;
    const double row = rowHeight(title);
    const QString titleKey = style.title.key();
    const QString countsKey = style.counts.key();
    // Here x is the text's left edge, or its right edge when right is set; the text is centred
    // vertically in height.
    const auto draw = [&](const QFont &font, const QString &key, const QString &text, double x, double top,
                          double height, bool right) {
        const TextMetricsCache::Entry &entry = cache.get(font, key, text);
        const double left = right ? x - entry.size.width() : x;
        painter.drawStaticText(QPointF(left, top + (height - entry.size.height()) / 2), entry.text);
    };
    painter.save();
    painter.translate(content.topLeft());
    painter.scale(style.contentScale, style.contentScale);
    // Static text is drawn with the painter's font, so it has to be the same font that draw passes
    // to the cache for measuring.
    painter.setFont(style.title);
    painter.setPen(style.text);
    draw(style.title, titleKey, texts.timeframe, 0, 0, title.height(), false);
    draw(style.title, titleKey, texts.confidence, width, rowTop, row, true);
    painter.setPen(scannerDirectionColor(data.direction));
    draw(style.title, titleKey, texts.label, kConfluenceIcon + kInlineGap, rowTop, row, false);
    painter.setPen(style.text);
    painter.setFont(style.counts);
    const double countsTop = rowTop + row + kLineGap;
    const double countsHeight = QFontMetricsF(style.counts).height();
    if (texts.countsScale < 1) {
        // Moving the origin to the top of the counts line first makes the scale shrink the text
        // towards its own left end and not shift the line upwards.
        painter.translate(0, countsTop);
        painter.scale(texts.countsScale, texts.countsScale);
        draw(style.counts, countsKey, texts.counts, 0, 0, countsHeight, false);
    } else {
        draw(style.counts, countsKey, texts.counts, 0, countsTop, countsHeight, false);
    }
    painter.restore();
}

void paintConfluenceCard(QPainter &painter, const QRectF &card, const ConfluenceCard &data,
                         const ConfluenceCardTexts &texts, const ConfluenceCardStyle &style)
{
    // This cache lasts for one call only; a caller with many cards can keep one and call the two
    // passes itself.
    TextMetricsCache cache(8);
    paintConfluenceCardBase(painter, card, data.direction, style);
    paintConfluenceCardTexts(painter, card, data, texts, style, cache);
}

} // namespace vantorel
