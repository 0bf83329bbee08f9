#pragma once

#include <optional>

namespace vantorel {

// Three tips, with the user agreement in front of them when it must be accepted.
int firstLoginPageCount(bool requiresAgreement);
// The tip a page shows; none for the agreement page or a page out of range.
std::optional<int> firstLoginTipIndex(int page, bool requiresAgreement);

} // namespace vantorel
