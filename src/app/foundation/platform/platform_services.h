#pragma once

#include <QString>

namespace vantorel::platform {

// Names of the desktop shell's platform service channels, in the order the shell registers them.
inline const QString kAudioPlayer = QStringLiteral("vantorel/audio_player");
inline const QString kDeviceInfo = QStringLiteral("vantorel/device_info");
inline const QString kFileSelector = QStringLiteral("vantorel/file_selector");
inline const QString kLocalNotifications = QStringLiteral("vantorel/local_notifications");
inline const QString kSecureStorage = QStringLiteral("vantorel/secure_storage");
inline const QString kTimezone = QStringLiteral("vantorel/timezone");
inline const QString kWebAuth = QStringLiteral("vantorel/web_auth");
inline const QString kPackageInfo = QStringLiteral("vantorel/package_info");
inline const QString kScreen = QStringLiteral("vantorel/screen");
inline const QString kShare = QStringLiteral("vantorel/share");
inline const QString kSharedPreferences = QStringLiteral("vantorel/shared_preferences");
inline const QString kUrlLauncher = QStringLiteral("vantorel/url_launcher");
inline const QString kWindowManager = QStringLiteral("vantorel/window_manager");
inline const QString kWindowToFront = QStringLiteral("vantorel/window_to_front");

// The application's own channel; the desktop shell never answers it.
inline const QString kStoreUpdate = QStringLiteral("vantorel/store_update");

} // namespace vantorel::platform
