#pragma once

#include <optional>

#include <QLineEdit>

#include "foundation/widgets/tinted_icon.h"

class QAction;

namespace vantorel {

// A single-line input of the account forms with an optional leading icon that follows the theme.
class TextInput final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextInput)
public:
    TextInput(const QString &key, std::optional<AccountIcon> icon, Qt::InputMethodHints hints,
              QWidget *parent = nullptr);

    // Redraws the icon in the current palette.
    void refresh();

private:
    std::optional<AccountIcon> m_icon;
    QAction *m_leading = nullptr;
};

} // namespace vantorel
