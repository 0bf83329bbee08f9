#pragma once

#include <QColor>
#include <QIcon>

namespace vantorel {

// The small line icons of the Market Confirmation panel.
enum class ConfirmationIcon {
    ArrowUpRight, ArrowDownRight, ArrowsLeftRight, CheckCircle, SwapVertical, StackedLines, TimeLapse, Coin,
    Hub, TrendUp, TrendDown, Shuffle, Verified, Hourglass, Eye, Warning, Clock, Filter, Info, CloudOff,
    Leaderboard, List, Report,
};

// Drawn at the size in the colour, sharp at twice the pixel density.
QIcon confirmationIcon(ConfirmationIcon icon, const QColor &color, int size = 16);

} // namespace vantorel
