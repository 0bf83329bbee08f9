#pragma once

#include <memory>

#include <QJsonObject>
#include <QList>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

class IndicatorResultCache;

// The price-pane overlays through the chart's result cache, each under its overlay id and
// computed from the cached input series on first use. Bind the cache to the candle list
// (IndicatorResultCache::bindSource) before reading.
std::shared_ptr<const IndicatorRibbon> cachedMaRibbon(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const IndicatorRibbon> cachedEmaRibbon(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const IndicatorLine> cachedBbi(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const BollingerSeries> cachedBollinger(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const ParabolicSarSeries> cachedParabolicSar(IndicatorResultCache &cache,
                                                             const QList<QJsonObject> &candles);
std::shared_ptr<const DonchianSeries> cachedDonchian(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const KeltnerSeries> cachedKeltner(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const IchimokuSeries> cachedIchimoku(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
// The counts as shown: tdCountShown applied to both lists.
std::shared_ptr<const TdSetupCounts> cachedTdSetup(IndicatorResultCache &cache, const QList<QJsonObject> &candles);

} // namespace vantorel
