/*
 * Keeps one SQLite file behind a Qt connection that is registered by name and looked up again for
 * each statement. Opening must come first: it makes the folder and file private, connects, then
 * creates the base tables. Callers then prepare a statement, bind values and execute it, and a
 * failure is printed as well as returned. Transactions nest as numbered savepoints that share one
 * depth counter, so begins and ends must pair up, innermost first.
 */
#include "storage/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

#include "console_output.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const char16_t *const kSchema[] = {
    uR"(CREATE TABLE IF NOT EXISTS users (
        email TEXT PRIMARY KEY,
        name TEXT NOT NULL,
        timezone TEXT NOT NULL,
        is_admin INTEGER NOT NULL DEFAULT 0,
        is_subadmin INTEGER NOT NULL DEFAULT 0,
        is_vip INTEGER NOT NULL DEFAULT 0,
        is_active INTEGER NOT NULL DEFAULT 1,
        totp_enabled INTEGER NOT NULL DEFAULT 0,
        password_salt BLOB,
        password_hash BLOB,
        password_iterations INTEGER,
        created_at INTEGER NOT NULL))",
    uR"(CREATE TABLE IF NOT EXISTS sessions (
        token_hash TEXT PRIMARY KEY,
        email TEXT NOT NULL REFERENCES users(email),
        expiry INTEGER NOT NULL,
        created_at INTEGER NOT NULL,
        revoked_at INTEGER,
        closed_by_client_at INTEGER))",
};
} // namespace

// Qt keeps connections in a registry shared by the whole process; the random part of the name
// stops two Database objects from replacing each other's connection.
Database::Database()
    : m_connectionName(u"standin-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Database::~Database()
{
    {
        // The inner block destroys this handle before removeDatabase runs, since Qt warns about a
        // connection still in use. The false argument keeps the lookup from opening a closed
        // connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::open(const QString &folder, QString &error)
{
    // Password hashes and session digests live here: nobody but the owner reads them.
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) {
        // Missing parents get the default mode; the last folder alone is made private. A folder
        // that already exists keeps its mode.
        const QString parent = folderInfo.absoluteDir().absolutePath();
        if (!QDir().mkpath(parent) || !QDir().mkdir(folderInfo.absoluteFilePath(), kOwnerOnly | QFile::ExeOwner)) {
            error = u"cannot create the data folder "_s + folder;
            return false;
        }
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
    // Made here rather than by SQLite, whose default mode lets everyone read; SQLite gives its
    // journal the same mode as the file.
    QFile file(path);
    // The existence test must come first, because opening with WriteOnly would empty an existing
    // database.
    if (!file.exists() && !file.open(QIODevice::WriteOnly, kOwnerOnly)) {
        error = u"cannot create the database file "_s + path;
        return false;
    }
    file.close();
    // The empty suffix stands for the database file itself. Files left by an earlier run are
    // narrowed before SQLite opens them, and missing ones are skipped.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        QFile existing(path + QString::fromLatin1(suffix));
        if (existing.exists() && existing.permissions() != kOwnerOnly && !existing.setPermissions(kOwnerOnly)) {
            error = u"cannot make "_s + existing.fileName() + u" private to its owner"_s;
            return false;
        }
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        error = u"cannot open the database: "_s + db.lastError().text();
        return false;
    }
    return createSchema(error);
}

bool Database::createSchema(QString &error)
{
    // IF NOT EXISTS makes this repeatable at each start, but it does not alter a table that
    // already exists with other columns.
    for (const char16_t *statement : kSchema) {
        QSqlQuery query = prepare(QString::fromUtf16(statement));
        if (!exec(query)) {
            error = u"cannot create the tables: "_s + query.lastError().text();
            return false;
        }
    }
    return true;
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(sql);
    return query;
}

bool Database::exec(QSqlQuery &query) const
{
    if (query.exec())
        return true;
    // lastQuery gives the text with its placeholders, so bound values such as hashes are not
    // printed with it.
    printErrorLine(u"database: "_s + query.lastError().text() + u" in "_s + query.lastQuery().simplified());
    return false;
}

bool Database::execText(const QString &sql) const
{
    QSqlQuery query = prepare(sql);
    return exec(query);
}

// Savepoints rather than BEGIN, so that a table's own transaction can run inside a route's.
bool Database::beginTransaction() const
{
    // The depth grows after the savepoint succeeds, so a failed begin leaves the counter matching
    // what is open.
    if (!execText(u"SAVEPOINT standin_"_s + QString::number(m_depth + 1)))
        return false;
    ++m_depth;
    return true;
}

bool Database::endTransaction(bool keep) const
{
    // With two transactions open this names standin_2, the inner one. A failed RELEASE falls
    // through to the rollback below.
    const QString name = u"standin_"_s + QString::number(m_depth);
    --m_depth;
    if (keep && execText(u"RELEASE "_s + name))
        return true;
    // Rolling back to a savepoint leaves it open; the release then ends it.
    execText(u"ROLLBACK TO "_s + name);
    execText(u"RELEASE "_s + name);
    return false;
}

} // namespace vantorel::standin
