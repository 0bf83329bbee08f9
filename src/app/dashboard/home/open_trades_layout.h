#pragma once

#include <QStringList>

namespace vantorel {

// The open trades' columns, in the order they are shown.
enum class OpenTradesColumn {
    Id, Symbol, Timeframe, Direction, EntryType, EntryPrice, EntryTime, PositionSize, ConfidenceScore,
    MarketRegime, BullScore, BearScore, Status,
};
inline constexpr int kOpenTradesColumnCount = 13;

// The JSON keys of the columns, in enum order.
const QStringList &openTradesColumnKeys();
QString openTradesColumnKey(OpenTradesColumn column);

// The box the table sits in: 42 a row plus 58, at least 118 (104 below a screen width of 600),
// at most 380 (half the screen height below a screen height of 600).
int openTradesBoxHeight(int rows, int screenWidth, int screenHeight);

} // namespace vantorel
