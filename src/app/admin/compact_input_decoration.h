#pragma once

#include <optional>

#include <QString>

class QLineEdit;

namespace vantorel {

// The small text fields of search rows and dialogs. With neither label nor hint the field is
// collapsed: no border, no inner spacing. Otherwise dense: the hint (and the label as the
// tooltip), inner spacing 0/8/4/6, an underline in the outline colour, the primary colour and
// 1.5 wide while focused.
void applyCompactInputDecoration(QLineEdit *field, const std::optional<QString> &label,
                                 const std::optional<QString> &hint);

} // namespace vantorel
