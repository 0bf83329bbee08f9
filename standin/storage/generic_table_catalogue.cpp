/*
 * Describes the tables of the generic browser as data: names, column types, date columns and
 * columns kept for administrators. The list is built once, on the first call of genericTables, and
 * is constant afterwards, so references and pointers into it stay valid for the rest of the
 * program. GenericTableStore creates the tables from these descriptions and builds its queries
 * from the same column lists, so a change here alters both the schema and the rows that are read.
 */
#include "storage/generic_table_catalogue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The two lists after the columns are the date columns and then the administrator-only ones; a
// table may leave out the last.
std::vector<GenericTable> makeCatalogue()
{
    const QString text = u"TEXT"_s;
    const QString real = u"REAL"_s;
    // Declared exactly as INTEGER PRIMARY KEY, the column is SQLite's own row id, hence unique;
    // the store relies on that to order rows with equal sort values.
    const GenericColumn id{u"id"_s, u"INTEGER PRIMARY KEY"_s};
    // The staffOnly flag also picks the seed: rebuildTable fills a table that has it with strategy
    // trades, so a second table with the flag would need that choice extended.
    return {
        GenericTable{u"strategy_trades"_s, u"Strategy trades"_s, true,
                     {id, {u"symbol"_s, text}, {u"timeframe"_s, text}, {u"strategy"_s, text},
                      {u"direction"_s, text}, {u"status"_s, text}, {u"entry_price"_s, real}, {u"sl"_s, real},
                      {u"tp"_s, real}, {u"tp2"_s, real}, {u"tp3"_s, real}, {u"trailing_sl"_s, real},
                      {u"signal_candle_time"_s, text}, {u"entry_time"_s, text}, {u"exit_price"_s, real},
                      {u"exit_time"_s, text}, {u"pnl"_s, real}, {u"pnl_pct"_s, real}, {u"created_at"_s, text},
                      {u"entry_type"_s, text}, {u"position_size"_s, real}, {u"confidence_score"_s, real},
                      {u"market_regime"_s, text}, {u"bull_score"_s, real}, {u"bear_score"_s, real},
                      {u"reward"_s, real}, {u"strategy_version"_s, text}, {u"planned_risk"_s, real},
                      {u"entry_context_json"_s, text}},
                     {u"entry_time"_s, u"exit_time"_s},
                     {u"entry_context_json"_s}},
        GenericTable{u"scanner_summary"_s, u"Scanner summary"_s, false,
                     {id, {u"symbol"_s, text}, {u"trend"_s, text}, {u"signal_count"_s, u"INTEGER"_s},
                      {u"bull_score"_s, real}, {u"bear_score"_s, real}, {u"last_signal_at"_s, text},
                      {u"updated_at"_s, text}},
                     {u"updated_at"_s}},
        GenericTable{u"scanner_signals"_s, u"Scanner signals"_s, false,
                     {id, {u"symbol"_s, text}, {u"timeframe"_s, text}, {u"trend"_s, text},
                      {u"signal_type"_s, text}, {u"price"_s, real}, {u"macd_tag"_s, text}, {u"rsi_tag"_s, text},
                      {u"confirmed"_s, u"INTEGER"_s}, {u"note"_s, text}, {u"macd_profiles_json"_s, text},
                      {u"created_at"_s, text}},
                     {u"created_at"_s},
                     {u"macd_profiles_json"_s}},
        GenericTable{u"market_symbols"_s, u"Market symbols"_s, false,
                     {id, {u"symbol"_s, text}, {u"base"_s, text}, {u"quote"_s, text}, {u"status"_s, text}},
                     {}},
        GenericTable{u"announcements_archive"_s, u"Announcements archive"_s, false,
                     {id, {u"message"_s, text}, {u"created_at"_s, text}},
                     {u"created_at"_s}},
        GenericTable{u"strategy_presets"_s, u"Strategy presets"_s, false,
                     {id, {u"name"_s, text}, {u"timeframe"_s, text}, {u"description"_s, text}},
                     {}},
    };
}
} // namespace

QStringList GenericTable::columnNames() const
{
    QStringList names;
    for (const GenericColumn &column : columns)
        names.append(column.name);
    return names;
}

// The comparison is exact, including case. The store uses it to decide whether a requested column
// may enter a statement.
bool GenericTable::hasColumn(const QString &column) const
{
    return std::any_of(columns.begin(), columns.end(), [&column](const GenericColumn &c) { return c.name == column; });
}

// For strategy_trades an administrator gets 29 names and anyone else 28, without
// entry_context_json. The store reads every column, so the code that answers an account has to
// apply this list.
QStringList GenericTable::columnNamesFor(bool isAdmin) const
{
    QStringList names;
    for (const GenericColumn &column : columns) {
        if (isAdmin || !adminOnlyColumns.contains(column.name))
            names.append(column.name);
    }
    return names;
}

const std::vector<GenericTable> &genericTables()
{
    // Initialised on first use, and by one thread only even when several call at once.
    static const std::vector<GenericTable> tables = makeCatalogue();
    return tables;
}

const GenericTable *findGenericTable(const QString &id)
{
    const std::vector<GenericTable> &tables = genericTables();
    const auto it = std::find_if(tables.begin(), tables.end(), [&id](const GenericTable &table) { return table.id == id; });
    // The pointer leads into the static list, so the caller doesn't own it and may keep it.
    return it == tables.end() ? nullptr : &*it;
}

const GenericTable &strategyTradesTable()
{
    // Dereferenced without a null test, which holds only as long as the catalogue has an entry
    // with this id.
    return *findGenericTable(u"strategy_trades"_s);
}

} // namespace vantorel::standin
