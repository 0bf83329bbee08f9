#include "websocket/stream_path.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

std::optional<MarketStreamPath> parseMarketStreamPath(const QString &path)
{
    const QString prefix = u"/market/ws/"_s;
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QString stream = path.mid(prefix.size());
    const qsizetype at = stream.indexOf(u'@');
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
    for (const QChar c : out.name) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return std::nullopt;
    }
    return out;
}

} // namespace vantorel::standin
