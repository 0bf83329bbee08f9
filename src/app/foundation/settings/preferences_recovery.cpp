// A damaged preferences file: what is kept of it, what comes back, and what the user is told.
#include "foundation/settings/preferences_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/debug_log.h"
#include "foundation/settings/preferences_salvage.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void PreferencesStore::recoverFrom(const QByteArray &damaged, bool regularFile)
{
    PreferencesRecovery recovery;
    QFile backup(backupFilePath());
    if (backup.open(QIODevice::ReadOnly)) {
        if (const std::optional<QJsonObject> values = readPreferenceValues(backup.readAll()))
            m_entries = *values;
    }
    // The damaged file was written after the backup: what still reads of it is newer.
    const QJsonObject salvaged = salvagePreferenceEntries(damaged);
    for (auto it = salvaged.begin(); it != salvaged.end(); ++it)
        m_entries.insert(it.key(), it.value());
    recovery.salvaged = int(salvaged.size());
    recovery.restored = int(m_entries.size());
    recovery.fromBackup = recovery.restored - recovery.salvaged;
    recovery.damagedCopy = keepUnreadableFile(regularFile);
    m_unreadableCopy = recovery.damagedCopy.isEmpty() ? m_filePath : recovery.damagedCopy;
    m_recoveryNotice = recovery;
    debugLog(u"Preferences file does not parse; "_s
             + (recovery.damagedCopy.isEmpty() ? u"it could not be moved aside and is left as it is"_s
                                               : u"kept as "_s + QFileInfo(recovery.damagedCopy).fileName())
             + u", "_s + QString::number(recovery.fromBackup) + u" entries from the backup, "_s
             + QString::number(recovery.salvaged) + u" read from the damaged file"_s);
    if (recovery.damagedCopy.isEmpty()) {
        m_writeBlocked = true;
        return;
    }
    // The restored entries take the damaged file's place now, so the next start reads them.
    m_dirty = true;
    flush();
}

QString PreferencesStore::keepUnreadableFile(bool regularFile)
{
    // The date says when it was found; a number after it keeps an earlier copy of the same second.
    const QString stem = m_filePath + u".corrupt-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString copy = stem;
    for (int n = 2; QFileInfo::exists(copy) && n < 1000; ++n)
        copy = stem + u'-' + QString::number(n);
    // A file is copied, so that it stays in place should the restored write fail; anything else is
    // moved, as nothing can be written over it. Neither replaces an existing file.
    const bool kept = regularFile ? QFile::copy(m_filePath, copy) : QFile::rename(m_filePath, copy);
    if (!kept)
        return {};
    if (regularFile)
        QFile::setPermissions(copy, kOwnerOnlyFile);
    return copy;
}

std::optional<PreferencesRecovery> PreferencesStore::takeRecoveryNotice()
{
    return std::exchange(m_recoveryNotice, std::nullopt);
}

QString preferencesRecoveryText(const PreferencesRecovery &recovery, AppLanguage language)
{
    const QString copy = QDir::toNativeSeparators(recovery.damagedCopy);
    QString what;
    if (recovery.restored == 0) {
        what = pickText(language, u"Your settings file was damaged and nothing in it or in its backup could be read, so your settings start afresh.",
                        u"Fail tetapan anda rosak dan tiada apa-apa di dalamnya atau dalam sandarannya dapat dibaca, jadi tetapan anda bermula semula.",
                        u"您的设置文件已损坏，文件及其备份中均无可读取的内容，因此设置已重新开始。",
                        u"您的設定檔已損壞，檔案及其備份中均無可讀取的內容，因此設定已重新開始。");
    } else {
        const QString english = recovery.restored == 1 ? u"Your settings file was damaged. %1 setting was restored (%2 from the last backup, %3 read from the damaged file)."_s
                                                       : u"Your settings file was damaged. %1 settings were restored (%2 from the last backup, %3 read from the damaged file)."_s;
        what = pickText(language, english,
                        u"Fail tetapan anda rosak. %1 tetapan telah dipulihkan (%2 daripada sandaran terakhir, %3 dibaca daripada fail yang rosak).",
                        u"您的设置文件已损坏。已恢复%1项设置（%2项来自最近的备份，%3项读自损坏的文件）。",
                        u"您的設定檔已損壞。已還原%1項設定（%2項來自最近的備份，%3項讀自損壞的檔案）。")
                   .arg(recovery.restored)
                   .arg(recovery.fromBackup)
                   .arg(recovery.salvaged);
    }
    const QString where = recovery.damagedCopy.isEmpty()
        ? pickText(language, u" The damaged file could not be moved and stays where it is; changes are not saved until it is removed.",
                   u" Fail yang rosak tidak dapat dipindahkan dan kekal di tempatnya; perubahan tidak disimpan sehingga fail itu dibuang.",
                   u"损坏的文件无法移走，仍在原处；在将其删除之前，更改不会被保存。",
                   u"損壞的檔案無法移走，仍在原處；在將其刪除之前，變更不會被儲存。")
        : pickText(language, u" A copy of the damaged file was kept at %1.", u" Salinan fail yang rosak disimpan di %1.",
                   u"损坏文件的副本已保存在 %1。", u"損壞檔案的副本已保存在 %1。")
              .arg(copy);
    // Chinese sentences follow each other without a space.
    return what + where;
}

QString preferencesRecoveryDismiss(AppLanguage language)
{
    return pickText(language, u"OK", u"OK", u"知道了", u"知道了");
}

} // namespace vantorel
