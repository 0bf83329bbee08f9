/*
 * Decides which backend and futures addresses the process uses. One shared state holds the applied
 * address and the allowed set; setAllowedBaseUrls() has to fill the set before setApiBaseUrl() can
 * succeed, and both work on normalised text. The futures address is worked out from build
 * constants on each call and does not touch that state.
 */
#include "foundation/net/api_base_url.h"

#include <optional>
#include <set>

#include <QUrl>

#include "build_config.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
struct BaseUrlState
{
    // Empty until setApiBaseUrl() succeeds. Replacing the allowed set later does not clear it.
    std::optional<QString> applied;
    // Holds normalised, acceptable addresses; as a set it merges duplicates and lists them sorted.
    std::set<QString> allowed;
};

BaseUrlState &state()
{
    static BaseUrlState value;
    return value;
}

const QString kDefaultFuturesRest = u"https://fapi.binance.com"_s;

constexpr int kHttpsPort = 443;

// Host, plus ":port" when the address names one, so a local spot interface on another port of the
// same host is not mistaken for the futures one. An https address's ":443" is its default port
// written out, the same place as no port.
QString authorityOf(const QString &address)
{
    const QUrl url(address.trimmed());
    if (url.host().isEmpty())
        return {};
    // QUrl gives -1 when no port is named. With https, "host:443" becomes "host"; with http it
    // stays "host:443".
    int port = url.port();
    if (port == kHttpsPort && url.scheme() == u"https"_s)
        port = -1;
    return port > 0 ? url.host() + u':' + QString::number(port) : url.host();
}
} // namespace

QString defaultApiBaseUrl()
{
    return QString::fromUtf16(build::kBaseUrl);
}

QString currentApiBaseUrl()
{
    return state().applied.value_or(normalizeBaseUrl(defaultApiBaseUrl()));
}

bool setApiBaseUrl(const QString &address)
{
    const QString normalized = normalizeBaseUrl(address);
    if (state().allowed.count(normalized) == 0)
        return false;
    state().applied = normalized;
    return true;
}

QString normalizeBaseUrl(const QString &address)
{
    QString result = address.trimmed();
    while (result.endsWith(u'/'))
        result.chop(1);
    return result;
}

bool isAcceptableBaseUrl(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    // The path must be empty, so even a lone trailing "/" fails; normalise the address before
    // asking.
    return url.scheme() == u"https"_s && !url.host().isEmpty() && url.userInfo().isEmpty()
           && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

void setAllowedBaseUrls(const QStringList &addresses)
{
    std::set<QString> allowed;
    for (const QString &address : addresses) {
        const QString normalized = normalizeBaseUrl(address);
        if (isAcceptableBaseUrl(normalized))
            allowed.insert(normalized);
    }
    state().allowed = std::move(allowed);
}

QStringList allowedBaseUrls()
{
    return QStringList(state().allowed.begin(), state().allowed.end());
}

void resetApiBaseUrlState()
{
    state() = {};
}

QString futuresRestBaseUrlFrom(const QString &configured, const QString &spotRestUrl)
{
    const QString address = normalizeBaseUrl(configured);
    const QString spot = authorityOf(spotRestUrl);
    // Without the emptiness test, a spot address with no host would match any configured one that
    // has none either.
    const bool pointsAtSpot = !spot.isEmpty() && authorityOf(address) == spot;
    if (address.isEmpty() || pointsAtSpot || address.contains(u"/api/"_s))
        return kDefaultFuturesRest;
    return address;
}

QString futuresRestBaseUrl()
{
    return futuresRestBaseUrlFrom(QString::fromUtf16(build::kFuturesRestUrl), QString::fromUtf16(build::kSpotRestUrl));
}

} // namespace vantorel
