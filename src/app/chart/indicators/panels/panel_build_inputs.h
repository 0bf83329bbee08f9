#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "chart/base/chart_units.h"
#include "chart/base/series_buffer.h"
#include "chart/indicators/indicator_panel_chart.h"
#include "foundation/settings/app_language.h"

namespace vantorel {

class ChartExchangeLoads;
class IndicatorResultCache;
struct OrderFlowPanelData;

// What every panel builder reads: the chart's candles and result cache, the visible window, the
// readout candle, the colours and the window class.
struct PanelBuildInputs
{
    IndicatorResultCache *cache = nullptr;
    const QList<QJsonObject> *rows = nullptr;
    int count = 0;
    IndexRange window;
    // The crosshair candle, else the last visible one; -1 without candles.
    int readoutIndex = -1;
    QColor rising;
    QColor falling;
    QColor onSurface;
    QColor onSurfaceVariant;
    bool wide = true;
    double barWidth = 2;
    AppLanguage language = AppLanguage::English;
    // The chart's market-data loads: the derivatives and order-flow panels schedule theirs and
    // read the results; none in tests of the candle-only panels.
    ChartExchangeLoads *loads = nullptr;
    // scaledFontSize of 10 for the window.
    double fontSize = 10;
    // The order-flow panels' data; without it they show no data.
    const OrderFlowPanelData *orderFlow = nullptr;
    // The candle's "timestamp" text, for charts that keep no rows; the rows' otherwise.
    std::function<QString(int)> timestampAt;

    // The "timestamp" of candle i; empty outside the candles or when it has none.
    QString timestamp(int i) const;
};

// The fixed indicator line colours.
inline const QColor kPanelOrange{0xFF, 0xA7, 0x26};
inline const QColor kPanelBlue{0x42, 0xA5, 0xF5};
inline const QColor kPanelPurple{0xBA, 0x68, 0xC8};

// A series of a stored result, sharing its storage so that its identity lasts as long as the
// cache entry.
template<class Owner>
SeriesBuffer sharedSeries(const std::shared_ptr<const Owner> &owner, const std::vector<double> &member)
{
    return SeriesBuffer(owner, &member);
}

// Whether the id has a panel builder here.
bool hasIndicatorPanel(const QString &id);
// The panel of one id, or none for an id without a builder.
std::optional<IndicatorPanelChart> describeIndicatorPanel(const QString &id, const PanelBuildInputs &in);

IndicatorPanelChart describeRsiPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeStochRsiPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeKdjPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeDmiPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeObvPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeBrarPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeAoPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeMacdPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeVolumePanel(const PanelBuildInputs &in);
// The derivatives panels: each schedules its loads, then reads the chart's loaded series.
IndicatorPanelChart describeBasisPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeLongShortRatioPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeFundingRatePanel(const PanelBuildInputs &in);
IndicatorPanelChart describeOpenInterestPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeTradeCountPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeTakerFlowPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeLargeTradesPanel(const PanelBuildInputs &in);
IndicatorPanelChart describeLiquidationsPanel(const PanelBuildInputs &in);

// The RSI panel's status for RSI(12) at the readout candle.
QString rsiStatus(double rsi12, AppLanguage language);

} // namespace vantorel
