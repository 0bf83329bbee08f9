/*
 * Runs the edit commands on a chart's drawings: clearing, changing text, recolouring, duplicating,
 * locking and opening Fibonacci settings. The commands that ask the user something are coroutines:
 * they take a snapshot of the controller, suspend on a hook, and check that this object, the
 * controller and the snapshot still stand before writing. The other commands act at once on the
 * selected drawing. The controller is held weakly, and a hook that is not set makes its command do
 * nothing.
 */
#include "chart/drawings/drawing_edit_actions.h"

#include <chrono>

#include "chart/drawings/chart_drawing_controller.h"

namespace vantorel {

DrawingEditActions::DrawingEditActions(ChartDrawingController &controller, Hooks hooks, QObject *parent)
    : QObject(parent), m_controller(&controller), m_hooks(std::move(hooks))
{
}

std::optional<ChartDrawing> DrawingEditActions::selectedDrawing() const
{
    if (!m_controller || !m_controller->selectedDrawingId())
        return std::nullopt;
    for (const ChartDrawing &d : m_controller->visibleDrawings()) {
        if (d.id() == *m_controller->selectedDrawingId())
            return d;
    }
    return std::nullopt;
}

// Dereferences the controller unchecked, so callers must know it is alive.
DrawingEditActions::Snapshot DrawingEditActions::snapshot() const
{
    return Snapshot{m_controller->storageKey(), m_controller->loadGeneration(), m_controller->timeframe(),
                    m_controller->selectedDrawingId()};
}

bool DrawingEditActions::unchangedSince(const Snapshot &noted) const
{
    // The null test has to come first because snapshot() dereferences the controller. A disposed
    // or loading controller counts as changed even when all the noted values still match.
    return m_controller && !m_controller->isDisposed() && !m_controller->isLoading() && snapshot() == noted;
}

std::optional<ChartDrawing> DrawingEditActions::heldDrawing(const QString &id) const
{
    for (const ChartDrawing &d : m_controller->drawings()) {
        if (d.id() == id)
            return d;
    }
    return std::nullopt;
}

QCoro::Task<> DrawingEditActions::confirmClearDrawings(QWidget *anchor)
{
    if (!m_controller || !m_hooks.confirmClear)
        co_return;
    // A member coroutine does not keep its object alive, so after the await no member may be
    // touched until self has been tested.
    QPointer<DrawingEditActions> self(this);
    Snapshot noted = snapshot();
    const bool confirmed = co_await m_hooks.confirmClear(anchor);
    if (!self || !confirmed || !m_controller)
        co_return;
    // The selection may change while the question is open; clearing does not depend on it.
    noted.selectedId = m_controller->selectedDrawingId();
    if (unchangedSince(noted))
        m_controller->clearVisibleDrawings();
}

QCoro::Task<> DrawingEditActions::editSelectedText(QWidget *anchor)
{
    // A value here also proves that the controller is non-null, which snapshot() relies on below.
    const std::optional<ChartDrawing> selected = selectedDrawing();
    if (!selected || selected->tool() != DrawingTool::Text || !m_hooks.promptText)
        co_return;
    QPointer<DrawingEditActions> self(this);
    const Snapshot noted = snapshot();
    const std::optional<QString> text = co_await m_hooks.promptText(anchor, selected->text());
    if (!self || !text || !unchangedSince(noted))
        co_return;
    // The drawing as held now: it may have been moved or recoloured while the prompt was open.
    if (const std::optional<ChartDrawing> held = heldDrawing(selected->id()))
        m_controller->replaceDrawing(copyChartDrawing(*held, {.text = *text}));
}

QCoro::Task<> DrawingEditActions::recolor(QWidget *anchor)
{
    if (!m_controller || !m_hooks.pickColor)
        co_return;
    QPointer<DrawingEditActions> self(this);
    const std::optional<ChartDrawing> selected = selectedDrawing();
    const qint64 current = selected ? selected->color() : m_controller->newDrawingColor();
    const Snapshot noted = snapshot();
    const std::optional<qint64> color = co_await m_hooks.pickColor(anchor, current);
    if (!self || !color || !unchangedSince(noted))
        co_return;
    m_controller->applyDrawingColor(*color);
}

void DrawingEditActions::duplicateSelectedDrawing()
{
    const std::optional<ChartDrawing> selected = selectedDrawing();
    if (!selected)
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The id is the wall clock in microseconds since the epoch, as decimal text: 1.5 seconds after
    // the epoch would give "1500000".
    const QString id = QString::number(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    // A refusal (250 on the timeframe, loading) is silent here.
    m_controller->addDrawing(copyChartDrawing(*selected, {.id = id, .locked = false}));
}

void DrawingEditActions::toggleDrawingLock()
{
    if (const std::optional<ChartDrawing> selected = selectedDrawing())
        m_controller->replaceDrawing(copyChartDrawing(*selected, {.locked = !selected->locked()}));
}

void DrawingEditActions::openSelectedFibonacciSettings()
{
    const std::optional<ChartDrawing> selected = selectedDrawing();
    if (selected && selected->tool() == DrawingTool::Fibonacci && m_hooks.openFibonacciSettings)
        m_hooks.openFibonacciSettings(*selected);
}

} // namespace vantorel
