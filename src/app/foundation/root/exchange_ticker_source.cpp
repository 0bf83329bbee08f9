/*
 * Reads all ticker prices through one shared client and returns a rate limit as data instead of an
 * exception.
 */
#include "foundation/root/exchange_ticker_source.h"

#include <memory>

#include "chart/market/exchange_rate_limit_error.h"

namespace vantorel {
namespace {
// Taking the shared pointer by value keeps the client alive across the wait, even if the source is
// dropped meanwhile.
QCoro::Task<TickerRead> readTicker(std::shared_ptr<ExchangeMarketClient> client)
{
    TickerRead read;
    try {
        QCoro::Task<std::optional<TickerPrices>> fetching = client->fetchAllTickerPrices();
        read.prices = co_await fetching;
    } catch (const ExchangeRateLimitError &error) {
        read.rateLimitedFor = error.retryAfter();
    }
    co_return read;
}
} // namespace

TickerSource exchangeTickerSource(ExchangeMarketClient::Options options)
{
    auto client = std::make_shared<ExchangeMarketClient>(std::move(options));
    return [client] { return readTicker(client); };
}

} // namespace vantorel
