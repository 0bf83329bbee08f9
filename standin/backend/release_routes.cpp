/*
 * Stores application releases in the app_releases table, answers the lookup of the latest one and
 * lets administrators list, add and edit them. registerReleaseRoutes() builds one ReleaseTable,
 * creates its schema before adding routes and copies it into the handlers. The create and update
 * routes meet in write(), which has checkedFields() check the whole body, searches for a
 * duplicate, stores the row and reads it back. setStatus() changes the status of a stored release,
 * since an update leaves it alone. insert() is a separate way in, with its own checks and
 * defaults.
 */
#include "backend/release_routes.h"

#include <cmath>

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include "backend/audited_record_write.h"
#include "backend/backend_context.h"
#include "backend/role_gate.h"
#include "console_output.h"
#include "http/http_request.h"
#include "http/route_table.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Compared exactly as written, so "iOS" is refused while "ios" passes.
const QStringList kPlatforms{u"android"_s, u"ios"_s, u"windows"_s, u"macos"_s, u"linux"_s, u"web"_s};
const QStringList kStatuses{u"DRAFT"_s, u"ENABLED"_s, u"DISABLED"_s, u"SUPERSEDED"_s};
// recordOf() reads these columns by position, from 0 for id to 11 for released_at, so a new column
// or another order here needs the same change there.
const QString kColumns =
    u"id, platform, distribution_channel, version_name, build_number, minimum_build_number, mandatory, "
    u"download_url, sha256_checksum, release_notes, status, released_at"_s;

// Takes a JSON number only when nothing is lost: 42.0 gives 42, while 12.5 differs from its
// truncation 12 and gives none. The bound of 1e15 lies below 2^53, up to which a double holds each
// whole number exactly, and keeps the cast within qint64.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble() || value.toDouble() != std::trunc(value.toDouble()) || std::abs(value.toDouble()) > 1e15)
        return std::nullopt;
    return static_cast<qint64>(value.toDouble());
}

// Keeps SQL NULL apart from an empty text: the first becomes JSON null, the second stays "".
QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// The query must already stand on a row, so callers run next() first. release_notes is kept as
// JSON text and parsed here; a text that holds no object gives an empty one.
QJsonObject recordOf(const QSqlQuery &query)
{
    return QJsonObject{
        {u"id"_s, query.value(0).toLongLong()},
        {u"platform"_s, query.value(1).toString()},
        {u"distribution_channel"_s, query.value(2).toString()},
        {u"version_name"_s, query.value(3).toString()},
        {u"build_number"_s, query.value(4).toLongLong()},
        {u"minimum_build_number"_s, query.value(5).toLongLong()},
        {u"mandatory"_s, query.value(6).toLongLong() != 0},
        {u"download_url"_s, query.value(7).toString()},
        {u"sha256_checksum"_s, textOrNull(query.value(8))},
        {u"release_notes"_s, QJsonDocument::fromJson(query.value(9).toString().toUtf8()).object()},
        {u"status"_s, query.value(10).toString()},
        {u"released_at"_s, textOrNull(query.value(11))},
    };
}

// A text member that may be absent (fallback) but not of another kind.
bool readText(const QJsonObject &fields, const QString &name, const QString &fallback, QString &out, QString &error)
{
    const QJsonValue value = fields.value(name);
    // A missing member is undefined, but an explicit null is not: it goes on to the check below
    // and is refused.
    if (value.isUndefined()) {
        out = fallback;
        return true;
    }
    if (!value.isString()) {
        error = name + u" must be a text"_s;
        return false;
    }
    out = value.toString().trimmed();
    return true;
}

struct ReleaseFields
{
    QString platform;
    QString channel;
    QString version;
    qint64 build = 0;
    qint64 minimum = 0;
    bool mandatory = false;
    QString url;
    QVariant checksum; // null when none
    QJsonObject notes;
    QString status = u"DRAFT"_s;
};

RecordWrite invalidRelease(const QString &message)
{
    return RecordWrite::refused(422, u"app_release_invalid"_s, message);
}

RecordWrite releaseNotFound()
{
    return RecordWrite::refused(404, u"app_release_not_found"_s, u"Application release not found"_s);
}

