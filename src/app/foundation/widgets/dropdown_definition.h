#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vantorel {

// One entry of a selector's menu. The value type is the panel's own, carried in the variant.
struct SelectorOption
{
    QVariant value;
    QString label;
    bool enabled = true;
    QString key; // object name of the menu entry, when the panel gives one
};

// What a panel hands to a compact dropdown: its options, the current value and what to do with
// a new one. Without a change action the dropdown is read-only.
struct DropdownDefinition
{
    QList<SelectorOption> options;
    QVariant current;
    std::optional<QString> placeholder;
    // For the selected value, one label per option in option order (a shorter form for the chip).
    std::function<QStringList(const QVariant &selected)> selectedLabels;
    std::function<void(const QVariant &value)> onChanged;
    QString key;
};

// Index of the option carrying the value, or -1.
int matchingOptionIndex(const QList<SelectorOption> &options, const QVariant &value);

// The chip's label: the selected-value form or the option's own label when one matches, else
// the placeholder or "—".
QString dropdownLabel(const DropdownDefinition &definition);

// Tappable only with a change action and something to choose from.
bool isDropdownEnabled(const DropdownDefinition &definition);

} // namespace vantorel
