#pragma once

#include <chrono>
#include <exception>

#include <QByteArray>

namespace vantorel {

// The exchange's rate-limit answer (HTTP 418 or 429) and the wait it asked for.
class ExchangeRateLimitError final : public std::exception
{
public:
    explicit ExchangeRateLimitError(std::chrono::seconds retryAfter);

    // From the answer's status and its "retry-after" header (empty when absent).
    static ExchangeRateLimitError fromAnswer(int status, const QByteArray &retryAfterHeader);

    std::chrono::seconds retryAfter() const { return m_retryAfter; }
    const char *what() const noexcept override { return m_text.constData(); }

private:
    std::chrono::seconds m_retryAfter;
    QByteArray m_text;
};

bool isExchangeRateLimitStatus(int status);

// "retry-after" as whole seconds; when it is absent or not a whole number of seconds, 300 s for
// a ban (418) and 60 s for anything else.
std::chrono::seconds exchangeRetryAfter(int status, const QByteArray &retryAfterHeader);

} // namespace vantorel
