#pragma once

#include <optional>

#include <QList>
#include <QStringView>

#include "chart/drawings/chart_drawing.h"

namespace vantorel {

// A stored drawings value, {"version": ..., "drawings": [...]}, as the storage reads it.
struct StoredDrawingList
{
    // Whether the whole text is valid JSON.
    bool parsed = false;
    // Whether it is an object whose "drawings" is a list.
    bool hasList = false;
    // Its "version" when that is a number.
    std::optional<double> version;
    // The whole valid drawings among the list's first entries (the limit given).
    QList<ChartDrawing> drawings;
};

// Reads the text straight into drawings, without a node for each value: the answer is the one
// that parseJsonNode and readChartDrawing give for each entry (the last member of a name counts).
StoredDrawingList readStoredDrawingList(QStringView text, qsizetype limit);

} // namespace vantorel
