#include "foundation/settings/preferences_store.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMultiHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "foundation/debug_log.h"
#include "foundation/settings/preferences_salvage.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kBool = u"bool"_s;
const QString kInt = u"int"_s;
const QString kDouble = u"double"_s;
const QString kString = u"string"_s;
const QString kStringList = u"string_list"_s;

// Copies the ASCII units from p on that are written as they are (no quote, backslash or
// control) and answers where they end. There must be room for one byte a unit.
const char16_t *copyPlain(const char16_t *p, const char16_t *end, char *&w)
{
#if defined(__SSE2__)
    // Eight units at a time: shifted so that 0x20..0x7f are the lowest signed values.
    const __m128i shift = _mm_set1_epi16(short(0x7fe0));
    const __m128i limit = _mm_set1_epi16(short(-32768 + 0x60));
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    for (; end - p >= 8; p += 8, w += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i ascii = _mm_cmplt_epi16(_mm_add_epi16(v, shift), limit);
        const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, backslash));
        const int plain = _mm_movemask_epi8(_mm_andnot_si128(escaped, ascii));
        // All eight bytes are stored; those past the run are written over next.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(w), _mm_packus_epi16(v, v));
        if (plain != 0xffff) {
            const int count = std::countr_one(static_cast<unsigned>(plain)) / 2;
            w += count;
            return p + count;
        }
    }
#endif
    for (; p < end && *p >= 0x20 && *p < 0x80 && *p != u'"' && *p != u'\\'; ++p)
        *w++ = char(*p);
    return p;
}

// A JSON string in UTF-8, escaped as the document writer escapes it ('"', '\\' and control
// characters), in one pass: plain ASCII runs are copied eight units at a time into room made
// for the whole text (one byte a unit and an eighth more for escapes), grown only when a text
// needs more.
void appendJsonText(QByteArray &out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    qsizetype at = out.size();
    out.resize(at + text.size() + text.size() / 8 + 16);
    char *o = out.data();
    // Every unit left takes at least one byte, so room for them and the closing quote is enough
    // for the next run.
    const auto makeRoom = [&](qsizetype bytes) {
        if (at + bytes > out.size()) {
            out.resize(std::max(at + bytes, out.size() + out.size() / 2));
            o = out.data();
        }
    };
    o[at++] = '"';
    while (p < end) {
        char *w = o + at;
        p = copyPlain(p, end, w);
        at = w - o;
        if (p == end)
            break;
        makeRoom(6 + (end - p));
        w = o + at;
        char16_t c = *p++;
        if (c < 0x20) {
            *w++ = '\\';
            switch (c) {
            case u'\b': *w++ = 'b'; break;
            case u'\f': *w++ = 'f'; break;
            case u'\n': *w++ = 'n'; break;
            case u'\r': *w++ = 'r'; break;
            case u'\t': *w++ = 't'; break;
            default:
                *w++ = 'u';
                *w++ = '0';
                *w++ = '0';
                *w++ = "0123456789abcdef"[c >> 4];
                *w++ = "0123456789abcdef"[c & 15];
            }
        } else if (c < 0x80) {
            *w++ = '\\';
            *w++ = char(c);
        } else if (c < 0x800) {
            *w++ = char(0xC0 | (c >> 6));
            *w++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) {
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p) - 0xDC00);
            ++p;
            *w++ = char(0xF0 | (u >> 18));
            *w++ = char(0x80 | ((u >> 12) & 0x3F));
            *w++ = char(0x80 | ((u >> 6) & 0x3F));
            *w++ = char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate is written as the replacement character, as UTF-8 conversion does.
            if (c >= 0xD800 && c < 0xE000)
                c = 0xFFFD;
            *w++ = char(0xE0 | (c >> 12));
            *w++ = char(0x80 | ((c >> 6) & 0x3F));
            *w++ = char(0x80 | (c & 0x3F));
        }
        at = w - o;
    }
    makeRoom(1);
    o[at++] = '"';
    out.resize(at);
}

