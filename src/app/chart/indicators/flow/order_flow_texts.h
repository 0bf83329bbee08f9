#pragma once

#include <QString>

#include "foundation/settings/app_language.h"

// The texts of the order-flow panels (trade count, taker flow, large trades, liquidations).
namespace vantorel::orderFlowText {

QString tradeCount(AppLanguage language);
QString noData(AppLanguage language);
// "Trades " + count + " · Taker buy " + share, worded per language.
QString tradesReadout(AppLanguage language, const QString &count, const QString &share);

QString takerFlow(AppLanguage language);
// "Taker Flow  Buy " keeps its two blanks in every language.
QString takerFlowBuy(AppLanguage language);
QString sell(AppLanguage language);
QString net(AppLanguage language);
QString cvd(AppLanguage language);
QString futuresOnly(AppLanguage language);
QString bullishDivergence(AppLanguage language);
QString bearishDivergence(AppLanguage language);
QString noClearDivergence(AppLanguage language);
QString divergencesFound(AppLanguage language, int count, const QString &time);
QString bullDivLabel(AppLanguage language);
QString bearDivLabel(AppLanguage language);
QString divSwitch(AppLanguage language);
QString divSwitchTooltip(AppLanguage language);

QString largeTrades(AppLanguage language);
QString liquidations(AppLanguage language);
QString streamUnavailable(AppLanguage language);
QString loadingRecentTrades(AppLanguage language);
QString notRecorded(AppLanguage language);
QString buy(AppLanguage language);
QString tradesSuffix(AppLanguage language);
QString largeAtLeast(AppLanguage language);
QString longLiquidations(AppLanguage language);
QString shortLiquidations(AppLanguage language);
QString eventsSuffix(AppLanguage language);
QString since(AppLanguage language, const QString &time);

} // namespace vantorel::orderFlowText
