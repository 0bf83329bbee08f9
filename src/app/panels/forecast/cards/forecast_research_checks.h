#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// Research checks as one text: "—" with nothing to grade, the all-passed sentence, or one line
// per failed check with its value and the required bound. The research wording is that of the
// historical research report; the default is the held-out wording of the readiness line.
QString researchChecksSummary(const QJsonObject &map, const AppLocalizations &l10n, bool researchWording = false);
QString qualityCheckLine(const QJsonObject &check, const AppLocalizations &l10n, bool researchWording);
QString formatCheckValue(const QString &code, const QJsonValue &value);

} // namespace vantorel