// One entry as a line of the file: "key": {"type": ..., "value": ...}. Texts go through the
// writer above; other values through the document writer, which owns the number format.
void appendEntryLine(QByteArray &line, const QString &key, const QString &type, const QJsonValue &value,
                     const QString *text = nullptr)
{
    appendJsonText(line, key);
    line.append(": {\"type\": ");
    appendJsonText(line, type);
    line.append(", \"value\": ");
    if (text) {
        appendJsonText(line, *text);
    } else if (value.isString()) {
        appendJsonText(line, value.toString());
    } else {
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        line.append(wrapped.mid(1, wrapped.size() - 2));
    }
    line.append('}');
}

QByteArray entryLine(const QString &key, const QJsonObject &entry)
{
    QByteArray line;
    appendEntryLine(line, key, entry.value(u"type"_s).toString(), entry.value(u"value"_s));
    return line;
}

// {"values": {...}, "version": 1}, the entries in key order, one to a line, written piece by
// piece so that a value of megabytes is not copied once more into one text.
template <typename Texts>
bool writeFileText(QIODevice &file, const QJsonObject &entries, const Texts &texts)
{
    bool ok = file.write("{\n    \"values\": {") >= 0;
    bool first = true;
    for (auto it = entries.begin(); ok && it != entries.end(); ++it) {
        ok = file.write(first ? "\n        " : ",\n        ") >= 0;
        first = false;
        const auto text = texts.constFind(it.key());
        ok = ok && file.write(text != texts.cend() ? text->line : entryLine(it.key(), it.value().toObject())) >= 0;
    }
    ok = ok && file.write(first ? "},\n" : "\n    },\n") >= 0;
    return ok && file.write("    \"version\": 1\n}\n") >= 0;
}

// Makes a rename in the folder last through a power cut.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Every store of the process by its file: a store that reads its file first has the others'
// pending changes written, so that no reader in the process sees an older file than it would have
// seen before writes were deferred.
struct OpenStores
{
    QMutex mutex;
    QMultiHash<QString, PreferencesStore *> byFile;
};

OpenStores &openStores()
{
    static OpenStores stores;
    return stores;
}

QString fileKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

void flushStoresOf(const QString &path)
{
    QList<PreferencesStore *> stores;
    {
        OpenStores &open = openStores();
        const QMutexLocker lock(&open.mutex);
        stores = open.byFile.values(fileKey(path));
    }
    for (PreferencesStore *store : stores) {
        if (store->hasPendingWrite())
            store->flush();
    }
}
} // namespace

PreferencesStore::PreferencesStore(QString filePath)
    : m_filePath(std::move(filePath))
{
    reload();
    OpenStores &open = openStores();
    const QMutexLocker lock(&open.mutex);
    open.byFile.insert(fileKey(m_filePath), this);
}

PreferencesStore::~PreferencesStore()
{
    {
        OpenStores &open = openStores();
        const QMutexLocker lock(&open.mutex);
        open.byFile.remove(fileKey(m_filePath), this);
    }
    flush();
}

PreferencesStore &PreferencesStore::shared()
{
    static PreferencesStore store(defaultFilePath());
    return store;
}

QString PreferencesStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/preferences.json"_s;
}

void PreferencesStore::reload()
{
    flushStoresOf(m_filePath);
    if (m_flushTimer)
        m_flushTimer->stop();
    m_entries = {};
    m_texts.clear();
    m_dirty = false;
    m_writeFailed = false;
    m_writeBlocked = false;
    m_fileGood = false;
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return;
    // A folder, a device or a pipe in the file's place is damage too; only a file is read.
    if (!info.isFile()) {
        recoverFrom({}, false);
        return;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    const std::optional<QJsonObject> values = readPreferenceValues(bytes);
    if (!values) {
        recoverFrom(bytes, true);
        return;
    }
    m_entries = *values;
    m_fileGood = true;
}

bool PreferencesStore::contains(const QString &key) const
{
    return m_entries.contains(key);
}

QStringList PreferencesStore::keys(const QString &prefix) const
{
    QStringList result;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it.key().startsWith(prefix))
            result.append(it.key());
    }
    return result;
}

