/*
 * Keeps the zoom and pan of a chart as a value: a changed transform is a new copy of the sixteen
 * entries, so the caller has to store what it gets back.
 */
#include "chart/base/view_transform.h"

#include <algorithm>
#include <cmath>

namespace vantorel {

ViewTransform::ViewTransform() : m_entries{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

ViewTransform::ViewTransform(const Entries &rowMajor) : m_entries(rowMajor) {}

ViewTransform ViewTransform::identity()
{
    return ViewTransform();
}

ViewTransform ViewTransform::uniform(double zoom, double tx, double ty)
{
    return ViewTransform(Entries{zoom, 0, 0, tx, 0, zoom, 0, ty, 0, 0, zoom, 0, 0, 0, 0, 1});
}

double ViewTransform::zoom() const
{
    double largest = 0.0;
    for (int column = 0; column < 3; ++column) {
        double squared = 0.0;
        // Column 3 is left out, so panning never alters the zoom; squaring drops the sign.
        for (int row = 0; row < 3; ++row)
            squared += at(row, column) * at(row, column);
        largest = std::max(largest, squared);
    }
    return std::sqrt(largest);
}

ViewTransform ViewTransform::scaledColumns(double f) const
{
    // Entries 3, 7 and 11 stay: zoom 2 and tx 50 with f 3 give zoom 6 and tx 50.
    Entries entries = m_entries;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            entries[static_cast<std::size_t>(row * 4 + column)] *= f;
    return ViewTransform(entries);
}

ViewTransform ViewTransform::withTx(double tx) const
{
    Entries entries = m_entries;
    entries[3] = tx;
    return ViewTransform(entries);
}

} // namespace vantorel
