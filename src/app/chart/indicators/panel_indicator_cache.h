#pragma once

#include <memory>

#include <QJsonObject>
#include <QList>

#include "chart/indicators/indicator_results.h"

namespace vantorel {

class IndicatorResultCache;

// The sub-panels' computations through the chart's result cache, each under its panel's key and
// computed from the cached input series on first use.
std::shared_ptr<const IndicatorRibbon> cachedRsi(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const StochRsiSeries> cachedStochRsi(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const KdjSeries> cachedKdj(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const DmiSeries> cachedDmi(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const IndicatorLine> cachedObv(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
// From the cached "obv".
std::shared_ptr<const IndicatorLine> cachedMaObv(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const BrarSeries> cachedBrar(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const IndicatorLine> cachedAo(IndicatorResultCache &cache, const QList<QJsonObject> &candles);
std::shared_ptr<const MacdSeries> cachedMacd(IndicatorResultCache &cache, const QList<QJsonObject> &candles);

} // namespace vantorel
