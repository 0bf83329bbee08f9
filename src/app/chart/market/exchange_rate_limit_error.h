#pragma once

#include <chrono>
#include <exception>

#include <QByteArray>

#include "foundation/net/exchange_cooldown.h"

namespace vantorel {

// The exchange's rate-limit answer (HTTP 418 or 429) and the wait it asked for.
class ExchangeRateLimitError final : public std::exception
{
public:
    explicit ExchangeRateLimitError(std::chrono::seconds retryAfter);

    // From the answer's status, its "retry-after" header (empty when absent) and its body.
    static ExchangeRateLimitError fromAnswer(int status, const QByteArray &retryAfterHeader,
                                             const QByteArray &body = {});

    std::chrono::seconds retryAfter() const { return m_retryAfter; }
    const char *what() const noexcept override { return m_text.constData(); }

private:
    std::chrono::seconds m_retryAfter;
    QByteArray m_text;
};

bool isExchangeRateLimitStatus(int status);

} // namespace vantorel
