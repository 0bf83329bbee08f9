#pragma once

#include <QString>

namespace vantorel::outcomesText {

// The Outcomes view's own words, in the language in force.
QString noRecentData();
QString tradesTitle();
QString open();
QString samples();
QString success();
QString averageReturn();
QString excursions(); // "MFE / MAE"
QString stopLoss();   // "SL"
QString takeProfit(); // "TP"
QString pnl();        // "PnL"

} // namespace vantorel::outcomesText
