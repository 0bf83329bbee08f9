/*
 * Serves one stored JSON value per signed-in user and key over GET and PUT, backed by a table that
 * registration creates if it is absent. Both handlers authenticate first, then check the key, and
 * only then touch the database, with the session's email as the owner of the row. A GET answers
 * what load finds. A PUT overwrites the row, except for the widget settings bundle, which is
 * loaded, merged with the sent entries and saved as a whole. The session table and the database
 * are captured by reference, so they must outlive the registered handlers.
 */
#include "backend/ui_preference_routes.h"

#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "console_output.h"
#include "http/route_table.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The one key whose PUT merges into the stored value; a PUT to another key replaces the value
// outright.
const QString kBundleKey = u"dashboard.widget_settings"_s;
// Counted in UTF-16 units, as QString::size does: a key of 200 is accepted, one of 201 gets a 422.
constexpr qsizetype kLongestKey = 200;

bool ensureSchema(const Database &database)
{
    // The primary key is also the conflict target of the upsert in save, so the two must name the
    // same columns.
    QSqlQuery query = database.prepare(uR"(CREATE TABLE IF NOT EXISTS ui_preferences (
        email TEXT NOT NULL,
        pref_key TEXT NOT NULL,
        value_json TEXT NOT NULL,
        updated_at INTEGER NOT NULL,
        PRIMARY KEY (email, pref_key)))"_s);
    return database.exec(query);
}

// Any JSON value, scalars included, travels wrapped in a one-item list.
QString storedText(const QJsonValue &value)
{
    // A value of 5 is stored as [5] and a null as [null], because QJsonDocument takes only an
    // array or an object at its top level.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

QJsonValue fromStoredText(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array().at(0);
}

// Stored value, an empty optional on a database failure, null when nothing is stored.
std::optional<QJsonValue> load(const Database &database, const QString &email, const QString &key)
{
    QSqlQuery query = database.prepare(u"SELECT value_json FROM ui_preferences WHERE email = :email AND pref_key = :key"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":key"_s, key);
    if (!database.exec(query))
        return std::nullopt;
    // No row is a normal answer, kept apart from the failure above: the handlers turn only the
    // empty optional into a 500.
    if (!query.next())
        return QJsonValue(QJsonValue::Null);
    return fromStoredText(query.value(0).toString());
}

bool save(const Database &database, const QString &email, const QString &key, const QJsonValue &value)
{
    QSqlQuery query = database.prepare(uR"(
        INSERT INTO ui_preferences (email, pref_key, value_json, updated_at) VALUES (:email, :key, :value, :now)
        ON CONFLICT (email, pref_key) DO UPDATE SET value_json = excluded.value_json, updated_at = excluded.updated_at)"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":key"_s, key);
    query.bindValue(u":value"_s, storedText(value));
    query.bindValue(u":now"_s, QDateTime::currentMSecsSinceEpoch());
    return database.exec(query);
}

// Per entry the newer one by its "t" stays; an entry without a time loses to one with a time.
QJsonValue mergeBundle(const QJsonValue &stored, const QJsonValue &incoming)
{
    // Anything but an object has no entries to merge and replaces the whole bundle.
    if (!incoming.isObject())
        return incoming;
    // A stored null, as load gives for a missing row, becomes an empty object here, so a first
    // save keeps every incoming entry. Entries the request leaves out stay as stored; omitting one
    // doesn't delete it.
    QJsonObject merged = stored.toObject();
    const QJsonObject entries = incoming.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonValue storedTime = merged.value(it.key()).toObject().value(u"t"_s);
        const QJsonValue incomingTime = it.value().toObject().value(u"t"_s);
        // With a stored "t" of 100, an incoming 90 or an entry without a numeric "t" is dropped,
        // while 100 or 110 replaces it. On equal times, or when neither side has one, the incoming
        // entry wins.
        const bool storedIsNewer = storedTime.isDouble()
            && (!incomingTime.isDouble() || storedTime.toDouble() > incomingTime.toDouble());
        if (!storedIsNewer)
            merged.insert(it.key(), it.value());
    }
    return merged;
}

bool isAcceptableKey(const QString &key)
{
    return !key.isEmpty() && key.size() <= kLongestKey;
}
} // namespace

void registerUiPreferenceRoutes(RouteTable &routes, const BackendContext &context, const Database &database)
{
    // A failure is only reported; the routes are still registered, and their own database errors
    // are answered with a 500.
    if (!ensureSchema(database))
        printErrorLine(u"ui preferences: the table could not be created"_s);
    const SessionTable &sessions = context.sessions;
    const QString path = u"/users/me/ui-preferences/{key}"_s;

    routes.add("GET", path, [&sessions, &database](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const QString key = request.pathParams.value(u"key"_s);
        if (!isAcceptableKey(key))
            return HttpResponse::detail(422, u"Invalid preference key"_s);
        const std::optional<QJsonValue> value = load(database, session->email, key);
        if (!value)
            return HttpResponse::detail(500, u"The preference could not be read"_s);
        return HttpResponse::json(200, QJsonObject{{u"key"_s, key}, {u"value"_s, *value}});
    });

    routes.add("PUT", path, [&sessions, &database](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const QString key = request.pathParams.value(u"key"_s);
        if (!isAcceptableKey(key))
            return HttpResponse::detail(422, u"Invalid preference key"_s);
        QJsonObject body;
        // Presence is what counts: an explicit null passes and is stored, whereas a body without
        // "value" is refused.
        if (!request.jsonObject(body) || !body.contains(u"value"_s))
            return HttpResponse::detail(422, u"The body must be an object with a value"_s);
        QJsonValue value = body.value(u"value"_s);
        if (key == kBundleKey) {
            const std::optional<QJsonValue> stored = load(database, session->email, key);
            // Stops before the save, since merging into an unread bundle would overwrite the
            // stored entries.
            if (!stored)
                return HttpResponse::detail(500, u"The preference could not be read"_s);
            value = mergeBundle(*stored, value);
        }
        if (!save(database, session->email, key, value))
            return HttpResponse::detail(500, u"The preference could not be stored"_s);
        // Answers the value as saved, so after a merge the caller also sees entries it didn't send
        // and newer ones that beat its own.
        return HttpResponse::json(200, QJsonObject{{u"key"_s, key}, {u"value"_s, value}});
    });
}

} // namespace vantorel::standin
