/*
 * Checks the desktop entry that ties the vantorel scheme to a program, first as text and then
 * against xdg-mime. The text tests write an entry for a path and read the program back, or parse
 * entries written by hand. The last test points the process at a temporary home, registers there,
 * and rewrites the entry between calls to see when registration replaces it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "scheme_registration.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QString readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, so a missing entry shows up as a failed
    // comparison in the caller.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is flushed and closed when it goes out of scope, so the registration that follows
    // reads the whole text.
    file.write(text.toUtf8());
}

QString registeredHandler()
{
    QProcess process;
    // The tool prints the name of the desktop file and a newline. With no handler the result is
    // empty after trimming.
    process.start(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"x-scheme-handler/vantorel"_s});
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}
} // namespace

class SchemeRegistrationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program's path survives the entry's quoting, whatever it holds.
    void execLineKeepsThePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << u"/opt/vantorel/bin/vantorel"_s;
        QTest::newRow("space") << u"/home/ana/My Apps/vantorel"_s;
        // Double quote, dollar, backtick and backslash are the characters that need escaping
        // inside a quoted Exec argument; this row and the next cover all four.
        QTest::newRow("quote and dollar") << u"/tmp/a\"b$HOME/vantorel"_s;
        QTest::newRow("backslash and backtick") << u"/tmp/x\\y`z/vantorel"_s;
    }
    void execLineKeepsThePath()
    {
        QFETCH(QString, path);
        const QString entry = shell::schemeDesktopEntry(path);
        QVERIFY(entry.contains(u"MimeType=x-scheme-handler/vantorel;"_s));
        // Writing and parsing must undo each other, so a change to the quoting in one function
        // needs its match in the other.
        QCOMPARE(shell::desktopEntryProgram(entry), path);
    }

    void programOfOtherEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("program");
        QTest::newRow("bare") << u"[Desktop Entry]\nExec=vantorel %u\n"_s << u"vantorel"_s;
        // An Exec line belongs to the group above it. The action's /bin/other comes first in the
        // text but must not be taken for the program.
        QTest::newRow("other group first")
            << u"[Desktop Action New]\nExec=/bin/other\n[Desktop Entry]\nExec=/usr/bin/vantorel %u\n"_s
            << u"/usr/bin/vantorel"_s;
        QTest::newRow("action only") << u"[Desktop Entry]\nName=V\n[Desktop Action A]\nExec=/bin/a\n"_s << QString();
        // A quote that never closes yields an empty program, not the rest of the line.
        QTest::newRow("unclosed quote") << u"[Desktop Entry]\nExec=\"/usr/bin/vantorel %u\n"_s << QString();
    }
    void programOfOtherEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, program);
        QCOMPARE(shell::desktopEntryProgram(entry), program);
    }

    // Against the real xdg-mime in private user folders: registered when missing or broken, and a
    // working handler is left as it is.
    void registersOnlyWhenNoWorkingHandler()
    {
        if (QStandardPaths::findExecutable(u"xdg-mime"_s).isEmpty())
            QFAIL("xdg-mime is missing: scripts/setup installs xdg-utils");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Child processes inherit these variables, so they are set before xdg-mime first runs. The
        // system data folder is one that is never created, which keeps handlers installed on the
        // machine out of the answer.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + u"/.local/share"_s).toUtf8());
        qputenv("XDG_DATA_DIRS", (home.path() + u"/system"_s).toUtf8());
        // xdg-mime uses this variable to tell which desktop it runs on; without it the outcome
        // depends less on the tester's session.
        qunsetenv("XDG_CURRENT_DESKTOP");
        const QString applications = home.path() + u"/.local/share/applications"_s;
        const QString entry = applications + u"/vantorel.desktop"_s;
        // The test's own executable serves as the program because it surely exists, and a handler
        // counts as working only if its program does.
        const QString program = QCoreApplication::applicationFilePath();

        QVERIFY(registeredHandler().isEmpty());
        shell::registerSchemeHandlerNow(program);
        QCOMPARE(registeredHandler(), u"vantorel.desktop"_s);
        QCOMPARE(shell::desktopEntryProgram(readFile(entry)), program);

        // Another working handler stays.
        const QString other = u"[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/sh %u\n"_s;
        // The file name stays the same, so the scheme still points at this entry and only the
        // program in it changes. /bin/sh exists, hence the entry must come through untouched.
        writeFile(entry, other);
        shell::registerSchemeHandlerNow(program);
        QCOMPARE(readFile(entry), other);

        // One that starts a program that has gone is replaced.
        writeFile(entry, u"[Desktop Entry]\nType=Application\nName=Old\nExec=/nowhere/vantorel %u\n"_s);
        shell::registerSchemeHandlerNow(program);
        QCOMPARE(shell::desktopEntryProgram(readFile(entry)), program);
        QCOMPARE(registeredHandler(), u"vantorel.desktop"_s);
    }
};

QTEST_GUILESS_MAIN(SchemeRegistrationTest)
#include "test_scheme_registration.moc"
