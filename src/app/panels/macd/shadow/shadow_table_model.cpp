/*
 * Serves one page of shadow rows to a view as a flat table. setRows takes the page and builds the
 * text, colour and layout of each cell at once; data then answers display and colour from those
 * cells, but sort values, raw objects and badges from the rows themselves. m_rows and m_cells
 * therefore have to match index by index, and the row pointers must stay valid as long as the page
 * is shown. m_trades decides what each column number means.
 */
#include "panels/macd/shadow/shadow_table_model.h"

#include "l10n/app_localizations.h"
#include "panels/macd/shadow/shadow_formats.h"
#include "panels/macd/shadow/shadow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ShadowTableModel::ShadowTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ShadowTableModel::setRows(QList<const ShadowRow *> rows, bool trades)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Set before the cells are built, as makeCell and isBookColumn read it to tell which table a
    // column belongs to.
    m_trades = trades;
    m_cells.clear();
    m_cells.reserve(m_rows.size());
    const int columns = m_trades ? kTradeColumns : kBookColumns;
    for (const ShadowRow *row : std::as_const(m_rows)) {
        QList<Cell> cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column)
            cells.append(makeCell(*row, column));
        m_cells.append(std::move(cells));
    }
    endResetModel();
}

bool ShadowTableModel::isNumericColumn(int column) const
{
    if (m_trades)
        return column == EntryPrice || column == Result || column == TradeLateness;
    // Relies on the enum order: Trades to Lateness, 2 to 9, are all numbers.
    return column >= Trades && column <= Lateness;
}

// Hands out a changeable layout from a const method because the delegate sets its width while
// painting; m_cells is mutable for that. The pointer holds until the next setRows.
QStaticText *ShadowTableModel::shownText(int row, int column) const
{
    if (row < 0 || row >= m_cells.size() || column < 0 || column >= m_cells[row].size())
        return nullptr;
    return &m_cells[row][column].shown;
}

// A valid parent has no children, as Qt expects of a table; columnCount does the same.
int ShadowTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ShadowTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_trades ? kTradeColumns : kBookColumns);
}

// Texts are made in the language current at this moment, so after a language change the page has
// to be set again.
ShadowTableModel::Cell ShadowTableModel::makeCell(const ShadowRow &row, int column) const
{
    Cell cell;
    if (isBookColumn(column))
        cell.text = row.label;
    else if (!m_trades && column == Details)
        cell.text = shadowText::details();
    else
        cell.text = m_trades ? shadowTradeCell(row.data, column, row.label, AppLocalizations::current())
                             : shadowBookCell(row.data, column);
    cell.shown.setText(cell.text);
    // Otherwise QStaticText guesses the format, and a text that looks like markup would be
    // rendered as rich text.
    cell.shown.setTextFormat(Qt::PlainText);
    cell.shown.setPerformanceHint(QStaticText::AggressiveCaching);
    const std::optional<QColor> color = m_trades ? shadowTradeColor(row.data, column) : shadowBookColor(row.data, column);
    // Without a colour the variant stays invalid, which the delegate reads as the normal text
    // colour.
    if (color)
        cell.color = *color;
    return cell;
}

QVariant ShadowTableModel::data(const QModelIndex &index, int role) const
{
    // rowAt gives null for a row outside the page, so the m_cells lookups below stay in range.
    const ShadowRow *row = rowAt(index.row());
    if (!row)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return m_cells[index.row()].value(column).text;
    case Qt::ForegroundRole:
        return m_cells[index.row()].value(column).color;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(
            (isNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case SortRole: {
        const ShadowSortValue value = shadowSortValue(*row, column, m_trades);
        if (const auto *number = std::get_if<double>(&value))
            return *number;
        if (const auto *text = std::get_if<QString>(&value))
            return *text;
        return {};
    }
    case RowRole:
        return row->data;
    // Codes rather than texts: the delegate picks wording and colour. A book can carry both, drawn
    // in this order, and one whose "active" is missing counts as not running.
    case BadgesRole: {
        if (m_trades)
            return QStringList();
        QStringList badges;
        if (row->data.value(u"is_control"_s) == true)
            badges.append(u"live"_s);
        if (row->data.value(u"active"_s) != true)
            badges.append(u"not_running"_s);
        return badges;
    }
    default:
        return {};
    }
}

// Header texts are looked up at each call, unlike the cells, and are aligned like the column below
// them.
QVariant ShadowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_trades ? shadowText::tradesHeader(section) : shadowText::booksHeader(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (isNumericColumn(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

} // namespace vantorel
