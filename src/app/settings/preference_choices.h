#pragma once

#include <QList>
#include <QString>

namespace vantorel {

// One entry of a settings dropdown: the stored value and its label in the current language.
struct ChoiceOption
{
    QString value;
    QString label;
};

// "en", "zh", "zh_Hant", "ms", in that order.
QList<ChoiceOption> languageOptions();
// The theme modes' names: "system", "light", "dark".
QList<ChoiceOption> themeOptions();
// The text sizes' names: "small", "medium", "large", "extraLarge".
QList<ChoiceOption> textSizeOptions();

} // namespace vantorel
