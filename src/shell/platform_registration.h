#pragma once

#include <QStringList>

namespace vantorel::shell {

// Registers every platform service on its channel, in the shell's fixed order.
void registerPlatformServices();

// The channel names in registration order.
QStringList platformServiceOrder();

} // namespace vantorel::shell
