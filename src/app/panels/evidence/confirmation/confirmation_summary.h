#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// One symbol on one side of the Summary.
struct ConfirmationSummaryEntry
{
    QString symbol;        // the display form, also the grouping key
    QJsonObject strongest; // the strongest eligible reading on this side
    QStringList timeframes;
    int opposing = 0;      // eligible readings on the other side
};

// CONFIRMED 3, DEVELOPING 2, WATCH 1, anything else 0 (and not eligible).
int summaryStatusRank(const QString &status);
// Negative when a is the stronger reading: the higher status rank, then the higher score.
int compareReadingStrength(const QJsonObject &a, const QJsonObject &b);
// The entries of one side ("BULLISH" or "BEARISH"), best first, at most limit of them; a symbol
// goes to the side with more readings, then more Confirmed ones, and to both on a full tie.
QList<ConfirmationSummaryEntry> rankConfirmationSummary(const QList<QJsonObject> &rows, const QString &side, int limit);

} // namespace vantorel
