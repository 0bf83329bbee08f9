// The chart's payload and view bookkeeping: installing a payload, the initial window, the
// reaction to zoom and pan, the held price range.
#include <cmath>

#include "chart/base/chart_window.h"
#include "chart/candles/candle_payload.h"
#include "chart/candles/candle_row.h"
#include "chart/my_chart_screen_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void MyChartScreenState::setScreenSize(double width, double shortestSide)
{
    const ChartLayoutConstants layout = ChartLayoutConstants::forScreen(width, shortestSide);
    if (layout == m_layout)
        return;
    // Measured before m_layout is replaced, since the plot width depends on the layout and the old
    // width is needed for scaling.
    const std::optional<double> before = plotWidth();
    m_layout = layout;
    keepWindowAcrossResize(before);
    redraw();
}

void MyChartScreenState::setPricePaneWidth(std::optional<double> width)
{
    // The first width has no earlier one to scale from, so it leads to the initial fit instead.
    const bool firstMeasure = !m_pricePaneWidth && width;
    const std::optional<double> before = plotWidth();
    m_pricePaneWidth = width;
    if (!firstMeasure)
        keepWindowAcrossResize(before);
    // A payload that arrived before the pane was laid out gets its window now.
    if (firstMeasure && m_candlePayload && !m_initialViewApplied)
        fitInitialView(m_candlePayload, std::nullopt);
}

void MyChartScreenState::keepWindowAcrossResize(std::optional<double> before)
{
    // The translation is in plot pixels: a wider or narrower plot keeps the same candles on
    // screen only when it is scaled with the plot.
    const std::optional<double> after = plotWidth();
    if (!m_initialViewApplied || !before || !after || *before <= 0 || *after <= 0 || *before == *after)
        return;
    const ViewTransform t = m_viewTransform.value();
    // Example: a plot growing from 800 to 1000 turns a translation of -2400 into -3000, which
    // leaves the same candles in view.
    setApplyingView(t.withTx(t.tx() * *after / *before));
}

std::optional<double> MyChartScreenState::plotWidth() const
{
    if (!m_pricePaneWidth)
        return std::nullopt;
    return plotWidthOf(*m_pricePaneWidth, m_layout);
}

std::optional<double> MyChartScreenState::visibleCandleCount() const
{
    if (!m_candlePayload)
        return std::nullopt;
    return vantorel::visibleCandleCount(candleCount(), m_viewTransform.value().zoom());
}

IndexRange MyChartScreenState::visibleWindow(const ViewTransform &transform) const
{
    const int n = candleCount();
    // The bounds lie just outside the candle indexes: 100 candles give 99.4 and -0.6. A pane not
    // yet measured counts as width 0.
    return visibleIndexRangeFromTransform(n, n - 0.4, -0.6, transform.zoom(), transform.tx(), plotWidth().value_or(0));
}

void MyChartScreenState::setApplyingView(const ViewTransform &transform)
{
    // The flag must span setValue(): onViewTransformChanged() then treats the move as the chart's
    // own, keeps the held price range and loads no older candles. The left edge is disarmed too,
    // so the view has to leave it before a return can load.
    m_applyingView = true;
    m_viewTransform.setValue(transform);
    m_leftEdgeArmed = false;
    m_applyingView = false;
}

void MyChartScreenState::applyChartPayload(const QJsonObject &payload, std::optional<double> keepVisibleCount)
{
    if (!m_attached)
        return;
    QJsonObject fields = payload;
    // The rows are taken out of the object, so the stored payload keeps the other fields and the
    // candles live in ChartCandles alone.
    const QJsonValue data = fields.take(u"data"_s);
    applyChartAnswer(std::move(fields), ChartCandles::fromRows(data.toArray()), keepVisibleCount);
}

void MyChartScreenState::applyChartAnswer(QJsonObject fields, ChartCandles candles, std::optional<double> keepVisibleCount)
{
    if (!m_attached)
        return;
    // This pointer also identifies the payload: later steps compare it with m_candlePayload to see
    // whether they still concern the current one.
    const auto installed = std::make_shared<const QJsonObject>(std::move(fields));
    const QJsonObject &payload = *installed;
    m_candlePayload = installed;
    m_candles = std::make_shared<const ChartCandles>(std::move(candles));
    if (payload.value(u"symbol"_s).isString())
        m_chartSymbol = payload.value(u"symbol"_s).toString();
    if (payload.value(u"timeframe"_s).isString())
        m_chartTimeframe = payload.value(u"timeframe"_s).toString();
    m_hasMoreHistory = payload.value(u"has_more_history"_s).toBool(false);
    // A page still running for the candles before belongs to them; this payload may ask at once.
    m_olderPacing.reset();
    m_olderHistoryLoading = false;
    m_selectedCandle.reset();
    m_maxZoom = 8;
    m_defaultZoom = 1;
    // Stays false until fitInitialView() succeeds, which keeps resizes from scaling a view that
    // has not been fitted.
    m_initialViewApplied = false;
    m_visibleStart = 0;
    // Without candles this is -1, so 0 to -1 stands for an empty window.
    m_visibleEnd = candleCount() - 1;
    // Prices held or last drawn for the previous candles would give the new ones a wrong scale.
    m_heldPriceMin.reset();
    m_heldPriceMax.reset();
    m_lastPriceMin.reset();
    m_lastPriceMax.reset();
    redraw();

    m_applyingView = true;
    m_viewTransform.setValue(ViewTransform::identity());
    m_leftEdgeArmed = false;
    // Called while the flag is still set, so it clears the drag without starting the hover timer.
    resetHorizontalDrag();
    m_applyingView = false;

    followLiquidationFeed();
    attachAggTradeFeed();

    // Another payload may be installed before this runs; the pointer comparisons then make both
    // steps do nothing. The view is fitted before older candles are asked for.
    afterNextFrame([this, installed, keepVisibleCount] {
        fitInitialView(installed, keepVisibleCount);
        if (m_attached && m_candlePayload == installed && !m_olderHistoryLoading && m_hasMoreHistory)
            loadOlderAfterPayload(installed);
    });
}

