/*
 * Copies a chosen sound into a folder under a generated name and deletes only files that fit that
 * naming. A copy prepares the folder, checks the source by path and again once opened, then
 * streams it in 64 KiB chunks into a QSaveFile, so the target appears only on commit. Deletion
 * depends on isDeletableAlertSound, whose pattern must keep matching the names alertSoundCopyName
 * makes.
 */
#include "alerts/alert_sound_files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // "Ding.MP3" gives ".mp3", while ".wav" (dot at 0), "tone." (dot last) and "tone" (no dot, -1)
    // give an empty string.
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot).toLower();
}

QString alertSoundCopyName(const QString &chosenName, qint64 epochMicros)
{
    return u"alert_"_s + QString::number(epochMicros) + alertSoundExtension(chosenName);
}

namespace {
// Closes the descriptor on every way out of the copy.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Without the execute bit on the folder, not even its owner could open the files inside.
constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;
} // namespace

std::pair<QString, QString> copyAlertSoundFile(const QString &chosenPath, const QString &folder, qint64 epochMicros)
{
    // The permissions are set on a folder that already exists too, so one with wider access is
    // narrowed at the next copy.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFile::setPermissions(folder, kOwnerOnlyFolder))
        throw GeneralFailure(u"The alert sound folder cannot be made"_s);
    const QString name = chosenSoundName(chosenPath);
    const QByteArray nativePath = QFile::encodeName(chosenPath);
    struct stat status {};
    // A device is not even opened: opening some has effects of its own.
    if (::stat(nativePath.constData(), &status) != 0)
        throw GeneralFailure(u"The chosen sound cannot be read"_s);
    if (!S_ISREG(status.st_mode))
        throw GeneralFailure(u"The chosen sound is not a regular file"_s);
    // Non-blocking, so a FIFO swapped in meanwhile cannot hold the open; the type and size are
    // judged again on the opened descriptor, which cannot change under us.
    Descriptor source{::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (source.fd < 0)
        throw GeneralFailure(u"The chosen sound cannot be read"_s);
    if (::fstat(source.fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw GeneralFailure(u"The chosen sound is not a regular file"_s);
    // The limit itself passes: 20971520 bytes are accepted, 20971521 are not.
    if (status.st_size > kMaxAlertSoundBytes)
        throw GeneralFailure(u"The chosen sound is too large"_s);
    // Non-blocking mode was needed only for the open. It is cleared so that the reads below wait
    // for data instead of failing when none is ready.
    const int flags = ::fcntl(source.fd, F_GETFL);
    if (flags < 0 || ::fcntl(source.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw GeneralFailure(u"The chosen sound cannot be read"_s);

    // "Ding.MP3" at 1700000000000000 becomes "alert_1700000000000000.mp3". The same time and
    // extension give the same target, which commit() then replaces.
    const QString target = QDir(folder).absoluteFilePath(alertSoundCopyName(name, epochMicros));
    QSaveFile copy(target);
    // Access is narrowed before the first byte is written, so the content never sits in a file
    // others may read.
    if (!copy.open(QIODevice::WriteOnly) || !copy.setPermissions(kOwnerOnlyFile))
        throw GeneralFailure(u"The alert sound cannot be written"_s);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        // A read interrupted by a signal is repeated, any other error drops the copy, and 0 bytes
        // mark the end of the source.
        const ssize_t got = ::read(source.fd, chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            copy.cancelWriting();
            throw GeneralFailure(u"The chosen sound cannot be read"_s);
        }
        if (got == 0)
            break;
        // The file may have grown since it was measured.
        copied += got;
        if (copied > kMaxAlertSoundBytes) {
            copy.cancelWriting();
            throw GeneralFailure(u"The chosen sound is too large"_s);
        }
        if (copy.write(chunk.constData(), got) != got) {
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
    // A canonical path is empty when nothing exists there, so a missing file or a dangling link is
    // refused here.
    if (resolved.isEmpty() || resolvedFolder.isEmpty() || !QFileInfo(resolved).isFile())
        return false;
    static const QRegularExpression copyName(u"^alert_[0-9]+(\\.[^./]+)?$"_s);
    const QFileInfo target(resolved);
    // Both the resolved name and the name as given must fit: "alert_5.wav" and "alert_5" do,
    // "alert_.wav" and "alert_5.tar.gz" do not. A link called "x.wav" is refused even if it leads
    // to a proper copy, and so is a file in a subfolder.
    return target.absolutePath() == resolvedFolder && copyName.match(target.fileName()).hasMatch()
           && copyName.match(file.fileName()).hasMatch();
}

bool deleteAlertSoundCopy(const QString &path, const QString &folder)
{
    if (!isDeletableAlertSound(path, folder))
        return false;
    // Removes the resolved file that the guard judged; given a link, the copy goes and the link
    // stays.
    return QFile::remove(QFileInfo(path).canonicalFilePath());
}

} // namespace vantorel
