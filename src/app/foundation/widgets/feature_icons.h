#pragma once

#include <QColor>
#include <QIcon>

namespace vantorel {

// Line icons of the device list and the first-login tips, drawn in the given colour.
enum class FeatureIcon { Phone, Device, Logout, LogoutAll, Shield, Coin, SupportAgent };

QIcon featureIcon(FeatureIcon icon, const QColor &color);

} // namespace vantorel
