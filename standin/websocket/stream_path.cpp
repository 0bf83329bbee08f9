/*
 * Turns the path and query of a request into the streams a connection wants, or into nothing if
 * any part is malformed. A path names either a single stream or one of the combined addresses,
 * whose streams parameter lists several separated by slashes. Both forms go through
 * parseStreamName and so obey the same naming rule. Whether a symbol exists is not checked here;
 * StreamListener looks that up afterwards.
 */
#include "websocket/stream_path.h"

#include <algorithm>

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace vantorel::standin {

QString MarketStreamPath::streamName() const
{
    return name + (kind == StreamKind::AggTrade ? u"@aggTrade"_s : u"@forceOrder"_s);
}

std::optional<MarketStreamPath> parseStreamName(const QString &stream)
{
    const qsizetype at = stream.indexOf(u'@');
    // Covers both a missing "@" (-1) and an empty name before it (0).
    if (at <= 0)
        return std::nullopt;
    MarketStreamPath out{stream.left(at)};
    const QString kind = stream.mid(at + 1);
    if (kind == u"aggTrade"_s)
        out.kind = StreamKind::AggTrade;
    else if (kind == u"forceOrder"_s)
        out.kind = StreamKind::ForceOrder;
    else
        return std::nullopt;
    // Only lower-case ASCII letters and digits pass, so BTCUSDT@aggTrade is refused.
    for (const QChar c : out.name) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return std::nullopt;
    }
    return out;
}

std::optional<MarketStreamPath> parseMarketStreamPath(const QString &path)
{
    for (const QString &prefix : {u"/market/ws/"_s, u"/ws/"_s}) {
        if (path.startsWith(prefix))
            return parseStreamName(path.mid(prefix.size()));
    }
    return std::nullopt;
}

std::optional<StreamRequest> parseStreamRequest(const QString &path, const QString &query)
{
    StreamRequest request;
    if (path != u"/stream"_s && path != u"/market/stream"_s) {
        const std::optional<MarketStreamPath> single = parseMarketStreamPath(path);
        if (!single || !query.isEmpty())
            return std::nullopt;
        request.streams.push_back(*single);
        return request;
    }
    const QUrlQuery items(query);
    const QList<std::pair<QString, QString>> all = items.queryItems(QUrl::FullyDecoded);
    if (all.size() != 1 || all.front().first != u"streams"_s)
        return std::nullopt;
    request.combined = true;
    const QStringList names = all.front().second.split(u'/');
    // Counts the names as sent, before duplicates are merged.
    if (names.size() > kMaxStreamsPerConnection)
        return std::nullopt;
    for (const QString &name : names) {
        const std::optional<MarketStreamPath> stream = parseStreamName(name);
        if (!stream)
            return std::nullopt;
        // A repeated name would otherwise deliver each event twice. The kind counts too:
        // a@aggTrade and a@forceOrder both stay.
        const bool seen = std::any_of(request.streams.begin(), request.streams.end(), [&](const MarketStreamPath &s) {
            return s.name == stream->name && s.kind == stream->kind;
        });
        if (!seen)
            request.streams.push_back(*stream);
    }
    return request;
}

} // namespace vantorel::standin
