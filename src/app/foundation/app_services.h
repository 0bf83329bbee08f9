#pragma once

namespace vantorel {

class LocaleSettings;
class ServerRegistry;
class SessionStore;
class TextSizeSettings;
class ThemeSettings;

// The five app-wide services, created once at start-up and handed to every screen.
struct AppServices
{
    SessionStore &session;
    ServerRegistry &registry;
    LocaleSettings &locale;
    ThemeSettings &theme;
    TextSizeSettings &textSize;
};

} // namespace vantorel
