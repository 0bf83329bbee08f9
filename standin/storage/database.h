#pragma once

#include <type_traits>
#include <utility>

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

    // Opens (or creates) the file in the folder and creates the tables that are missing. The file
    // and its journal are for the owner alone, and so is the folder when it is made here.
    bool open(const QString &folder, QString &error);

    QSqlQuery prepare(const QString &sql) const;
    // Runs a prepared statement; a failure is written to standard error with the statement.
    bool exec(QSqlQuery &query) const;

    // Runs work as one transaction: its writes are kept when its result tests true and undone
    // when it tests false (or work throws). A transaction inside another is a savepoint of it,
    // undone with it. Returns work's result, or an empty one when the commit itself failed.
    template <typename Work>
    std::invoke_result_t<Work> transaction(Work &&work) const
    {
        using Result = std::invoke_result_t<Work>;
        if (!beginTransaction())
            return Result{};
        try {
            Result result = std::forward<Work>(work)();
            if (!endTransaction(static_cast<bool>(result)))
                return Result{};
            return result;
        } catch (...) {
            endTransaction(false);
            throw;
        }
    }

    static constexpr const char *kFileName = "standin.sqlite";

private:
    bool createSchema(QString &error);
    bool beginTransaction() const;
    // Keeps or undoes the innermost transaction; false when keeping failed (it is undone then).
    bool endTransaction(bool keep) const;
    bool execText(const QString &sql) const;

    QString m_connectionName;
    mutable int m_depth = 0; // open transactions, outermost first
};

} // namespace vantorel::standin
