#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The own texts of the Active Devices screen, in the four languages.
namespace activeDevicesText {
QString title(const AppLocalizations &l10n);             // "Active Devices"
QString currentDevice(const AppLocalizations &l10n);     // "Current device"
QString signOutDevice(const AppLocalizations &l10n);     // "Sign out device"
QString signOutAllOthers(const AppLocalizations &l10n);  // "Sign out all other devices"
QString unknownDevice(const AppLocalizations &l10n);     // "Unknown device"
QString lastActive(const AppLocalizations &l10n);        // "Last active"
QString refresh(const AppLocalizations &l10n);           // "Refresh"
// The list named a session in a form this version cannot send back.
QString cannotSignOut(const AppLocalizations &l10n);
} // namespace activeDevicesText

} // namespace vantorel
