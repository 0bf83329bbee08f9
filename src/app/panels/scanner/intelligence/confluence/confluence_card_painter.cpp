#include "panels/scanner/intelligence/confluence/confluence_card_painter.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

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
    const double natural = titleMetrics.height() + kLineGap + rowHeight(titleMetrics) + kLineGap
                           + QFontMetricsF(counts).height();
    const double inner = cardSize.height() - 2 * kConfluencePadY;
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
    const double left = inner - kConfluenceIcon - 2 * kInlineGap - title.horizontalAdvance(texts.confidence);
    texts.label = title.elidedText(directionWord, Qt::ElideRight, std::max(0.0, left));
    texts.counts = confluenceText::early() + u' ' + QString::number(card.early) + words::kMiddleDot
                   + intelligenceText::breakouts() + u' ' + QString::number(card.breakout);
    const double countsWidth = QFontMetricsF(style.counts).horizontalAdvance(texts.counts);
    texts.countsScale = countsWidth > inner && countsWidth > 0 ? inner / countsWidth : 1.0;
    return texts;
}

void paintConfluenceCard(QPainter &painter, const QRectF &card, const ConfluenceCard &data,
                         const ConfluenceCardTexts &texts, const ConfluenceCardStyle &style)
{
    const QColor c = scannerDirectionColor(data.direction);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(c, 0.62), 1));
    painter.setBrush(withAlpha(c, 0.16));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    const QRectF content = confluenceContentRect(card);
    const double scale = style.contentScale;
    const double width = content.width();
    painter.translate(content.topLeft());
    painter.scale(scale, scale);
    const QFontMetricsF title(style.title);
    painter.setFont(style.title);
    painter.setPen(style.text);
    painter.drawText(QRectF(0, 0, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     texts.timeframe);

    const double rowTop = title.height() + kLineGap;
    const double row = rowHeight(title);
    paintConfluenceIcon(painter, QRectF(0, rowTop + (row - kConfluenceIcon) / 2, kConfluenceIcon, kConfluenceIcon),
                        data.direction, c);
    const double confidenceWidth = title.horizontalAdvance(texts.confidence);
    const double labelLeft = kConfluenceIcon + kInlineGap;
    painter.setPen(c);
    painter.drawText(QRectF(labelLeft, rowTop, std::max(0.0, width - labelLeft - kInlineGap - confidenceWidth), row),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts.label);
    painter.setPen(style.text);
    painter.drawText(QRectF(width - confidenceWidth, rowTop, confidenceWidth, row),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, texts.confidence);

    const QFontMetricsF counts(style.counts);
    painter.translate(0, rowTop + row + kLineGap);
    painter.scale(texts.countsScale, texts.countsScale);
    painter.setFont(style.counts);
    painter.drawText(QRectF(0, 0, width / texts.countsScale, counts.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts.counts);
    painter.restore();
}

} // namespace vantorel
