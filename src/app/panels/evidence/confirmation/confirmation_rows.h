#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/settings/market_colors.h"
#include "panels/evidence/market_confirmation_filter.h"

namespace vantorel {

// The on-device filter of the Candidates list.
struct ConfirmationFilterValues
{
    QString direction = QStringLiteral("ALL");
    QString status = QStringLiteral("ALL");
    QString symbol = QStringLiteral("ALL");
    MarketConfirmationSort sort = MarketConfirmationSort::symbol;

    friend bool operator==(const ConfirmationFilterValues &, const ConfirmationFilterValues &) = default;
};

// The answer's "data" with every item that is no map dropped; none or no list gives none.
QList<QJsonObject> confirmationRows(const std::optional<QJsonObject> &response);

// A value's text: a text as it is, a number as its shortest form, a missing value empty.
QString rowValueText(const QJsonValue &value);
// Upper case, "/" removed, a trailing "USDT" dropped from 5 characters on: BTC/USDT, btcusdt and
// BTC all give BTC.
QString symbolKey(const QString &symbol);
bool sameSymbol(const QString &a, const QString &b);
// Trimmed, upper case; empty or with "/" unchanged, else the base and "/USDT".
QString displaySymbol(const QString &symbol);
// |v| >= 1 with 2 decimals, 0 (missing, unreadable) "-", else 6 decimals.
QString formatEvidenceNumber(const QJsonValue &value);
// The confirmations of the row's own side; the larger of the two for any other direction.
qint64 confirmationsCount(const QJsonObject &row);
// What a row is drawn as: a known status as it is, anything else "MIXED".
QString drawnStatus(const QJsonValue &status);

bool matchesConfirmationFilter(const QJsonObject &row, const ConfirmationFilterValues &filter);
// Indexes into rows of the rows that pass, in the sort's order (keys read once per row).
QList<int> visibleConfirmationRows(const QList<QJsonObject> &rows, const ConfirmationFilterValues &filter);

// The loaded symbols, distinct by text, ordered by their display form.
QStringList confirmationSymbolChoices(const QList<QJsonObject> &rows);
// The choices, then the selected symbol when it is not "ALL" and no choice names it.
QStringList listedConfirmationSymbols(const QList<QJsonObject> &rows, const QString &selectedSymbol);
// "ALL", or the first listed symbol that is the selected one.
QString currentSymbolValue(const QStringList &listed, const QString &selectedSymbol);
// Every row for "ALL", else the rows of the symbol: what the quick-filter chips count.
QList<QJsonObject> rowsForSelectedSymbol(const QList<QJsonObject> &rows, const QString &selectedSymbol);

// Status colours; the rising pair is teal / red.
QColor marketConfirmationStatusColor(const QString &code, const MarketColors &colors = MarketColors());
QColor confirmedColor(const MarketColors &colors = MarketColors());

} // namespace vantorel
