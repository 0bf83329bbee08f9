#pragma once

class QObject;

namespace vantorel {

// Qt lets Enter press a focused push button only inside a dialog; on the program's pages only
// Space would. Installed once on the application, it gives every page button Enter as well.
// Buttons inside dialogs keep the dialog's own default-button rules.
void installEnterActivatesButtons(QObject *application);

} // namespace vantorel
