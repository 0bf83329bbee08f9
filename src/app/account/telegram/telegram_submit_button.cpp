/*
 * Derives the button's label and enabled state from three flags, submitting taking precedence;
 * with nothing pending and nothing active it reads Request but stays disabled.
 */
#include "account/telegram/telegram_submit_button.h"

namespace vantorel {

TelegramSubmitButton telegramSubmitButton(bool submitting, bool pendingSelection, bool anyActive)
{
    TelegramSubmitButton button;
    button.enabled = !submitting && pendingSelection;
    if (submitting)
        button.label = TelegramSubmitButton::Label::Preparing;
    else if (pendingSelection || !anyActive)
        button.label = TelegramSubmitButton::Label::Request;
    else
        button.label = TelegramSubmitButton::Label::Subscribed;
    return button;
}

} // namespace vantorel
