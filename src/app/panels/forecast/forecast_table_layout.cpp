/*
 * Works out the geometry of a forecast table without touching a widget: column widths, row
 * heights, and the words a cell gives to assistive tools. Control runs from forecastColumns, whose
 * widths forecastRowHeight needs, to ForecastTextHeights, which returns the height of one wrapped
 * text. That class keeps its results per font and turns to font metrics when a text or width is
 * new to it. Its tests run from cheapest to dearest, so short values rarely reach the wrapping
 * step.
 */
#include "panels/forecast/forecast_table_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetricsF>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kPaddingX = 12;
constexpr double kPaddingY = 14;
// Bounds the cache: a table shows a few dozen texts, a screen a few hundred.
constexpr qsizetype kMaxEntries = 4096;
} // namespace

// At width 1000, scale 1 and five columns, 28 % is 280, clamped to 250; the rest is 750, or 150 a
// column, raised to 170. The values then need 850 and scroll. At width 200 the floor of 110 loses
// to 48 %, so the first column is 96. The scale must not be negative, since std::clamp needs its
// lower bound at or below the upper.
ForecastColumns forecastColumns(double width, double textScale, int columns)
{
    ForecastColumns layout;
    const double w = std::max(0.0, width);
    layout.first = std::min(0.48 * w, std::clamp(0.28 * w, 110 * textScale, 250 * textScale));
    const double rest = std::max(0.0, w - layout.first);
    const int n = std::max(0, columns);
    // Taking the whole rest for zero or one column also keeps the division away from n = 0; with
    // no columns valuesWidth is 0 and nothing scrolls.
    layout.column = n <= 1 ? rest : std::max(rest / n, 170 * textScale);
    layout.valuesWidth = n * layout.column;
    // The half pixel absorbs floating-point error: rest / n times n can come out a hair above
    // rest, which must not bring up scrolling.
    layout.scrolls = layout.valuesWidth > rest + 0.5;
    return layout;
}

// Finds or makes the cache entry of a font. The reference points into a QHash, which may move its
// entries when it grows, so it must not be kept across a call that could add another font or
// across clear().
ForecastTextHeights::FontEntry &ForecastTextHeights::entryFor(const QFont &font)
{
    // Calls repeat the last few fonts (a table's regular and bold); their keys are costly to make.
    for (const auto &[recent, recentKey] : m_recentFonts) {
        if (recent == font) {
            if (auto known = m_fonts.find(recentKey); known != m_fonts.end())
                return *known;
        }
    }
    const QString key = font.key();
    // The oldest of four goes out. Its entry in m_fonts stays, so a font that returns costs a new
    // key but no new measuring.
    if (m_recentFonts.size() >= 4)
        m_recentFonts.removeFirst();
    m_recentFonts.append({font, key});
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        it = m_fonts.insert(key, FontEntry{});
        const QFontMetricsF metrics(font);
        it->lineHeight = metrics.height();
        // No character is wider than this, fallback scripts included (an em at most).
        it->widestCharacter = std::max(metrics.maxWidth(), metrics.height());
    }
    return *it;
}

// Tries three answers in turn: a bound from the character count, the natural one-line width, then
// real wrapping. With a widest character of 20 and 100 available, five characters pass the first
// test unmeasured; six have to be measured.
double ForecastTextHeights::height(const QString &text, double width, const QFont &font)
{
    FontEntry &entry = entryFor(font);
    const double available = std::max(1.0, width);
    // A short text that fits even in its widest characters needs no measuring: most values of a
    // page of tables are short and all different.
    if (double(text.size()) * entry.widestCharacter <= available && !text.contains(u'\n'))
        return entry.lineHeight;
    // The natural width does not depend on the available width, so the text alone is the key.
    auto natural = entry.naturalWidths.constFind(text);
    if (natural == entry.naturalWidths.constEnd()) {
        // The map is emptied whole, since a QHash keeps no order of use. It happens before the
        // insert, so the iterator taken from the insert stays valid.
        if (entry.naturalWidths.size() >= kMaxEntries)
            entry.naturalWidths.clear();
        ++m_measurements;
        natural = entry.naturalWidths.insert(text, QFontMetricsF(font).horizontalAdvance(text));
    }
    if (*natural <= available && !text.contains(u'\n'))
        return entry.lineHeight;
    // Two decimals mean that widths such as 238.001 and 238.004 share one entry.
    const QString key = text + QChar(0x1f) + QString::number(available, 'f', 2);
    auto wrapped = entry.wrapped.constFind(key);
    if (wrapped == entry.wrapped.constEnd()) {
        if (entry.wrapped.size() >= kMaxEntries)
            entry.wrapped.clear();
        ++m_measurements;
        // The rectangle is in effect bottomless, so the width alone decides the wrapping and the
        // height is free to grow.
        const QRectF box = QFontMetricsF(font).boundingRect(
            QRectF(0, 0, available, std::numeric_limits<double>::max() / 4), Qt::TextWordWrap,
            text);
        wrapped = entry.wrapped.insert(key, std::max(entry.lineHeight, box.height()));
    }
    return *wrapped;
}

// Both containers go together, because the recent list holds keys into m_fonts. The measurement
// count is left running.
void ForecastTextHeights::clear()
{
    m_fonts.clear();
    m_recentFonts.clear();
}

// A tallest text of 31.2 gives 32 + 14 = 46. A column narrower than the padding does no harm,
// since height() raises its width to 1.
double forecastRowHeight(ForecastTextHeights &heights, const ForecastTableRow &row, bool emphasised,
                         const ForecastColumns &columns, const QFont &regular, const QFont &bold)
{
    double tallest = heights.height(row.label, columns.first - kPaddingX, emphasised ? bold : regular);
    for (const ForecastTableCell &cell : row.cells) {
        const QFont &font = emphasised || cell.bold ? bold : regular;
        tallest = std::max(tallest, heights.height(cell.text, columns.column - kPaddingX, font));
    }
    return std::ceil(tallest) + kPaddingY;
}

// A label of the cell's own wins even when it is empty, and in the header row too, because its
// presence is tested and not its content. Without one, a body cell "100" in row "Price" reads
// "Price: 100".
QString forecastCellSemantics(const ForecastTableRow &row, const ForecastTableCell &cell, bool headerRow)
{
    if (cell.semanticsLabel)
        return *cell.semanticsLabel;
    if (headerRow)
        return cell.text;
    return row.label + u": "_s + cell.text;
}

} // namespace vantorel
