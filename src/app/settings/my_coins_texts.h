/*
 * Declares one function for each text, all taking the language explicitly, so the wording depends
 * on the argument and not on the current language. Each call returns a new string, and a visible
 * widget needs a new call after the language changes.
 */
#pragma once

#include <QString>

namespace vantorel {

// A forward declaration is enough for reference parameters and keeps the localization header out
// of the files that include this one.
class AppLocalizations;

// The texts of My Coins and its Add Coin dialog.
namespace myCoinsText {
QString title(const AppLocalizations &language);
QString deleteSelected(const AppLocalizations &language);
QString addCoin(const AppLocalizations &language);
QString searchHint(const AppLocalizations &language);
QString clearSearch(const AppLocalizations &language);
QString selectAll(const AppLocalizations &language);
QString noCoins(const AppLocalizations &language);
// Returns the same text as customSymbolLabel.
QString symbolColumn(const AppLocalizations &language);
QString assetClassColumn(const AppLocalizations &language);
QString deleteCoin(const AppLocalizations &language);
// The word alone, without a number; page works the same way.
QString total(const AppLocalizations &language);
QString page(const AppLocalizations &language);
QString previousPage(const AppLocalizations &language);
QString nextPage(const AppLocalizations &language);
QString fillingHistory(const AppLocalizations &language);
// The longer explanation behind the fillingHistory badge.
QString fillingHistoryTooltip(const AppLocalizations &language);
// "Delete 3 selected coin(s)?"
QString deleteQuestion(const AppLocalizations &language, int count);
QString deleteAction(const AppLocalizations &language);
QString cancel(const AppLocalizations &language);
QString fetchFailed(const AppLocalizations &language);
QString deleteFailed(const AppLocalizations &language);

// Without an example, unlike customSymbolLabel.
QString coinSymbol(const AppLocalizations &language);
QString customSymbolLabel(const AppLocalizations &language);
QString customSymbolHint(const AppLocalizations &language);
QString save(const AppLocalizations &language);
QString allCoinsAdded(const AppLocalizations &language);
QString noToken(const AppLocalizations &language);
QString notListed(const AppLocalizations &language);
QString unableToVerify(const AppLocalizations &language);
// The notice after an add whose recent history is being filled, for the pair "BTC/USDT".
QString historyFillingNotice(const AppLocalizations &language, const QString &pair);
} // namespace myCoinsText

} // namespace vantorel
