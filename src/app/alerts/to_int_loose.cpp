#include "alerts/to_int_loose.h"

#include "foundation/values/value_readers.h"

namespace vantorel {

// The shared lenient reader already follows these rules; this is the name the alert and scanner
// rules use for it.
qint64 toIntLoose(const QVariant &value)
{
    return asIntOrZero(value);
}

} // namespace vantorel
