/*
 * Opens real SQLite files in temporary folders and checks what Database promises about
 * transactions and file modes. The transaction cases use NamesFixture, a database with one table,
 * and read its rows back to see which writes survived, also for nested work and for work that
 * throws. The mode cases call open() on folders of their own and read the permission bits from the
 * file system. The process umask is fixed for the whole run, so owner-only modes cannot come from
 * the environment.
 */
#include <stdexcept>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "storage/database.h"

using namespace Qt::StringLiterals;
using namespace vantorel::standin;

namespace {
// The permission bits, or -1 when there is no such file.
int modeOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type: a regular file's 0100600 becomes 0600.
    return int(info.st_mode & 0777);
}

// A fresh database with one table of names.
class NamesFixture final
{
public:
    NamesFixture()
    {
        QString error;
        // The table is created only if the database opened. A constructor cannot report a failure
        // through QVERIFY, so each case checks opened first.
        opened = database.open(folder.path(), error) && exec(u"CREATE TABLE names (name TEXT NOT NULL)"_s);
    }

    bool exec(const QString &sql) const
    {
        QSqlQuery query = database.prepare(sql);
        return database.exec(query);
    }

    bool insert(const QString &name) const
    {
        QSqlQuery query = database.prepare(u"INSERT INTO names (name) VALUES (:name)"_s);
        query.bindValue(u":name"_s, name);
        return database.exec(query);
    }

    QStringList names() const
    {
        // Without an ORDER BY, SQLite promises no order; by rowid the names come in the order they
        // were inserted, as the expected lists have them.
        QSqlQuery query = database.prepare(u"SELECT name FROM names ORDER BY rowid"_s);
        QStringList out;
        // A failed query also gives an empty list. The cases that expect no names therefore insert
        // one afterwards and read it back.
        if (database.exec(query)) {
            while (query.next())
                out.append(query.value(0).toString());
        }
        return out;
    }

    // Declared before the database, so destroyed after it: the folder is removed only once the
    // database object is gone.
    QTemporaryDir folder;
    Database database;
    bool opened = false;
};
} // namespace

// The stand-in's SQLite file: transactions that keep all their writes or none, and files that
// only their owner may read.
class TestStandinStorage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void transactionKeepsAllOrNothing_data();
    void transactionKeepsAllOrNothing();
    void transactionUndoesWhenWorkThrows();
    void filesAreTheOwnersAlone();
    void existingFileIsMadePrivate();

private:
    // The mask belongs to the whole process; the old one is kept here for cleanupTestCase to put
    // back.
    mode_t m_umask = 0;
};

void TestStandinStorage::initTestCase()
{
    // The usual mask, which leaves new files readable by everyone unless they are made otherwise.
    m_umask = ::umask(022);
}

void TestStandinStorage::cleanupTestCase()
{
    ::umask(m_umask);
}

void TestStandinStorage::transactionKeepsAllOrNothing_data()
{
    QTest::addColumn<bool>("outerKeeps");
    QTest::addColumn<bool>("innerKeeps");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("both kept") << true << true << QStringList{u"outer 1"_s, u"inner"_s, u"outer 2"_s};
    QTest::newRow("inner undone") << true << false << QStringList{u"outer 1"_s, u"outer 2"_s};
    // The inner work reports success, yet its write goes too, because it lasts only if the outer
    // transaction is kept.
    QTest::newRow("outer undone") << false << true << QStringList{};
    QTest::newRow("both undone") << false << false << QStringList{};
}

void TestStandinStorage::transactionKeepsAllOrNothing()
{
    QFETCH(bool, outerKeeps);
    QFETCH(bool, innerKeeps);
    QFETCH(QStringList, kept);

    const NamesFixture fixture;
    QVERIFY(fixture.opened);
    const Database &database = fixture.database;
    const bool result = database.transaction([&] {
        fixture.insert(u"outer 1"_s);
        // The insert runs before innerKeeps is looked at, so there is a write to undo when the
        // work returns false.
        const bool inner = database.transaction([&] { return fixture.insert(u"inner"_s) && innerKeeps; });
        if (inner != innerKeeps)
            return false;
        fixture.insert(u"outer 2"_s);
        return outerKeeps;
    });
    QCOMPARE(result, outerKeeps);
    QCOMPARE(fixture.names(), kept);

    // The next transaction starts afresh, whatever became of this one.
    QVERIFY(database.transaction([&] { return fixture.insert(u"later"_s); }));
    QCOMPARE(fixture.names(), kept << u"later"_s);
}

void TestStandinStorage::transactionUndoesWhenWorkThrows()
{
    const NamesFixture fixture;
    QVERIFY(fixture.opened);
    bool thrown = false;
    try {
        // The return type is spelled out because a lambda without a return statement would be
        // taken as returning void.
        fixture.database.transaction([&]() -> bool {
            fixture.insert(u"thrown"_s);
            throw std::runtime_error("work failed");
        });
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    // The exception has to reach the caller as well as undo the write.
    QVERIFY(thrown);
    QCOMPARE(fixture.names(), QStringList{});
    QVERIFY(fixture.database.transaction([&] { return fixture.insert(u"after"_s); }));
    QCOMPARE(fixture.names(), QStringList{u"after"_s});
}

void TestStandinStorage::filesAreTheOwnersAlone()
{
    QTemporaryDir parent;
    // Neither level exists yet, so open() has to create both.
    const QString folder = parent.path() + u"/made/here"_s;
    Database database;
    QString error;
    QVERIFY2(database.open(folder, error), qPrintable(error));
    const QString file = QDir(folder).filePath(u"standin.sqlite"_s);
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(file), 0600);

    // The journal exists while a write is under way.
    int journalMode = -1;
    QVERIFY(database.transaction([&] {
        QSqlQuery create = database.prepare(u"CREATE TABLE written (value INTEGER)"_s);
        const bool written = database.exec(create);
        // SQLite's rollback journal is normally gone after the commit, so its mode is read inside
        // the work, after the first write. If there is no journal, modeOf gives -1 and the
        // comparison below fails.
        journalMode = modeOf(file + u"-journal"_s);
        return written;
    }));
    QCOMPARE(journalMode, 0600);
}

void TestStandinStorage::existingFileIsMadePrivate()
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"standin.sqlite"_s);
    QFile wide(file);
    // Opening for writing leaves an empty file, which SQLite accepts as an empty database.
    QVERIFY(wide.open(QIODevice::WriteOnly));
    wide.close();
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // Confirms the starting mode, so that the 0600 at the end is known to come from open().
    QCOMPARE(modeOf(file), 0644);

    Database database;
    QString error;
    QVERIFY2(database.open(folder.path(), error), qPrintable(error));
    QCOMPARE(modeOf(file), 0600);
}

QTEST_GUILESS_MAIN(TestStandinStorage)
#include "test_standin_storage.moc"
