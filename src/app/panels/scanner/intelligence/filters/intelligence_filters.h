#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vantorel {

// The five choices of the "Scanner filters" sheet; they start as the sheet's defaults, the
// values "Clear filters" puts back.
struct ScannerFilterValues
{
    QString direction = QStringLiteral("ALL");
    QString event = QStringLiteral("ALL");
    double minimumConfidence = 0;
    QString leaderSort = QStringLiteral("opportunity");
    int leaderLimit = 12;

    friend bool operator==(const ScannerFilterValues &, const ScannerFilterValues &) = default;
};

struct FilterChoice
{
    QVariant value;
    QString label;
};

// The sheet's choices in the language in force, in their order.
QList<FilterChoice> directionChoices();
QList<FilterChoice> eventChoices();
QList<FilterChoice> leaderSortChoices();
QList<FilterChoice> leaderLimitChoices();

// The dot on the filter button: a direction, an event or a minimum confidence is set (the sort
// and the size do not count).
bool scannerFiltersMarked(const QString &direction, const QString &event, double minimumConfidence);

// The one-line summary of the filter bar: the coin part ("ALL" as stored in the market-wide
// views; the replay coin, or "All", in Signal Replay), the timeframe or "—", and the window in
// hours: "ALL · — · 24h".
QString filterSummaryText(bool marketWide, const QString &rotationSymbolFilter, const std::optional<QString> &symbol,
                          const std::optional<QString> &timeframe, int windowHours);

// The coins offered: the answer's "available_symbols", then the coin filter (unless "ALL") and
// the replay coin, each once.
QStringList intelligenceSymbols(const std::optional<QJsonObject> &data, const QString &rotationSymbolFilter,
                                const std::optional<QString> &symbol);
// The coin the chooser shows: in a market-wide view the filter when it is "ALL" or offered, else
// "ALL"; in Signal Replay the replay coin when offered, else the first offered (none without).
std::optional<QString> shownSymbol(bool marketWide, const QStringList &symbols, const QString &rotationSymbolFilter,
                                   const std::optional<QString> &symbol);
// The answer's "available_timeframes" in the backend's order.
QStringList intelligenceTimeframes(const std::optional<QJsonObject> &data);
// The chosen timeframe when offered, else the first offered (none without).
std::optional<QString> shownTimeframe(const QStringList &timeframes, const std::optional<QString> &timeframe);

} // namespace vantorel
