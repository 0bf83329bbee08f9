/*
 * Declares the functions that give the trade screens their wording, each returning a finished
 * QString by value. The language comes in with every call and nothing is remembered, so text
 * already set on a widget must be fetched and set again when the language changes. Some functions
 * also take a value to show or a check result to explain.
 */
#pragma once

#include <QString>

#include "panels/trends/trade_form_rules.h"

namespace vantorel {

// A forward declaration is enough, since the functions take the language only by reference.
class AppLocalizations;

// The texts of the simulated strategy trades: the listing, the edit dialog and the place form.
namespace tradeText {
QString statusAll(const AppLocalizations &language);
QString statusOpen(const AppLocalizations &language);
QString statusClosed(const AppLocalizations &language);
// "LONG" and "SHORT" in the language; any other value as it is.
QString direction(const AppLocalizations &language, const QString &value);

QString listingTitle(const AppLocalizations &language);
QString refresh(const AppLocalizations &language);
QString symbol(const AppLocalizations &language);
QString status(const AppLocalizations &language);
QString noTrades(const AppLocalizations &language);
// The reason is shown unchanged after a colon, so it should already be in the user's language.
QString loadFailed(const AppLocalizations &language, const QString &reason);

QString editTitle(const AppLocalizations &language, const QString &symbol);
QString stopLoss(const AppLocalizations &language);
QString takeProfit(const AppLocalizations &language);
QString takeProfit2(const AppLocalizations &language);
QString takeProfit3(const AppLocalizations &language);
QString description(const AppLocalizations &language);
QString confidence(const AppLocalizations &language, qint64 value);
QString saveChanges(const AppLocalizations &language);
QString closeTrade(const AppLocalizations &language);
QString exitPrice(const AppLocalizations &language);
QString exitReason(const AppLocalizations &language);
QString closedDone(const AppLocalizations &language);
QString updatedDone(const AppLocalizations &language);
QString updateFailed(const AppLocalizations &language, const QString &reason);

QString tradingTitle(const AppLocalizations &language);
QString coinsFailed(const AppLocalizations &language);
QString noCoins(const AppLocalizations &language);
QString retry(const AppLocalizations &language);
QString directionLabel(const AppLocalizations &language);
QString currentPrice(const AppLocalizations &language);
QString priceUnavailable(const AppLocalizations &language);
QString liveReference(const AppLocalizations &language);
QString entryPrice(const AppLocalizations &language);
QString entryTime(const AppLocalizations &language);
QString selectEntryTime(const AppLocalizations &language);
QString placeTrade(const AppLocalizations &language);
// Expects a warning whose direction is LONG or SHORT; anything but LONG is worded as SHORT.
QString deviation(const AppLocalizations &language, const EntryDeviation &warning);
// Gives an empty text for a value that is none of the known checks.
QString check(const AppLocalizations &language, TradeCheck check);
QString entryTimeMissing(const AppLocalizations &language);
// The id comes before the symbol; both are strings, so swapped arguments would still compile.
QString placed(const AppLocalizations &language, const QString &id, const QString &symbol);
QString placeFailed(const AppLocalizations &language, const QString &reason);
} // namespace tradeText

} // namespace vantorel
