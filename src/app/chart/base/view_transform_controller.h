#pragma once

#include <QObject>

#include "chart/base/view_transform.h"

namespace vantorel {

// The observable transform that the panes of one chart share.
class ViewTransformController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewTransformController)

public:
    explicit ViewTransformController(QObject *parent = nullptr);

    const ViewTransform &value() const { return m_value; }
    // Emits changed() before returning, and only when the value differs.
    void setValue(const ViewTransform &value);

Q_SIGNALS:
    void changed();

private:
    ViewTransform m_value;
};

} // namespace vantorel
