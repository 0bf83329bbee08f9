#pragma once

#include <QImage>

#include "sample_messages.h"

namespace vantorel::tools {

// A Telegram-like channel post on the dark chat background: avatar, channel name, the lines with
// their rise/fall markers, the views count and the time.
QImage paintSampleMessage(const SampleMessage &message, const QString &fontFamily);

} // namespace vantorel::tools