QVariant PreferencesStore::value(const QString &key) const
{
    if (const auto text = m_texts.constFind(key); text != m_texts.cend())
        return text->value;
    const QJsonObject entry = m_entries.value(key).toObject();
    const QString type = entry.value(u"type"_s).toString();
    const QJsonValue v = entry.value(u"value"_s);
    if (type == kBool && v.isBool())
        return v.toBool();
    if (type == kInt && v.isDouble())
        return static_cast<qint64>(v.toDouble());
    if (type == kDouble && v.isDouble())
        return v.toDouble();
    if (type == kString && v.isString())
        return v.toString();
    if (type == kStringList && v.isArray())
        return v.toVariant().toStringList();
    return {};
}

std::optional<QJsonValue> PreferencesStore::typed(const QString &key, const QString &type) const
{
    const QJsonObject entry = m_entries.value(key).toObject();
    if (entry.value(u"type"_s).toString() != type)
        return std::nullopt;
    return entry.value(u"value"_s);
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const auto v = typed(key, kBool);
    if (!v || !v->isBool())
        return std::nullopt;
    return v->toBool();
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const
{
    const auto v = typed(key, kInt);
    if (!v || !v->isDouble())
        return std::nullopt;
    return static_cast<qint64>(v->toDouble());
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const
{
    auto v = typed(key, kDouble);
    if (!v)
        v = typed(key, kInt);
    if (!v || !v->isDouble())
        return std::nullopt;
    return v->toDouble();
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    if (const auto text = m_texts.constFind(key); text != m_texts.cend())
        return text->value;
    const auto v = typed(key, kString);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

std::optional<QStringList> PreferencesStore::getStringList(const QString &key) const
{
    const auto v = typed(key, kStringList);
    if (!v || !v->isArray())
        return std::nullopt;
    return v->toVariant().toStringList();
}

bool PreferencesStore::setBool(const QString &key, bool value)
{
    return put(key, kBool, value);
}

bool PreferencesStore::setInt(const QString &key, qint64 value)
{
    return put(key, kInt, static_cast<double>(value));
}

bool PreferencesStore::setDouble(const QString &key, double value)
{
    return put(key, kDouble, value);
}

bool PreferencesStore::setString(const QString &key, const QString &value)
{
    // Kept as given and encoded once: a value of megabytes is neither copied into the document
    // nor read back out of it.
    m_entries.insert(key, QJsonObject{{u"type"_s, kString}});
    // A key set again writes into its old line: a text of megabytes set on every save does not
    // take fresh memory each time.
    SetText &text = m_texts[key];
    text.value = value;
    text.line.truncate(0);
    appendEntryLine(text.line, key, kString, QJsonValue(), &value);
    return changed();
}

bool PreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    return put(key, kStringList, QJsonArray::fromStringList(value));
}

bool PreferencesStore::remove(const QString &key)
{
    if (!m_entries.contains(key))
        return true;
    m_entries.remove(key);
    m_texts.remove(key);
    return changed();
}

bool PreferencesStore::removeAll(const QStringList &keys)
{
    bool removed = false;
    for (const QString &key : keys) {
        if (m_entries.contains(key)) {
            m_entries.remove(key);
            m_texts.remove(key);
            removed = true;
        }
    }
    return !removed || changed();
}

bool PreferencesStore::put(const QString &key, const QString &type, const QJsonValue &value)
{
    m_entries.insert(key, QJsonObject{{u"type"_s, type}, {u"value"_s, value}});
    m_texts.remove(key);
    return changed();
}

bool PreferencesStore::changed()
{
    const bool firstOfTurn = !m_dirty;
    m_dirty = true;
    if (!firstOfTurn && !m_writeFailed && m_flushTimer && m_flushTimer->isActive())
        return true;
    // Where the write is known to be in trouble, the caller gets the write's own answer.
    if (m_writeFailed || m_writeBlocked || !folderCanHoldFile() || !scheduleFlush())
        return flush();
    return true;
}

bool PreferencesStore::scheduleFlush()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown())
        return false;
    if (!m_flushTimer) {
        m_flushTimer = std::make_unique<QTimer>();
        m_flushTimer->setSingleShot(true);
        m_flushTimer->setInterval(0);
        QObject::connect(m_flushTimer.get(), &QTimer::timeout, [this] { flush(); });
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_flushTimer.get(), [this] { flush(); });
    }
    if (m_flushTimer->thread() != QThread::currentThread())
        return false;
    m_flushTimer->start();
    return true;
}

