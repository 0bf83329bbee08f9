#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

class AppLocalizations;

// Readers of one item of the "/sessions" list, as the Active Devices rows show it.
namespace sessionItem {
// device_model, os_name and browser_name, each only when its text is not empty, joined by
// " · "; "Unknown device" when none is left.
QString title(const QJsonObject &item, const AppLocalizations &l10n);
// The ip_address when there is one, then "Last active: " and last_seen_at, on separate lines;
// a last_seen_at that is a date-time is shown in local time, formatted for the language.
QString subtitle(const QJsonObject &item, const AppLocalizations &l10n);
// `current` is exactly true.
bool isCurrent(const QJsonObject &item);
// At least one item is not the current session.
bool hasOtherSession(const QList<QJsonObject> &items);
// The `id` when it is a whole number; none otherwise.
std::optional<qint64> idOf(const QJsonObject &item);
} // namespace sessionItem

} // namespace vantorel
