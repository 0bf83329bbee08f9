#pragma once

#include <chrono>
#include <exception>
#include <optional>

#include <QByteArray>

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

// "retry-after" as whole seconds. Without a usable one, a body that names the end of a ban
// ("... banned until 1663144320000 ...", epoch ms) waits until then, at most 3 days; otherwise
// 300 s for a ban (418) and 60 s for anything else.
std::chrono::seconds exchangeRetryAfter(int status, const QByteArray &retryAfterHeader, const QByteArray &body = {});

// The ban's end named in an answer body, epoch ms; none when it names none.
std::optional<qint64> exchangeBannedUntilMs(const QByteArray &body);

} // namespace vantorel
