#include "backend/release_routes.h"

#include <cmath>

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

#include "console_output.h"
#include "http/route_table.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QStringList kPlatforms{u"android"_s, u"ios"_s, u"windows"_s, u"macos"_s, u"linux"_s, u"web"_s};
const QStringList kStatuses{u"DRAFT"_s, u"ENABLED"_s, u"DISABLED"_s, u"SUPERSEDED"_s};
const QString kColumns =
    u"id, platform, distribution_channel, version_name, build_number, minimum_build_number, mandatory, "
    u"download_url, sha256_checksum, release_notes, status, released_at"_s;

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble() || value.toDouble() != std::trunc(value.toDouble()) || std::abs(value.toDouble()) > 1e15)
        return std::nullopt;
    return static_cast<qint64>(value.toDouble());
}

QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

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
} // namespace

ReleaseTable::ReleaseTable(const Database &database)
    : m_database(database)
{
}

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

void registerReleaseRoutes(RouteTable &routes, const Database &database)
{
    const ReleaseTable releases(database);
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
}

} // namespace vantorel::standin