// Checks the body before anything is stored and stops at the first problem, so error names just
// one. Each path that returns none sets error first, and write() passes that text on in its 422
// answer.
std::optional<ReleaseFields> checkedFields(const QJsonObject &body, QString &error)
{
    static const QRegularExpression hex64(u"^[0-9a-f]{64}$"_s);
    ReleaseFields fields;
    // toString() gives an empty text for a value that is not a string, so a missing member, null,
    // a number and a blank text all get the same "is required" answer.
    const auto text = [&](const char16_t *name, QString &out) {
        const QJsonValue value = body.value(QString::fromUtf16(name));
        out = value.toString().trimmed();
        if (!value.isString() || out.isEmpty()) {
            error = QString::fromUtf16(name) + u" is required"_s;
            return false;
        }
        return true;
    };
    if (!text(u"platform", fields.platform) || !text(u"distribution_channel", fields.channel)
        || !text(u"version_name", fields.version) || !text(u"download_url", fields.url))
        return std::nullopt;
    // Must come before the website rule below and the duplicate search in write(), which compare
    // exactly: "Website" and "website" are one channel.
    fields.channel = fields.channel.toLower();
    if (!kPlatforms.contains(fields.platform)) {
        error = u"platform must be one of "_s + kPlatforms.join(u", "_s);
        return std::nullopt;
    }
    const QUrl url(fields.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty()) {
        error = u"download_url must be an https address"_s;
        return std::nullopt;
    }
    const std::optional<qint64> build = wholeNumber(body.value(u"build_number"_s));
    const std::optional<qint64> minimum = wholeNumber(body.value(u"minimum_build_number"_s));
    if (!build || !minimum || *build < 0 || *minimum < 0) {
        error = u"build_number and minimum_build_number must be whole numbers of 0 or more"_s;
        return std::nullopt;
    }
    fields.build = *build;
    fields.minimum = *minimum;
    const QJsonValue mandatory = body.value(u"mandatory"_s);
    if (!mandatory.isUndefined() && !mandatory.isBool()) {
        error = u"mandatory must be true or false"_s;
        return std::nullopt;
    }
    fields.mandatory = mandatory.toBool(false);
    const QJsonValue checksum = body.value(u"sha256_checksum"_s);
    if (!(checksum.isUndefined() || checksum.isNull() || checksum.isString())) {
        error = u"sha256_checksum must be a text"_s;
        return std::nullopt;
    }
    // A missing, null or blank checksum gives an empty sum. The QVariant then stays null, so the
    // column gets NULL and not an empty text.
    const QString sum = checksum.toString().trimmed().toLower();
    if (!sum.isEmpty())
        fields.checksum = sum;
    // An empty sum fails the pattern as well, which makes the checksum required on this channel
    // and optional on the others. Upper-case hex digits in the body pass, since sum is already in
    // lower case.
    if (fields.channel == u"website"_s && !hex64.match(sum).hasMatch()) {
        error = u"Website releases require a valid SHA-256 checksum."_s;
        return std::nullopt;
    }
    const QJsonValue notes = body.value(u"release_notes"_s);
    if (!(notes.isUndefined() || notes.isNull() || notes.isObject())) {
        error = u"release_notes must be an object"_s;
        return std::nullopt;
    }
    // A missing or null member becomes an empty object, so the NOT NULL column still gets {}. For
    // the values, {"en": "Hello"} passes and {"en": 1} does not.
    const QJsonObject given = notes.toObject();
    for (auto it = given.begin(); it != given.end(); ++it) {
        if (!it.value().isString()) {
            error = u"release_notes holds texts"_s;
            return std::nullopt;
        }
    }
    fields.notes = given;
    const QJsonValue status = body.value(u"status"_s);
    // Only a missing status keeps DRAFT; null reads as an empty text, which is not in the list. An
    // edit passes through this check too, so a bad status refuses it even though write() does not
    // store the status of an edit.
    if (!status.isUndefined()) {
        if (!kStatuses.contains(status.toString())) {
            error = u"status must be one of "_s + kStatuses.join(u", "_s);
            return std::nullopt;
        }
        fields.status = status.toString();
    }
    return fields;
}
} // namespace

ReleaseTable::ReleaseTable(const Database &database)
    : m_database(database)
{
}

