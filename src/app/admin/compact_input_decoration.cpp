/*
 * Gives a line edit one of two looks, bare or underlined. The colours are written into the style
 * sheet at the time of the call, so a change of theme shows only after another call.
 */
#include "admin/compact_input_decoration.h"

#include <QLineEdit>

#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void applyCompactInputDecoration(QLineEdit *field, const std::optional<QString> &label,
                                 const std::optional<QString> &hint)
{
    // An empty string counts as given; only two absent values choose the bare look.
    if (!label && !hint) {
        field->setStyleSheet(u"QLineEdit { border: none; padding: 0px; background: transparent; }"_s);
        return;
    }
    field->setPlaceholderText(hint.value_or(QString()));
    field->setToolTip(label.value_or(QString()));
    const ThemeTokens &theme = appliedTheme();
    // The focus rule stands last because of two matching rules of equal weight the later one wins.
    field->setStyleSheet(
        u"QLineEdit { border: none; border-bottom: 1px solid %1; border-top-left-radius: 4px;"
        " border-top-right-radius: 4px; padding: 8px 4px 6px 0px; background: transparent; }"
        " QLineEdit:enabled { border-bottom: 1px solid %2; }"
        " QLineEdit:focus { border-bottom: 1.5px solid %3; }"_s.arg(theme.outline.name(), theme.outlineVariant.name(),
                                                                        theme.primary.name()));
}

} // namespace vantorel
