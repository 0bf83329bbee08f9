#include "chart/base/chart_pane.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include "chart/base/chart_model.h"
#include "chart/base/half_painter.h"

namespace vantorel {

ChartPane::ChartPane(ChartModel &model, QString id) : m_model(model), m_id(std::move(id)) {}

void ChartPane::setGeometry(const PaneGeometry &geometry)
{
    if (m_geometry == geometry)
        return;
    m_geometry = geometry;
    invalidate(InvalidationLevel::Light);
}

void ChartPane::setValueRange(double bottom, double top)
{
    if (m_bottom == bottom && m_top == top)
        return;
    m_bottom = bottom;
    m_top = top;
    invalidate(InvalidationLevel::Light);
}

ValueScale ChartPane::valueScale() const
{
    return ValueScale(m_bottom, m_top, m_geometry.plotHeight());
}

void ChartPane::addView(std::unique_ptr<PaneView> view)
{
    const auto at = std::upper_bound(m_views.begin(), m_views.end(), view, [](const auto &a, const auto &b) {
        if (a->layer() != b->layer())
            return a->layer() < b->layer();
        return a->zOrder() < b->zOrder();
    });
    view->setInvalidationHandler([this](InvalidationLevel level) { invalidate(level); });
    m_views.insert(at, std::move(view));
    invalidate(InvalidationLevel::Full);
}

void ChartPane::removeView(const PaneView *view)
{
    const auto found = std::find_if(m_views.begin(), m_views.end(), [&](const auto &v) { return v.get() == view; });
    if (found == m_views.end())
        return;
    m_views.erase(found);
    invalidate(InvalidationLevel::Full);
}

void ChartPane::invalidate(InvalidationLevel level)
{
    const InvalidationLevel merged = merge(m_pending, level);
    if (merged == m_pending)
        return;
    m_pending = merged;
    if (m_onInvalidated)
        m_onInvalidated(m_pending);
}

InvalidationLevel ChartPane::takePending()
{
    return std::exchange(m_pending, InvalidationLevel::None);
}

PaneContext ChartPane::context(double dpr, const ChartTheme &theme, TextMetricsCache &texts) const
{
    PaneContext context;
    context.plotRect = m_geometry.plotRect();
    context.paneSize = m_geometry.size;
    context.time = m_model.timeScale(context.plotRect.width());
    context.value = valueScale();
    context.count = m_model.count();
    context.visible = context.time.visibleRange(context.count);
    context.dpr = dpr > 0 ? dpr : 1.0;
    context.theme = &theme;
    context.texts = &texts;
    return context;
}

PaneContext ChartPane::context(double dpr) const
{
    return context(dpr, m_model.theme(), m_model.texts());
}

void ChartPane::paint(PaneLayer layer, QPainter &painter, double dpr)
{
    paint(layer, painter, dpr, m_model.theme(), m_model.texts());
}

namespace {

// Worth a second thread: an image about as wide as a chart.
constexpr int kNarrowestSplit = 512;

// The column where an image painted by this painter splits in two, or 0 when it cannot: only an
// image of 32-bit pixels under a translation and one scale, without a system clip, and a column
// whose logical offset is exact, so that both halves place every shape at the same pixels.
int splitColumn(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine()
        || !painter.paintEngine()->systemClip().isEmpty())
        return 0;
    const auto *image = static_cast<const QImage *>(device);
    // A shared image would be copied by the halves' access to its pixels, away from this painter.
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        || image->width() < kNarrowestSplit || !image->isDetached())
        return 0;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || t.m11() != t.m22())
        return 0;
    const double dpr = image->devicePixelRatio();
    for (int column = (image->width() / 2) & ~7; column > image->width() / 4; column -= 8) {
        if (column / dpr * dpr == column)
            return column;
    }
    return 0;
}

// A painter over columns from..from + width of image, placing everything as painter does.
void beginHalf(QPainter &half, QImage &part, const QPainter &painter, int from)
{
    half.begin(&part);
    half.setWorldTransform(painter.worldTransform() * QTransform::fromTranslate(-from / part.devicePixelRatio(), 0));
    half.setRenderHints(painter.renderHints());
    half.setOpacity(painter.opacity());
    half.setCompositionMode(painter.compositionMode());
    half.setFont(painter.font());
    half.setPen(painter.pen());
    half.setBrush(painter.brush());
    if (painter.hasClipping())
        half.setClipRegion(painter.clipRegion());
}

} // namespace

void ChartPane::paint(PaneLayer layer, QPainter &painter, double dpr, const ChartTheme &theme, TextMetricsCache &texts)
{
    const PaneContext frame = context(dpr, theme, texts);
    const int split = isPaintingAHalf() ? 0 : splitColumn(painter);
    // Views that may be drawn on two threads go in runs: each run is prepared here, then drawn
    // into the two halves of the image at once.
    std::vector<PaneView *> run;
    const auto drawRun = [&] {
        if (run.empty())
            return;
        // The views that allow it are prepared on two threads, each taking the next one left.
        std::vector<PaneView *> beside;
        for (PaneView *view : run) {
            if (view->preparesBesideOthers())
                beside.push_back(view);
            else
                view->prepare(frame);
        }
        std::atomic<std::size_t> next = 0;
        const auto prepareNext = [&] {
            for (std::size_t i = next++; i < beside.size(); i = next++)
                beside[i]->prepare(frame);
        };
        if (beside.size() > 1)
            paintInHalves(prepareNext, prepareNext);
        else
            prepareNext();
        auto *image = static_cast<QImage *>(painter.device());
        const qsizetype stride = image->bytesPerLine();
        uchar *bits = image->bits();
        const auto drawPart = [&](int from, int width) {
            QImage part(bits + qsizetype(from) * 4, width, image->height(), stride, image->format());
            part.setDevicePixelRatio(image->devicePixelRatio());
            QPainter half;
            beginHalf(half, part, painter, from);
            for (const PaneView *view : run)
                view->drawPrepared(half, frame);
        };
        paintInHalves([&] { drawPart(0, split); }, [&] { drawPart(split, image->width() - split); });
        run.clear();
    };
    for (const auto &view : m_views) {
        if (view->layer() != layer)
            continue;
        if (split > 0 && view->drawsInHalves()) {
            run.push_back(view.get());
            continue;
        }
        drawRun();
        view->paint(painter, frame);
    }
    drawRun();
    painter.setClipping(false);
}

TouchResponse ChartPane::touch(QPointF pos, double threshold) const
{
    std::vector<HitSeries> series;
    for (const auto &view : m_views) {
        auto hits = view->hitSeries();
        std::move(hits.begin(), hits.end(), std::back_inserter(series));
    }
    return findTouchedSpots(series, pos, threshold);
}

std::optional<QRectF> ChartPane::itemRect(const QString &key) const
{
    for (const auto &view : m_views) {
        if (auto rect = view->itemRect(key))
            return rect;
    }
    return std::nullopt;
}

} // namespace vantorel
