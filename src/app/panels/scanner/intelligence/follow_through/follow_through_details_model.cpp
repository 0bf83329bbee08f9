/*
 * Turns the episode and summary JSON into the plain texts and colours that the details dialog
 * shows, and into the card button's label. followThroughDetailsModel fills one model from top to
 * bottom: a message or the episode's rows and windows, then the summary parts for the episode's
 * direction. The formatters settle how values look and the text functions supply the words, so
 * this code decides which lines appear and in what order. No state is kept between calls; a change
 * of language, theme or zone needs a new model.
 */
#include "panels/scanner/intelligence/follow_through/follow_through_details_model.h"

#include <QJsonValue>

#include "foundation/values/value_text.h"
#include "l10n/direction_labels.h"
#include "panels/scanner/intelligence/follow_through/follow_through_format.h"
#include "panels/scanner/intelligence/follow_through/follow_through_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
namespace text = followThroughText;

const QString kDash = u"—"_s;

// Only a missing key or a JSON null gives the dash; a count of 0 is a value and goes on to
// valueText.
QString countText(const QJsonObject &map, const QString &key)
{
    const QJsonValue value = map.value(key);
    return value.isUndefined() || value.isNull() ? kDash : valueText(value.toVariant());
}

// A missing or non-string status comes back as an empty string, which the label and colour lookups
// answer with their fallbacks.
QString statusOf(const QJsonObject &map)
{
    return map.value(u"status"_s).toString();
}

FollowThroughPart windowPart(const QJsonObject &window, const QString &zone, const ThemeTokens &theme)
{
    FollowThroughPart part;
    const QString status = statusOf(window);
    part.title = followThroughWindowLabel(window.value(u"minutes"_s)) + u" · "_s + followThroughStatusLabel(status);
    part.accent = followThroughStatusColor(status, theme);
    // Compared with a literal JSON true, so a missing flag, null, 1 or "true" all leave the window
    // marked as incomplete.
    if (window.value(u"mature"_s) != QJsonValue(true))
        part.lines.append({text::notComplete(), std::nullopt});
    part.lines.append({text::lastCandleClose(), formatZonedTimestamp(window.value(u"observed_until_ms"_s), zone)});
    part.lines.append({text::firstTouchClose(), formatZonedTimestamp(window.value(u"first_touch_at_ms"_s), zone)});
    // The value is already a percentage, hence the factor 1: 1.5 reads "1.50%".
    part.lines.append(
        {text::moveInDirection(), formatFollowThroughFixed(window.value(u"directional_return_pct"_s), 1, u"%"_s)});
    part.lines.append({text::favorableExcursion(), formatFollowThroughFixed(window.value(u"mfe_atr"_s))});
    part.lines.append({text::adverseExcursion(), formatFollowThroughFixed(window.value(u"mae_atr"_s))});
    const QJsonValue reclaim = window.value(u"level_reclaimed_at_ms"_s);
    const QJsonValue observed = window.value(u"observed_until_ms"_s);
    const auto present = [](const QJsonValue &v) { return !v.isUndefined() && !v.isNull(); };
    // Three outcomes: a reclaim time is shown as a date-time; without one, a window that has been
    // observed says that no reclaim was seen; a window with no observation gets the dash, because
    // nothing can be said about it yet.
    part.lines.append({text::reclaimed(), present(reclaim)    ? formatZonedTimestamp(reclaim, zone)
                                          : present(observed) ? text::noReclaim()
                                                              : kDash});
    return part;
}

