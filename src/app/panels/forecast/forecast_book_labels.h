#pragma once

#include <QJsonObject>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The readable label of a shadow book from its "book_key" (and "book_label" where the key says
// too little): preset · trigger · scanner, then one part per further segment, in key order.
// Numbers are shown as written; unknown segments as they stand.
QString decodeBookKey(const QJsonObject &book, const AppLocalizations &l10n);

} // namespace vantorel
