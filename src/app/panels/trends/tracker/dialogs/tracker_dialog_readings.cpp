/*
 * Turns the server's JSON into ready-to-show values for the validation, history and alert settings
 * dialogs, and turns the chosen settings back into a request body and a payload object. The
 * functions hold no widgets and do no requests. Each reader accepts missing or wrongly typed lists
 * and falls back to an empty list, a dash or a default. For the alert settings the path is read,
 * edit in the dialog, lifecyclesToSend, canSaveLifecycleAlerts, lifecycleAlertsBody, and
 * savedAlertSettings once an answer is there.
 */
#include "panels/trends/tracker/dialogs/tracker_dialog_readings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "alerts/signed_percent.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_texts.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_vocabulary.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = trackerDialogText;

// Keeps an absent field apart from a present one, so each caller can pick its own fallback: a
// dash, NEUTRAL or the Collecting label.
std::optional<QString> presentText(const QJsonObject &object, const QString &key)
{
    return trendFieldPresent(object, key) ? std::optional(trendTextOf(object.value(key))) : std::nullopt;
}

qint64 intOf(const QJsonObject &object, const QString &key)
{
    return asIntOrZero(object.value(key).toVariant());
}

QString percentOrDash(const QJsonObject &object, const QString &key)
{
    return trendFieldPresent(object, key) ? formatSignedPercent(asDoubleOrZero(object.value(key).toVariant()))
                                          : u"-"_s;
}

// Does not test for presence. The summary tile tests first and shows a dash, while the lifecycle
// rows call this directly and so show a percentage in either case.
QString hitRate(const QJsonObject &object)
{
    return formatFixed(asDoubleOrZero(object.value(u"hit_rate_pct"_s).toVariant()), 1) + u'%';
}

QString lifecycleOf(const QJsonObject &object, const QString &key)
{
    return trendFieldPresent(object, key) ? trendTextOf(object.value(key)) : u"dormant"_s;
}

// A value that is not an array reads as an empty list, and entries that are not objects are
// skipped, so one odd entry does not cost the remaining rows.
QList<QJsonObject> objectsOf(const QJsonValue &list)
{
    QList<QJsonObject> objects;
    for (const QJsonValue &entry : list.toArray()) {
        if (entry.isObject())
            objects.append(entry.toObject());
    }
    return objects;
}

// The order counts: when the payload brings no choices, this is also the order in which the chosen
// codes are sent.
const QStringList &defaultLifecycleChoices()
{
    static const QStringList codes{u"accelerating"_s, u"emerging"_s,  u"reversing"_s, u"exhausting"_s,
                                   u"confirmed"_s,    u"failed"_s,    u"dormant"_s};
    return codes;
}
} // namespace

// The comparison is case-sensitive, and an empty optional equals none of the three, so it reaches
// the last line.
QString forwardVerdictLabel(const std::optional<QString> &verdict, const AppLocalizations &l)
{
    if (verdict == u"favorable")
        return l.pick(u"Favorable", u"Memihak", u"有利", u"有利");
    if (verdict == u"mixed")
        return l.pick(u"Mixed", u"Bercampur", u"混合", u"混合");
    if (verdict == u"unfavorable")
        return l.pick(u"Unfavorable", u"Tidak memihak", u"不利", u"不利");
    return l.pick(u"Collecting", u"Mengumpul", u"收集中", u"收集中");
}

ForwardValidationReading readForwardValidation(const QJsonObject &answer, const AppLocalizations &l)
{
    ForwardValidationReading reading;
    const QJsonObject summary = answer.value(u"summary"_s).toObject();
    ForwardSummaryTiles &tiles = reading.summary;
    tiles.samples = intOf(summary, u"sample_count"_s);
    tiles.samplesText = QString::number(tiles.samples);
    tiles.hitRate = trendFieldPresent(summary, u"hit_rate_pct"_s) ? hitRate(summary) : u"-"_s;
    tiles.average = percentOrDash(summary, u"average_return_pct"_s);
    tiles.median = percentOrDash(summary, u"median_return_pct"_s);
    const std::optional<QString> verdict = presentText(summary, u"verdict"_s);
    tiles.verdict = forwardVerdictLabel(verdict, l);
    // Tested on the raw value and not on the label. An unknown verdict such as "pending" is
    // labelled Collecting too, but leaves this flag false.
    tiles.collecting = summary.value(u"verdict"_s) == QJsonValue(u"collecting"_s);
    for (const QJsonObject &entry : objectsOf(answer.value(u"by_lifecycle"_s))) {
        ForwardLifecycleRow row;
        row.lifecycle = lifecycleOf(entry, u"lifecycle"_s);
        row.title = trendLifecycleLabel(row.lifecycle, l);
        row.subtitle = text::samples() + u' ' + QString::number(intOf(entry, u"sample_count"_s)) + u" · "_s
                       + text::favorable() + u' ' + hitRate(entry) + u" · "_s + text::average() + u' '
                       + percentOrDash(entry, u"average_return_pct"_s);
        row.verdict = forwardVerdictLabel(presentText(entry, u"verdict"_s), l);
        reading.rows.append(row);
    }
    return reading;
}

