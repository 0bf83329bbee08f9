/*
 * Turns a lifecycle answer in JSON into the text lines of its events. timelineEvents picks the
 * event objects out of the answer, and the other functions each build one piece of text from a
 * single event, the second detail line taking in the outcome text. Nothing is stored between
 * calls, and absent fields become placeholders instead of errors.
 */
#include "panels/trends/tracker/lifecycle_timeline_lines.h"

#include <QJsonArray>
#include <QStringList>

#include "alerts/signed_percent.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_vocabulary.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The fallback is the raw code, not a label, so timelineHeading translates it like a stage that
// was sent.
QString stageOf(const QJsonObject &event, const QString &key)
{
    return trendFieldPresent(event, key) ? trendTextOf(event.value(key)) : u"dormant"_s;
}

double numberOf(const QJsonObject &event, const QString &key)
{
    return asDoubleOrZero(event.value(key).toVariant());
}
} // namespace

QList<QJsonObject> timelineEvents(const QJsonObject &answer)
{
    QList<QJsonObject> events;
    // A missing or non-array "data" reads as an empty array, so the result is an empty list.
    for (const QJsonValue &item : answer.value(u"data"_s).toArray()) {
        if (item.isObject())
            events.append(item.toObject());
    }
    return events;
}

QString timelineHeading(const QJsonObject &event, const AppLocalizations &l)
{
    return trendLifecycleLabel(stageOf(event, u"previous_lifecycle"_s), l) + u" → "_s
           + trendLifecycleLabel(stageOf(event, u"lifecycle"_s), l);
}

QString timelineDetailLine1(const QJsonObject &event, const AppLocalizations &l)
{
    const QString when = trendFieldPresent(event, u"changed_at"_s) ? trendTextOf(event.value(u"changed_at"_s)) : u"-"_s;
    const QString side =
        trendFieldPresent(event, u"direction"_s) ? trendTextOf(event.value(u"direction"_s)) : u"NEUTRAL"_s;
    return when + u" · "_s + trendDirectionLabel(side, l) + u" · "_s
           + l.pick(u"Intraday", u"Intrahari", u"日内", u"日內") + u' ' + trendWhole(numberOf(event, u"score"_s))
           + u" · "_s + l.pick(u"Velocity", u"Kelajuan", u"速度", u"速度") + u' '
           + trendRateText(numberOf(event, u"velocity"_s));
}

QString timelineDetailLine2(const QJsonObject &event, const AppLocalizations &l)
{
    QString line = l.pick(u"Confirmations", u"Pengesahan", u"确认数", u"確認數") + u' '
                   + QString::number(asIntOrZero(event.value(u"confirmation_count"_s).toVariant())) + u" · "_s
                   + l.pick(u"Confidence", u"Keyakinan", u"置信度", u"置信度") + u' '
                   + trendWhole(numberOf(event, u"confidence"_s)) + u'%';
    // The separator is added only with a non-empty text, so the line never ends in a dangling dot.
    const QString outcomes = timelineOutcomeText(event);
    if (!outcomes.isEmpty())
        line += u" · "_s + outcomes;
    return line;
}

QString timelineOutcomeText(const QJsonObject &event)
{
    const QJsonObject outcomes = event.value(u"outcomes"_s).toObject();
    QStringList pieces;
    // The fixed list sets the order of the pieces, whatever the order of keys in the JSON.
    for (const QString &horizon : {u"1"_s, u"4"_s, u"24"_s}) {
        const QJsonValue entry = outcomes.value(horizon);
        if (!entry.isObject())
            continue;
        const QJsonValue value = entry.toObject().value(u"directional_return_pct"_s);
        // A return of 0 counts as given and is formatted; only an absent or null one shows a dash.
        // So "4": {"directional_return_pct": null} yields "4h -", while "4": null yields no piece.
        const bool given = !value.isUndefined() && !value.isNull();
        pieces.append(horizon + u"h "_s + (given ? formatSignedPercent(asDoubleOrZero(value.toVariant())) : u"-"_s));
    }
    return pieces.join(u" · "_s);
}

} // namespace vantorel
