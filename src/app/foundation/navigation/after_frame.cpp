/*
 * Queues the step as a zero-length timer bound to the context object.
 */
#include "foundation/navigation/after_frame.h"

#include <QTimer>

namespace vantorel {

void runAfterFrame(QObject *context, std::function<void()> step)
{
    QTimer::singleShot(0, context, std::move(step));
}

} // namespace vantorel