bool PreferencesStore::folderCanHoldFile() const
{
    // The nearest folder that exists must be a folder one may write in; mkpath makes the rest.
    QFileInfo folder(QFileInfo(m_filePath).absolutePath());
    while (!folder.exists()) {
        const QString parent = folder.absolutePath();
        if (parent == folder.absoluteFilePath())
            return false;
        folder = QFileInfo(parent);
    }
    return folder.isDir() && folder.isWritable();
}

bool PreferencesStore::flush()
{
    if (m_flushTimer && m_flushTimer->thread() == QThread::currentThread())
        m_flushTimer->stop();
    if (!m_dirty)
        return true;
    m_writeFailed = !write();
    m_dirty = m_writeFailed;
    return !m_writeFailed;
}

bool PreferencesStore::write()
{
    if (m_writeBlocked) {
        debugLog(u"Preferences not written: the unreadable file is still in the way"_s);
        return false;
    }
    const QFileInfo info(m_filePath);
    const QString folder = info.absolutePath();
    const bool made = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder)) {
        debugLog(u"Preferences could not be written: no folder "_s + folder);
        return false;
    }
    // Only a folder of the store's own is closed: never a shared one that a file was put in.
    if (QFileInfo(folder).permissions() != kOwnerOnlyFolder
        && (made || folder == QFileInfo(defaultFilePath()).absolutePath()))
        QFile::setPermissions(folder, kOwnerOnlyFolder);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        debugLog(u"Preferences could not be written: "_s + file.errorString());
        return false;
    }
    // The new file is the owner's before it holds anything; commit() syncs it before the rename.
    if (!file.setPermissions(kOwnerOnlyFile) || !writeFileText(file, m_entries, m_texts)) {
        debugLog(u"Preferences could not be written: "_s + file.errorString());
        file.cancelWriting();
        return false;
    }
    if (m_fileGood && QFileInfo(m_filePath).isFile())
        keepBackup();
    if (!file.commit()) {
        debugLog(u"Preferences could not be written: "_s + file.errorString());
        return false;
    }
    syncFolder(folder);
    m_fileGood = true;
    ++m_writeCount;
    return true;
}

void PreferencesStore::keepBackup() const
{
    // The file about to be replaced becomes the backup: a second name for the same synced bytes,
    // put in place by a rename, so a backup is always whole. Where links are not offered, a copy.
    const QString backup = backupFilePath();
    const QString fresh = backup + u".new"_s;
    const QByteArray freshName = QFile::encodeName(fresh);
    ::unlink(freshName.constData());
    if (::link(QFile::encodeName(m_filePath).constData(), freshName.constData()) != 0) {
        QFile current(m_filePath);
        QSaveFile copy(fresh);
        if (!current.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) || !copy.setPermissions(kOwnerOnlyFile)
            || copy.write(current.readAll()) < 0 || !copy.commit()) {
            debugLog(u"Preferences backup could not be written: "_s + copy.errorString());
            return;
        }
    }
    QFile::setPermissions(fresh, kOwnerOnlyFile);
    if (::rename(freshName.constData(), QFile::encodeName(backup).constData()) != 0) {
        debugLog(u"Preferences backup could not be put in place"_s);
        ::unlink(freshName.constData());
    }
}

} // namespace vantorel
