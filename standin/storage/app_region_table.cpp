/*
 * Keeps the server regions in one SQLite table, app_regions, and turns its rows into JSON for two
 * readers: a public list of the enabled regions and a fuller one for administrators. At start,
 * seed() matches the catalogue's regions to their rows by seed_code and moves their addresses to
 * the current ports. Creating and updating both go through write(), which checks the body, looks
 * for a clash, stores the row in a transaction and reads it back for the answer. Writes made here
 * leave no disabled region as the default, and choosing a new default first clears the old one.
 */
#include "storage/app_region_table.h"

#include <cmath>

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include "backend/region_catalogue.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The languages a display_names object may use; readFields() refuses an object with any other key.
const QStringList kNameKeys{u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s};
// publicRow() and adminRow() read these columns by position, so a change of order here needs the
// same change in both. Position 0 is id, 6 is is_enabled and 7 is is_default.
const QString kColumns =
    u"id, region_code, display_name, display_names, base_url, sort_order, is_enabled, is_default"_s;

// Leaves out id and is_enabled, which adminRow() adds. The names are stored as JSON text, and text
// that does not parse comes out as an empty object.
QJsonObject publicRow(const QSqlQuery &query)
{
    return QJsonObject{
        {u"region_code"_s, query.value(1).toString()},
        {u"display_name"_s, query.value(2).toString()},
        {u"display_names"_s, QJsonDocument::fromJson(query.value(3).toString().toUtf8()).object()},
        {u"base_url"_s, query.value(4).toString()},
        {u"is_default"_s, query.value(7).toLongLong() != 0},
        {u"sort_order"_s, query.value(5).toLongLong()},
    };
}

QJsonObject adminRow(const QSqlQuery &query)
{
    QJsonObject row = publicRow(query);
    row.insert(u"id"_s, query.value(0).toLongLong());
    row.insert(u"is_enabled"_s, query.value(6).toLongLong() != 0);
    return row;
}

// A bare https origin, as the application reads it; the address without a trailing "/".
std::optional<QString> rootAddress(const QString &text)
{
    // StrictMode reports malformed text as invalid instead of repairing it, so a typing slip is
    // refused and not stored in a changed form.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment() || !(url.path().isEmpty() || url.path() == u"/"_s))
        return std::nullopt;
    QString out = text;
    while (out.endsWith(u'/'))
        out.chop(1);
    return out;
}

// A checked request body. The two flags keep these initial values when the body leaves them out,
// so a region is enabled and not the default unless the body says otherwise.
struct RegionFields
{
    QString code;
    QString name;
    QJsonObject names;
    QString baseUrl;
    qint64 sortOrder = 100;
    bool enabled = true;
    bool isDefault = false;
};

// The 422 answer shared by the refusals of readFields() and the flag check of setEnabled(); the
// message tells which field was wrong.
RecordWrite invalid(const QString &message)
{
    return RecordWrite{.row = std::nullopt, .status = 422, .code = u"api_region_invalid"_s, .message = message};
}

