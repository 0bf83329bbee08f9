#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "foundation/settings/theme_tokens.h"

namespace vantorel {

// One line of the details: a label and its value, or a plain line (no value) that notes something.
struct FollowThroughLine
{
    QString label;
    std::optional<QString> value;
};

// A framed part: a title, an accent (none: the neutral frame) and its lines.
struct FollowThroughPart
{
    QString title;
    std::optional<QColor> accent;
    QList<FollowThroughLine> lines;
};

// Everything the details dialog shows, from top to bottom, in the language in force.
struct FollowThroughDetailsModel
{
    QString note;
    // Without windows (or without an episode): the one message instead of the rows and windows.
    std::optional<QString> message;
    QList<FollowThroughLine> rows;
    QList<FollowThroughPart> windows;
    QString heading;
    QList<FollowThroughPart> summary;
    QString methodology;
};

// The dialog's content from the episode and the summary; date-times in the zone (normalised).
FollowThroughDetailsModel followThroughDetailsModel(const std::optional<QJsonObject> &episode,
                                                    const std::optional<QJsonObject> &summary, const QString &zone,
                                                    const ThemeTokens &theme);

// "Measured follow-through", with " · 1h: " and the status of the episode's first 60-minute window.
QString followThroughButtonLabel(const std::optional<QJsonObject> &episode);

} // namespace vantorel