AlertHistoryReading readAlertHistory(const QJsonObject &answer, const AppLocalizations &l)
{
    AlertHistoryReading reading;
    // The totals come from the answer's own counters and not from the rows, which may be a
    // truncated part of them.
    const QJsonObject counts = answer.value(u"status_counts"_s).toObject();
    reading.total = intOf(answer, u"total"_s);
    reading.delivered = intOf(counts, u"DELIVERED"_s);
    reading.suppressed = intOf(counts, u"SUPPRESSED"_s);
    if (answer.value(u"truncated"_s) == QJsonValue(true))
        reading.truncatedLine = text::showingLatest(intOf(answer, u"returned"_s), intOf(answer, u"filtered_total"_s));
    for (const QJsonObject &alert : objectsOf(answer.value(u"data"_s))) {
        AlertHistoryRow row;
        // Any other status, a missing one included, makes the row read as suppressed and held by
        // the cooldown.
        row.delivered = alert.value(u"delivery_status"_s) == QJsonValue(u"DELIVERED"_s);
        row.title = presentText(alert, u"symbol"_s).value_or(u"-"_s) + u" · "_s
                    + trendLifecycleLabel(lifecycleOf(alert, u"previous_lifecycle"_s), l) + u" → "_s
                    + trendLifecycleLabel(lifecycleOf(alert, u"lifecycle"_s), l);
        row.subtitle = presentText(alert, u"event_timestamp"_s).value_or(u"-"_s) + u" · "_s
                       + trendDirectionLabel(presentText(alert, u"direction"_s).value_or(u"NEUTRAL"_s), l);
        if (!row.delivered)
            row.subtitle += u" · "_s + text::heldByCooldown();
        row.status = row.delivered ? text::delivered() : text::suppressed();
        reading.rows.append(row);
    }
    return reading;
}

// A missing payload leaves opened empty, and the reads below then give alerts off, nothing
// selected and the default choices.
LifecycleAlertSettings readLifecycleAlertSettings(const std::optional<QJsonObject> &payload)
{
    LifecycleAlertSettings s;
    if (payload)
        s.opened = payload->value(u"alert_settings"_s).toObject();
    s.enabled = s.opened.value(u"enabled"_s) == QJsonValue(true);
    for (const QJsonValue &code : s.opened.value(u"lifecycles"_s).toArray())
        s.selected.insert(trendTextOf(code));
    const QJsonValue lifecycles = s.opened.value(u"lifecycle_choices"_s);
    // Only a missing or wrongly typed list brings the defaults. An empty array is taken at its
    // word and offers no stages; the cooldown list below follows the same rule.
    if (lifecycles.isArray()) {
        for (const QJsonValue &code : lifecycles.toArray())
            s.lifecycleChoices.append(trendTextOf(code));
    } else {
        s.lifecycleChoices = defaultLifecycleChoices();
    }
    const QJsonValue cooldowns = s.opened.value(u"cooldown_choices"_s);
    if (cooldowns.isArray()) {
        for (const QJsonValue &minutes : cooldowns.toArray())
            s.cooldownChoices.append(asIntOrZero(minutes.toVariant()));
    } else {
        s.cooldownChoices = {5, 15, 30, 60};
    }
    const qint64 stored = intOf(s.opened, u"cooldown_minutes"_s);
    // With the default choices a stored 30 stays 30, while a stored 45 becomes 15. The 15 is used
    // even if the choices lack it; cooldownEntries makes up for that.
    s.cooldown = s.cooldownChoices.contains(stored) ? stored : 15;
    return s;
}

// Choices of 5, 30 and 60 with a cooldown of 15 give 15, 5, 30, 60.
QList<qint64> cooldownEntries(const LifecycleAlertSettings &settings)
{
    QList<qint64> entries = settings.cooldownChoices;
    if (!entries.contains(settings.cooldown))
        entries.prepend(settings.cooldown);
    return entries;
}

// Walks the choices because a set has no order of its own. Choices a, b, a with c, b, a selected
// give a, b: c is not offered, and the second a is already in.
QStringList lifecyclesToSend(const QStringList &choices, const QSet<QString> &selected)
{
    QStringList sent;
    for (const QString &code : choices) {
        if (selected.contains(code) && !sent.contains(code))
            sent.append(code);
    }
    return sent;
}

bool canSaveLifecycleAlerts(bool enabled, const QStringList &toSend)
{
    return !enabled || !toSend.isEmpty();
}

// Joined by hand because QJsonObject sorts its keys and would lose this order. The codes still
// pass through QJsonDocument, which quotes and escapes them. One stage gives
// {"enabled":true,"lifecycles":["emerging"],"cooldown_minutes":15}.
QByteArray lifecycleAlertsBody(bool enabled, const QStringList &lifecycles, qint64 cooldown)
{
    const QByteArray list = QJsonDocument(QJsonArray::fromStringList(lifecycles)).toJson(QJsonDocument::Compact);
    return "{\"enabled\":" + QByteArray(enabled ? "true" : "false") + ",\"lifecycles\":" + list
           + ",\"cooldown_minutes\":" + QByteArray::number(cooldown) + '}';
}

QJsonObject savedAlertSettings(const LifecycleAlertSettings &opened, bool enabled, const QStringList &sent,
                               qint64 cooldown, const QJsonObject &answer)
{
    QJsonObject settings = opened.opened;
    settings.insert(u"enabled"_s, enabled);
    settings.insert(u"lifecycles"_s, QJsonArray::fromStringList(sent));
    settings.insert(u"cooldown_minutes"_s, cooldown);
    // insert replaces an existing key, so the later layer wins: if 30 was sent and the answer says
    // 15, the result holds 15.
    for (auto it = answer.begin(); it != answer.end(); ++it)
        settings.insert(it.key(), it.value());
    // Written last, so the answer cannot change what the dialog offers. Default choices become
    // real arrays here, and a later read finds them in the payload.
    settings.insert(u"lifecycle_choices"_s, QJsonArray::fromStringList(opened.lifecycleChoices));
    QJsonArray cooldowns;
    for (const qint64 minutes : opened.cooldownChoices)
        cooldowns.append(minutes);
    settings.insert(u"cooldown_choices"_s, cooldowns);
    return settings;
}

} // namespace vantorel
