// The controller's storage: loading (with the one-time migration of per-timeframe values) and
// the chain of writes.
#include "chart/drawings/chart_drawing_controller.h"

#include <algorithm>
#include <chrono>

#include <QCoroTimer>

#include "chart/drawings/drawing_storage_events.h"
#include "chart/drawings/json_node.h"
#include "chart/drawings/json_text_writer.h"
#include "chart/drawings/pending_write.h"
#include "chart/drawings/stored_drawing_list.h"
#include "foundation/clock.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QString kModifiedAtSuffix = u"_modified_at"_s;
const QString kFibDefaultsSuffix = u"_fib_defaults"_s;
const QString kKeptSuffix = u"_kept_"_s;

// The store answers on a later turn of the event loop, as a platform store would.
QCoro::Task<> storeTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// An empty version compares unequal to both numbers, so a list without a version counts as
// unreadable.
bool isReadableVersion(std::optional<double> version)
{
    return version == 1 || version == 2;
}

// The list as encodeDrawingsJson writes it, and its length: a save writes each drawing's text
// once into a text made to size.
qsizetype drawingListSize(const QList<ChartDrawing> &drawings)
{
    qsizetype size = 2;
    for (const ChartDrawing &d : drawings)
        size += d.jsonText().size() + 1;
    return size;
}

void appendDrawingList(QString &out, const QList<ChartDrawing> &drawings)
{
    out.append(u'[');
    for (qsizetype i = 0; i < drawings.size(); ++i) {
        if (i > 0)
            out.append(u',');
        appendChartDrawingJson(out, drawings[i]);
    }
    out.append(u']');
}

} // namespace

// Makes a new link the tail of the chain. Callers must take the old m_pendingSave first; taken
// afterwards, it would be the new link and the write would wait for itself.
std::shared_ptr<PendingWrite> ChartDrawingController::chainLink()
{
    auto link = std::make_shared<PendingWrite>();
    m_pendingSave = link;
    return link;
}

// Waiting for the tail is enough, since each write finishes its link only after the one before it.
// Writes queued after this call are not covered.
QCoro::Task<> ChartDrawingController::pendingWrites() const
{
    return waitForWrite(m_pendingSave);
}

QString ChartDrawingController::encodeDrawingsJson() const
{
    QString out;
    out.reserve(drawingListSize(m_drawings));
    appendDrawingList(out, m_drawings);
    return out;
}

