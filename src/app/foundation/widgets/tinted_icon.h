#pragma once

#include <QColor>
#include <QIcon>


namespace vantorel {

// Line icons on a 24-unit grid, drawn from SVG in the colour a caller passes, so they follow the
// theme. Two sets: the account forms' and the features' (device list, first-login tips).
enum class AccountIcon {
    Email, Lock, LockOutline, Visible, Hidden, Person, Globe, Language, Refresh, Schedule, ArrowBack, Check,
    Save, Shield, QrCode, ChevronRight, Link, Volume, ChartLine, DeleteForever, Close
};
enum class FeatureIcon { Phone, Device, Logout, LogoutAll, Shield, Coin, SupportAgent };

QIcon accountIcon(AccountIcon icon, const QColor &color);
QIcon featureIcon(FeatureIcon icon, const QColor &color);
// The muted colour of field icons in the application's current palette.
QColor accountIconColor();

} // namespace vantorel
