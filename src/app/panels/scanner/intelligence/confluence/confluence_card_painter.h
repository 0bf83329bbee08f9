#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "panels/scanner/intelligence/confluence/confluence_model.h"

class QPainter;

namespace vantorel {
class TextMetricsCache;
}

namespace vantorel {

// The card's two text styles and the content's scale, fixed for a card size and text size.
struct ConfluenceCardStyle
{
    QFont title;  // bold 700, scaledFontSize 10
    QFont counts; // scaledFontSize 10
    QColor text;  // the timeframe, confidence and counts
    double contentScale = 1; // the content column scaled down (never up) to the inner height
};

// The texts of one card once fitted to its width, kept so a scroll frame measures nothing.
struct ConfluenceCardTexts
{
    QString timeframe;   // the timeframe, or "—"
    QString label;       // the direction's word, elided to the width left
    QString confidence;
    QString counts;      // "Early 3 · Breakouts 1"
    double countsScale = 1;
};

inline constexpr double kConfluencePadX = 7;
inline constexpr double kConfluencePadY = 4;
inline constexpr double kConfluenceIcon = 14;

ConfluenceCardStyle confluenceCardStyle(const QFont &title, const QFont &counts, const QColor &text, QSizeF cardSize);
ConfluenceCardTexts confluenceCardTexts(const ConfluenceCard &card, const ConfluenceCardStyle &style,
                                        double cardWidth, const QString &directionWord);
// The inner box of the content.
QRectF confluenceContentRect(const QRectF &card);
// The part every card of a direction shares: fill at 16 % and border at 62 % of the direction
// colour, radius 6, and the direction icon.
void paintConfluenceCardBase(QPainter &painter, const QRectF &card, const QString &direction,
                             const ConfluenceCardStyle &style);
// The card's texts over its base, laid out through the cache.
void paintConfluenceCardTexts(QPainter &painter, const QRectF &card, const ConfluenceCard &data,
                              const ConfluenceCardTexts &texts, const ConfluenceCardStyle &style,
                              TextMetricsCache &cache);
// Base and texts: the whole card, scaled content included.
void paintConfluenceCard(QPainter &painter, const QRectF &card, const ConfluenceCard &data,
                         const ConfluenceCardTexts &texts, const ConfluenceCardStyle &style);

} // namespace vantorel