// A table that already exists is left as it is, so a column added here does not reach an existing
// database. The generated ids start at 1, which write() relies on when it uses -1 to stand for no
// row.
bool ReleaseTable::ensureSchema() const
{
    QSqlQuery query = m_database.prepare(uR"(CREATE TABLE IF NOT EXISTS app_releases (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        platform TEXT NOT NULL,
        distribution_channel TEXT NOT NULL,
        version_name TEXT NOT NULL,
        build_number INTEGER NOT NULL,
        minimum_build_number INTEGER NOT NULL,
        mandatory INTEGER NOT NULL,
        download_url TEXT NOT NULL,
        sha256_checksum TEXT,
        release_notes TEXT NOT NULL,
        status TEXT NOT NULL,
        released_at TEXT))"_s);
    return m_database.exec(query);
}

// Asks for less than create(): a missing channel becomes website, a missing status ENABLED and a
// missing minimum 0, and a missing version or address is stored as an empty text. It does not look
// for a release with the same build, so a second one gets its own row.
std::optional<QJsonObject> ReleaseTable::insert(const QJsonObject &fields, QString &error) const
{
    QString platform, channel, version, url, status;
    if (!readText(fields, u"platform"_s, {}, platform, error)
        || !readText(fields, u"distribution_channel"_s, u"website"_s, channel, error)
        || !readText(fields, u"version_name"_s, {}, version, error)
        || !readText(fields, u"download_url"_s, {}, url, error)
        || !readText(fields, u"status"_s, u"ENABLED"_s, status, error))
        return std::nullopt;
    if (!kPlatforms.contains(platform)) {
        error = u"platform must be one of "_s + kPlatforms.join(u", "_s);
        return std::nullopt;
    }
    if (!kStatuses.contains(status)) {
        error = u"status must be one of "_s + kStatuses.join(u", "_s);
        return std::nullopt;
    }
    const std::optional<qint64> build = wholeNumber(fields.value(u"build_number"_s));
    const QJsonValue minimumValue = fields.value(u"minimum_build_number"_s);
    const std::optional<qint64> minimum = minimumValue.isUndefined() ? 0 : wholeNumber(minimumValue);
    if (!build || !minimum) {
        error = u"build_number and minimum_build_number must be whole numbers"_s;
        return std::nullopt;
    }
    const QJsonValue mandatory = fields.value(u"mandatory"_s);
    const QJsonValue checksum = fields.value(u"sha256_checksum"_s);
    const QJsonValue notes = fields.value(u"release_notes"_s);
    if ((!mandatory.isUndefined() && !mandatory.isBool()) || !(checksum.isUndefined() || checksum.isNull() || checksum.isString())
        || !(notes.isUndefined() || notes.isObject())) {
        error = u"mandatory must be a bool, sha256_checksum a text, release_notes an object"_s;
        return std::nullopt;
    }

    // A missing version or address is still a null QString here and is bound as NULL; COALESCE
    // turns it into '' because both columns are NOT NULL.
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO app_releases (platform, distribution_channel, version_name, build_number, minimum_build_number,
                                  mandatory, download_url, sha256_checksum, release_notes, status, released_at)
        VALUES (:platform, :channel, COALESCE(:version, ''), :build, :minimum, :mandatory, COALESCE(:url, ''),
                :checksum, :notes, :status,
                :released))"_s);
    query.bindValue(u":platform"_s, platform);
    query.bindValue(u":channel"_s, channel.toLower());
    query.bindValue(u":version"_s, version);
    query.bindValue(u":build"_s, *build);
    query.bindValue(u":minimum"_s, *minimum);
    query.bindValue(u":mandatory"_s, mandatory.toBool(false) ? 1 : 0);
    query.bindValue(u":url"_s, url);
    query.bindValue(u":checksum"_s, checksum.isString() ? QVariant(checksum.toString().toLower()) : QVariant());
    query.bindValue(u":notes"_s, QString::fromUtf8(QJsonDocument(notes.toObject()).toJson(QJsonDocument::Compact)));
    query.bindValue(u":status"_s, status);
    // Any other status leaves released_at NULL, which is what setStatus() looks for when the
    // release is enabled later.
    query.bindValue(u":released"_s, status == u"ENABLED"_s ? QVariant(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                                           : QVariant());
    if (!m_database.exec(query)) {
        error = u"the release could not be stored"_s;
        return std::nullopt;
    }
    return byId(query.lastInsertId().toLongLong());
}

