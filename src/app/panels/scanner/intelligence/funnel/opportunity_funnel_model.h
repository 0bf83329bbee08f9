#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>

#include "panels/scanner/intelligence/scanner_leaders.h"

namespace vantorel {

class ScannerIntelligenceState;

// A stage of the Opportunity Funnel with what its card shows.
struct FunnelStage
{
    QString stage;         // EARLY, WATCH, BREAKOUT, CONFIRMED, FAILED: also the event filter
    qint64 longCount = 0;
    qint64 shortCount = 0;
    int symbols = 0;       // coins with an event of this stage
};

// The five stages in display order, counted from the funnel of the coin filter.
QList<FunnelStage> funnelStages(const LeaderFilters &filters, const std::optional<QJsonObject> &data);
QString funnelStageLabel(const QString &stage);
QColor funnelStageColor(const QString &stage);
// A follow-through chip of the performance card, for 15, 30 or 60 minutes: "15m  62%  1.25%",
// "—" without a rate and nothing without a return.
QString funnelFollowThroughChip(const QJsonObject &funnel, int minutes);
// The card colour of the performance card: teal when rises are green, else red.
QColor funnelPerformanceColor();

// Tiles per row for the width the view is given: 3 from 1100, 2 from 700, else 1.
int funnelColumns(double width);
// A tile's height: 184 from 600 wide, else 168, times wideLayoutScale.
double funnelTileHeight(QSizeF screen, double width);

// A stage card's tap: the Summary of that stage, every direction and confidence, all rows;
// loaded (not silently) and saved.
void openFunnelStageInSummary(ScannerIntelligenceState &state, const QString &stage);

} // namespace vantorel
