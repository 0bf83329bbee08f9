#pragma once

#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel {

// Rows of a generic table under a list of columns, as the table browser and the open trades show
// them: each cell's text in the current language, the regime tint of strategy trades, the symbol
// as a link, and the premium mark on a strategy trade's id.
class TableRowsModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableRowsModel)
public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // the cell's JSON value as a QVariant
        ColumnKeyRole,
        PremiumRole, // true on the id cell of a strategy trade without a signal candle time
        LinkRole,    // true on a symbol cell
    };

    explicit TableRowsModel(QObject *parent = nullptr);

    void setContent(const QString &table, const QStringList &columns, const QJsonArray &rows);
    void setDarkTheme(bool dark);
    // The id cell shows the premium mark only where the table asks for it.
    void setPremiumIds(bool shown);

    const QString &table() const { return m_table; }
    const QStringList &columns() const { return m_columns; }
    const QJsonArray &rows() const { return m_rows; }
    QJsonObject rowAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString m_table;
    QStringList m_columns;
    QJsonArray m_rows;
    bool m_dark = true;
    bool m_premiumIds = true;
};

} // namespace vantorel
