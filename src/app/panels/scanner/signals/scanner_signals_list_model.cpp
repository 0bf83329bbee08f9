/*
 * Serves the signal rows to a list view, ranked by net. setRows() ranks them once inside a model
 * reset, and the read methods then use that stored order, so row 0 is rank 1.
 */
#include "panels/scanner/signals/scanner_signals_list_model.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ScannerSignalsListModel::ScannerSignalsListModel(QObject *parent) : QAbstractListModel(parent) {}

void ScannerSignalsListModel::setRows(const QList<ScannerSignalRow> &rows)
{
    beginResetModel();
    m_rows = rankScannerSignalsByNet(rows);
    endResetModel();
}

int ScannerSignalsListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScannerSignalsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ScannerSignalRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.symbol;
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return QString(QString::number(index.row() + 1) + u"  "_s + row.symbol + u"  ▲"_s + QString::number(row.bullish)
               + u" ▼"_s + QString::number(row.bearish) + u"  "_s + signalNetText(row.net()));
    return {};
}

} // namespace vantorel