std::optional<QJsonObject> ReleaseTable::byId(qint64 id) const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + u" FROM app_releases WHERE id = :id"_s);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return recordOf(query);
}

// Goes by build number, not by version name: with builds 41 and 42 ENABLED and 43 in DRAFT, 42 is
// returned. The higher id breaks a tie. failed is written on each call and tells a broken query
// from no match, which the route answers with 500 and 404.
std::optional<QJsonObject> ReleaseTable::latestEnabled(const QString &platform, const QString &channel,
                                                       bool &failed) const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + uR"( FROM app_releases
        WHERE platform = :platform AND distribution_channel = :channel AND status = 'ENABLED'
        ORDER BY build_number DESC, id DESC LIMIT 1)"_s);
    query.bindValue(u":platform"_s, platform);
    query.bindValue(u":channel"_s, channel.trimmed().toLower());
    failed = !m_database.exec(query);
    if (failed || !query.next())
        return std::nullopt;
    return recordOf(query);
}

// An empty table gives an empty array; none means that the query failed.
std::optional<QJsonArray> ReleaseTable::all() const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + u" FROM app_releases ORDER BY id DESC"_s);
    if (!m_database.exec(query))
        return std::nullopt;
    QJsonArray out;
    while (query.next())
        out.append(recordOf(query));
    return out;
}

RecordWrite ReleaseTable::create(const QJsonObject &body) const
{
    return write(std::nullopt, body);
}

RecordWrite ReleaseTable::update(qint64 id, const QJsonObject &body) const
{
    return write(id, body);
}

// Inserts without an id and updates that row with one. The order of the checks decides the answer:
// an unknown id gives 404 before the body is looked at, and a bad body gives 422 before the search
// for a duplicate, whose 409 comes before anything is stored.
RecordWrite ReleaseTable::write(std::optional<qint64> id, const QJsonObject &body) const
{
    if (id && !byId(*id))
        return releaseNotFound();
    QString error;
    const std::optional<ReleaseFields> fields = checkedFields(body, error);
    if (!fields)
        return invalidRelease(error);
    // The edited row is left out of the count; otherwise saving release 7 with its build 42
    // unchanged would clash with itself. A new release uses -1, which equals no generated id, so
    // each matching row counts.
    QSqlQuery taken = m_database.prepare(uR"(SELECT COUNT(*) FROM app_releases
        WHERE platform = :platform AND distribution_channel = :channel AND build_number = :build AND id <> :id)"_s);
    taken.bindValue(u":platform"_s, fields->platform);
    taken.bindValue(u":channel"_s, fields->channel);
    taken.bindValue(u":build"_s, fields->build);
    taken.bindValue(u":id"_s, id.value_or(-1));
    if (!m_database.exec(taken) || !taken.next())
        return RecordWrite::storageFailure();
    if (taken.value(0).toLongLong() > 0)
        return RecordWrite::refused(409, u"app_release_duplicate"_s,
                                    u"A release with this platform, channel and build already exists"_s);
    // An edit keeps the status and the stored released_at, whatever the body says.
    QSqlQuery query = m_database.prepare(
        id ? uR"(UPDATE app_releases SET platform = :platform, distribution_channel = :channel, version_name = :version,
                 build_number = :build, minimum_build_number = :minimum, mandatory = :mandatory, download_url = :url,
                 sha256_checksum = :checksum, release_notes = :notes WHERE id = :id)"_s
           : uR"(INSERT INTO app_releases (platform, distribution_channel, version_name, build_number,
                 minimum_build_number, mandatory, download_url, sha256_checksum, release_notes, status, released_at)
                 VALUES (:platform, :channel, :version, :build, :minimum, :mandatory, :url, :checksum, :notes, :status,
                 :released))"_s);
    query.bindValue(u":platform"_s, fields->platform);
    query.bindValue(u":channel"_s, fields->channel);
    query.bindValue(u":version"_s, fields->version);
    query.bindValue(u":build"_s, fields->build);
    query.bindValue(u":minimum"_s, fields->minimum);
    query.bindValue(u":mandatory"_s, fields->mandatory ? 1 : 0);
    query.bindValue(u":url"_s, fields->url);
    query.bindValue(u":checksum"_s, fields->checksum);
    query.bindValue(u":notes"_s, QString::fromUtf8(QJsonDocument(fields->notes).toJson(QJsonDocument::Compact)));
    // The bindings above serve both statements. :id is found only in the UPDATE, :status and
    // :released only in the INSERT, so each is bound just for its own statement.
    if (id) {
        query.bindValue(u":id"_s, *id);
    } else {
        query.bindValue(u":status"_s, fields->status);
        query.bindValue(u":released"_s, fields->status == u"ENABLED"_s
                                            ? QVariant(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                            : QVariant());
    }
    if (!m_database.exec(query))
        return RecordWrite::storageFailure();
    return RecordWrite{.row = byId(id.value_or(query.lastInsertId().toLongLong()))};
}

