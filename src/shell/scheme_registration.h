#pragma once

#include <QString>

namespace vantorel::shell {

// The desktop entry that opens `executable` for "vantorel:" addresses.
QString schemeDesktopEntry(const QString &executable);
// The program an entry's Exec line starts, unquoted; empty when the entry has none.
QString desktopEntryProgram(const QString &entryText);

// Makes this program the user's handler of "vantorel:" addresses, so that the browser's sign-in
// answer comes back to it, when no working handler is registered: the handler xdg-mime names is
// missing or starts a program that no longer exists. A working handler, ours or not, stays. Runs
// in the background a few seconds after the call; without xdg-mime it only logs.
void registerSchemeHandlerWhenMissing();
// The same, on the calling thread, for `executable`.
void registerSchemeHandlerNow(const QString &executable);

} // namespace vantorel::shell