// The checks the application applies when it reads the list, and the admin's own fields.
std::optional<RegionFields> readFields(const QJsonObject &body, QString &error)
{
    // One letter and then 1 to 31 more characters give the 2 to 32 of the message. The code is
    // trimmed and lower-cased before the match, so " EU_1 " passes as "eu_1" while "1eu" is
    // refused.
    static const QRegularExpression codePattern(u"^[a-z][a-z0-9_]{1,31}$"_s);
    RegionFields fields;
    const QJsonValue code = body.value(u"region_code"_s);
    fields.code = code.toString().trimmed().toLower();
    if (!code.isString() || !codePattern.match(fields.code).hasMatch()) {
        error = u"region_code must be 2 to 32 lower-case letters, digits or underscores, starting with a letter"_s;
        return std::nullopt;
    }
    const QJsonValue name = body.value(u"display_name"_s);
    fields.name = name.toString().trimmed();
    if (!name.isString() || fields.name.isEmpty()) {
        error = u"display_name is required"_s;
        return std::nullopt;
    }
    const QJsonValue names = body.value(u"display_names"_s);
    // Absent and null both mean no translations, and an empty object is stored. As update() writes
    // every field, leaving the names out there removes the earlier ones.
    if (!names.isUndefined() && !names.isNull()) {
        if (!names.isObject()) {
            error = u"display_names must be an object"_s;
            return std::nullopt;
        }
        const QJsonObject given = names.toObject();
        for (auto it = given.begin(); it != given.end(); ++it) {
            if (!kNameKeys.contains(it.key()) || !it.value().isString()) {
                error = u"display_names holds texts under en, ms, zh and zh_Hant only"_s;
                return std::nullopt;
            }
            fields.names.insert(it.key(), it.value().toString().trimmed());
        }
    }
    // A value that is not a string reads as empty text, which rootAddress() refuses as an invalid
    // URL.
    const std::optional<QString> address = rootAddress(body.value(u"base_url"_s).toString().trimmed());
    if (!body.value(u"base_url"_s).isString() || !address) {
        error = u"base_url must be an https root address"_s;
        return std::nullopt;
    }
    fields.baseUrl = *address;
    const QJsonValue order = body.value(u"sort_order"_s);
    // JSON numbers arrive as doubles, so wholeness is tested by comparing with the truncated
    // value: 20 passes, while 2.5 differs from 2 and is refused. The field is required, on an
    // update too.
    const double number = order.toDouble(-1);
    if (!order.isDouble() || number != std::trunc(number) || number < 0 || number > 10000) {
        error = u"sort_order must be a whole number from 0 to 10000"_s;
        return std::nullopt;
    }
    fields.sortOrder = qint64(number);
    // Each key is paired with the field it fills, so both flags follow one rule: absent keeps the
    // initial value, and anything else but a boolean, null included, is refused.
    for (const auto &[key, out] : {std::pair{u"is_enabled"_s, &fields.enabled}, std::pair{u"is_default"_s, &fields.isDefault}}) {
        const QJsonValue flag = body.value(key);
        if (flag.isUndefined())
            continue;
        if (!flag.isBool()) {
            error = key + u" must be true or false"_s;
            return std::nullopt;
        }
        *out = flag.toBool();
    }
    // A disabled region is never the default.
    fields.isDefault = fields.isDefault && fields.enabled;
    return fields;
}
} // namespace

AppRegionTable::AppRegionTable(const Database &database)
    : m_database(database)
{
}

// seed_code ties a row to a catalogue region even after its region_code is edited. Rows added
// through create() leave it NULL, and SQLite lets a UNIQUE column hold many NULLs.
bool AppRegionTable::ensureSchema() const
{
    QSqlQuery query = m_database.prepare(uR"(CREATE TABLE IF NOT EXISTS app_regions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        region_code TEXT NOT NULL UNIQUE,
        display_name TEXT NOT NULL,
        display_names TEXT NOT NULL,
        base_url TEXT NOT NULL UNIQUE,
        sort_order INTEGER NOT NULL,
        is_enabled INTEGER NOT NULL,
        is_default INTEGER NOT NULL,
        seed_code TEXT UNIQUE))"_s);
    return m_database.exec(query);
}

