#pragma once

#include <QColor>
#include <QIcon>

namespace vantorel {

// Line icons of the alert sound, ticker, controls and recent-alerts screens.
enum class SoundIcon {
    VolumeUp, VolumeOff, NotificationsPaused, NotificationsActive, Stop, Play, MusicLibrary, Repeat, Restart,
    Bell, BellRays, Premium, ChevronRight, ChevronLeft, Refresh, Tune,
};

QIcon soundIcon(SoundIcon icon, const QColor &color);

} // namespace vantorel
