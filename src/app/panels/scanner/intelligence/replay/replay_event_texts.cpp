/*
 * Turns the loosely typed JSON of one reading into what the panel displays: the two card texts,
 * the detail chips, the record id and the follow-through. The card texts and chips share small
 * helpers that settle how missing values and captions read. Nothing is kept between calls and the
 * language is looked up in each one, so texts have to be built again after a language change.
 */
#include "panels/scanner/intelligence/replay/replay_event_texts.h"

#include <cmath>

#include <QJsonArray>

#include "foundation/values/fixed_decimals.h"
#include "foundation/values/value_readers.h"
#include "foundation/values/value_text.h"
#include "l10n/column_labels.h"
#include "l10n/column_value_labels.h"
#include "l10n/direction_labels.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/replay/replay_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDash = u"—"_s;

// An absent key and an explicit null both count as missing. An empty string, 0 and false count as
// present, so they go on to be formatted instead of becoming the dash.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

QString textOr(const QJsonObject &event, const QString &key)
{
    const QJsonValue value = event.value(key);
    return present(value) ? valueText(value.toVariant()) : kDash;
}

QString confidenceText(const QJsonObject &event)
{
    const QJsonValue value = event.value(u"confidence_score"_s);
    // Only strings and numbers are read. A missing, null, boolean or nested value counts as 0, so
    // the confidence then shows as zero and not as the dash.
    double confidence = value.isString() || value.isDouble() ? asDoubleOrZero(value.toVariant()) : 0.0;
    if (!std::isfinite(confidence))
        confidence = 0;
    return formatFixed(confidence, 1);
}

QString statusLine(const QJsonObject &event, bool withReason)
{
    const AppLocalizations &language = AppLocalizations::current();
    const QJsonValue status = event.value(u"breakout_status"_s);
    // A missing status reads as the "no breakout" phrase here, while the status chip shows the
    // dash for the same reading.
    QString line = present(status) ? statusLabel(language, status.toVariant()) : replayText::noBreakout();
    line += u' ' + directionLabel(language, event.value(u"breakout_direction"_s).toVariant(), QString()) + u' ';
    const QJsonValue reason = event.value(u"breakout_reason"_s);
    // A missing reason adds nothing to the line, not even the dash.
    if (withReason && present(reason))
        line += localizeColumnValue(language, u"breakout_reason"_s, reason.toVariant());
    return line;
}

QString caption(const QString &key)
{
    return columnLabel(AppLocalizations::current(), key);
}
} // namespace

QString replayInlineCardText(const QJsonObject &event)
{
    const QString sep = u"  ·  "_s;
    return textOr(event, u"timestamp"_s) + sep + intelligenceText::price() + u' ' + textOr(event, u"price"_s) + sep
           + intelligenceText::confidence() + u' ' + confidenceText(event) + sep + caption(u"support_level"_s) + u' '
           + textOr(event, u"support_level"_s) + sep + caption(u"resistance_level"_s) + u' '
           + textOr(event, u"resistance_level"_s) + sep + statusLine(event, false);
}

// The "\n" between the lines matters to the floating card, whose clamp turns each one into a line
// separator.
QString replayFloatingCardText(const QJsonObject &event)
{
    const QString sep = u" · "_s;
    return textOr(event, u"timestamp"_s) + u'\n' + intelligenceText::price() + u' ' + textOr(event, u"price"_s) + sep
           + intelligenceText::confidence() + u' ' + confidenceText(event) + u'\n' + caption(u"support_level"_s)
           + u' ' + textOr(event, u"support_level"_s) + sep + caption(u"resistance_level"_s) + u' '
           + textOr(event, u"resistance_level"_s) + u'\n' + statusLine(event, true);
}

QString ReplayChip::text() const
{
    return label + u": "_s + value;
}

QList<ReplayChip> replayDetailChips(const QJsonObject &event)
{
    const AppLocalizations &language = AppLocalizations::current();
    QList<ReplayChip> chips;
    // The key serves both as the chip's identity and as the lookup for its caption. Chips stand in
    // the order of the calls to add.
    const auto add = [&](const QString &key, const QString &value) { chips.append({key, caption(key), value}); };
    const QJsonValue status = event.value(u"breakout_status"_s);
    add(u"breakout_status"_s, present(status) ? statusLabel(language, status.toVariant()) : kDash);
    add(u"breakout_level"_s, textOr(event, u"breakout_level"_s));
    for (const QString &tag : {u"ema_tag"_s, u"macd_tag"_s, u"rsi_tag"_s, u"kdj_tag"_s, u"bbi_tag"_s})
        add(tag, indicatorTagLabel(language, event.value(tag).toVariant(), kDash));
    const QJsonValue frames = event.value(u"contributing_timeframes"_s);
    // Items reading 5m and 15m give "5m, 15m". An empty array gives an empty value, not the dash;
    // anything other than an array is shown as plain text, or as the dash when missing.
    if (frames.isArray()) {
        QStringList texts;
        for (const QJsonValue &frame : frames.toArray())
            texts.append(valueText(frame.toVariant()));
        add(u"contributing_timeframes"_s, texts.join(u", "_s));
    } else {
        add(u"contributing_timeframes"_s, textOr(event, u"contributing_timeframes"_s));
    }
    add(u"breakout_volume_ratio"_s, textOr(event, u"breakout_volume_ratio"_s));
    add(u"breakout_atr_ratio"_s, textOr(event, u"breakout_atr_ratio"_s));
    return chips;
}

std::optional<QString> replayRecordId(const QJsonObject &event)
{
    const QJsonValue id = event.value(u"id"_s);
    // An id of 0 or an empty string still counts as an id; only an absent or null one gives none.
    if (!present(id))
        return std::nullopt;
    return valueText(id.toVariant());
}

ReplayFollowThrough replayFollowThroughOf(const QJsonObject &event, const QJsonObject &data)
{
    ReplayFollowThrough result;
    // The summary is read before the episode, so every early return below still carries it.
    const QJsonValue summary = data.value(u"follow_through_summary"_s);
    if (summary.isObject())
        result.summary = summary.toObject();
    const QJsonValue own = event.value(u"follow_through"_s);
    if (!own.isObject())
        return result;
    const QJsonObject point = own.toObject();
    // Such a reading brings its own episode, so the answer's episodes are not searched. A status
    // that is not a string reads as empty here and goes on to the lookup.
    if (point.value(u"status"_s).toString() == u"LEFT_CENSORED") {
        result.episode = point;
        return result;
    }
    const QJsonValue episodes = data.value(u"follow_through_episodes"_s);
    const QJsonValue id = point.value(u"episode_id"_s);
    if (!episodes.isObject() || !present(id))
        return result;
    // JSON object keys are strings, so a numeric id has to become text before the lookup. An id
    // the answer does not hold yields an undefined value, which leaves the episode unset.
    const QJsonValue episode = episodes.toObject().value(valueText(id.toVariant()));
    if (episode.isObject())
        result.episode = episode.toObject();
    return result;
}

} // namespace vantorel
