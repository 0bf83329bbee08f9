/*
 * Bundles references to four shared exchange objects, each of which must outlive the context.
 */
#pragma once

namespace vantorel::standin {

class ExchangeLimits;
struct ExchangeSettings;
class PinnedPrices;
class SyntheticMarket;

struct ExchangeContext
{
    SyntheticMarket &market;
    ExchangeLimits &limits;
    PinnedPrices &pins;
    ExchangeSettings &settings;
};

} // namespace vantorel::standin