QStringList ChartDrawingController::drawingsToJsonList() const
{
    QStringList list;
    list.reserve(m_drawings.size());
    for (const ChartDrawing &d : m_drawings)
        list.append(chartDrawingToJson(d));
    return list;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// and because callers may pass the very members that are reset here. The old state is cleared and
// announced before the first wait, so the chart does not show drawings of the previous key
// meanwhile.
QCoro::Task<> ChartDrawingController::loadChartDrawings(QString storageKey, std::optional<QString> fibDefaultsKey,
                                                        QString timeframe, std::optional<QString> legacyPrefix)
{
    QPointer self(this);
    const quint64 generation = ++m_loadGeneration;
    m_storageKey = storageKey;
    m_timeframe = timeframe;
    m_fibDefaultsKey = fibDefaultsKey.value_or(storageKey + kFibDefaultsSuffix);
    m_previewDrawing.reset();
    m_drawingGestureActive = false;
    m_isLoading = true;
    m_drawings.clear();
    m_selectedDrawingId.reset();
    m_undoStack.clear();
    m_redoStack.clear();
    notify();

    // Without this wait the load could read the store before an earlier save had reached it and
    // bring back the older list.
    co_await waitForWrite(m_pendingSave);
    if (!self)
        co_return;
    co_await storeTurn();
    // The controller may have been deleted, disposed or asked for another load during the waits.
    // If a second load raises the generation from 1 to 2, the first stops here and leaves
    // m_isLoading set for the second to clear.
    if (!self || m_isDisposed || generation != m_loadGeneration)
        co_return;

    // Reset before the readers run, because they may set these again.
    m_keptStoredCopyKey.reset();
    m_writeBlockedKey.reset();
    m_storageError = false;
    // The stamp must be read before the drawings: keepUnreadableValue builds its key from it, and
    // the save after a migration has to go above it.
    m_modifiedAt = m_store.getInt(m_storageKey + kModifiedAtSuffix).value_or(0);
    m_hasStoredDrawings = false;
    readFibDefaults();
    readStoredDrawings(legacyPrefix);

    m_isLoading = false;
    notify();
}

// Text that does not parse gives default settings rather than a storage error. The colour for new
// drawings changes only if an object holds an integer "baseColor"; otherwise the present colour
// stays.
void ChartDrawingController::readFibDefaults()
{
    const std::optional<QString> text = m_store.getString(*m_fibDefaultsKey);
    const std::optional<JsonNode> value = text ? parseJsonNode(*text) : std::optional<JsonNode>(JsonNode());
    if (!value) {
        m_fibDefaults = FibonacciSettings();
        return;
    }
    m_fibDefaults = readFibonacciSettings(*value);
    if (const JsonNode *base = value->member(u"baseColor"); value->isObject() && base && base->isInteger())
        m_newDrawingColor = base->toInteger();
}

// Three outcomes: no value, which may start a migration; an unreadable value, which is set aside
// and leaves the list empty; or a readable list. Only the last marks the drawings as stored here,
// though a migration does so through its save.
void ChartDrawingController::readStoredDrawings(const std::optional<QString> &legacyPrefix)
{
    const std::optional<QString> raw = m_store.getString(m_storageKey);
    if (!raw) {
        if (legacyPrefix)
            migrateLegacyDrawings(*legacyPrefix);
        return;
    }
    StoredDrawingList stored = readStoredDrawingList(*raw, kMaxStored);
    if (!stored.parsed || !isReadableVersion(stored.version) || !stored.hasList) {
        // Set aside before any write can replace it: a newer build's value, or a damaged one.
        keepUnreadableValue(*raw);
        // Text that parses but has another version or no list is not in itself reported as a
        // storage error.
        if (!stored.parsed)
            m_storageError = true;
        return;
    }
    m_hasStoredDrawings = true;
    m_drawings = std::move(stored.drawings);
}

// Looks for a free key, so an earlier kept copy is never overwritten. For key "k" and stamp 5 it
// tries "k_kept_5", then "k_kept_5_2", then "k_kept_5_3". If a copy with the same text is met it
// is reused, so repeated loads do not pile up duplicates.
bool ChartDrawingController::keepUnreadableValue(const QString &raw)
{
    const QString base = m_storageKey + kKeptSuffix + QString::number(m_modifiedAt);
    QString key = base;
    for (int n = 2;; ++n) {
        const std::optional<QString> kept = m_store.getString(key);
        if (!kept)
            break;
        if (*kept == raw) {
            m_keptStoredCopyKey = key;
            m_writeBlockedKey.reset();
            return true;
        }
        key = base + u'_' + QString::number(n);
    }
    m_keptStoredCopyKey = key;
    if (!m_store.setString(key, raw)) {
        // Blocks saves to this key, since the only copy of the value is still the one stored
        // there. saveDrawings tries again on its next call.
        m_writeBlockedKey = m_storageKey;
        m_storageError = true;
        return false;
    }
    m_writeBlockedKey.reset();
    return true;
}

// Runs when the main key has no value. The save at the end creates that value, so later loads find
// it and skip the migration. The old keys are left in place.
void ChartDrawingController::migrateLegacyDrawings(const QString &legacyPrefix)
{
    QStringList keys = m_store.keys(legacyPrefix);
    // Sorted so that the order of the merged list, which is also the paint order, does not depend
    // on how the store lists its keys.
    std::sort(keys.begin(), keys.end());
    QList<ChartDrawing> migrated;
    for (const QString &key : keys) {
        const QString timeframe = key.mid(legacyPrefix.size());
        // The rest of the key after the prefix must be a timeframe; this passes over other keys
        // that happen to share the prefix.
        if (!timeframeUnit(timeframe))
            continue;
        const std::optional<QString> text = m_store.getString(key);
        if (!text)
            continue;
        for (const ChartDrawing &d : readStoredDrawingList(*text, kMaxMigratedPerTimeframe).drawings)
            migrated.append(copyChartDrawing(d, {.id = timeframe + u':' + d.id(), .timeframe = timeframe}));
    }
    if (migrated.isEmpty())
        return;
    // Assigned directly because commitDrawings refuses while loading, and a migration should not
    // become an undo step.
    m_drawings = std::move(migrated);
    saveDrawings();
}

void ChartDrawingController::saveDrawings(std::optional<qint64> stamp)
{
    if (m_writeBlockedKey && *m_writeBlockedKey == m_storageKey) {
        // Try once more to set the unreadable value aside; until then the key is not written.
        const std::optional<QString> raw = m_store.getString(m_storageKey);
        // If the value still cannot be kept, the save ends here with neither the stamp nor the
        // stored flag changed. If the key has no value any more, there is nothing to lose and the
        // block is lifted.
        if (raw && !keepUnreadableValue(*raw))
            return;
        m_writeBlockedKey.reset();
    }
    // Stamps made here always rise, even if the clock stands still or goes back: with a last stamp
    // of 105 and a clock at 100, the new one is 106. A stamp passed in is used as it is.
    const qint64 written = stamp ? *stamp : std::max(Clock::nowEpochMs(), m_modifiedAt + 1);
    m_modifiedAt = written;
    m_hasStoredDrawings = true;
    constexpr QStringView head = u"{\"version\":2,\"drawings\":";
    QString text;
    text.reserve(head.size() + drawingListSize(m_drawings) + 1);
    text.append(head);
    appendDrawingList(text, m_drawings);
    text.append(u'}');
    // Taken before chainLink replaces the tail, so this write waits for the one before it. The
    // text and key are already fixed, so later edits or a change of symbol do not alter what is
    // written.
    std::shared_ptr<PendingWrite> previous = m_pendingSave;
    std::shared_ptr<PendingWrite> mine = chainLink();
    runDrawingsWrite(QPointer(this), &m_store, std::move(previous), std::move(mine),
                     DrawingsWrite{m_storageKey, written, std::move(text)});
}

// Static, with a guarded pointer to the controller, so a queued write is still carried out after
// the controller is gone. The store is held by plain pointer and must outlive the queued writes.
QCoro::Task<> ChartDrawingController::runDrawingsWrite(QPointer<ChartDrawingController> self, PreferencesStore *store,
                                                       std::shared_ptr<PendingWrite> previous,
                                                       std::shared_ptr<PendingWrite> mine, DrawingsWrite write)
{
    co_await waitForWrite(previous);
    co_await storeTurn();
    // The stamp goes only with its text, so a failed text never gets a newer stamp; both reach
    // the file in one write, and the outcome is known before the write counts as done.
    const bool ok = store->setString(write.key, write.text)
        && store->setInt(write.key + kModifiedAtSuffix, write.stamp) && store->flush();
    // A result for a key the controller has since left must not change the error flag of the one
    // it shows now.
    const bool current = self && !self->m_isDisposed && self->m_storageKey == write.key;
    if (ok) {
        DrawingStorageEvents::instance().announce(write.key, self.data());
        // Tested again because a listener to the announcement could have deleted the controller. A
        // successful write clears an earlier error and notifies only when there was one.
        if (current && self && self->m_storageError) {
            self->m_storageError = false;
            self->notify();
        }
    } else if (current) {
        self->m_storageError = true;
        self->notify();
    }
    // Reached on success and failure alike, since the next write and any waiting load depend on
    // this link. It comes last, so they start after the result has been announced.
    mine->finish();
}

// The settings in memory change at once, and the write joins the same chain as the drawings, so a
// load that starts afterwards reads the new defaults.
QCoro::Task<> ChartDrawingController::saveFibonacciDefaults(FibonacciSettings settings, qint64 baseColor)
{
    m_fibDefaults = settings;
    m_newDrawingColor = baseColor;
    QString text;
    appendFibonacciSettingsJson(text, settings, baseColor);
    const QString key = m_fibDefaultsKey.value_or(m_storageKey + kFibDefaultsSuffix);
    std::shared_ptr<PendingWrite> previous = m_pendingSave;
    std::shared_ptr<PendingWrite> mine = chainLink();
    return runFibDefaultsWrite(QPointer(this), &m_store, std::move(previous), std::move(mine), key, m_storageKey,
                               std::move(text));
}

QCoro::Task<> ChartDrawingController::runFibDefaultsWrite(QPointer<ChartDrawingController> self,
                                                          PreferencesStore *store,
                                                          std::shared_ptr<PendingWrite> previous,
                                                          std::shared_ptr<PendingWrite> mine, QString fibKey,
                                                          QString storageKey, QString text)
{
    co_await waitForWrite(previous);
    co_await storeTurn();
    if (store->setString(fibKey, text) && store->flush()) {
        // Announced under the drawings key, not the defaults key, because controllers compare the
        // announcement with their storage key. Others on the same key then reload and pick up the
        // new defaults.
        DrawingStorageEvents::instance().announce(storageKey, self.data());
    } else if (self && !self->m_isDisposed) {
        self->m_storageError = true;
        self->notify();
    }
    mine->finish();
}

} // namespace vantorel
