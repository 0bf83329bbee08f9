#pragma once

#include <array>

namespace vantorel {

// The zoom and pan of a chart as a 4x4 matrix of doubles (row-major). Doubles, not QMatrix4x4's
// floats: at zoom 256 over 100k candles tx is around -3e5 px, where float noise would make
// every "did the zoom change" test fire.
class ViewTransform
{
public:
    using Entries = std::array<double, 16>;

    ViewTransform();
    explicit ViewTransform(const Entries &rowMajor);

    static ViewTransform identity();
    // Scale zoom on the x, y and z axes and translation (tx, ty, 0).
    static ViewTransform uniform(double zoom, double tx, double ty = 0.0);

    double at(int row, int column) const { return m_entries[static_cast<std::size_t>(row * 4 + column)]; }
    const Entries &entries() const { return m_entries; }

    // The largest axis scale: square root of the largest squared length of the first three columns.
    double zoom() const;
    double tx() const { return at(0, 3); }
    double ty() const { return at(1, 3); }

    // The first three columns times f; the translations are kept.
    ViewTransform scaledColumns(double f) const;
    ViewTransform withTx(double tx) const;

    // Entry-wise and exact: a change of 1e-12 is a change.
    bool operator==(const ViewTransform &) const = default;

private:
    Entries m_entries;
};

} // namespace vantorel
