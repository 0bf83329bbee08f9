/*
 * Checks a form text for content other than white space; no value means it passes, a string is the
 * error to show.
 */
#include "foundation/widgets/required_field.h"

#include "foundation/settings/app_language.h"

namespace vantorel {

std::optional<QString> requiredFieldValidator(const QString &text)
{
    if (!text.trimmed().isEmpty())
        return std::nullopt;
    return pickText(u"This field is required", u"Medan ini diperlukan", u"此字段为必填项", u"此欄位為必填");
}

} // namespace vantorel