FollowThroughPart summaryPart(const QJsonObject &entry)
{
    const AppLocalizations &language = AppLocalizations::current();
    FollowThroughPart part;
    part.title = directionLabel(language, entry.value(u"direction"_s).toVariant()) + u" · "_s
                 + followThroughWindowLabel(entry.value(u"minutes"_s));
    // The opposite default to the window's maturity flag: the note appears only for a literal
    // true, so a missing flag adds no line.
    if (entry.value(u"insufficient_evidence"_s) == QJsonValue(true))
        part.lines.append({text::smallSample(), std::nullopt});
    // The rate arrives as a fraction, unlike the window's percentage, so it is scaled here: 0.625
    // reads "62.50%".
    part.lines.append({text::continuationRate(),
                       formatFollowThroughFixed(entry.value(u"continuation_rate"_s), 100, u"%"_s)});
    // The outcome labels are reused so that these counts carry the same words as the window titles
    // above them.
    part.lines.append({followThroughStatusLabel(u"CONTINUED"_s), countText(entry, u"continued"_s)});
    part.lines.append({followThroughStatusLabel(u"REVERSED"_s), countText(entry, u"reversed"_s)});
    part.lines.append({followThroughStatusLabel(u"UNRESOLVED"_s), countText(entry, u"unresolved"_s)});
    part.lines.append({text::eligible(), countText(entry, u"eligible"_s)});
    part.lines.append({text::excluded(), countText(entry, u"excluded"_s)});
    return part;
}
} // namespace

FollowThroughDetailsModel followThroughDetailsModel(const std::optional<QJsonObject> &episode,
                                                    const std::optional<QJsonObject> &summary, const QString &zone,
                                                    const ThemeTokens &theme)
{
    const AppLocalizations &language = AppLocalizations::current();
    FollowThroughDetailsModel model;
    model.note = text::note();
    // An absent episode becomes an empty object and takes the same path as one without windows,
    // ending in the message that asks for a selection.
    const QJsonObject ep = episode.value_or(QJsonObject());
    const QList<QJsonObject> windows = followThroughWindows(ep.value(u"windows"_s));
    if (windows.isEmpty()) {
        model.message = statusOf(ep) == u"LEFT_CENSORED" ? text::leftCensored() : text::selectConfirmed();
    } else {
        model.rows = {
            {text::direction(), directionLabel(language, ep.value(u"direction"_s).toVariant())},
            {text::firstConfirmation(), formatZonedTimestamp(ep.value(u"confirmed_at_ms"_s), zone)},
            {text::measuredAsOf(), formatZonedTimestamp(ep.value(u"as_of_ms"_s), zone)},
            {text::originalLevel(), formatFollowThroughNumber(ep.value(u"original_level"_s))},
            {text::firstConfirmationPrice(), formatFollowThroughNumber(ep.value(u"reference_price"_s))},
            {text::frozenAtr(), formatFollowThroughNumber(ep.value(u"atr"_s))},
        };
        // Windows keep the order of the JSON list; nothing sorts them.
        for (const QJsonObject &window : windows)
            model.windows.append(windowPart(window, zone, theme));
    }
    model.heading = text::episodesHeading();
    const QJsonValue direction = ep.value(u"direction"_s);
    // A missing, null or empty direction switches the filter off, and the summary then covers all
    // directions.
    const bool filtered = !direction.isUndefined() && !direction.isNull() && !valueText(direction.toVariant()).isEmpty();
    // Independent of the windows check above, so the summary still appears beneath a message.
    if (summary) {
        for (const QJsonObject &entry : followThroughWindows(summary->value(u"windows"_s))) {
            // JSON equality is exact in type and letter case; with the filter on, an entry without
            // a direction is dropped.
            if (!filtered || entry.value(u"direction"_s) == direction)
                model.summary.append(summaryPart(entry));
        }
    }
    model.methodology = text::methodology();
    return model;
}

// Scans in list order and stops at the first window of exactly 60 minutes: with 30, 60 and 240 it
// takes the second. With no such window the title stands alone.
QString followThroughButtonLabel(const std::optional<QJsonObject> &episode)
{
    QString label = text::title();
    if (!episode)
        return label;
    for (const QJsonObject &window : followThroughWindows(episode->value(u"windows"_s))) {
        const QJsonValue minutes = window.value(u"minutes"_s);
        if (minutes.isDouble() && minutes.toDouble() == 60)
            return label + u" · 1h: "_s + followThroughStatusLabel(statusOf(window));
    }
    return label;
}

} // namespace vantorel
