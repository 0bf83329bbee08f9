#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/settings/app_language.h"

class QTimer;

namespace vantorel {

// The device's key-value preferences: one typed JSON file, rewritten atomically (QSaveFile).
// Values keep their type (bool, int, double, text, list of texts), which an INI file would lose.
// Changes are read back from memory at once; the file is written once for all the changes of an
// event-loop turn, at its end, and also on flush(), at application quit and when the store goes.
class PreferencesStore final
{
public:
    explicit PreferencesStore(QString filePath);
    // Writes what is still pending.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    // The application's store under the user's configuration folder.
    static PreferencesStore &shared();
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }
    // Reads the file again; a missing file gives an empty store. A file that does not parse is moved
    // aside to a dated copy first, so that the next write cannot destroy what may still be recovered.
    // Pending changes of every store of this file in the process are written first.
    void reload();

    // Whether a read found a file that did not parse and started empty instead.
    bool recoveredFromUnreadableFile() const { return !m_unreadableCopy.isEmpty(); }
    // Where the last unreadable file was kept.
    QString unreadableFileCopy() const { return m_unreadableCopy; }
    // True once after each recovery, so the user hears about the reset a single time.
    bool takeResetNotice();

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

    void keepUnreadableFile();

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
    bool m_resetNoticePending = false;
    // An unreadable file that could not be moved aside is not written over.
    bool m_writeBlocked = false;
    bool m_dirty = false;
    bool m_writeFailed = false;
    int m_writeCount = 0;
    std::unique_ptr<QTimer> m_flushTimer;
};

// Tells the user that the settings were reset and a copy of the old file was kept.
QString preferencesResetText(AppLanguage language = currentAppLanguage());

} // namespace vantorel
