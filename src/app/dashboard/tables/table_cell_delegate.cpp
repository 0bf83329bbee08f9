/*
 * Paints table cells in layers: the model's background tint, the standard cell, the medal on
 * premium cells and last the keyboard focus ring. The model's roles decide what is drawn, and the
 * size hint reserves the width that the medal takes up in painting. The header's style sheet is
 * built here too, from the applied theme.
 */
#include "dashboard/tables/table_cell_delegate.h"

#include <QPainter>

#include "dashboard/tables/premium_medal.h"
#include "dashboard/tables/table_rows_model.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

namespace vantorel {

TableCellDelegate::TableCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void TableCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The regime tint holds in every state: rows are not selectable, but a hover must not hide it.
    if (const QVariant tint = index.data(Qt::BackgroundRole); tint.isValid())
        painter->fillRect(option.rect, tint.value<QColor>());
    // The option is const, so the focus flag is cleared on a copy; the original still tells
    // whether to draw the ring.
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    // The style's dotted focus frame is all but invisible on these colours: the keyboard's cell
    // gets the app's ring instead.
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    // Shared by both paths below and called last in each, so that neither the cell nor the medal
    // covers the ring.
    const auto ring = [painter, &option, focused] {
        if (!focused)
            return;
        painter->save();
        painter->setPen(QPen(appliedTheme().primary, 2));
        painter->setBrush(Qt::NoBrush);
        // A 2 px pen straddles its line, so the 1 px inset keeps the whole stroke inside the cell.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    };
    if (!index.data(TableRowsModel::PremiumRole).toBool()) {
        QStyledItemDelegate::paint(painter, plain, index);
        ring();
        return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const int textWidth = option.fontMetrics.horizontalAdvance(text);
    QStyledItemDelegate::paint(painter, plain, index);
    // 6 px stand for the margin before the text and 4 px for the gap after it: a cell at 100 with
    // text 40 wide puts the medal at 150.
    const int x = option.rect.left() + 6 + textWidth + 4;
    const QRectF medal(x, option.rect.center().y() - kMedalSize / 2.0, kMedalSize, kMedalSize);
    paintPremiumMedal(*painter, medal);
    ring();
}

QSize TableCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The same gap and medal size as in paint, 20 px together; change them in both places.
    if (index.data(TableRowsModel::PremiumRole).toBool())
        size.rwidth() += 4 + kMedalSize;
    return size;
}

QString tableHeaderStyleSheet()
{
    const ThemeTokens &theme = appliedTheme();
    const QColor accent = theme.primary;
    return QStringLiteral("QHeaderView::section { background: rgba(%1, %2, %3, 26); color: %4; padding: 4px 6px;"
                          " border: none; border-right: 1px solid %5; }")
        .arg(accent.red())
        .arg(accent.green())
        .arg(accent.blue())
        .arg(theme.onSurface.name(), theme.outlineVariant.name());
}

} // namespace vantorel
