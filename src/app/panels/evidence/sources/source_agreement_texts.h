#pragma once

#include <QString>

namespace vantorel {
class AppLocalizations;
}

namespace vantorel::sourceText {

// Source Agreement's words in the given language.
QString directionLabel(const AppLocalizations &l, const QString &code); // LONG, SHORT, NEUTRAL, else No data
QString sourceKeyLabel(const AppLocalizations &l, const QString &key);  // an unknown key as itself
QString consensusLabel(const AppLocalizations &l, const QString &code); // SPLIT, else the direction
QString sortLabel(const AppLocalizations &l, const QString &code);      // agreement, symbol, else Conflicts first

QString title(const AppLocalizations &l);
QString description(const AppLocalizations &l);
QString openFullScreen(const AppLocalizations &l);
QString refresh(const AppLocalizations &l);
QString retry(const AppLocalizations &l);
QString emptyList(const AppLocalizations &l);
QString controlsTitle(const AppLocalizations &l);
QString coinSelector(const AppLocalizations &l);
QString everyCoin(const AppLocalizations &l);
QString windowSelector(const AppLocalizations &l);
QString sortSelector(const AppLocalizations &l);
QString legendConflicts(const AppLocalizations &l);
QString legendAligned(const AppLocalizations &l);
QString legendQuiet(const AppLocalizations &l);
QString trendLanes(const AppLocalizations &l);

QString afterLong(const AppLocalizations &l);
QString afterShort(const AppLocalizations &l);
QString agreementFirst(const AppLocalizations &l);
QString agreementLast(const AppLocalizations &l);
QString afterAgainst(const AppLocalizations &l);

} // namespace vantorel::sourceText
