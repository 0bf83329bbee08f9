// What the screen says about a failed or substituted candle load.
#include "chart/my_chart_screen.h"

#include "chart/chart_load_failure_view.h"
#include "chart/chart_load_notice.h"
#include "chart/chart_load_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The symbol and timeframe as the toolbar's summary shows them.
QString choiceText(const std::optional<QString> &symbol, const std::optional<QString> &timeframe)
{
    // A missing or empty part is left out together with its separator, so a timeframe without a
    // symbol stands alone.
    QStringList parts;
    for (const auto &part : {symbol, timeframe}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    return parts.join(u" · "_s);
}

} // namespace

void MyChartScreen::syncLoadStatus()
{
    const MyChartScreenState &s = *m_state;
    const std::optional<CandleLoadFailure> &failure = s.loadFailure();
    // Without candles the view inside the price box speaks and the notice is cleared; with candles
    // only the notice is set.
    if (!s.candlePayload()) {
        // Loading is tested first, so a retry shows as loading although the last failure is still
        // stored.
        if (s.candlesLoading() || !failure)
            m_loadFailed->showLoading(choiceText(s.chartSymbol(), s.chartTimeframe()));
        else
            m_loadFailed->showFailure(choiceText(failure->choice.symbol, failure->choice.timeframe),
                                      chartLoadText::reasonOf(failure->error));
        m_loadNotice->setNotice(std::nullopt, {});
        return;
    }
    // The notice keeps these callbacks, so they hold a guarded pointer and do nothing once the
    // screen is gone.
    QPointer self(this);
    // A failed refresh takes precedence over a substituted timeframe.
    if (failure && failure->keptPrevious) {
        m_loadNotice->setNotice(chartLoadText::notRefreshed(chartLoadText::reasonOf(failure->error)), [self] {
            if (self)
                self->m_state->retryChartCandles();
        });
    } else if (const std::optional<CandleFallback> &fallback = s.candleFallback()) {
        // The asked timeframe is copied into the callback, because the next answered load replaces
        // the fallback it came from.
        m_loadNotice->setNotice(chartLoadText::substituted(fallback->asked, fallback->shown),
                                [self, asked = fallback->asked] {
                                    if (self)
                                        self->pickTimeframe(asked);
                                });
    } else {
        m_loadNotice->setNotice(std::nullopt, {});
    }
}

} // namespace vantorel
