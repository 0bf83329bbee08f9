#include "storage/database.h"

#include <QDir>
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

Database::Database()
    : m_connectionName(u"standin-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::open(const QString &folder, QString &error)
{
    if (!QDir().mkpath(folder)) {
        error = u"cannot create the data folder "_s + folder;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(QDir(folder).filePath(u"standin.sqlite"_s));
    if (!db.open()) {
        error = u"cannot open the database: "_s + db.lastError().text();
        return false;
    }
    return createSchema(error);
}

bool Database::createSchema(QString &error)
{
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
    printErrorLine(u"database: "_s + query.lastError().text() + u" in "_s + query.lastQuery().simplified());
    return false;
}

} // namespace vantorel::standin
