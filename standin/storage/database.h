#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace vantorel::standin {

// The stand-in's one SQLite file. Statements are prepared with bound values only.
class Database final
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (or creates) the file in the folder and creates the tables that are missing.
    bool open(const QString &folder, QString &error);

    QSqlQuery prepare(const QString &sql) const;
    // Runs a prepared statement; a failure is written to standard error with the statement.
    bool exec(QSqlQuery &query) const;

private:
    bool createSchema(QString &error);

    QString m_connectionName;
};

} // namespace vantorel::standin
