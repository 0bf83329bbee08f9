/*
 * Draws legend entries as small fixed-size widgets and flows them over as many lines as the width
 * allows. Each item works out its own size from swatch, gap and label, and paints with those same
 * numbers. The row has no layout object: arrange() both measures and places the items, and
 * resizeEvent() is where they get their positions. The height found there is kept and reported
 * through the size hints.
 */
#include "panels/scanner/intelligence/legend/intelligence_legend_row.h"

#include <algorithm>

#include <QPainter>
#include <QResizeEvent>

#include "foundation/settings/theme_apply.h"
#include "panels/scanner/painters/breakout_dot_style.h"
#include "panels/scanner/painters/breakout_legend_marker_painter.h"
#include "panels/scanner/painters/status_dot_painter.h"
#include "panels/scanner/painters/trade_entry_marker_painter.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kEntryGap = 12;
constexpr int kLineGap = 4;
constexpr double kMarkerBox = 13;
constexpr double kSquare = 10;
constexpr double kLineWidth = 14;

bool isMarkerSwatch(LegendSwatch swatch)
{
    return swatch == LegendSwatch::Marker || swatch == LegendSwatch::Dots || swatch == LegendSwatch::TradeEntry;
}

QFont legendFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}
} // namespace

LegendEntryItem::LegendEntryItem(LegendEntry entry, QWidget *parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
{
    if (!m_entry.key.isEmpty())
        setObjectName(m_entry.key);
    setAccessibleName(m_entry.label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Marker kinds take one 13 px cell per colour, so two colours need 26 × 13, and an entry without
// colours still gets one cell. A line is 14 wide and at least 1 thick, even when its size was left
// at 0.
QSizeF LegendEntryItem::swatchSize() const
{
    if (isMarkerSwatch(m_entry.swatch))
        return {kMarkerBox * std::max<qsizetype>(1, m_entry.colors.size()), kMarkerBox};
    if (m_entry.swatch == LegendSwatch::Line)
        return {kLineWidth, std::max(1.0, m_entry.size)};
    return {kSquare, kSquare};
}

int LegendEntryItem::gap() const
{
    return isMarkerSwatch(m_entry.swatch) ? 3 : 4;
}

QSize LegendEntryItem::sizeHint() const
{
    const QFontMetrics metrics(legendFont(this));
    const QSizeF swatch = swatchSize();
    const int height = std::max(int(std::ceil(swatch.height())), metrics.height());
    // The label starts after the rounded-up swatch and the gap, as in paintEvent(). A 14 px line,
    // a gap of 4 and a 30 px label make 14 + 4 + 30 + 1 = 49, the last pixel being slack.
    return {int(std::ceil(swatch.width())) + gap() + metrics.horizontalAdvance(m_entry.label) + 1, height};
}

void LegendEntryItem::paintSwatch(QPainter &painter, const QRectF &box) const
{
    const ThemeTokens &theme = appliedTheme();
    const QColor first = m_entry.colors.value(0);
    switch (m_entry.swatch) {
    case LegendSwatch::Square:
        painter.setPen(Qt::NoPen);
        painter.setBrush(first);
        painter.drawRoundedRect(box, 3, 3);
        return;
    case LegendSwatch::OutlineSquare:
        painter.setPen(QPen(first, 2));
        painter.setBrush(Qt::NoBrush);
        // A 2 px pen reaches 1 px to each side of its path, so the inset of 1 keeps the border
        // inside the 10 × 10 box.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
        return;
    case LegendSwatch::Line:
        painter.fillRect(box, first);
        return;
    case LegendSwatch::Marker:
    case LegendSwatch::Dots:
    case LegendSwatch::TradeEntry:
        break;
    }
    const QSizeF cell(kMarkerBox, kMarkerBox);
    // Runs as often as swatchSize() counted cells. With no colours the single pass gets an invalid
    // QColor from value(), which matters little to the trade entry, as its painter is given no
    // colour.
    for (qsizetype i = 0; i < std::max<qsizetype>(1, m_entry.colors.size()); ++i) {
        // Saved and restored per cell, so that the shift and whatever the painter sets do not
        // carry over: cell 1 starts at 13, not on top of an earlier shift.
        painter.save();
        painter.translate(box.left() + i * kMarkerBox, box.top());
        const QColor color = m_entry.colors.value(i);
        if (m_entry.swatch == LegendSwatch::TradeEntry) {
            TradeEntryMarkerPainter().paint(painter, cell);
        } else if (m_entry.swatch == LegendSwatch::Dots) {
            // A status that yields no style draws nothing, but its cell still takes up space.
            StatusDotPainter(color, m_entry.size).paint(painter, cell);
        } else if (const std::optional<BreakoutDotStyle> style = breakoutDotStyle(m_entry.status, color, theme)) {
            BreakoutLegendMarkerPainter(*style).paint(painter, cell);
        }
        painter.restore();
    }
}

void LegendEntryItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF swatch = swatchSize();
    // Centres the swatch on the label's line: in a widget 16 high, a 13 px marker starts at 1.5.
    const QRectF box(0, (height() - swatch.height()) / 2, swatch.width(), swatch.height());
    paintSwatch(painter, box);
    painter.setFont(legendFont(this));
    painter.setPen(appliedTheme().onSurfaceVariant);
    const QRect text(int(std::ceil(swatch.width())) + gap(), 0, width(), height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_entry.label);
}

IntelligenceLegendRow::IntelligenceLegendRow(const QList<LegendEntry> &entries, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"scanner-intelligence-legend"_s);
    // The row is the parent and so deletes the items; m_items only keeps their order.
    for (const LegendEntry &entry : entries)
        m_items.append(new LegendEntryItem(entry, this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A first guess at the height, as if 1200 px were available, so the hints have a value before
    // the first resize corrects it.
    m_height = arrange(1200, false);
}

// With apply false this only measures; with true it also moves the items, which const permits
// because they are reached through pointers. Three items of 40 × 16 in a width of 100 start at 0
// and 52; the third would end at 144, so it goes to y = 20 and the height is 36.
int IntelligenceLegendRow::arrange(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (LegendEntryItem *item : m_items) {
        const QSize size = item->sizeHint();
        // The test on x lets an item wider than the row stay first on its line instead of leaving
        // an empty line above it.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kLineGap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(x, y, size.width(), size.height());
        x += size.width() + kEntryGap;
        lineHeight = std::max(lineHeight, size.height());
    }
    return m_items.isEmpty() ? 0 : y + lineHeight;
}

int IntelligenceLegendRow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize IntelligenceLegendRow::sizeHint() const
{
    int width = 0;
    for (LegendEntryItem *item : m_items)
        width += item->sizeHint().width() + kEntryGap;
    // The loop adds a gap after the last item too, so one is taken off: three items of 40 give 156
    // - 12 = 144. With no items the result would be -12, hence the floor at 0.
    return {std::max(0, width - kEntryGap), m_height};
}

QSize IntelligenceLegendRow::minimumSizeHint() const
{
    return {0, m_height};
}

void IntelligenceLegendRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int height = arrange(event->size().width(), true);
    // updateGeometry() makes the surrounding layout run again. Comparing first ends that cycle,
    // since another pass at the same width finds the same height.
    if (height != m_height) {
        // The bar around it sizes by the hint: report the wrapped height.
        m_height = height;
        updateGeometry();
    }
}

} // namespace vantorel
