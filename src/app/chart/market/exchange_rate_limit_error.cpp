/*
 * Builds the exception that carries the exchange's requested wait, and decides which HTTP statuses
 * count as a rate limit.
 */
#include "chart/market/exchange_rate_limit_error.h"

namespace vantorel {
namespace {
constexpr int kBannedStatus = 418;
constexpr int kTooManyRequestsStatus = 429;
} // namespace

// The message is built here and kept as a member because what() returns a pointer into it.
ExchangeRateLimitError::ExchangeRateLimitError(std::chrono::seconds retryAfter)
    : m_retryAfter(retryAfter)
    , m_text("The exchange asked to wait " + QByteArray::number(qint64(retryAfter.count())) + " s")
{
}

ExchangeRateLimitError ExchangeRateLimitError::fromAnswer(int status, const QByteArray &retryAfterHeader,
                                                          const QByteArray &body)
{
    return ExchangeRateLimitError(exchangeRetryAfter(status, retryAfterHeader, body));
}

bool isExchangeRateLimitStatus(int status)
{
    return status == kBannedStatus || status == kTooManyRequestsStatus;
}

} // namespace vantorel
