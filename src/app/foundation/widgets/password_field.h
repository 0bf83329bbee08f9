#pragma once

#include <functional>
#include <optional>

#include <QLineEdit>
#include <QStringList>

#include "foundation/widgets/tinted_icon.h"

class QAction;

namespace vantorel {

// What Enter does in a single-line input: move on to the next input, or finish (running the
// submit action when there is one).
enum class KeyboardAction { Next, Done };

// Wires Enter of an input to its keyboard action.
void applyKeyboardAction(QLineEdit *input, KeyboardAction action, std::function<void()> onSubmit = {});

// The obscured password input with a show/hide toggle that every password entry uses. The toggle
// takes no keyboard focus, so Tab goes on to the next input.
class PasswordField final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordField)
public:
    struct Options
    {
        QString key;                        // objectName
        QString label;                      // the caption its owner shows; also the accessible name
        std::optional<AccountIcon> icon;    // leading icon
        bool autofocus = false;
        KeyboardAction keyboardAction = KeyboardAction::Done;
        std::function<void()> onSubmit;     // Enter
        QStringList autofillHints;
    };

    explicit PasswordField(Options options, QWidget *parent = nullptr);

    const QString &label() const { return m_options.label; }
    void setLabel(const QString &label);
    bool isObscured() const { return m_obscured; }
    QAction *toggleAction() const { return m_toggle; }
    // Redraws the icons and tooltips (language or theme changed).
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setObscured(bool obscured);

    Options m_options;
    bool m_obscured = true;
    bool m_focusedOnce = false;
    QAction *m_leading = nullptr;
    QAction *m_toggle = nullptr;
};

} // namespace vantorel
