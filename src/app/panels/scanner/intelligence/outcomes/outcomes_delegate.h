#pragma once

#include <QStyledItemDelegate>

namespace vantorel {

class OutcomesListModel;

// Paints the Outcomes items: a line of raised analytics cards, the trades title, or a dense trade
// row with its arrow, title, subtitle and PnL.
class OutcomesDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutcomesDelegate)
public:
    explicit OutcomesDelegate(const OutcomesListModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintCards(QPainter &painter, const QRect &rect, int row) const;
    void paintTitle(QPainter &painter, const QRect &rect) const;
    void paintTrade(QPainter &painter, const QRect &rect, int row) const;

    const OutcomesListModel &m_model;
};

} // namespace vantorel
