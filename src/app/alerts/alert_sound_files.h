#pragma once

#include <utility>

#include <QString>

namespace vantorel {

// The folder "alert_sounds" of the application-support directory, where chosen sounds are copied.
QString alertSoundFolder();

// The chosen file's name: the last "/"-separated part of its path, trimmed.
QString chosenSoundName(const QString &path);
// The name's extension from its last dot, lower-cased with the dot, when that dot is neither its
// first nor its last character; else empty.
QString alertSoundExtension(const QString &name);
// "alert_", the microseconds and the extension.
QString alertSoundCopyName(const QString &chosenName, qint64 epochMicros);

// A chosen sound larger than this is refused.
constexpr qint64 kMaxAlertSoundBytes = 20 * 1024 * 1024;

// Copies the file into the folder (made when missing, owner-only) under alertSoundCopyName,
// owner-only and flushed to disk before it returns; (the copy's absolute path, the chosen name).
// Raises GeneralFailure when the file is not a regular file (a device, a FIFO, a directory), is
// larger than kMaxAlertSoundBytes, cannot be read, or the copy cannot be written; a half-written
// copy is removed. May block on slow media: the screen runs it off its thread.
std::pair<QString, QString> copyAlertSoundFile(const QString &chosenPath, const QString &folder, qint64 epochMicros);

// Only a copy this application made may go: a regular file directly inside the folder named
// "alert_", digits and an optional extension, judged after symbolic links are resolved.
bool isDeletableAlertSound(const QString &path, const QString &folder);
// Deletes the copy when the guard allows it and it exists; true when it was deleted.
bool deleteAlertSoundCopy(const QString &path, const QString &folder);

} // namespace vantorel
