#pragma once

#include <optional>

#include <QString>

namespace vantorel {

struct AppServices;

// Replaces every screen by the signed-in user's home shell, handing on what the sign-in answer
// asked for. Used by the sign-in, registration and authenticator screens.
void openHomeShell(AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail);

// Replaces every screen by a new sign-in screen (sign-out, an ended session).
void openSignIn(AppServices &services);

} // namespace vantorel
