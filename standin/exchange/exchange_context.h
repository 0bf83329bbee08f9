#pragma once

namespace vantorel::standin {

class ExchangeLimits;
class PinnedPrices;
class SyntheticMarket;

struct ExchangeContext
{
    SyntheticMarket &market;
    ExchangeLimits &limits;
    PinnedPrices &pins;
};

} // namespace vantorel::standin
