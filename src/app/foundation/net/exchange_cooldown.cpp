/*
 * Works out how long an exchange's rate-limit answer asks to wait, and remembers until when
 * requests are held back. The free functions read the wait from the header, the body or the
 * status; ExchangeCooldown stores a single end time and compares it with its clock. Nothing has to
 * run when a wait ends, as an end time in the past simply no longer counts.
 */
#include "foundation/net/exchange_cooldown.h"

#include <algorithm>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kBannedStatus = 418;
constexpr std::chrono::seconds kBanWait{300};
constexpr std::chrono::seconds kRateLimitWait{60};
// Bans grow with repeated offences up to three days; a later date is no date of a ban.
constexpr std::chrono::seconds kLongestBan{3 * 24 * 3600};
} // namespace


// An empty source is replaced by the real clock, so m_clock can be called without a check.
ExchangeCooldown::ExchangeCooldown(Clock::Source clock)
    : m_clock(clock ? std::move(clock) : Clock::Source(&Clock::now))
{
}

ExchangeCooldown &ExchangeCooldown::shared()
{
    static ExchangeCooldown cooldown;
    return cooldown;
}

bool ExchangeCooldown::isCoolingDown() const
{
    // At the exact end time the wait is already over. m_until keeps its old value until a later
    // hold or clear().
    return m_until && m_clock() < *m_until;
}

std::chrono::seconds ExchangeCooldown::remaining() const
{
    if (!isCoolingDown())
        return std::chrono::seconds(0);
    const qint64 ms = m_clock().msecsTo(*m_until);
    // Rounding up keeps the last fraction from showing as 0: 1 ms gives 1 s, and 1001 ms gives 2
    // s.
    return std::chrono::seconds((ms + 999) / 1000);
}

void ExchangeCooldown::holdUntil(const QDateTime &until)
{
    if (!until.isValid())
        return;
    if (!m_until || *m_until < until)
        m_until = until;
}

void ExchangeCooldown::holdFor(std::chrono::milliseconds wait)
{
    holdUntil(m_clock().addMSecs(wait.count()));
}

void ExchangeCooldown::clear()
{
    m_until.reset();
}

std::optional<qint64> exchangeBannedUntilMs(const QByteArray &body)
{
    // Sixteen digits always fit into a qint64.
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
    // A missing header or one holding an HTTP date fails to parse and leaves ok false, so the body
    // is tried next.
    const qint64 seconds = retryAfterHeader.trimmed().toLongLong(&ok);
    // A negative wait means nothing; the default keeps the caller from hammering a banned client.
    if (ok && seconds >= 0)
        return std::chrono::seconds(seconds);
    if (const std::optional<qint64> untilMs = exchangeBannedUntilMs(body)) {
        // A ban end already past gives a wait of 0, not the default for the status.
        const qint64 leftMs = std::max<qint64>(0, *untilMs - Clock::nowEpochMs());
        return std::min(std::chrono::seconds((leftMs + 999) / 1000), kLongestBan);
    }
    return status == kBannedStatus ? kBanWait : kRateLimitWait;
}

} // namespace vantorel
