#include "scheme_registration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel::shell {
namespace {

constexpr auto kMimeType = "x-scheme-handler/vantorel";
constexpr auto kEntryName = "vantorel.desktop";

// Quoted as the desktop-entry rules ask for an argument with reserved characters.
QString quotedArgument(const QString &argument)
{
    QString quoted = argument;
    for (const QChar reserved : {u'\\', u'"', u'`', u'$'})
        quoted.replace(reserved, u"\\"_s + reserved);
    // In a desktop file a backslash is itself escaped once more.
    quoted.replace(u"\\"_s, u"\\\\"_s);
    return u'"' + quoted + u'"';
}

// The first argument of an Exec line, quoted or bare.
QString firstArgument(const QString &exec)
{
    // The desktop file's escaping of string values first, then the quoting of the argument.
    const QString line = QString(exec.trimmed()).replace(u"\\\\"_s, u"\\"_s);
    if (!line.startsWith(u'"'))
        return line.section(u' ', 0, 0);
    QString value;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == u'\\' && i + 1 < line.size())
            value += line[++i];
        else if (line[i] == u'"')
            return value;
        else
            value += line[i];
    }
    return {}; // no closing quote
}

// What xdg-mime prints, or nothing when it cannot run.
QString runXdgMime(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(u"xdg-mime"_s);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool handlerWorks(const QString &entryName)
{
    if (entryName.isEmpty())
        return false;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryName);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QString program = desktopEntryProgram(QString::fromUtf8(file.readAll()));
    if (program.isEmpty())
        return false;
    const QString resolved = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    return !resolved.isEmpty() && QFileInfo(resolved).isExecutable();
}

} // namespace

void registerSchemeHandlerNow(const QString &executable)
{
    if (QStandardPaths::findExecutable(u"xdg-mime"_s).isEmpty()) {
        debugLog(u"xdg-mime not found: browser sign-in answers cannot find the program"_s);
        return;
    }
    if (handlerWorks(runXdgMime({u"query"_s, u"default"_s, QString::fromLatin1(kMimeType)})))
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QSaveFile entry(folder + u'/' + QString::fromLatin1(kEntryName));
    if (!entry.open(QIODevice::WriteOnly)) {
        debugLog(u"Unable to write the desktop entry for vantorel: addresses"_s);
        return;
    }
    entry.write(schemeDesktopEntry(executable).toUtf8());
    if (!entry.commit()) {
        debugLog(u"Unable to write the desktop entry for vantorel: addresses"_s);
        return;
    }
    runXdgMime({u"default"_s, QString::fromLatin1(kEntryName), QString::fromLatin1(kMimeType)});
    debugLog(u"Registered the program for vantorel: addresses"_s);
}

QString schemeDesktopEntry(const QString &executable)
{
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=Vantorel\n"
           u"Comment=Market analytics for crypto-currency perpetual futures\n"
           u"Exec="_s
           + quotedArgument(executable)
           + u" %u\n"
             u"Terminal=false\n"
             u"NoDisplay=false\n"
             u"Categories=Finance;Office;\n"
             u"MimeType=x-scheme-handler/vantorel;\n"_s;
}

QString desktopEntryProgram(const QString &entryText)
{
    bool inMainGroup = false;
    for (const QString &rawLine : entryText.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == u"[Desktop Entry]"_s;
        else if (inMainGroup && line.startsWith(u"Exec="_s))
            return firstArgument(line.mid(5));
    }
    return {};
}

void registerSchemeHandlerWhenMissing()
{
    const QString executable = QCoreApplication::applicationFilePath();
    // Off the UI thread, as xdg-mime is a shell script of many processes, and a few seconds after
    // the start, so that they do not compete with the first screen for the processor.
    QTimer::singleShot(std::chrono::seconds(5), qApp, [executable] {
        QThreadPool::globalInstance()->start([executable] { registerSchemeHandlerNow(executable); });
    });
}

} // namespace vantorel::shell
