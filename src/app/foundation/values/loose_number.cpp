/*
 * Reads numbers directly and text after stripping its decoration.
 */
#include "foundation/values/loose_number.h"

#include <QString>

#include "foundation/values/value_readers.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

std::optional<double> parseLooseNumber(const QVariant &value)
{
    const QVariant v = plainJsonValue(value);
    if (isNumberValue(v))
        return v.toDouble();
    if (v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    QString text = v.toString();
    // Commas count as grouping wherever they stand, so "1,5" reads as 15. Trimming follows the
    // removals, so the blank in "$ 5" goes too.
    text.remove(u',');
    text.remove(u'$');
    text = text.trimmed();
    if (text.isEmpty() || text == u"-"_s)
        return std::nullopt;
    if (const auto whole = readIntegerText(text))
        return double(*whole);
    return readDoubleText(text);
}

} // namespace vantorel
