/*
 * Holds the drawings of one chart in memory and changes them on behalf of the user, the account
 * sync and other controllers. Edits build a new list and hand it to commitDrawings, which keeps
 * the old list for undo, queues a save and notifies. Undo, redo and adoptDrawings replace the list
 * themselves because they treat the history differently. Edits are refused until a load has
 * finished, and a storage change announced by another controller for the same key starts a new
 * load.
 */
#include "chart/drawings/chart_drawing_controller.h"

#include <algorithm>
#include <utility>

#include <QScopeGuard>
#include <QSet>

#include "chart/drawings/drawing_storage_events.h"
#include "chart/drawings/pending_write.h"

namespace vantorel {

// The save chain starts with a finished link, so the first write or load has nothing to wait for.
// Loading starts out true, so commits are refused until the first load completes.
ChartDrawingController::ChartDrawingController(PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_pendingSave(PendingWrite::finishedLink())
{
    m_storageSubscription = connect(&DrawingStorageEvents::instance(), &DrawingStorageEvents::drawingStorageChanged,
                                    this, &ChartDrawingController::onDrawingStorageChanged);
}

ChartDrawingController::~ChartDrawingController() = default;

// The stacks are cleared rather than extended, so undo cannot bring back the replaced set and save
// it over the adopted one. The given stamp is passed on to be stored unchanged, where an ordinary
// save would make a newer one.
bool ChartDrawingController::adoptDrawings(QList<ChartDrawing> drawings, qint64 stamp)
{
    if (m_isLoading || m_isDisposed || stamp < 0)
        return false;
    m_drawings = std::move(drawings);
    m_selectedDrawingId.reset();
    m_previewDrawing.reset();
    m_undoStack.clear();
    m_redoStack.clear();
    ++m_loadGeneration;
    m_applyingRemoteDrawings = true;
    // Cleared however the write or a listener ends, so the chart's own pushes resume.
    const auto restore = qScopeGuard([this] { m_applyingRemoteDrawings = false; });
    // Only the queueing and the notification happen under the flag; the write itself runs on a
    // later turn of the event loop, when the flag is already down.
    saveDrawings(stamp);
    notify();
    return true;
}

void ChartDrawingController::notify()
{
    Q_EMIT changed();
}

QList<ChartDrawing> ChartDrawingController::visibleDrawings() const
{
    QList<ChartDrawing> visible;
    for (const ChartDrawing &d : m_drawings) {
        if (isVisibleOnTimeframe(d, m_timeframe))
            visible.append(d);
    }
    return visible;
}

void ChartDrawingController::setActiveTool(DrawingTool tool)
{
    m_activeTool = tool;
    m_selectedDrawingId.reset();
    notify();
}

void ChartDrawingController::selectDrawing(const std::optional<QString> &id)
{
    // The id is not checked against the list, so code that uses the selection has to cope with an
    // id that matches nothing.
    m_selectedDrawingId = id;
    notify();
}

void ChartDrawingController::setPreviewDrawing(const std::optional<ChartDrawing> &drawing)
{
    if (m_isDisposed)
        return;
    m_previewDrawing = drawing;
    notify();
}

// The common path for edits. The list is replaced before the save, which serialises m_drawings at
// once, and listeners are told last, when the new state is complete. Callers should validate the
// drawings first, as no check is made here.
void ChartDrawingController::commitDrawings(QList<ChartDrawing> drawings)
{
    if (m_isLoading)
        return;
    // At 50 steps the oldest goes before the new one is added, so the depth stays at 50. A step is
    // cheap, because QList shares its data until one side is modified.
    if (m_undoStack.size() >= kUndoSteps)
        m_undoStack.removeFirst();
    m_undoStack.append(m_drawings);
    m_redoStack.clear();
    m_drawings = std::move(drawings);
    saveDrawings();
    notify();
}

AddDrawingResult ChartDrawingController::addDrawing(ChartDrawing drawing)
{
    if (m_isLoading)
        return AddDrawingResult::StillLoading;
    // Both limits are checked before adding, so the 250th visible drawing is accepted and the
    // 251st refused. Visibility is judged on the controller's current timeframe.
    const auto visible = std::count_if(m_drawings.begin(), m_drawings.end(), [this](const ChartDrawing &d) {
        return isVisibleOnTimeframe(d, m_timeframe);
    });
    if (visible >= kMaxVisible)
        return AddDrawingResult::TooManyVisible;
    if (m_drawings.size() >= kMaxStored)
        return AddDrawingResult::TooManyStored;
    if (!isValidDrawing(drawing.tool(), drawing.points()))
        return AddDrawingResult::InvalidPoints;
    ChartDrawingChanges changes;
    // Ids come from a microsecond clock: two drawings of one microsecond get a number after it.
    const auto taken = [this](const QString &id) {
        return std::any_of(m_drawings.begin(), m_drawings.end(), [&id](const ChartDrawing &d) { return d.id() == id; });
    };
    if (taken(drawing.id())) {
        QString id;
        // Numbering starts at 2 and goes up until an id is free: with "a" and "a-2" present, a new
        // "a" becomes "a-3". Replacing and deleting go by id, so a duplicate would be hit along
        // with its twin.
        for (int n = 2; id.isEmpty() || taken(id); ++n)
            id = drawing.id() + u'-' + QString::number(n);
        changes.id = id;
    }
    // The drawing is tied to the timeframe it was made on; without one it would show on every
    // timeframe.
    if (!drawing.timeframe() && !m_timeframe.isEmpty())
        changes.timeframe = m_timeframe;
    if (drawing.tool() == DrawingTool::Fibonacci && !drawing.fib())
        changes.fib = m_fibDefaults;
    const ChartDrawing added = copyChartDrawing(drawing, changes);
    // Selected before the commit, so listeners to its notification already find the new drawing
    // selected.
    m_selectedDrawingId = added.id();
    QList<ChartDrawing> next = m_drawings;
    next.append(added);
    commitDrawings(std::move(next));
    return AddDrawingResult::Added;
}

// The drawing is matched by id. If it is invalid or its id is gone, for instance after a reload,
// nothing is committed and no undo step is used.
void ChartDrawingController::replaceDrawing(const ChartDrawing &drawing)
{
    if (!isValidDrawing(drawing.tool(), drawing.points()))
        return;
    QList<ChartDrawing> next = m_drawings;
    bool found = false;
    for (ChartDrawing &d : next) {
        if (d.id() == drawing.id()) {
            d = drawing;
            found = true;
        }
    }
    if (found)
        commitDrawings(std::move(next));
}

void ChartDrawingController::deleteSelectedDrawing()
{
    if (!m_selectedDrawingId)
        return;
    // The selection is emptied before the commit, so no listener sees an id whose drawing has just
    // been removed.
    const QString id = *std::exchange(m_selectedDrawingId, std::nullopt);
    QList<ChartDrawing> next;
    for (const ChartDrawing &d : m_drawings) {
        if (d.id() != id)
            next.append(d);
    }
    commitDrawings(std::move(next));
}

void ChartDrawingController::clearVisibleDrawings()
{
    QSet<QString> ids;
    for (const ChartDrawing &d : visibleDrawings())
        ids.insert(d.id());
    if (ids.isEmpty())
        return;
    m_selectedDrawingId.reset();
    QList<ChartDrawing> next;
    for (const ChartDrawing &d : m_drawings) {
        if (!ids.contains(d.id()))
            next.append(d);
    }
    commitDrawings(std::move(next));
}

// Undo and redo move one list between the stacks, so their combined depth stays the same and redo
// needs no limit check. A load empties both stacks, so no step reaches back past it. The save
// gives the restored list a new stamp, like any other change.
void ChartDrawingController::undoDrawings()
{
    if (m_undoStack.isEmpty())
        return;
    m_redoStack.append(m_drawings);
    m_drawings = m_undoStack.takeLast();
    m_selectedDrawingId.reset();
    saveDrawings();
    notify();
}

void ChartDrawingController::redoDrawings()
{
    if (m_redoStack.isEmpty())
        return;
    m_undoStack.append(m_drawings);
    m_drawings = m_redoStack.takeLast();
    m_selectedDrawingId.reset();
    saveDrawings();
    notify();
}

// The colour also becomes the one for new drawings. When the selected drawing really changes,
// replaceDrawing saves and notifies through the commit, hence the early return; otherwise only the
// notification is needed. A colour the drawing already has adds no undo step.
void ChartDrawingController::applyDrawingColor(qint64 color)
{
    m_newDrawingColor = color;
    if (m_selectedDrawingId) {
        const auto it = std::find_if(m_drawings.begin(), m_drawings.end(),
                                     [this](const ChartDrawing &d) { return d.id() == *m_selectedDrawingId; });
        if (it != m_drawings.end() && it->color() != color) {
            ChartDrawingChanges changes{.color = color};
            // The Fibonacci settings are changed together with the colour in one copy, so a single
            // undo restores both.
            if (it->tool() == DrawingTool::Fibonacci)
                changes.fib = copyFibonacciSettings(it->fib().value_or(FibonacciSettings()), {.oneColor = true});
            replaceDrawing(copyChartDrawing(*it, changes));
            return;
        }
    }
    notify();
}

void ChartDrawingController::onDrawingStorageChanged(const QString &storageKey, const QObject *source)
{
    // This controller's own writes are announced too; reloading on them would clear its undo
    // history after each save. No legacy prefix is passed, so migration is not tried again here.
    if (m_isDisposed || source == this || storageKey != m_storageKey)
        return;
    loadChartDrawings(m_storageKey, m_fibDefaultsKey, m_timeframe, std::nullopt);
}

// The object may live on with coroutines still waiting, and they test the flag when they resume.
// Writes already queued still run, so the last edits are not lost.
void ChartDrawingController::disposeChartDrawingController()
{
    if (m_isDisposed)
        return;
    m_isDisposed = true;
    disconnect(m_storageSubscription);
    disconnect(this, &ChartDrawingController::changed, nullptr, nullptr);
}

} // namespace vantorel
