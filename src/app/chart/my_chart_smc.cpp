// The SMC layer of the price pane and its settings badge.
#include "chart/my_chart_screen.h"

#include "chart/base/chart_model.h"
#include "chart/indicators/smc/smc_chart_controller.h"
#include "chart/indicators/smc/smc_overlay_data.h"
#include "chart/indicators/smc/smc_price_layer.h"
#include "chart/indicators/smc/smc_settings_dialog.h"
#include "chart/price_overlay_inputs.h"
#include "chart/price_pane_rules.h"
#include "foundation/app_services.h"
#include "foundation/values/layout_scale.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void MyChartScreen::syncSmc(const PricePaneFrame &frame)
{
    // Dereferenced below without a check: call this only while a payload is installed.
    const CandlePayload &payload = m_state->candlePayload();
    SmcPriceFrame smc;
    smc.symbol = payload->value(u"symbol"_s).toString();
    smc.timeframe = payload->value(u"timeframe"_s).toString();
    const CandleColumns &rows = m_state->candles().columns();
    // The lambda holds rows by reference, so it must run within this call.
    smc.openTimes = m_overlays->cache().cachedIndicator<std::vector<qint64>>(u"smc-times"_s, [&rows] {
        return smcCandleTimes(rows);
    });
    smc.rising = frame.theme.rising;
    smc.falling = frame.theme.falling;
    smc.surface = frame.theme.surface;
    smc.onSurfaceVariant = frame.theme.onSurfaceVariant;
    smc.captionFontSize = captionFontSize(frame.compactLayout, frame.textScale);
    smc.lineWidth = chartStrokeScale(frame.wide) * 0.75;
    smc.badgeFontSize = scaledFontSize(frame.screen, 10);
    // The layer is synced first, because its result is what the assembler takes as the SMC
    // obstacles.
    m_assembler->setSmcObstacles(m_smcLayer->sync(smc));
}

QCoro::Task<> MyChartScreen::onSmcBadgeTap()
{
    QPointer self(this);
    const std::optional<bool> saved = co_await showSmcSettingsDialog(this, m_state->smc().api(), m_services.session);
    // self is tested first, since the later tests read members of a screen that may have gone
    // while the dialog was open. Both an empty answer and false count as not saved.
    if (!self || saved != true || !m_state->attached() || !m_state->candlePayload())
        co_return;
    // Read after the dialog closes, so the load is for the chart shown now, even if the symbol or
    // timeframe changed meanwhile.
    const CandlePayload &payload = m_state->candlePayload();
    const std::vector<qint64> times = smcCandleTimes(m_state->candles().columns());
    if (times.empty())
        co_return;
    m_state->smc().scheduleSmcOverlayLoad(payload->value(u"symbol"_s).toString(), payload->value(u"timeframe"_s).toString(),
                                          times, true);
}

} // namespace vantorel
