#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// What Signal Replay shows of its selected reading, in the language in force. A missing member
// reads "—" unless said otherwise.

// Timestamp, price, confidence, support and resistance and the status line on one line.
QString replayInlineCardText(const QJsonObject &event);
// The same on four lines, the status line with the breakout reason.
QString replayFloatingCardText(const QJsonObject &event);

// One detail chip: the column label and the value.
struct ReplayChip
{
    QString key;
    QString label;
    QString value;
    QString text() const;
};
// The ten chips, in order.
QList<ReplayChip> replayDetailChips(const QJsonObject &event);

// The text of "id"; none without one, and the record button is not shown then.
std::optional<QString> replayRecordId(const QJsonObject &event);

// The follow-through of the selected reading: its own record when LEFT_CENSORED, else the
// answer's episode under its "episode_id"; the summary when it is a map.
struct ReplayFollowThrough
{
    std::optional<QJsonObject> episode;
    std::optional<QJsonObject> summary;
};
ReplayFollowThrough replayFollowThroughOf(const QJsonObject &event, const QJsonObject &data);

} // namespace vantorel