// Safe to repeat at every start: a known region only has its address updated, so an
// administrator's changes to its name, order or flags stay.
bool AppRegionTable::seed(const RegionCatalogue &catalogue) const
{
    if (!ensureSchema())
        return false;
    return m_database.transaction([&] {
        for (const RegionInfo &region : catalogue.regions()) {
            const QString address = u"https://127.0.0.1:"_s + QString::number(region.port);
            // Another row may hold this run's port from an earlier run; the seeded row takes it back.
            QSqlQuery free = m_database.prepare(
                u"UPDATE app_regions SET base_url = base_url || '#stale' || id WHERE base_url = :url AND (seed_code IS NULL OR seed_code <> :code)"_s);
            // This must run before the address is set, as base_url is UNIQUE. If regions a and b
            // swap ports between runs, b's row still holds a's new address; it gets "#stale" and
            // its own id appended, which keeps it unique, and its turn in the loop then sets it
            // right. The IS NULL test is needed because NULL <> :code is not true in SQL.
            free.bindValue(u":url"_s, address);
            free.bindValue(u":code"_s, region.code);
            QSqlQuery kept = m_database.prepare(u"UPDATE app_regions SET base_url = :url WHERE seed_code = :code"_s);
            kept.bindValue(u":url"_s, address);
            kept.bindValue(u":code"_s, region.code);
            if (!m_database.exec(free) || !m_database.exec(kept))
                return false;
            // SQLite counts matched rows even when the value stays the same, so zero means that
            // this region has no seeded row yet.
            if (kept.numRowsAffected() > 0)
                continue;
            const QJsonObject names{{u"en"_s, region.nameEn}, {u"ms"_s, region.nameMs}, {u"zh"_s, region.nameZh},
                                    {u"zh_Hant"_s, region.nameZhHant}};
            // OR IGNORE passes over a region whose region_code another row already uses, so that
            // one clash does not fail the whole seeding.
            QSqlQuery insert = m_database.prepare(uR"(INSERT OR IGNORE INTO app_regions
                (region_code, display_name, display_names, base_url, sort_order, is_enabled, is_default, seed_code)
                VALUES (:code, :name, :names, :url, :order, 1, :default, :seed))"_s);
            insert.bindValue(u":code"_s, region.code);
            insert.bindValue(u":seed"_s, region.code);
            insert.bindValue(u":name"_s, region.nameEn);
            insert.bindValue(u":names"_s, QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)));
            insert.bindValue(u":url"_s, address);
            insert.bindValue(u":order"_s, region.sortOrder);
            insert.bindValue(u":default"_s, region.isDefault ? 1 : 0);
            if (!m_database.exec(insert))
                return false;
        }
        return true;
    });
}

// An empty array means that no region is enabled; nullopt means that the statement failed.
// region_code settles equal sort_order values, so the order is the same on each call.
std::optional<QJsonArray> AppRegionTable::enabledList() const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns
                                         + u" FROM app_regions WHERE is_enabled = 1 ORDER BY sort_order, region_code"_s);
    if (!m_database.exec(query))
        return std::nullopt;
    QJsonArray out;
    while (query.next())
        out.append(publicRow(query));
    return out;
}

std::optional<QJsonArray> AppRegionTable::adminList() const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + u" FROM app_regions ORDER BY sort_order, region_code"_s);
    if (!m_database.exec(query))
        return std::nullopt;
    QJsonArray out;
    while (query.next())
        out.append(adminRow(query));
    return out;
}

// Gives the administrator's form of the row, which the write methods return as their result.
std::optional<QJsonObject> AppRegionTable::byId(qint64 id) const
{
    QSqlQuery query = m_database.prepare(u"SELECT "_s + kColumns + u" FROM app_regions WHERE id = :id"_s);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query) || !query.next())
        return std::nullopt;
    return adminRow(query);
}

RecordWrite AppRegionTable::create(const QJsonObject &body) const
{
    return write(std::nullopt, body);
}

RecordWrite AppRegionTable::update(qint64 id, const QJsonObject &body) const
{
    return write(id, body);
}

