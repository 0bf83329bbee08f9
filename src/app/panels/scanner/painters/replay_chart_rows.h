#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

class QJsonValue;

namespace vantorel {

// One reading of the answer's "replay" list as the replay chart reads it. Numbers went through
// parseChartNumber; a text member is none when the answer has none (or null).
struct ReplayRow
{
    std::optional<double> price;
    std::optional<double> supportLevel;
    std::optional<double> resistanceLevel;
    std::optional<double> confidenceScore;
    std::optional<QString> breakoutStatus;
    std::optional<QString> breakoutDirection;
    std::optional<QString> earlyWarningDirection;
    // As sent; only the first and the last row's are parsed, when trades are placed.
    QString timestamp;
};

// One row of the answer's "trade_outcomes" list as the chart places its entry.
struct TradeOutcomeRow
{
    std::optional<QDateTime> entryTime;
    std::optional<double> entryPrice;
    // Compared exactly: only "LONG" is long.
    QString direction;
};

// The painters tell a new list from the one they painted by the object, not by its content: a
// list is made once per adopted answer and shared by every painter built from it.
using ReplayRows = std::shared_ptr<const std::vector<ReplayRow>>;
using ReplayPositions = std::shared_ptr<const std::vector<double>>;
using TradeOutcomeRows = std::shared_ptr<const std::vector<TradeOutcomeRow>>;

// The maps of a list in their order; anything that is not a list gives an empty list, a member
// that is not a map is skipped.
ReplayRows replayRowsOf(const QJsonValue &list);
TradeOutcomeRows tradeOutcomeRowsOf(const QJsonValue &list);

// "breakout_status|breakout_direction|early_warning_direction", a missing member as "".
QString breakoutMarkerKey(const ReplayRow &row);

} // namespace vantorel
