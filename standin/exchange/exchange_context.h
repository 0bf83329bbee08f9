#pragma once

namespace vantorel::standin {

class ExchangeLimits;
class SyntheticMarket;

struct ExchangeContext
{
    SyntheticMarket &market;
    ExchangeLimits &limits;
};

} // namespace vantorel::standin
