#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "panels/scanner/signals/scanner_signal_rows.h"

namespace vantorel {

enum class ScannerSignalsChartType { Bar, Table };

// "bar" or "table", the stored and the guide's name.
QString scannerSignalsChartTypeName(ScannerSignalsChartType type);

// The panel's state; the controller replaces fields and says changed().
struct ScannerSignalsFields
{
    std::optional<QJsonObject> data; // the last accepted summary
    bool loading = false;
    bool preferencesLoaded = false;
    QString symbol = QStringLiteral("ALL");
    QString sort = QStringLiteral("ALL");
    ScannerSignalsChartType chartType = ScannerSignalsChartType::Bar;
    bool showLegend = true;
};

// The stored values as they are read back.
// Trimmed and upper-cased; empty or missing gives "ALL".
QString storedSignalsSymbol(const std::optional<QString> &stored);
// Trimmed and upper-cased; anything but the five sorts gives "ALL".
QString storedSignalsSort(const std::optional<QString> &stored);
// "table" gives the table, anything else the bar chart.
ScannerSignalsChartType storedSignalsChartType(const std::optional<QString> &stored);
// "ALL", "BULLISH", "BEARISH", "NEUTRAL", "MIXED".
const QStringList &scannerSignalSorts();

// A copy of the answer with an empty "data" list and a null "last_updated"; none for none.
std::optional<QJsonObject> clearScannerSignalsData(const std::optional<QJsonObject> &data);

// What the screen draws, worked out once per answer or sort, not per paint.
struct ScannerSignalsDisplay
{
    QList<ScannerSignalRow> rows; // in the order of the sort
    ScannerSignalTotals totals;
    QStringList symbolChoices;
    QString lastUpdated; // empty when none
};
ScannerSignalsDisplay scannerSignalsDisplayOf(const ScannerSignalsFields &fields);

} // namespace vantorel
