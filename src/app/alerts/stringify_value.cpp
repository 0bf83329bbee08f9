/*
 * Gives none a fixed text and leaves other values to valueText.
 */
#include "alerts/stringify_value.h"

#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString stringifyValue(const QVariant &value)
{
    return isNoneValue(value) ? u"null"_s : valueText(value);
}

} // namespace vantorel
