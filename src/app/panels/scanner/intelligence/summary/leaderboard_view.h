#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "dashboard/panel_kit/ranked_summary.h"

namespace vantorel {

// What the Summary view is made from.
struct LeaderboardViewInputs
{
    QList<QJsonObject> leaders;               // the filtered leaders, all of them, in leader order
    QJsonObject data;                         // the answer ("summary_top_limit")
    std::optional<QString> timeframe;         // the panel's, for rows without their own
    QString side = QStringLiteral("BULLISH"); // the side shown
    std::function<void(const QString &side)> onSideChanged;
    std::function<void(const QString &coin)> openInReplay;
};

// One leaderboard row as a Summary row: its badges, its three metrics, its event counts and the
// tap that opens the coin in Signal Replay (none without a coin).
RankedSummaryRow leaderboardRow(const QJsonObject &row, const std::optional<QString> &panelTimeframe,
                                const std::function<void(const QString &coin)> &openInReplay);
QList<RankedSummaryRow> leaderboardSideRows(const LeaderboardViewInputs &inputs, const QString &side);
// The Top Bullish / Top Bearish view over the shared ranked summary.
RankedSummarySpec leaderboardSummarySpec(const LeaderboardViewInputs &inputs);

} // namespace vantorel
