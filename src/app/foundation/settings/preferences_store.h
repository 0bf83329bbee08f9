#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QFileDevice>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/settings/app_language.h"

class QTimer;

namespace vantorel {

// What a read of a damaged file brought back, for the one message to the user.
struct PreferencesRecovery
{
    // Where the damaged file was kept; empty when it could not be moved and still stands in the way.
    QString damagedCopy;
    // Entries taken from the backup, and entries read from the damaged file (which win over it).
    int fromBackup = 0;
    int salvaged = 0;
    // Entries the store holds now.
    int restored = 0;
};

// The device's key-value preferences: one typed JSON file, rewritten atomically (QSaveFile).
// Values keep their type (bool, int, double, text, list of texts), which an INI file would lose.
// Changes are read back from memory at once; the file is written once for all the changes of an
// event-loop turn, at its end, and also on flush(), at application quit and when the store goes.
// Each write keeps the file it replaces as the backup beside it. Both are the owner's alone (0600,
// folder 0700): they hold e-mail addresses.
class PreferencesStore final
{
public:
    static constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;

    explicit PreferencesStore(QString filePath);
    // Writes what is still pending.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    // The application's store under the user's configuration folder.
    static PreferencesStore &shared();
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }
    QString backupFilePath() const { return m_filePath + QStringLiteral(".backup"); }
    // Reads the file again; a missing file gives an empty store. A file that does not parse (or a
    // folder in its place) is kept aside to a dated copy; the store then holds the backup's entries
    // and, over them, every entry of the damaged file that still reads, and writes them at once.
    // Pending changes of every store of this file in the process are written first.
    void reload();

    // Whether a read found a file that did not parse.
    bool recoveredFromUnreadableFile() const { return !m_unreadableCopy.isEmpty(); }
    // Where the last unreadable file was kept.
    QString unreadableFileCopy() const { return m_unreadableCopy; }
    // The last recovery once, so the user hears about it a single time.
    std::optional<PreferencesRecovery> takeRecoveryNotice();

    bool contains(const QString &key) const;
    QStringList keys(const QString &prefix = {}) const;
    // The stored value with its type, or an invalid variant.
    QVariant value(const QString &key) const;

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    // Each setter keeps the value in memory and returns false when it is known that the file cannot
    // take it: while writes fail, where no folder can hold the file, or behind an unreadable file
    // that could not be moved aside; such a change is tried at once, so that answer is the write's
    // own. Otherwise the write follows at the end of the turn; a write that fails there is logged
    // and the next change is tried at once. Call flush() to know that a change reached the file.
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool setString(const QString &key, const QString &value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);
    bool removeAll(const QStringList &keys);

    // Writes the pending changes now; returns whether the file holds every value.
    bool flush();
    bool hasPendingWrite() const { return m_dirty; }
    // How many times this store wrote its file; tests and benchmarks count with it.
    int writeCount() const { return m_writeCount; }

private:
    bool put(const QString &key, const QString &type, const QJsonValue &value);
    bool changed();
    bool scheduleFlush();
    bool folderCanHoldFile() const;
    bool write();
    std::optional<QJsonValue> typed(const QString &key, const QString &type) const;

    void recoverFrom(const QByteArray &damaged, bool regularFile);
    QString keepUnreadableFile(bool regularFile);
    void keepBackup() const;

    QString m_filePath;
    // A text set since the last read, as given and as its line of the file.
    struct SetText
    {
        QString value;
        QByteArray line;
    };

    // key -> {"type": ..., "value": ...}; a text set since the last read has only its type here.
    QJsonObject m_entries;
    QHash<QString, SetText> m_texts;
    QString m_unreadableCopy;
    std::optional<PreferencesRecovery> m_recoveryNotice;
    // Whether the file on disk is one this store read or wrote whole, and so may become the backup.
    bool m_fileGood = false;
    // An unreadable file that could not be moved aside is not written over.
    bool m_writeBlocked = false;
    bool m_dirty = false;
    bool m_writeFailed = false;
    int m_writeCount = 0;
    std::unique_ptr<QTimer> m_flushTimer;
};

// Tells the user what was restored from a damaged settings file and where the damaged copy lies.
QString preferencesRecoveryText(const PreferencesRecovery &recovery, AppLanguage language = currentAppLanguage());
QString preferencesRecoveryDismiss(AppLanguage language = currentAppLanguage());

} // namespace vantorel
