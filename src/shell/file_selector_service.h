#pragma once

#include <QVariantMap>

#include "foundation/platform/platform_channel.h"

namespace vantorel::shell {

// The file selector: "openFile" with {"acceptedTypeGroups": [{"label", "extensions"}]} opens the
// desktop's file-open dialog with one filter per group and answers the chosen path, or null
// when the dialog is cancelled.
PlatformChannel::Handler fileSelectorHandler();

// The dialog's filter text of "openFile" arguments: "Label (*.a *.b)" per group, joined by ";;".
// Extensions that are no plain word are dropped, and a group left without any with them.
QString fileSelectorFilter(const QVariantMap &arguments);

} // namespace vantorel::shell