// Any listed status may follow any other. A body without a status arrives here as an undefined
// value, reads as an empty text and gets the 422.
RecordWrite ReleaseTable::setStatus(qint64 id, const QJsonValue &status) const
{
    if (!byId(id))
        return releaseNotFound();
    if (!kStatuses.contains(status.toString()))
        return invalidRelease(u"status must be one of "_s + kStatuses.join(u", "_s));
    // released_at is set once. A DRAFT with NULL gets the current time when it is ENABLED; if it
    // is then DISABLED and ENABLED again, the column is no longer NULL and keeps the first time.
    QSqlQuery query = m_database.prepare(uR"(UPDATE app_releases SET status = :status,
        released_at = CASE WHEN :enabled = 1 AND released_at IS NULL THEN :now ELSE released_at END WHERE id = :id)"_s);
    query.bindValue(u":status"_s, status.toString());
    query.bindValue(u":enabled"_s, status.toString() == u"ENABLED"_s ? 1 : 0);
    query.bindValue(u":now"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query))
        return RecordWrite::storageFailure();
    return RecordWrite{.row = byId(id)};
}

void registerReleaseRoutes(RouteTable &routes, const BackendContext &context)
{
    // The handlers copy this object, but the copies refer to the same Database, which must
    // therefore outlive the routes.
    const ReleaseTable releases(context.database);
    if (!releases.ensureSchema())
        printErrorLine(u"releases: the table could not be created"_s);
    routes.add("GET", u"/app-releases/latest"_s, [releases](const HttpRequest &request) {
        const QString platform = request.query.queryItemValue(u"platform"_s, QUrl::FullyDecoded);
        const QString channel = request.query.queryItemValue(u"channel"_s, QUrl::FullyDecoded);
        if (platform.isEmpty() || channel.isEmpty())
            return HttpResponse::detail(422, u"platform and channel are required"_s);
        bool failed = false;
        const std::optional<QJsonObject> release = releases.latestEnabled(platform, channel, failed);
        if (failed)
            return HttpResponse::detail(500, u"The releases could not be read"_s);
        if (!release)
            return HttpResponse::detail(404, u"No release found"_s);
        return HttpResponse::json(200, *release);
    });
    routes.add("GET", u"/admin/app-releases"_s, [releases, context](const HttpRequest &request) {
        const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        const std::optional<QJsonArray> rows = releases.all();
        if (!rows)
            return HttpResponse::error(500, u"storage_failure"_s, u"The releases could not be read"_s);
        return HttpResponse::json(200, *rows);
    });
    addAuditedWriteRoute(routes, context, "POST", u"/admin/app-releases"_s, requireAdmin, u"app_release.created"_s,
                         [releases](const QJsonObject &body, std::optional<qint64>) { return releases.create(body); });
    addAuditedWriteRoute(routes, context, "PUT", u"/admin/app-releases/{id}"_s, requireAdmin, u"app_release.updated"_s,
                         [releases](const QJsonObject &body, std::optional<qint64> id) {
                             return id ? releases.update(*id, body) : releaseNotFound();
                         });
    addAuditedWriteRoute(routes, context, "PUT", u"/admin/app-releases/{id}/status"_s, requireAdmin,
                         u"app_release.status_changed"_s, [releases](const QJsonObject &body, std::optional<qint64> id) {
                             return id ? releases.setStatus(*id, body.value(u"status"_s)) : releaseNotFound();
                         });
}

} // namespace vantorel::standin
