#pragma once

#include <QPointF>
#include <QtGlobal>

namespace vantorel {

// What a pointer event means to a chart, after the raw press/move/release have been classified.
enum class PointerPhase {
    Hover,
    Down,
    Move,
    TapUp,
    PanEnd,
    LongPressStart,
    LongPressMove,
    LongPressEnd,
    Exit,
    Cancel,
};

enum class PointerKind { Mouse, Touch, Stylus, InvertedStylus };

// Bit 0 of `buttons` is the primary button, as the platform reports it.
inline constexpr int kPrimaryButton = 0x1;
inline constexpr int kSecondaryButton = 0x2;

struct ChartPointerEvent
{
    PointerPhase phase = PointerPhase::Hover;
    int id = 0;
    PointerKind kind = PointerKind::Mouse;
    int buttons = 0;
    QPointF pos;
    // Movement since the previous event of this pointer.
    QPointF delta;
    qint64 timestampMs = 0;
    Qt::KeyboardModifiers modifiers;
};

// An interaction goes on through every phase but those that end it.
constexpr bool continuesInteraction(PointerPhase phase)
{
    switch (phase) {
    case PointerPhase::Exit:
    case PointerPhase::PanEnd:
    case PointerPhase::LongPressEnd:
    case PointerPhase::TapUp:
    case PointerPhase::Cancel:
        return false;
    default:
        return true;
    }
}

} // namespace vantorel
