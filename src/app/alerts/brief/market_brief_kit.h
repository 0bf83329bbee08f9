#pragma once

#include <functional>
#include <optional>

#include <QMetaObject>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace vantorel {

// The linked coin as the "Your coin" card reads it.
struct BriefLinkedCoin
{
    bool enabled = true;
    std::optional<QString> symbol;
    QStringList recent; // newest first
};

// The dashboard's shared pieces the brief shows: the dashboard builds on alerts, so it hands them
// in. A missing piece is simply not shown (tests build the brief without some).
struct MarketBriefKit
{
    // The "How to read" button of the header.
    std::function<QWidget *(QString guideId, QString title)> guideButton;
    // "Last refreshed: ..." (icon only in a narrow window).
    std::function<QWidget *(QString label, QString value)> metaChip;
    // The "Open in Do Vuvov" icon beside a coin; none when the symbol gives no pair.
    std::function<QWidget *(QString symbol, QString timeframe, int iconSize)> openInChartButton;
    // The coin quick pick keyed `key`, following the linked coin.
    std::function<QWidget *(QString key, QString label, QString current, QStringList symbols,
                            std::function<void(QString)> onChosen)>
        coinPicker;
    std::function<BriefLinkedCoin()> linkedCoin;
    std::function<void(QString symbol)> pickCoin;
    // Calls onChange (with context as the receiver) whenever the linked coin changes.
    std::function<QMetaObject::Connection(QObject *context, std::function<void()> onChange)> watchLinkedCoin;
};

} // namespace vantorel
