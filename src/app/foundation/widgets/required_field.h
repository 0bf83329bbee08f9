#pragma once

#include <optional>

#include <QString>

namespace vantorel {

// The check of a form field that must be filled: "This field is required" (in the language in
// force) when the text is empty or only blanks; none for any other text.
std::optional<QString> requiredFieldValidator(const QString &text);

} // namespace vantorel
