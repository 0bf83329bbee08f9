// The price pane's pointer on the screen: events to the state, a hover or touch read as a candle and a price.
#include "chart/my_chart_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pointer_event.h"
#include "chart/base/pointer_tests.h"
#include "chart/price_pane_rules.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The state's handlers run first; then a mouse hover is read by hoverAt() and any other kind of
// pointer by onCandleTouch(). Both ways end in false.
bool MyChartScreen::onPricePointer(const ChartPointerEvent &event)
{
    MyChartScreenState &s = *m_state;
    const bool touch = event.kind == PointerKind::Touch;
    switch (event.phase) {
    case PointerPhase::Down:
        // The column's touch-down runs before the pane's handler and its touch-up after it, so the
        // pane's own calls lie between the two.
        if (touch)
            s.onChartTouchDown(event);
        s.onPricePanePointerDown(event);
        break;
    case PointerPhase::Move:
    case PointerPhase::LongPressStart:
    case PointerPhase::LongPressMove:
        s.onPricePanePointerMove(event);
        break;
    case PointerPhase::TapUp:
    case PointerPhase::PanEnd:
    case PointerPhase::LongPressEnd:
    case PointerPhase::Cancel:
        s.onPricePanePointerUp(event);
        if (touch)
            s.onChartTouchUp(event);
        break;
    case PointerPhase::Exit:
        if (!touch)
            s.onPricePaneExit();
        break;
    case PointerPhase::Hover:
        break;
    }
    if (event.kind == PointerKind::Mouse) {
        if (event.phase == PointerPhase::Hover)
            hoverAt(event.pos);
        return false;
    }
    return onCandleTouch(event);
}

void MyChartScreen::hoverAt(QPointF pos)
{
    MyChartScreenState &s = *m_state;
    const int count = s.candleCount();
    const TimeScale time = m_model->timeScale(s.plotWidth().value_or(0));
    if (count == 0 || !time.isValid())
        return;
    const QRectF plotRect = m_pane->geometry().plotRect();
    // The value scale counts from the top of the plot, not of the pane: with the plot's top at 20,
    // a pointer at y 120 is asked for as 100.
    const double price = m_pane->valueScale().toValue(PixelY(pos.y() - plotRect.top())).value;
    s.onChartHover(timeAtIndex(s.candles().columns().openTime, time.toIndex(PixelX(pos.x())).value), price, pos);
}

bool MyChartScreen::onCandleTouch(const ChartPointerEvent &event)
{
    MyChartScreenState &s = *m_state;
    const QString &tool = s.activeDrawingTool();
    // During a pinch, or with a drawing tool active, the crosshair and the selected candle stay as
    // they are.
    if (s.pinchActive() || (tool != u"cross"_s && tool != u"cursor"_s))
        return false;
    const int count = s.candleCount();
    const std::optional<double> plot = s.plotWidth();
    const TimeScale time = m_model->timeScale(plot.value_or(0));
    // NaN marks a scale that cannot be used; it fails the isfinite test below, which leads to the
    // clearing at the end.
    const double chartX = time.isValid() ? time.toIndex(PixelX(event.pos.x())).value
                                         : std::numeric_limits<double>::quiet_NaN();
    if (continuesInteraction(event.phase) && std::isfinite(chartX) && count > 0) {
        const QRectF plotRect = m_pane->geometry().plotRect();
        const double price = m_pane->valueScale().toValue(PixelY(event.pos.y() - plotRect.top())).value;
        // Rounds to the nearest candle and holds it within the series: of 100 candles, 41.6 gives
        // 42, 103.2 gives 99 and -2 gives 0. The count test above keeps the upper bound from
        // becoming -1.
        const int index = std::clamp(static_cast<int>(std::lround(chartX)), 0, count - 1);
        const QString time = s.candles().timestamp(index);
        // A price that is not finite removes only the price part; the time label still follows the
        // touch.
        s.setCrosshair(std::isfinite(price) ? std::optional(CrosshairPosition{price, event.pos.y()}) : std::nullopt,
                       CrosshairLine{shortCandleTime(time, true), event.pos.x()});
        if (s.selectedCandle() != index && isVisible())
            s.setSelectedCandle(index);
        return false;
    }
    s.setCrosshair(std::nullopt, std::nullopt);
    if (s.selectedCandle() && isVisible())
        s.setSelectedCandle(std::nullopt);
    return false;
}

} // namespace vantorel
