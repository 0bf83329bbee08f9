#pragma once

#include <QAbstractListModel>
#include <QList>

#include "panels/scanner/signals/scanner_signal_rows.h"

namespace vantorel {

// The ranked list's lines: the rows by net, highest first, equal nets in the panel's order.
class ScannerSignalsListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalsListModel)
public:
    explicit ScannerSignalsListModel(QObject *parent = nullptr);

    // The rows in the panel's order; ranked here, once.
    void setRows(const QList<ScannerSignalRow> &rows);
    const QList<ScannerSignalRow> &ranked() const { return m_rows; }
    const ScannerSignalRow &rowAt(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The display role is the symbol, the tooltip role the line as text.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ScannerSignalRow> m_rows;
};

} // namespace vantorel
