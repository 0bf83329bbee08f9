#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantorel {

// Asks the shell's file selector (method "openFile") for one file, offering the one group
// "Contact attachment" of the accepted extensions: {"acceptedTypeGroups": [{"label",
// "extensions"}]}. Gives the chosen path, or none when nothing was chosen or the selector is
// unavailable (logged, never shown).
QCoro::Task<std::optional<QString>> pickContactFile();

} // namespace vantorel
