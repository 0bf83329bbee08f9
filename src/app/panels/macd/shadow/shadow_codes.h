#pragma once

#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The reason text of an entry-blocker code: cut at ':', a blank or '(' and looked up.
QString blockerLabel(const QJsonValue &code, const AppLocalizations &l10n);
// The Exit reason cell of a closed trade.
QString exitReasonLabel(const QJsonValue &code, const AppLocalizations &l10n);

} // namespace vantorel
