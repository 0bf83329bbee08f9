#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/settings/app_language.h"

namespace vantorel {

// The device's key-value preferences: one typed JSON file, rewritten atomically on every change.
// Values keep their type (bool, int, double, text, list of texts), which an INI file would lose.
class PreferencesStore final
{
public:
    explicit PreferencesStore(QString filePath);

    // The application's store under the user's configuration folder.
    static PreferencesStore &shared();
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }
    // Reads the file again; a missing file gives an empty store. A file that does not parse is moved
    // aside to a dated copy first, so that the next write cannot destroy what may still be recovered.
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

    // Each setter keeps the value in memory and returns whether the file was written.
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool setString(const QString &key, const QString &value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);
    bool removeAll(const QStringList &keys);

private:
    bool put(const QString &key, const QString &type, const QJsonValue &value);
    bool write() const;
    std::optional<QJsonValue> typed(const QString &key, const QString &type) const;

    void keepUnreadableFile();

    QString m_filePath;
    QJsonObject m_entries; // key -> {"type": ..., "value": ...}
    QString m_unreadableCopy;
    bool m_resetNoticePending = false;
    // An unreadable file that could not be moved aside is not written over.
    bool m_writeBlocked = false;
};

// Tells the user that the settings were reset and a copy of the old file was kept.
QString preferencesResetText(AppLanguage language = currentAppLanguage());

} // namespace vantorel
