/*
 * Declares the Market Pulse panel's phrases as free functions that take the language to use as an
 * argument. A caller asks for a phrase when it needs it and gets a QString of its own, so showing
 * another language means calling again.
 */
#pragma once

#include <QString>

namespace vantorel {
// A forward declaration is enough because the functions only take references; a file that uses the
// language object itself must include its header.
class AppLocalizations;
}

namespace vantorel::pulseText {

// The Market Pulse panel's own words in the given language.
QString title(const AppLocalizations &l);
QString openFullScreen(const AppLocalizations &l);
QString refresh(const AppLocalizations &l);
QString viewSummary(const AppLocalizations &l);
QString viewHeatmap(const AppLocalizations &l);

QString missing(const AppLocalizations &l);
QString stale(const AppLocalizations &l);
QString incomplete(const AppLocalizations &l);
QString bullish(const AppLocalizations &l);
QString bearish(const AppLocalizations &l);
QString conflict(const AppLocalizations &l);
QString mixed(const AppLocalizations &l);
QString neutral(const AppLocalizations &l);
QString all(const AppLocalizations &l);
QString aligned(const AppLocalizations &l);
QString watchOnly(const AppLocalizations &l);
QString sourceStatus(const AppLocalizations &l);
QString alignmentScore(const AppLocalizations &l);
QString scannerScore(const AppLocalizations &l);
QString scanner(const AppLocalizations &l);
QString noRecentData(const AppLocalizations &l);
QString filterTitle(const AppLocalizations &l);
QString symbolLabel(const AppLocalizations &l);
// The minute unit, written straight after the number: "m", " min", " 分钟", " 分鐘".
QString minuteUnit(const AppLocalizations &l);

QString scannerAgrees(const AppLocalizations &l);
QString strengthening(const AppLocalizations &l);
QString opposing(const AppLocalizations &l);
QString timeframes(const AppLocalizations &l);
// Shown in place of rows, and worded to fit either side.
QString summaryEmpty(const AppLocalizations &l);
QString summaryAbout(const AppLocalizations &l);

} // namespace vantorel::pulseText