// Without an id a row is inserted, with one that row is updated. The checks run in the order 404,
// 422, 409, so an unknown id is reported before a faulty body.
RecordWrite AppRegionTable::write(std::optional<qint64> id, const QJsonObject &body) const
{
    if (id && !byId(*id))
        return RecordWrite::refused(404, u"api_region_not_found"_s, u"API region not found"_s);
    QString error;
    const std::optional<RegionFields> fields = readFields(body, error);
    if (!fields)
        return invalid(error);
    QSqlQuery taken = m_database.prepare(
        u"SELECT COUNT(*) FROM app_regions WHERE (region_code = :code OR base_url = :url) AND id <> :id"_s);
    taken.bindValue(u":code"_s, fields->code);
    taken.bindValue(u":url"_s, fields->baseUrl);
    // AUTOINCREMENT ids start at 1, so -1 excludes no row on a create. On an update the row's own
    // id is excluded, or saving it with its code unchanged would count as a duplicate.
    taken.bindValue(u":id"_s, id.value_or(-1));
    if (!m_database.exec(taken) || !taken.next())
        return RecordWrite::storageFailure();
    if (taken.value(0).toLongLong() > 0)
        return RecordWrite::refused(409, u"api_region_duplicate"_s, u"The region code or API base URL already exists."_s);
    const bool stored = m_database.transaction([&]() -> bool {
        // The old default is cleared in the same transaction as the write that sets the new one,
        // so the two changes belong together.
        if (fields->isDefault) {
            QSqlQuery clear = m_database.prepare(u"UPDATE app_regions SET is_default = 0"_s);
            if (!m_database.exec(clear))
                return false;
        }
        QSqlQuery query = m_database.prepare(
            id ? uR"(UPDATE app_regions SET region_code = :code, display_name = :name, display_names = :names,
                     base_url = :url, sort_order = :order, is_enabled = :enabled, is_default = :default WHERE id = :id)"_s
               : uR"(INSERT INTO app_regions (region_code, display_name, display_names, base_url, sort_order, is_enabled,
                     is_default) VALUES (:code, :name, :names, :url, :order, :enabled, :default))"_s);
        query.bindValue(u":code"_s, fields->code);
        query.bindValue(u":name"_s, fields->name);
        query.bindValue(u":names"_s, QString::fromUtf8(QJsonDocument(fields->names).toJson(QJsonDocument::Compact)));
        query.bindValue(u":url"_s, fields->baseUrl);
        query.bindValue(u":order"_s, fields->sortOrder);
        query.bindValue(u":enabled"_s, fields->enabled ? 1 : 0);
        query.bindValue(u":default"_s, fields->isDefault ? 1 : 0);
        // Only the UPDATE text has an :id placeholder.
        if (id)
            query.bindValue(u":id"_s, *id);
        if (!m_database.exec(query))
            return false;
        // Sets the captured parameter, so that byId() below can read the new row. It has to come
        // after the statement text is chosen, since that choice depends on id being empty.
        if (!id)
            id = query.lastInsertId().toLongLong();
        return true;
    });
    if (!stored)
        return RecordWrite::storageFailure();
    return RecordWrite{.row = byId(*id)};
}

// Changes the flag alone, without the full body update() needs. Enabling keeps is_default as it
// is, so a region that lost the mark by being disabled does not get it back.
RecordWrite AppRegionTable::setEnabled(qint64 id, const QJsonValue &enabled) const
{
    if (!byId(id))
        return RecordWrite::refused(404, u"api_region_not_found"_s, u"API region not found"_s);
    if (!enabled.isBool())
        return invalid(u"is_enabled must be true or false"_s);
    // Disabling also drops the default mark.
    QSqlQuery query = m_database.prepare(
        u"UPDATE app_regions SET is_enabled = :enabled, is_default = CASE WHEN :again = 1 THEN is_default ELSE 0 END WHERE id = :id"_s);
    query.bindValue(u":enabled"_s, enabled.toBool() ? 1 : 0);
    query.bindValue(u":again"_s, enabled.toBool() ? 1 : 0);
    query.bindValue(u":id"_s, id);
    if (!m_database.exec(query))
        return RecordWrite::storageFailure();
    return RecordWrite{.row = byId(id)};
}

} // namespace vantorel::standin
