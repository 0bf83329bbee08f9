#pragma once

namespace vantorel {

// What the request button reads and whether it can be pressed.
struct TelegramSubmitButton
{
    enum class Label { Preparing, Request, Subscribed };
    Label label = Label::Request;
    bool enabled = false;

    friend bool operator==(const TelegramSubmitButton &, const TelegramSubmitButton &) = default;
};

// Pressable only while nothing is submitting and a selected service is not active yet; it reads
// "Subscribed" once services are active and nothing new is selected.
TelegramSubmitButton telegramSubmitButton(bool submitting, bool pendingSelection, bool anyActive);

} // namespace vantorel
