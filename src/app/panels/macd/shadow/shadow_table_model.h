#pragma once

#include <QAbstractTableModel>
#include <QStaticText>
#include <QList>

#include "panels/macd/shadow/shadow_rows.h"

namespace vantorel {

// One page of the books or trades table: display text, colour, alignment and the raw sort value
// of every cell. The rows come filtered and ordered; the model only shows them.
class ShadowTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShadowTableModel)
public:
    enum BookColumn { Book, Profiles, Trades, Open, Closed, WinRate, NetR, AvgR, NetRAfterCosts, Lateness, Details };
    enum TradeColumn { Symbol, Timeframe, Direction, TradeBook, EntryTime, EntryPrice, Status, ExitReason, Result,
                       TradeLateness };
    enum Role { SortRole = Qt::UserRole + 1, RowRole, BadgesRole };
    static constexpr int kBookColumns = 11;
    static constexpr int kTradeColumns = 10;

    explicit ShadowTableModel(QObject *parent = nullptr);

    // The rows stay owned by the controller until the next setRows.
    void setRows(QList<const ShadowRow *> rows, bool trades);
    bool trades() const { return m_trades; }
    const ShadowRow *rowAt(int row) const { return m_rows.value(row); }
    // Numeric columns are right-aligned.
    bool isNumericColumn(int column) const;
    // "Details" alone cannot sort.
    bool isSortable(int column) const { return m_trades || column != Details; }
    // The painted Book cell: books column 0, trades column 3.
    bool isBookColumn(int column) const { return column == (m_trades ? int(TradeBook) : int(Book)); }

    // The cell's text with its layout kept between paints; null outside the page.
    QStaticText *shownText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Texts and colours of the page, made once per page rather than at every paint.
    struct Cell
    {
        QString text;
        QVariant color;
        QStaticText shown; // laid out once, on its first paint
    };
    Cell makeCell(const ShadowRow &row, int column) const;

    QList<const ShadowRow *> m_rows;
    mutable QList<QList<Cell>> m_cells;
    bool m_trades = false;
};

} // namespace vantorel
