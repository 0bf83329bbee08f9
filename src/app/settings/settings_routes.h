#pragma once

#include <QString>

namespace vantorel::settings_route {

// Screens of the administration console and the trades that the settings hub opens by name;
// the composition root registers them.
inline const QString kUsersAdmin = QStringLiteral("users_admin");
inline const QString kSystemsMenu = QStringLiteral("systems_menu");
inline const QString kPlaceTrade = QStringLiteral("place_trade");
inline const QString kAnnouncementsAdmin = QStringLiteral("announcements_admin");

} // namespace vantorel::settings_route
