/*
 * Declares free functions that turn a language object into display strings for one panel. Every
 * function takes the AppLocalizations to read from and returns a QString by value, so the header
 * holds no state and sets no order of calls. Most need nothing but the language, while the last
 * few also take counts, a day span or ready-made strings to place in a sentence. A string already
 * returned does not follow a later language switch, so the caller has to ask again and set the
 * text anew.
 */
#pragma once

#include <QString>

namespace vantorel {

// A forward declaration is enough because the functions take the language by reference. A caller
// that obtains the object itself has to include its full header.
class AppLocalizations;

// The texts of Price / OI Insights in the language given.
namespace priceOiTexts {

// The language is a parameter and not looked up behind the caller's back, so texts fetched with
// the same object in one pass come from the same language.
QString title(const AppLocalizations &language);
QString openFullScreen(const AppLocalizations &language);
QString refresh(const AppLocalizations &language);
QString removeWidget(const AppLocalizations &language);
QString tabSummary(const AppLocalizations &language);
QString tabOverview(const AppLocalizations &language);
QString tabChart(const AppLocalizations &language);
QString tabOutcomes(const AppLocalizations &language);
QString filterAndSort(const AppLocalizations &language);
QString coinChoice(const AppLocalizations &language);
QString timeframeChoice(const AppLocalizations &language);
QString windowChoice(const AppLocalizations &language);
QString stale(const AppLocalizations &language);
QString lastRefreshed(const AppLocalizations &language);
QString priceChange(const AppLocalizations &language);
QString oiChange(const AppLocalizations &language);
QString regimeChange(const AppLocalizations &language);
QString marketAction(const AppLocalizations &language);
QString compositeScore(const AppLocalizations &language);
QString openInterest(const AppLocalizations &language);
QString usdtValue(const AppLocalizations &language);
QString cvdConfirmation(const AppLocalizations &language);
QString fundingRate(const AppLocalizations &language);
QString oiAnomaly(const AppLocalizations &language);
QString signalPersistence(const AppLocalizations &language);
QString candles(const AppLocalizations &language);
QString noisy(const AppLocalizations &language);
QString stable(const AppLocalizations &language);
QString recentChanges(const AppLocalizations &language);
QString alignment(const AppLocalizations &language);
QString macdConfluence(const AppLocalizations &language);
QString confirmations(const AppLocalizations &language);
QString opposingProfiles(const AppLocalizations &language);
QString scannerConfluence(const AppLocalizations &language);
QString confidence(const AppLocalizations &language);
QString confidenceBreakdown(const AppLocalizations &language);
QString breakdownAction(const AppLocalizations &language);
QString breakdownCvd(const AppLocalizations &language);
QString breakdownFunding(const AppLocalizations &language);
QString neutral(const AppLocalizations &language);
QString samples(const AppLocalizations &language);
QString winRate(const AppLocalizations &language);
QString averageReturn(const AppLocalizations &language);
QString favorable(const AppLocalizations &language);
QString adverse(const AppLocalizations &language);
QString after(const AppLocalizations &language);
QString currentState(const AppLocalizations &language);
QString directionalEvent(const AppLocalizations &language);
QString disclaimer(const AppLocalizations &language);
QString noticeRecent(const AppLocalizations &language);
QString noticeNeutral(const AppLocalizations &language);
QString noticeInsufficient(const AppLocalizations &language);
QString summaryEmpty(const AppLocalizations &language);
// "How each Price/OI action played out ... over the last 14 days. ..."
QString lookbackSentence(const AppLocalizations &language, qint64 days);
// "Latest fresh closed 5m readings across your symbols. ..."
QString summaryExplanation(const AppLocalizations &language, const QString &timeframe);
// The two lines of the recovery notice when the backend decides; either may be absent.
QString recoveryBacklogLine(const AppLocalizations &language, qint64 unexamined, qint64 pending);
// The range arrives as two finished strings, so the caller formats both ends before the call. They
// share a type, as do the counts in the functions around this one, so the compiler will not notice
// swapped arguments: keep the declared order.
QString recoveryExpiredLine(const AppLocalizations &language, qint64 candles, const QString &from, const QString &to);
// The notice for a catching-up or incomplete status.
QString recoveryStatusText(const AppLocalizations &language, qint64 unexamined, qint64 pending, qint64 expired);

} // namespace priceOiTexts
} // namespace vantorel
