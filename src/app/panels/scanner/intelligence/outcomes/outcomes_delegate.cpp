/*
 * Paints the rows of the outcomes list by the kind of item the model has packed. Sizes, fonts and
 * texts come from the model, which measured them beforehand, so the delegate keeps no state beyond
 * its reference to it. The paddings, gaps and line heights used here must match the model's sums,
 * or text will no longer fit the space reserved for it.
 */
#include "panels/scanner/intelligence/outcomes/outcomes_delegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/outcomes/outcomes_list_model.h"
#include "panels/scanner/intelligence/outcomes/outcomes_texts.h"
#include "panels/scanner/painters/marker_colors.h"

namespace vantorel {
namespace {
constexpr int kRowPadX = 16;
constexpr int kArrow = 20;
constexpr int kLeadingWidth = 40;
constexpr int kTrailingGap = 16;
constexpr int kRadius = 12;

// An arrow pointing up or down, stroked on a 24-unit grid.
void paintArrow(QPainter &painter, const QRectF &box, bool up, const QColor &color)
{
    painter.save();
    // The scale applies to the pen as well: in a 20 px box the 2.2 unit stroke comes out about 1.8
    // px wide.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    // Mirrors the grid top to bottom, so y becomes 24 - y and the tip moves from 4 to 20. The
    // shift has to come before the flip, or the arrow would land above the box.
    if (!up) {
        painter.translate(0, 24);
        painter.scale(1, -1);
    }
    painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(12, 20), QPointF(12, 4));
    painter.drawPolyline(QPolygonF{{5, 11}, {12, 4}, {19, 11}});
    painter.restore();
}
} // namespace

// Only a reference is kept, so the model must outlive the delegate.
OutcomesDelegate::OutcomesDelegate(const OutcomesListModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

// The view's option is ignored: the width is the one last given to the model, and the height was
// fixed when the rows were packed.
QSize OutcomesDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return m_model.item(index.row()).size;
}

void OutcomesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const OutcomesItem &item = m_model.item(index.row());
    // The view hands the same painter to row after row, so fonts, pens and render hints set below
    // must be undone.
    painter->save();
    switch (item.kind) {
    case OutcomesItem::Kind::Cards:
        paintCards(*painter, option.rect, index.row());
        break;
    case OutcomesItem::Kind::Title:
        paintTitle(*painter, option.rect);
        break;
    case OutcomesItem::Kind::Trade:
        paintTrade(*painter, option.rect, index.row());
        break;
    }
    painter->restore();
}

void OutcomesDelegate::paintCards(QPainter &painter, const QRect &rect, int row) const
{
    const ThemeTokens &theme = appliedTheme();
    const OutcomesItem &item = m_model.item(row);
    const OutcomesStyle &style = m_model.style();
    const QFontMetricsF title(style.title);
    const QFontMetricsF body(style.body);
    int x = rect.left();
    // An item holds a run of neighbouring cards: first 4 with count 3 means cards 4, 5 and 6. They
    // are laid out with the same gap that pack() counted, which keeps them within the line.
    for (qsizetype c = item.first; c < item.first + item.count; ++c) {
        const OutcomeCard &card = m_model.card(c);
        // Cards share the top of the line but keep their own heights, so a shorter one leaves
        // space beneath it.
        const QRectF box(x, rect.top(), card.size.width(), card.size.height());
        painter.setRenderHint(QPainter::Antialiasing);
        // A raised card: a soft shadow under the low container with its outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawRoundedRect(box.translated(0, 1), kRadius, kRadius);
        painter.setPen(QPen(theme.outlineVariant, 1));
        painter.setBrush(theme.surfaceContainerLow);
        // The half-pixel inset puts the 1 px outline on whole pixels inside the box instead of
        // straddling its edge.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        double y = box.top() + OutcomesListModel::kCardPad;
        const double left = box.left() + OutcomesListModel::kCardPad;
        const double width = box.width() - 2 * OutcomesListModel::kCardPad;
        painter.setPen(theme.onSurface);
        for (qsizetype i = 0; i < card.lines.size(); ++i) {
            const bool heading = i == 0;
            painter.setFont(heading ? style.title : style.body);
            // Stepping by the title height once and the body height after that repeats the sum the
            // card's height was made from.
            const double height = heading ? title.height() : body.height();
            painter.drawText(QRectF(left, y, width, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             card.lines[i]);
            y += height;
        }
        x += card.size.width() + OutcomesListModel::kCardGap;
    }
}

void OutcomesDelegate::paintTitle(QPainter &painter, const QRect &rect) const
{
    const QFont &font = m_model.style().title;
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(appliedTheme().onSurface);
    // The gap above the title is part of the row's height; what remains under the text is the
    // space below it.
    const QRectF line(rect.left(), rect.top() + OutcomesListModel::kTitleGap, rect.width(), metrics.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(outcomesText::tradesTitle(), Qt::ElideRight, line.width()));
}

void OutcomesDelegate::paintTrade(QPainter &painter, const QRect &rect, int row) const
{
    const ThemeTokens &theme = appliedTheme();
    const TradeOutcomeText &trade = m_model.trade(m_model.item(row).first);
    const OutcomesStyle &style = m_model.style();
    const QFontMetricsF body(style.body);
    const QFontMetricsF small(style.small);
    const QColor arrow = trade.isLong ? markerRisingColor() : markerFallingColor();
    // QRect::center() names a whole pixel, and the 0.5 moves to its middle. In a row 49 high from
    // 0 the arrow starts at 24 - 10 + 0.5 = 14.5, with 14.5 left below it.
    paintArrow(painter, QRectF(rect.left() + kRowPadX, rect.center().y() - kArrow / 2.0 + 0.5, kArrow, kArrow),
               trade.isLong, arrow);

    const double trailingWidth = body.horizontalAdvance(trade.trailing);
    // QRect::right() is the last column inside the rectangle, one less than left plus width. A row
    // 300 wide from 0 gives 299 + 1 - 16 = 284.
    const double right = rect.right() + 1 - kRowPadX;
    painter.setFont(style.body);
    painter.setPen(theme.onSurface);
    painter.drawText(QRectF(right - trailingWidth, rect.top(), trailingWidth, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, trade.trailing);

    const double left = rect.left() + kRowPadX + kLeadingWidth;
    // The trailing text gets its full width first and the title makes do with the rest: with right
    // at 284, a trailing width of 50 and left at 56, 284 - 50 - 16 - 56 = 162 remain. In a very
    // narrow row the difference goes negative, so it stops at 0.
    const double width = std::max(0.0, right - trailingWidth - kTrailingGap - left);
    const double textHeight = body.height() + OutcomesListModel::kSubtitleGap + small.height();
    // Title, gap and subtitle are centred as one block, so a row held at the minimum height has
    // equal space above and below.
    const double top = rect.top() + (rect.height() - textHeight) / 2;
    // The font and pen set for the trailing text still apply to the title.
    painter.drawText(QRectF(left, top, width, body.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     body.elidedText(trade.title, Qt::ElideRight, width));
    painter.setFont(style.small);
    painter.setPen(theme.onSurfaceVariant);
    painter.drawText(QRectF(left, top + body.height() + OutcomesListModel::kSubtitleGap, width, small.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     small.elidedText(trade.subtitle, Qt::ElideRight, width));
}

} // namespace vantorel
