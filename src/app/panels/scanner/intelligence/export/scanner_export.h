#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "panels/scanner/intelligence/scanner_intelligence_state.h"

namespace vantorel {

// The time span of a list of rows, read from their "timestamp" texts.
struct ExportCoverage
{
    QString start;   // as written in the earliest row
    QString end;     // as written in the latest row
    qint64 seconds = 0; // whole seconds between them
    bool partial = false;
};

// One cell between double quotes: lists and objects as JSON, null and missing empty.
QString csvEscape(const QJsonValue &value);
// None without a parsable timestamp; partial below 95 % of the window.
std::optional<ExportCoverage> exportCoverage(const QList<QJsonObject> &rows, int windowHours);
// The whole file: BOM, the ten metadata columns then every member in order of first appearance,
// CR LF between lines and none after the last. Empty without rows. A row member named like a
// metadata column fills that column on its line when it is not null, so each leader keeps its coin.
QString buildScannerCsv(const QString &exportedAtUtc, int windowHours, const QList<QJsonObject> &rows,
                        const std::optional<QString> &symbol, const std::optional<QString> &timeframe,
                        const QString &timeZone, const QString &viewName);
// The export time as the file writes it: UTC, milliseconds, "Z".
QString exportTimeUtcText(const QDateTime &time);
QString sanitizeFileNamePart(const std::optional<QString> &value, const QString &fallback);
QString scannerExportFileName(const QString &extension, const std::optional<QString> &symbol, qint64 millis,
                              const QString &viewName);

// The rows behind the current view; none in Breakout Lifecycle.
QList<QJsonObject> exportRows(const ScannerIntelligenceFields &fields);
// The filter coin in a market-wide view ("ALL" gives none), else the panel's coin.
std::optional<QString> scannerExportSymbol(const ScannerIntelligenceFields &fields);

// The caption that replaces the controls while an image is captured.
struct HistoryCoverageCaption
{
    QString title;                   // "Scanner Intelligence · <view>"
    QString details;                 // coin · timeframe · window · zone
    std::optional<QString> coverage; // Signal Replay with a coverage only
    bool partial = false;            // the coverage line in the tertiary colour
};
HistoryCoverageCaption historyCoverageLine(const ScannerIntelligenceFields &fields, const QString &timeZone);
// "7d" for 168 hours, else the hours and "h".
QString exportWindowLabel(int hours);

namespace exportText {
QString failed();
QString exportCsv();
QString saveImage();
QString alertRules();
QString menuTooltip();
} // namespace exportText

// The header menu's entries in the language in force, each with its value.
struct ScannerMenuEntry
{
    QString label;
    QString value;
};
QList<ScannerMenuEntry> scannerActionMenuEntries();

} // namespace vantorel
