#pragma once

#include <QColor>
#include <QIcon>

#include "chart/drawings/drawing_tool.h"

namespace vantorel {

// The drawing tools' own icons, drawn on a 24-unit grid.
enum class DrawingGlyph {
    Tune, Undo, Redo, Edit, Delete, Palette, LayersClear, Help, Error, Lock, LockOpen, Copy, Check, Close, Add,
    RemoveCircle, SwapVertical,
};

QIcon drawingToolIcon(DrawingTool tool, const QColor &color);
QIcon drawingGlyphIcon(DrawingGlyph glyph, const QColor &color);

} // namespace vantorel
