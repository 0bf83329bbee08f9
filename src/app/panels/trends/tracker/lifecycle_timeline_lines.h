#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The transitions answer's "data" entries that are objects, in the order sent.
QList<QJsonObject> timelineEvents(const QJsonObject &answer);
// "Dormant → Emerging": an absent stage reads dormant.
QString timelineHeading(const QJsonObject &event, const AppLocalizations &language);
// "<changed_at> · Long · Intraday 64 · Velocity +3/h".
QString timelineDetailLine1(const QJsonObject &event, const AppLocalizations &language);
// "Confirmations 3 · Confidence 71%", then " · " and the outcomes when there are any.
QString timelineDetailLine2(const QJsonObject &event, const AppLocalizations &language);
// "1h ▲0.42% · 24h -": the horizons 1, 4 and 24 that hold an object.
QString timelineOutcomeText(const QJsonObject &event);

} // namespace vantorel
