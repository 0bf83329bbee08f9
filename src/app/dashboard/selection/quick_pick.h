#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

struct QuickPickOption
{
    QString value;
    QString label;
    bool enabled = true;

    friend bool operator==(const QuickPickOption &, const QuickPickOption &) = default;
};

// One choice a panel offers (the coin, the timeframe, the window), described once for its chip,
// the collapsed controls bar and the linked-coin follower. The pieces that show it never store
// the choice: they hand it to onChanged.
struct QuickPickSpec
{
    QString id;
    std::optional<QString> value;
    QList<QuickPickOption> options;
    std::function<void(const QString &)> onChanged;
    // Tooltip of the chip, in the current language ("Symbol", "Window").
    QString label;
    // Coin choices: they open the coin picker and show the link state.
    bool followsLinkedCoin = false;
};

// An "all" entry first when allLabel is given, then one enabled option per symbol, in order.
QList<QuickPickOption> buildQuickPickOptions(const QStringList &symbols,
                                             const std::optional<QString> &allLabel = std::nullopt,
                                             const QString &allValue = QStringLiteral("ALL"));

// The chip's text: the matching option's label, else the canonical coin of the value, else the
// value itself, else "—".
QString quickPickLabel(const QuickPickSpec &spec);

} // namespace vantorel
