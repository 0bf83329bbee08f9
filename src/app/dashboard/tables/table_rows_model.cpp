/*
 * Serves a JSON array of row objects to Qt's views as a flat, read-only table. Content is replaced
 * as a whole, and text, tint, font and marks are worked out on each request from the raw row, so
 * nothing formatted is cached. The delegate and other users read the custom roles to learn about
 * links, premium ids and raw values.
 */
#include "dashboard/tables/table_rows_model.h"

#include <QColor>
#include <QFont>

#include "dashboard/tables/table_cell_format.h"
#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "l10n/column_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kLinkColor(0x00, 0xBC, 0xD4);
} // namespace

TableRowsModel::TableRowsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TableRowsModel::setContent(const QString &table, const QStringList &columns, const QJsonArray &rows)
{
    // The reset brackets all three assignments, so views never see new columns over old rows; it
    // also invalidates the indexes they hold.
    beginResetModel();
    m_table = table;
    m_columns = columns;
    m_rows = rows;
    endResetModel();
}

void TableRowsModel::setDarkTheme(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    // Just the tint depends on the theme here, so views are asked to refresh that role alone. With
    // no rows there is no valid range to announce.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// Set this before the content: it sends no change signal, and the flag is read when a cell is next
// requested.
void TableRowsModel::setPremiumIds(bool shown)
{
    m_premiumIds = shown;
}

QJsonObject TableRowsModel::rowAt(int row) const
{
    // A row that is out of range or not an object gives an empty object.
    return m_rows.at(row).toObject();
}

int TableRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QString &column = m_columns.at(index.column());
    const QJsonValue rowValue = m_rows.at(index.row());
    // A row without this key, or one that is not an object, gives an undefined value, which counts
    // as missing.
    const QJsonValue value = rowValue.toObject().value(column);
    const bool isSymbol = column == u"symbol"_s;
    // The isObject check matters: a non-object row converts to an empty object, which has no
    // signal candle time and would pass as premium.
    const bool isPremiumId = m_premiumIds && column == u"id"_s && m_table == u"strategy_trades"_s
                             && rowValue.isObject() && isPremiumTrade(rowValue.toObject());
    switch (role) {
    case Qt::DisplayRole:
        // The language is looked up per call, so a repaint after a language change shows the new
        // text without new content.
        return tableCellText(AppLocalizations::current(), m_table, column, value);
    case Qt::ToolTipRole:
        if (column == u"details"_s)
            return tableCellText(AppLocalizations::current(), m_table, column, value);
        if (isPremiumId)
            return words::kPremiumTrade.in(AppLocalizations::current());
        return {};
    case Qt::BackgroundRole:
        if (const std::optional<QColor> tint = regimeRowTint(m_table, rowValue, m_dark, MarketColors()))
            return *tint;
        return {};
    case Qt::ForegroundRole:
        return isSymbol ? QVariant(kLinkColor) : QVariant();
    case Qt::FontRole:
        if (isSymbol) {
            QFont font;
            font.setUnderline(true);
            return font;
        }
        return {};
    case RawValueRole:
        return value.toVariant();
    case ColumnKeyRole:
        return column;
    case PremiumRole:
        return isPremiumId;
    case LinkRole:
        return isSymbol;
    default:
        return {};
    }
}

QVariant TableRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get Qt's default, which for display is the section
    // number plus one.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columnLabel(AppLocalizations::current(), m_columns.at(section));
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    // Gives the untranslated key, so a header click can be tied to its column in any language.
    if (role == ColumnKeyRole)
        return m_columns.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace vantorel
