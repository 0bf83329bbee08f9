/*
 * Turns stored choices into values the panel can use, and the panel's fields into what it draws.
 * No state is kept between calls besides the fixed list of sorts.
 */
#include "panels/scanner/signals/scanner_signals_state.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vantorel {

QString scannerSignalsChartTypeName(ScannerSignalsChartType type)
{
    return type == ScannerSignalsChartType::Table ? u"table"_s : u"bar"_s;
}

const QStringList &scannerSignalSorts()
{
    static const QStringList sorts{u"ALL"_s, u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s, u"MIXED"_s};
    return sorts;
}

QString storedSignalsSymbol(const std::optional<QString> &stored)
{
    const QString symbol = stored.value_or(QString()).trimmed().toUpper();
    return symbol.isEmpty() ? u"ALL"_s : symbol;
}

// " bullish " is cleaned to "BULLISH" and accepted, while "RISING" is not in the list and gives
// "ALL".
QString storedSignalsSort(const std::optional<QString> &stored)
{
    const QString sort = stored.value_or(QString()).trimmed().toUpper();
    return scannerSignalSorts().contains(sort) ? sort : u"ALL"_s;
}

// Compared exactly, unlike the symbol and the sort: "Table" gives the bar chart.
ScannerSignalsChartType storedSignalsChartType(const std::optional<QString> &stored)
{
    return stored == u"table"_s ? ScannerSignalsChartType::Table : ScannerSignalsChartType::Bar;
}

std::optional<QJsonObject> clearScannerSignalsData(const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // Works on a copy, so the other keys of the answer stay and the caller's data is untouched.
    QJsonObject copy = *data;
    copy.insert(u"data"_s, QJsonArray());
    copy.insert(u"last_updated"_s, QJsonValue::Null);
    return copy;
}

ScannerSignalsDisplay scannerSignalsDisplayOf(const ScannerSignalsFields &fields)
{
    ScannerSignalsDisplay display;
    display.rows = orderScannerSignals(scannerSignalRowsOf(fields.data), fields.sort);
    display.totals = scannerSignalTotals(display.rows);
    display.symbolChoices = scannerSignalSymbolChoices(scannerSignalAvailableSymbols(fields.data), fields.symbol);
    if (fields.data) {
        // The null that clearScannerSignalsData writes is not a string, so a cleared answer leaves
        // lastUpdated empty.
        const QJsonValue updated = fields.data->value(u"last_updated"_s);
        if (updated.isString())
            display.lastUpdated = updated.toString();
    }
    return display;
}

} // namespace vantorel
