#pragma once

#include <QFont>
#include <QListView>
#include <QStyledItemDelegate>

#include "panels/scanner/signals/scanner_signal_rows.h"

namespace vantorel {

class ScannerSignalsListModel;

// What one line paints, worked out from its width: tests read the parts.
struct SignalLineParts
{
    QString rank;
    QString symbol; // elided to its room
    QString up;
    QString down;
    QString net;
    QColor upColour;
    QColor downColour;
    QColor netColour;
    QColor dotColour;
};

// Paints a ranked line: rank, symbol, ▲ and ▼ counts, net and the trend dot, a divider under it.
class ScannerSignalsLineDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalsLineDelegate)
public:
    ScannerSignalsLineDelegate(const ScannerSignalsListModel &model, QWidget *view);

    void restyle();
    SignalLineParts partsOf(int row, int width) const;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ScannerSignalsListModel &m_model;
    QWidget *m_view;
    QFont m_rankFont;
    QFont m_symbolFont;
    QFont m_countFont;
    QFont m_netFont;
    double m_netBox = 42.0;
    int m_height = 36;
};

// The ranked list: one painted line per coin, for hundreds of coins.
class ScannerSignalsRankedList final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalsRankedList)
public:
    explicit ScannerSignalsRankedList(QWidget *parent = nullptr);

    void setRows(const QList<ScannerSignalRow> &rows);
    void restyle();
    ScannerSignalsListModel &lines() const { return *m_model; }
    ScannerSignalsLineDelegate &delegate() const { return *m_delegate; }

private:
    ScannerSignalsListModel *m_model;
    ScannerSignalsLineDelegate *m_delegate;
};

} // namespace vantorel
