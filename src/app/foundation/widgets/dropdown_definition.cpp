/*
 * Finds the current option of a dropdown and derives its label and enabled state from the
 * definition alone.
 */
#include "foundation/widgets/dropdown_definition.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// With duplicate values the first option wins.
int matchingOptionIndex(const QList<SelectorOption> &options, const QVariant &value)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).value == value)
            return int(i);
    }
    return -1;
}

QString dropdownLabel(const DropdownDefinition &definition)
{
    const int index = matchingOptionIndex(definition.options, definition.current);
    if (index < 0)
        return definition.placeholder.value_or(u"\u2014"_s);
    if (definition.selectedLabels) {
        const QStringList labels = definition.selectedLabels(definition.current);
        // A list of short labels that ends before the matched option is no error: the option's own
        // label is used instead.
        if (index < labels.size())
            return labels.at(index);
    }
    return definition.options.at(index).label;
}

bool isDropdownEnabled(const DropdownDefinition &definition)
{
    return definition.onChanged && !definition.options.isEmpty();
}

} // namespace vantorel
