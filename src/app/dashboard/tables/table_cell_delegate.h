#pragma once

#include <QStyledItemDelegate>

namespace vantorel {

// Draws a table cell as the model says, with the premium medal after the text of a premium
// trade's id.
class TableCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableCellDelegate)
public:
    static constexpr int kMedalSize = 16;

    explicit TableCellDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The header row of the tables: the accent colour at 10 % behind bold labels.
QString tableHeaderStyleSheet();

} // namespace vantorel
