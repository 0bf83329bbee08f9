#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// One coin's row of the summary, read leniently once per answer: counts as integers, the
// confidence and the price as reals, a missing value as 0 or the empty text.
struct ScannerSignalRow
{
    QString symbol;
    QString trend; // as sent; compared upper-cased
    qint64 bullish = 0;
    qint64 bearish = 0;
    qint64 neutral = 0;
    qint64 samples = 0;
    qint64 earlyLong = 0;
    qint64 earlyShort = 0;
    qint64 timeframes = 0;
    double confidence = 0.0;
    double price = 0.0;

    qint64 net() const { return bullish - bearish; }
    // The larger of the sample count and the three counts together.
    qint64 barHeight() const;
    bool isMixed() const;

    friend bool operator==(const ScannerSignalRow &, const ScannerSignalRow &) = default;
};

ScannerSignalRow scannerSignalRowOf(const QJsonObject &row);
// The map entries of the answer's "data" list in the backend's order; anything but a list is empty.
QList<ScannerSignalRow> scannerSignalRowsOf(const std::optional<QJsonObject> &answer);
// The answer's "available_symbols" as texts, empty ones dropped; anything but a list is empty.
QStringList scannerSignalAvailableSymbols(const std::optional<QJsonObject> &answer);

// The rows in display order for the sort: an order, never a filter. "ALL" keeps the backend's
// order; the trend sorts go by their key, then the higher confidence, then the backend's order; an
// unknown sort by the confidence alone.
QList<ScannerSignalRow> orderScannerSignals(QList<ScannerSignalRow> rows, const QString &sort);
// The rows by net, highest first, equal nets in the order given.
QList<ScannerSignalRow> rankScannerSignalsByNet(QList<ScannerSignalRow> rows);

struct ScannerSignalTotals
{
    qint64 bullish = 0;
    qint64 bearish = 0;
    qint64 neutral = 0;
    qint64 mixed = 0; // rows whose trend is MIXED in any case

    friend bool operator==(const ScannerSignalTotals &, const ScannerSignalTotals &) = default;
};
ScannerSignalTotals scannerSignalTotals(const QList<ScannerSignalRow> &rows);

// "ALL" first, then the available symbols, then the current one; first occurrence kept.
QStringList scannerSignalSymbolChoices(const QStringList &available, const QString &current);

// "+3" from 1 up, "-2" below 0, "0".
QString signalNetText(qint64 net);

// Upper case; ending in "/USDT" unchanged, ending in "USDT" split before it, else "/USDT" added.
QString pairLabel(const QString &symbol);
// "-" for 0 or below; 2 decimals from 1000, 4 from 1, 6 from 0.01, else 8; trailing zeros dropped.
QString formatSignalPrice(double price);

} // namespace vantorel
