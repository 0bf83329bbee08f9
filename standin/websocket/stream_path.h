#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace vantorel::standin {

enum class StreamKind { AggTrade, ForceOrder };

struct MarketStreamPath
{
    QString name; // the lower-case symbol as it stands in the path
    StreamKind kind = StreamKind::AggTrade;

    // "<name>@aggTrade" or "<name>@forceOrder", as the combined stream's wrapper names it.
    QString streamName() const;
};

// The streams of one connection: one on a raw path, one or more on a combined one, whose
// events come wrapped as {"stream": name, "data": event}.
struct StreamRequest
{
    std::vector<MarketStreamPath> streams;
    bool combined = false;
};

// The exchange allows this many streams on one combined connection.
constexpr int kMaxStreamsPerConnection = 200;

// "<name>@aggTrade" or "<name>@forceOrder" with a name of [a-z0-9]+; none for anything else.
std::optional<MarketStreamPath> parseStreamName(const QString &stream);
// "/market/ws/<stream>" (the routed form the client uses) and "/ws/<stream>"; none for anything else.
std::optional<MarketStreamPath> parseMarketStreamPath(const QString &path);
// Those two, and "/stream" or "/market/stream" with "streams=<stream>/<stream>/...": every one a
// stream name, at most kMaxStreamsPerConnection, a repeated one once. None for anything else.
std::optional<StreamRequest> parseStreamRequest(const QString &path, const QString &query);

} // namespace vantorel::standin
