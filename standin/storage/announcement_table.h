#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include "storage/record_write.h"

namespace vantorel::standin {

class Database;

// Staff announcements shown to every user in the dashboard's ticker. A few seeded ones start
// switched off, so the feed answers stay as they were until staff turn one on.
// Refusals: 422 announcement_message_required, 422 field_length_invalid, 404 announcement_not_found.
class AnnouncementTable final
{
public:
    static constexpr int kMaxMessageLength = 500;

    explicit AnnouncementTable(const Database &database);

    // Creates the table, and the seeded announcements when it has none.
    bool ensureSchema() const;

    // Every announcement, newest first: id, message, is_enabled, created_at.
    std::optional<QJsonArray> all() const;
    // The enabled ones, newest first, as items of "/dashboard/common-announcements" stamped in the
    // zone, each with its creation time as "at_ms" for the feed to order by.
    QJsonArray feedItems(const QTimeZone &zone) const;

    RecordWrite create(const QJsonValue &message) const;
    RecordWrite setEnabled(qint64 id, const QJsonValue &enabled) const;

private:
    std::optional<QJsonObject> byId(qint64 id) const;

    const Database &m_database;
};

} // namespace vantorel::standin
