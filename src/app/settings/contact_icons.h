#pragma once

#include <QColor>
#include <QIcon>

namespace vantorel {

// The icons of Contact Us.
enum class ContactIcon { Email, Copy, PaperClip, Upload, Remove, Send };

QIcon contactIcon(ContactIcon icon, const QColor &color);

} // namespace vantorel