void MyChartScreenState::fitInitialView(const CandlePayload &payload, std::optional<double> keepVisibleCount)
{
    if (!m_attached || !payload || payload != m_candlePayload)
        return;
    const qsizetype n = candleCount();
    const std::optional<double> plot = plotWidth();
    // Returns with m_initialViewApplied still false, so setPricePaneWidth() can try again once the
    // pane has a width.
    if (n == 0 || !plot || *plot <= 0)
        return;
    const double defaultCandidate = std::max(1.0, static_cast<double>(n) / m_layout.initialVisibleCandles);
    const double maxCandidate = maxZoomFor(n);
    const double keep = keepVisibleCount && *keepVisibleCount > 0 ? *keepVisibleCount : m_layout.initialVisibleCandles;
    // Example: 300 candles with 150 to keep give zoom 2, if the maximum allows it; on a plot 800
    // wide the translation below is -(800 * 1) = -800. A missing or non-positive count falls back
    // to the layout's initial number.
    const double zoom = std::clamp(static_cast<double>(n) / keep, 1.0, maxCandidate);
    if (defaultCandidate > 1 || maxCandidate != m_maxZoom) {
        m_defaultZoom = defaultCandidate;
        m_maxZoom = maxCandidate;
        redraw();
    }
    m_initialViewApplied = true;
    // All candles fit at zoom 1, which the identity view already shows.
    if (zoom <= 1)
        return;
    // The newest candles end at the right edge.
    setApplyingView(ViewTransform::uniform(zoom, -(*plot * (zoom - 1))));
}

void MyChartScreenState::onViewTransformChanged()
{
    const ViewTransform &t = m_viewTransform.value();
    const double zoom = t.zoom();
    // Two comparisons of zoom: this one, with a tolerance, tells zooming from panning, while
    // zoomDiffers compares exactly with the last committed value to decide on a redraw.
    const bool zoomMoved = differsBeyondEpsilon(zoom, m_lastSeenZoom);
    m_lastSeenZoom = zoom;
    const IndexRange window = visibleWindow(t);
    const bool zoomDiffers = zoom != m_committedZoom;
    const bool windowDiffers = window.first != m_visibleStart || window.last != m_visibleEnd;

    if (!m_applyingView && (zoomDiffers || windowDiffers)) {
        // Zooming or pinching lets the price range go so that it can follow the new window. A drag
        // or a drawing in progress holds it, so the price scale does not jump under the pointer.
        // Other moves release it.
        if (zoomMoved || m_pinchActive) {
            m_hoverResetTimer.stop();
            m_heldPriceMin.reset();
            m_heldPriceMax.reset();
        } else if (m_dragPointer) {
            cancelHoverReset();
        } else if (!m_drawingPointer) {
            m_hoverResetTimer.stop();
            m_heldPriceMin.reset();
            m_heldPriceMax.reset();
        } else {
            cancelHoverReset();
        }
    }
    if (m_attached && (zoomDiffers || windowDiffers)) {
        m_committedZoom = zoom;
        m_visibleStart = window.first;
        m_visibleEnd = window.last;
        redraw();
    }
    // The chart's own moves and pinches end here, so they can't trigger a history load.
    if (m_applyingView || m_pinchActive)
        return;
    if (zoomMoved) {
        m_leftEdgeArmed = false;
        return;
    }
    // Loading needs a departure and a return: a translation of -300 arms the edge, -0.5 then loads
    // once, and further moves within 1 px do nothing until the view has left again.
    if (std::abs(t.tx()) <= 1) {
        if (!m_leftEdgeArmed)
            return;
        m_leftEdgeArmed = false;
        if (m_dragPointer)
            m_edgePullFired = true;
        loadOlderCandlesAtLeftEdge(t);
        return;
    }
    m_leftEdgeArmed = true;
}

void MyChartScreenState::resetHorizontalDrag()
{
    m_dragPointer.reset();
    m_dragDistance = 0;
    m_edgePullFired = false;
    if (!m_applyingView)
        scheduleHoverReset();
}

void MyChartScreenState::scheduleHoverReset()
{
    // Starting a running timer restarts it, so the wait counts from the latest call.
    m_hoverResetTimer.start();
}

void MyChartScreenState::cancelHoverReset()
{
    m_hoverResetTimer.stop();
    // A bound already held is kept; otherwise the last one is frozen. Overwriting it on each move
    // would let the range drift during a drag.
    if (!m_heldPriceMin)
        m_heldPriceMin = m_lastPriceMin;
    if (!m_heldPriceMax)
        m_heldPriceMax = m_lastPriceMax;
}

void MyChartScreenState::onHoverResetTimeout()
{
    if (!m_attached)
        return;
    m_heldPriceMin.reset();
    m_heldPriceMax.reset();
    redraw();
}

} // namespace vantorel
