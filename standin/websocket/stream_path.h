#pragma once

#include <optional>

#include <QString>

namespace vantorel::standin {

enum class StreamKind { AggTrade, ForceOrder };

struct MarketStreamPath
{
    QString name; // the lower-case symbol as it stands in the path
    StreamKind kind = StreamKind::AggTrade;
};

// "/market/ws/<name>@aggTrade" or "@forceOrder" with a name of [a-z0-9]+; none for anything else.
std::optional<MarketStreamPath> parseMarketStreamPath(const QString &path);

} // namespace vantorel::standin
