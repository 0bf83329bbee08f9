/*
 * Connects the SMC controller to the price pane. On each build, sync queues an overlay load, hands
 * the matching setups to the view, updates the badge and returns the label boxes as obstacles for
 * the caller. The view is created through the pane and only pointed to here, while the badge is
 * deleted with this object.
 */
#include "chart/indicators/smc/smc_price_layer.h"

#include "chart/base/chart_font.h"
#include "chart/base/chart_pane.h"
#include "chart/base/text_metrics_cache.h"
#include "chart/indicators/smc/smc_badge.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/indicators/smc/smc_overlay_view.h"
#include "chart/indicators/smc/smc_texts.h"

namespace vantorel {
namespace {
const QColor kOrange(0xFF, 0x98, 0x00);
} // namespace

SmcPriceLayer::SmcPriceLayer(ChartPane &pane, QWidget *plot, SmcChartController &smc, TextMetricsCache &texts,
                             std::function<void()> onBadge)
    : m_smc(smc), m_texts(texts)
{
    m_view = &pane.addView<SmcOverlayView>(kZOrder);
    m_badge = new SmcBadge(std::move(onBadge), plot);
    m_badge->move(4, 4);
    m_badge->hide();
}

SmcPriceLayer::~SmcPriceLayer()
{
    // QPointer becomes null if the badge was already destroyed, and deleting null does nothing, so
    // either teardown order works.
    delete m_badge.data();
}

SmcBadge *SmcPriceLayer::badge() const
{
    return m_badge.data();
}

QList<ObstacleMark> SmcPriceLayer::sync(const SmcPriceFrame &frame)
{
    QList<ObstacleMark> obstacles;
    if (!m_smc.smcOverlayEnabled() || !frame.openTimes) {
        // An empty input clears setups drawn earlier. Leaving here also means that no load is
        // queued while the overlay is off or there are no candle times.
        m_view->setInput({});
        m_badge->hide();
        return obstacles;
    }
    m_smc.scheduleSmcOverlayLoad(frame.symbol, frame.timeframe, *frame.openTimes);
    const QList<QJsonObject> setups = smcSetupsFor(m_smc.smcOverlay(), frame.symbol, frame.timeframe);

    SmcOverlayView::Input input;
    input.style.up = frame.rising;
    input.style.down = frame.falling;
    input.style.labelBackground = frame.surface;
    input.texts = SmcOverlayTexts::current();
    input.fontSize = frame.captionFontSize;
    input.lineWidth = frame.lineWidth;
    // Open times are passed on only along with setups. Without setups the input then stays equal
    // as candles arrive, and setInput has nothing to update.
    if (!setups.isEmpty()) {
        input.openTimes = *frame.openTimes;
        input.setups = setups;
        const QFont font = chartFont(frame.captionFontSize, 700);
        // The obstacles must be measured before input is moved into the view below.
        obstacles = smcLabelBoxes(input.texts, input.openTimes, setups, frame.captionFontSize,
                                  [&](const QString &text) { return m_texts.size(font, text); });
    }
    m_view->setInput(std::move(input));

    // The badge reads the stored overlay without the symbol and timeframe match that the setups go
    // through.
    const SmcBadgeState state = smcBadgeState(m_smc.smcOverlay());
    const bool hasOverlay = m_smc.smcOverlay().has_value();
    const QString text = smcText::badge(hasOverlay, state.text != SmcBadgeState::Text::Unsupported,
                                        state.text == SmcBadgeState::Text::Tested);
    QColor tone = frame.onSurfaceVariant;
    if (state.tone == SmcBadgeTone::Tested)
        tone = frame.rising;
    else if (state.tone == SmcBadgeTone::NotTested)
        tone = kOrange;
    m_badge->setLook(text, tone, frame.surface, frame.badgeFontSize);
    m_badge->move(4, 4);
    m_badge->show();
    // Raising on every build keeps the badge above sibling widgets added since the last one.
    m_badge->raise();
    return obstacles;
}

} // namespace vantorel
