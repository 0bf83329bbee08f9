#pragma once

#include <QString>
#include <QUrl>

namespace vantorel {

// Says so in the message bar, with the address and a Copy action that puts it on the clipboard.
void tellLinkNotOpened(const QUrl &address);

} // namespace vantorel
