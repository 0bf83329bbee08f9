#pragma once

#include <functional>

#include <QStyledItemDelegate>

namespace vantorel {

// Paints the Book cell (the label as a link, the "Live" and "Not running" badges, wrapped to
// 320 px) and the Details button, and hit-tests both; every other cell is the default one.
class ShadowTableDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShadowTableDelegate)
public:
    static constexpr int kBookWidth = 320;
    struct Actions
    {
        std::function<void(int row)> openBook;
        std::function<void(int row)> openDetails;
    };

    ShadowTableDelegate(Actions actions, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the link and the Details button sit within a cell.
    static QRect linkRect(const QRect &cell, const QFont &font, const QString &label);
    static QRect detailsRect(const QRect &cell, const QFont &font);

private:
    Actions m_actions;
};

// The pill of a badge: the text at weight 600 in the colour, on the colour at 12 %, edged at 50 %.
void paintShadowBadge(QPainter &painter, const QRect &rect, const QString &text, const QColor &color);
QSize shadowBadgeSize(const QFont &font, const QString &text);

} // namespace vantorel
