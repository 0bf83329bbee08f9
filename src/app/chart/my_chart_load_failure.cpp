// What the chart does when a full load fails or falls back: it says so, never shows one choice's
// candles under another, and tries again by itself.
#include "chart/my_chart_screen_state.h"

#include "chart/candles/chart_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void MyChartScreenState::onFullLoadAnswered(std::optional<CandleFallback> fallback)
{
    m_loadRetry->answered();
    m_loadFailure.reset();
    m_candleFallback = std::move(fallback);
    if (m_candlePayload) {
        const QStringList symbols = readTextList(m_candlePayload->value(u"available_symbols"_s));
        if (!symbols.isEmpty())
            m_lastSymbols = symbols;
    }
    redraw();
}

void MyChartScreenState::onFullLoadFailed(std::exception_ptr error, const CandleChoice &asked)
{
    // A refresh of what is shown keeps it; another choice's candles are not shown under this one.
    const bool kept = m_candlePayload && payloadShowsChoice(*m_candlePayload, asked);
    if (m_candlePayload && !kept)
        dropPayload();
    if (!kept)
        m_candleFallback.reset();
    m_loadFailure = CandleLoadFailure{asked, std::move(error), kept};
    m_loadRetry->failed();
    redraw();
}

void MyChartScreenState::dropPayload()
{
    m_candlePayload.reset();
    m_candles = std::make_shared<const ChartCandles>();
    m_selectedCandle.reset();
    m_crosshairPosition.reset();
    m_crosshairLine.reset();
    m_initialViewApplied = false;
    m_visibleStart = 0;
    m_visibleEnd = -1;
    m_heldPriceMin.reset();
    m_heldPriceMax.reset();
    m_lastPriceMin.reset();
    m_lastPriceMax.reset();
    // The streams followed the dropped candles' symbol.
    followLiquidationFeed();
    attachAggTradeFeed();
    if (m_attached)
        Q_EMIT crosshairChanged();
}

void MyChartScreenState::onLoadRetryDue()
{
    // A load under way decides for itself.
    if (!m_attached || !m_preferencesLoaded || m_candlesLoading)
        return;
    auto load = loadChartCandles();
    Q_UNUSED(load);
}

void MyChartScreenState::retryChartCandles()
{
    if (!m_attached || !m_preferencesLoaded)
        return;
    m_loadRetry->cancel();
    auto load = loadChartCandles();
    Q_UNUSED(load);
}

QStringList MyChartScreenState::offeredSymbols() const
{
    return offeredSymbolsWithout(m_lastSymbols, m_chartSymbol);
}

QStringList MyChartScreenState::offeredTimeframes() const
{
    return offeredTimeframesWithout(m_availableTimeframes, m_chartTimeframe);
}

} // namespace vantorel
