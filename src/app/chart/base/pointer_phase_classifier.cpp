/*
 * Keeps a record for each pressed pointer and names its events from it. A press opens the record,
 * moves update it, and a release or cancel removes it. Panning and long press exclude each other:
 * whichever comes first lasts until the record goes.
 */
#include "chart/base/pointer_phase_classifier.h"

#include <QLineF>

namespace vantorel {

ChartPointerEvent PointerPhaseClassifier::press(ChartPointerEvent raw)
{
    raw.phase = PointerPhase::Down;
    raw.delta = {};
    m_pressed[raw.id] = {raw, raw, false, false};
    return raw;
}

ChartPointerEvent PointerPhaseClassifier::move(ChartPointerEvent raw)
{
    const auto it = m_pressed.find(raw.id);
    if (it == m_pressed.end()) {
        raw.phase = PointerPhase::Hover;
        return raw;
    }
    Press &p = it->second;
    // Measured from the previous event, so it has to come before p.last is overwritten.
    raw.delta = raw.pos - p.last.pos;
    p.last = raw;
    if (p.longPress) {
        raw.phase = PointerPhase::LongPressMove;
        return raw;
    }
    // Measured from the press point, so slow drags add up: two 6 px moves the same way pass a
    // distance of 10. Moving back does not undo it, and the phase stays Move until the release
    // reports PanEnd.
    if (!p.panning && QLineF(p.down.pos, raw.pos).length() >= m_dragDistance)
        p.panning = true;
    raw.phase = PointerPhase::Move;
    return raw;
}

ChartPointerEvent PointerPhaseClassifier::release(ChartPointerEvent raw)
{
    const auto it = m_pressed.find(raw.id);
    if (it == m_pressed.end()) {
        raw.phase = PointerPhase::Hover;
        return raw;
    }
    // A copy, because the erase destroys the record that is still read below.
    const Press p = it->second;
    m_pressed.erase(it);
    raw.delta = raw.pos - p.last.pos;
    raw.phase = p.longPress ? PointerPhase::LongPressEnd : p.panning ? PointerPhase::PanEnd : PointerPhase::TapUp;
    return raw;
}

ChartPointerEvent PointerPhaseClassifier::cancel(ChartPointerEvent raw)
{
    m_pressed.erase(raw.id);
    raw.phase = PointerPhase::Cancel;
    raw.delta = {};
    return raw;
}

ChartPointerEvent PointerPhaseClassifier::leave(ChartPointerEvent raw)
{
    // A held mouse is grabbed by the pane, so its press goes on until the release.
    raw.phase = PointerPhase::Exit;
    raw.delta = {};
    return raw;
}

bool PointerPhaseClassifier::longPressDue(int id, ChartPointerEvent *out)
{
    const auto it = m_pressed.find(id);
    if (it == m_pressed.end() || it->second.panning || it->second.longPress)
        return false;
    it->second.longPress = true;
    if (out) {
        *out = it->second.last;
        out->phase = PointerPhase::LongPressStart;
        out->delta = {};
    }
    return true;
}

} // namespace vantorel
