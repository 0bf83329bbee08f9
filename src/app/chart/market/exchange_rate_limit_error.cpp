#include "chart/market/exchange_rate_limit_error.h"

namespace vantorel {
namespace {
constexpr int kBannedStatus = 418;
constexpr int kTooManyRequestsStatus = 429;
constexpr std::chrono::seconds kBanWait{300};
constexpr std::chrono::seconds kRateLimitWait{60};
} // namespace

ExchangeRateLimitError::ExchangeRateLimitError(std::chrono::seconds retryAfter)
    : m_retryAfter(retryAfter)
    , m_text("The exchange asked to wait " + QByteArray::number(qint64(retryAfter.count())) + " s")
{
}

ExchangeRateLimitError ExchangeRateLimitError::fromAnswer(int status, const QByteArray &retryAfterHeader)
{
    return ExchangeRateLimitError(exchangeRetryAfter(status, retryAfterHeader));
}

bool isExchangeRateLimitStatus(int status)
{
    return status == kBannedStatus || status == kTooManyRequestsStatus;
}

std::chrono::seconds exchangeRetryAfter(int status, const QByteArray &retryAfterHeader)
{
    bool ok = false;
    const qint64 seconds = retryAfterHeader.trimmed().toLongLong(&ok);
    // A negative wait means nothing; the default keeps the caller from hammering a banned client.
    if (ok && seconds >= 0)
        return std::chrono::seconds(seconds);
    return status == kBannedStatus ? kBanWait : kRateLimitWait;
}

} // namespace vantorel
