/*
 * A line edit whose optional leading action is created with an empty icon; refresh() fills it and
 * has to run again after a theme change, because the icon's colour is fixed when it is made.
 */
#include "foundation/widgets/text_input.h"

#include <QAction>

namespace vantorel {

TextInput::TextInput(const QString &key, std::optional<AccountIcon> icon, Qt::InputMethodHints hints, QWidget *parent)
    : QLineEdit(parent)
    , m_icon(icon)
{
    setObjectName(key);
    setInputMethodHints(hints);
    if (m_icon)
        m_leading = addAction(QIcon(), QLineEdit::LeadingPosition);
    refresh();
}

void TextInput::refresh()
{
    // The action exists just when an icon was given, so this check also covers reading m_icon.
    if (m_leading)
        m_leading->setIcon(accountIcon(*m_icon, accountIconColor()));
}

} // namespace vantorel
