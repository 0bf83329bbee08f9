#pragma once

#include <memory>
#include <optional>

#include <QString>

namespace vantorel::standin {

class Database;
class RouteTable;
struct BackendContext;

// The language of the messages posted to the shared channels: the one set by staff, else the
// environment's (VANTOREL_TELEGRAM_LANGUAGE, "en" when unset or not one of the four codes).
struct TelegramChannelSettings
{
    std::optional<QString> language;
    QString environmentLanguage = QStringLiteral("en");

    QString inForce() const { return language.value_or(environmentLanguage); }
};
std::shared_ptr<TelegramChannelSettings> telegramChannelSettingsFromEnvironment();

// GET and POST "/telegram-trend-subscription", DELETE "/telegram-trend-subscription/{service}":
// the account's Telegram trend request, one-time invite links for the services not yet active,
// and leaving a service.
void registerTelegramRoutes(RouteTable &routes, const BackendContext &context, const Database &database);

// GET and PUT "/admin/telegram-settings" for staff: {"language": "en" | "ms" | "zh" | "zh_Hant" |
// null}, else 422; the answer holds `language` alone. A saved change adds
// "telegram_settings.changed" to the actor's audit entries.
void registerTelegramSettingsRoutes(RouteTable &routes, const BackendContext &context,
                                    std::shared_ptr<TelegramChannelSettings> settings);
// GET "/control/telegram/channel-language": {"language": the code in force}.
void registerTelegramChannelControlRoutes(RouteTable &routes, std::shared_ptr<const TelegramChannelSettings> settings);

} // namespace vantorel::standin
