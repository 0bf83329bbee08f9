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
    m_trades = trades;
    endResetModel();
}

bool ShadowTableModel::isNumericColumn(int column) const
{
    if (m_trades)
        return column == EntryPrice || column == Result || column == TradeLateness;
    return column >= Trades && column <= Lateness;
}

int ShadowTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ShadowTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_trades ? kTradeColumns : kBookColumns);
}

QVariant ShadowTableModel::data(const QModelIndex &index, int role) const
{
    const ShadowRow *row = rowAt(index.row());
    if (!row)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (isBookColumn(column))
            return row->label;
        if (!m_trades && column == Details)
            return shadowText::details();
        return m_trades ? shadowTradeCell(row->data, column, row->label, AppLocalizations::current())
                        : shadowBookCell(row->data, column);
    case Qt::ForegroundRole: {
        const std::optional<QColor> color =
            m_trades ? shadowTradeColor(row->data, column) : shadowBookColor(row->data, column);
        return color ? QVariant(*color) : QVariant();
    }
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
