#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "chart/base/invalidation.h"
#include "chart/base/pane_context.h"
#include "chart/base/series_extremes.h"
#include "chart/base/touch_spots.h"

class QPainter;

namespace vantorel {

// What changed for a view, ordered: a data change implies new options, new options a new view.
enum class UpdateKind { None, View, Options, Data };

enum class PaneLayer { Base, Overlay };

// One source of a pane (candles, a line, the grid, an axis). update() only records what changed;
// the work happens lazily before the next paint: items are rebuilt after Data, recoloured after
// Options, and the visible slice is converted to pixels after View or whenever the frame differs.
class PaneView
{
public:
    explicit PaneView(PaneLayer layer = PaneLayer::Base, int zOrder = 0);
    virtual ~PaneView();
    PaneView(const PaneView &) = delete;
    PaneView &operator=(const PaneView &) = delete;

    // Also tells the pane holding the view: a base view needs its layer repainted (Full after Data or
    // Options, Light after View), an overlay view only the overlay (Cursor).
    void update(UpdateKind kind);
    UpdateKind pending() const { return m_pending; }
    // Set by the pane the view is added to.
    void setInvalidationHandler(std::function<void(InvalidationLevel)> handler) { m_onUpdate = std::move(handler); }

    // Brings the render data up to date for this frame; paint() calls it first.
    void prepare(const PaneContext &context);
    void paint(QPainter &painter, const PaneContext &context);
    // Paints what the last prepare() made and changes nothing, so that a pane may run it on two
    // threads at once.
    void drawPrepared(QPainter &painter, const PaneContext &context) const { draw(painter, context); }

    // Whether draw() only reads the view and what it was prepared with (no cache filled while
    // drawing), so that the pane may run it on two threads at once, each into half the image.
    virtual bool drawsInHalves() const { return false; }
    // Whether prepare() touches only the view's own state (no callback, no cache shared with other
    // views), so that the pane may prepare it on a second thread while it prepares others.
    virtual bool preparesBesideOthers() const { return false; }

    PaneLayer layer() const { return m_layer; }
    int zOrder() const { return m_zOrder; }
    void setZOrder(int z) { m_zOrder = z; }

    // Pixels of the points that touch may pick, from the last prepared frame.
    virtual std::vector<HitSeries> hitSeries() const { return {}; }
    // Lowest and highest value over a range, for autoscaling.
    virtual RangeExtremes extremes(IndexRange) const { return {}; }
    // The pane rectangle of a keyed item of the last prepared frame.
    virtual std::optional<QRectF> itemRect(const QString &) const { return std::nullopt; }

    // How often each step ran; tests prove the laziness with them.
    int rebuilds() const { return m_rebuilds; }
    int conversions() const { return m_conversions; }

protected:
    // Views that follow state outside their own update() calls (the crosshair) report a change here.
    virtual bool isStale() const { return false; }
    // Data or Options: rebuild the items that do not depend on the frame.
    virtual void rebuild(const PaneContext &context, UpdateKind kind) = 0;
    // Convert the visible slice of the items to pixels.
    virtual void convert(const PaneContext &context) = 0;
    virtual void draw(QPainter &painter, const PaneContext &context) const = 0;

private:
    struct FrameKey
    {
        TimeScale time;
        ValueScale value;
        QRectF plotRect;
        QSizeF paneSize;
        IndexRange visible;
        int count = 0;
        double dpr = 0.0;
        quint64 themeGeneration = 0;
        bool hasTheme = false;

        bool operator==(const FrameKey &) const = default;
    };
    static FrameKey keyOf(const PaneContext &context);

    PaneLayer m_layer;
    int m_zOrder;
    UpdateKind m_pending = UpdateKind::Data;
    std::optional<FrameKey> m_frame;
    std::function<void(InvalidationLevel)> m_onUpdate;
    int m_rebuilds = 0;
    int m_conversions = 0;
};

} // namespace vantorel
