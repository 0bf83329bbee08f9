#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "dashboard/selection/quick_pick.h"

namespace vantorel {

enum class CoinPickerRowKind { RecentHeader, AllHeader, Option, NoMatch };

// One line of the coin picker's list, top to bottom.
struct CoinPickerRow
{
    CoinPickerRowKind kind = CoinPickerRowKind::Option;
    // "recent" or "all" for option rows.
    QString section;
    QuickPickOption option;
    // The option is the quick pick's current value.
    bool checked = false;

    // "coin-picker-" + section + "-" + value; empty for rows that are not options.
    QString key() const;
};

struct CoinPickerList
{
    QList<CoinPickerRow> rows;
    // What submitting the search takes: the value of the one enabled match, when there is one.
    std::optional<QString> submitValue;
};

// The search text as the picker compares it: trimmed, upper case.
QString coinPickerQuery(const QString &searchText);

// The Recent section (only while the search is empty, from the recent symbols that have an
// option) and every option that matches the search by label or value.
CoinPickerList coinPickerList(const QuickPickSpec &spec, const QString &searchText, const QStringList &recentSymbols);

} // namespace vantorel
