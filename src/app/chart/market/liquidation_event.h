#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace vantorel {

// One forced liquidation order of a futures symbol.
struct LiquidationEvent
{
    qint64 time = 0; // epoch ms
    double price = 0;
    double quantity = 0;
    bool isSell = false; // a liquidated long
};

// A "forceOrder" stream message (plain or wrapped in {"stream", "data"}), as UTF-8 bytes; none for
// anything else, and for an order without a positive price and quantity or a numeric time.
std::optional<LiquidationEvent> parseLiquidationEvent(const QByteArray &message);
std::optional<LiquidationEvent> parseLiquidationEvent(const QString &message);

} // namespace vantorel
