#pragma once

#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The refusal detail of a sign-in-like answer in the language: the first entry's "msg" when the
// detail is a list that starts with an object, else the detail itself; unknown or empty gives
// the fallback.
QString signInErrorText(const AppLocalizations &language, const QJsonValue &detail, const QString &fallback);

} // namespace vantorel
