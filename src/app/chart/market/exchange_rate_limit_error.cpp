#include "chart/market/exchange_rate_limit_error.h"

#include <algorithm>

#include <QRegularExpression>

#include "foundation/clock.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kBannedStatus = 418;
constexpr int kTooManyRequestsStatus = 429;
constexpr std::chrono::seconds kBanWait{300};
constexpr std::chrono::seconds kRateLimitWait{60};
// Bans grow with repeated offences up to three days; a later date is no date of a ban.
constexpr std::chrono::seconds kLongestBan{3 * 24 * 3600};
} // namespace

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

std::optional<qint64> exchangeBannedUntilMs(const QByteArray &body)
{
    static const QRegularExpression until(u"banned until\\s+(\\d{1,16})"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = until.match(QString::fromUtf8(body.left(4096)));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 ms = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ms;
}

std::chrono::seconds exchangeRetryAfter(int status, const QByteArray &retryAfterHeader, const QByteArray &body)
{
    bool ok = false;
    const qint64 seconds = retryAfterHeader.trimmed().toLongLong(&ok);
    // A negative wait means nothing; the default keeps the caller from hammering a banned client.
    if (ok && seconds >= 0)
        return std::chrono::seconds(seconds);
    if (const std::optional<qint64> untilMs = exchangeBannedUntilMs(body)) {
        const qint64 leftMs = std::max<qint64>(0, *untilMs - Clock::nowEpochMs());
        return std::min(std::chrono::seconds((leftMs + 999) / 1000), kLongestBan);
    }
    return status == kBannedStatus ? kBanWait : kRateLimitWait;
}

} // namespace vantorel
