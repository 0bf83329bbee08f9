#include "alerts/alert_sound_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString alertSoundFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/alert_sounds"_s;
}

QString chosenSoundName(const QString &path)
{
    return path.section(u'/', -1).trimmed();
}

QString alertSoundExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot).toLower();
}

QString alertSoundCopyName(const QString &chosenName, qint64 epochMicros)
{
    return u"alert_"_s + QString::number(epochMicros) + alertSoundExtension(chosenName);
}

std::pair<QString, QString> copyAlertSoundFile(const QString &chosenPath, const QString &folder, qint64 epochMicros)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw GeneralFailure(u"The alert sound folder cannot be made"_s);
    const QString name = chosenSoundName(chosenPath);
    QFile source(chosenPath);
    if (!source.open(QIODevice::ReadOnly))
        throw GeneralFailure(u"The chosen sound cannot be read"_s);
    const QString target = QDir(folder).absoluteFilePath(alertSoundCopyName(name, epochMicros));
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        throw GeneralFailure(u"The alert sound cannot be written"_s);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            copy.cancelWriting();
            throw GeneralFailure(u"The chosen sound cannot be read"_s);
        }
        if (copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            throw GeneralFailure(u"The alert sound cannot be written"_s);
        }
    }
    // commit() flushes and syncs before it renames the file into place.
    if (!copy.commit())
        throw GeneralFailure(u"The alert sound cannot be written"_s);
    return {target, name};
}

bool isDeletableAlertSound(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QFileInfo file(path);
    const QString resolved = file.canonicalFilePath();
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    if (resolved.isEmpty() || resolvedFolder.isEmpty() || !QFileInfo(resolved).isFile())
        return false;
    static const QRegularExpression copyName(u"^alert_[0-9]+(\\.[^./]+)?$"_s);
    const QFileInfo target(resolved);
    return target.absolutePath() == resolvedFolder && copyName.match(target.fileName()).hasMatch()
           && copyName.match(file.fileName()).hasMatch();
}

bool deleteAlertSoundCopy(const QString &path, const QString &folder)
{
    if (!isDeletableAlertSound(path, folder))
        return false;
    return QFile::remove(QFileInfo(path).canonicalFilePath());
}

} // namespace vantorel
