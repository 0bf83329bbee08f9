/*
 * Shares one transform by signal; it is stored before changed() goes out, so slots read the new
 * value.
 */
#include "chart/base/view_transform_controller.h"

namespace vantorel {

ViewTransformController::ViewTransformController(QObject *parent) : QObject(parent) {}

void ViewTransformController::setValue(const ViewTransform &value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed();
}

} // namespace vantorel
