#pragma once

#include <optional>

#include <QString>

namespace vantorel {

enum class MarketConfirmationSort { strongest, newest, symbol };
enum class MarketConfirmationView { summary, candidates };

// The Market Confirmation panel's start filter. No view reads as the Summary view.
struct MarketConfirmationFilter
{
    QString direction = QStringLiteral("ALL");
    QString status = QStringLiteral("ALL");
    QString symbol = QStringLiteral("ALL");
    int minimumConfirmations = 3;
    MarketConfirmationSort sort = MarketConfirmationSort::symbol;
    std::optional<MarketConfirmationView> view;

    friend bool operator==(const MarketConfirmationFilter &, const MarketConfirmationFilter &) = default;
};

} // namespace vantorel
