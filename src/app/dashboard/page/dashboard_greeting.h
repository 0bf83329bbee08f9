#pragma once

#include <optional>

#include <QString>

namespace vantorel {

// The name the header greets: the session's name with its blanks tidied, else the e-mail's
// part before "@" with a capital first letter; empty when neither gives one.
QString greetingName(const std::optional<QString> &name, const std::optional<QString> &email);

// The Me page's name: the trimmed name when not empty, else the e-mail's part before its first
// "@", trimmed, with a capital first character; empty when there is neither.
QString displayNameOf(const std::optional<QString> &name, const std::optional<QString> &email);

} // namespace vantorel
