/*
 * Gives a line edit an obscured mode that a trailing action switches on and off, and ties Enter in
 * a line edit to either the next input or a submit callback. m_obscured is the state behind the
 * echo mode, the toggle's icon and its tooltip: setObscured() changes it and lets refresh() redraw
 * the rest.
 */
#include "foundation/widgets/password_field.h"

#include <QAction>
#include <QTimer>

#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {
// Moves the focus on as Tab would: to the next enabled, visible widget that takes Tab focus.
void focusNextInput(QWidget *from)
{
    // The focus chain is a ring, so the walk ends when it is back at the start; if nothing
    // suitable was found, the focus stays where it is.
    for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(from->window())) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
} // namespace

// With Next the callback is not run even when one is given. Each call adds a connection and
// replaces none, so a second call on the same input makes Enter do both.
void applyKeyboardAction(QLineEdit *input, KeyboardAction action, std::function<void()> onSubmit)
{
    QObject::connect(input, &QLineEdit::returnPressed, input, [input, action, onSubmit = std::move(onSubmit)] {
        if (action == KeyboardAction::Next)
            focusNextInput(input);
        else if (onSubmit)
            onSubmit();
    });
}

PasswordField::PasswordField(Options options, QWidget *parent)
    : QLineEdit(parent)
    , m_options(std::move(options))
{
    // From here on the options are read from m_options, since `options` has been moved from.
    setObjectName(m_options.key);
    setAccessibleName(m_options.label);
    setEchoMode(QLineEdit::Password);
    // The obscuring character is "*" whatever the style would pick.
    setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setProperty("autofillHints", m_options.autofillHints);
    if (m_options.icon)
        m_leading = addAction(QIcon(), QLineEdit::LeadingPosition);
    m_toggle = addAction(QIcon(), QLineEdit::TrailingPosition);
    m_toggle->setObjectName(m_options.key + u"_visibility_toggle"_s);
    connect(m_toggle, &QAction::triggered, this, [this] { setObscured(!m_obscured); });
    applyKeyboardAction(this, m_options.keyboardAction, m_options.onSubmit);
    refresh();
}

void PasswordField::setLabel(const QString &label)
{
    // The caption on screen belongs to the owner, who has to change it too; here only the stored
    // label and the accessible name follow.
    m_options.label = label;
    setAccessibleName(label);
}

void PasswordField::refresh()
{
    const QColor color = accountIconColor();
    if (m_leading)
        m_leading->setIcon(accountIcon(*m_options.icon, color));
    // The icon and tooltip tell what a click will do, not the present state: while the text is
    // obscured they offer to show it.
    m_toggle->setIcon(accountIcon(m_obscured ? AccountIcon::Visible : AccountIcon::Hidden, color));
    m_toggle->setToolTip(m_obscured ? pickText(u"Show password", u"Tunjukkan kata laluan", u"显示密码", u"顯示密碼")
                                    : pickText(u"Hide password", u"Sembunyikan kata laluan", u"隐藏密码", u"隱藏密碼"));
    m_toggle->setText(m_toggle->toolTip());
}

void PasswordField::setObscured(bool obscured)
{
    m_obscured = obscured;
    setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    refresh();
}

void PasswordField::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // Only the first show takes the focus, so showing the field again later does not pull it away
    // from another input.
    if (m_options.autofocus && !m_focusedOnce) {
        m_focusedOnce = true;
        // Waits for the event loop, when the show under way has finished. The timer is bound to
        // this field and does nothing if the field is deleted first.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

} // namespace vantorel
