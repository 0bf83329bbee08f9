#pragma once

#include <optional>

#include <QList>
#include <QVariant>

#include "foundation/widgets/dropdown_definition.h"

class QWidget;

namespace vantorel {

// The shared menu of a selector, opened directly under the element that was tapped, with a
// check mark on the current value. Disabled options are shown but cannot be chosen. Returns the
// chosen value, or nothing when the menu is dismissed. Runs the menu's own loop until it closes.
std::optional<QVariant> showOptionsMenu(const QVariant &current, const QList<SelectorOption> &options, QWidget *anchor);

} // namespace vantorel
