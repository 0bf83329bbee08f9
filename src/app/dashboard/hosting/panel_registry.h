#pragma once

#include <functional>

#include <QHash>
#include <QString>

#include "dashboard/hosting/panel_host_inputs.h"

class QWidget;

namespace vantorel {

// Where each analysis subsystem registers the panel it contributes, by section and view (an empty
// view for a section without tabs). A section with nothing registered shows a "coming" card.
// The returned widget should implement HostedPanelView, so redraws reach it.
class PanelRegistry final
{
public:
    using Builder = std::function<QWidget *(const PanelHostInputs &)>;

    static PanelRegistry &instance();

    void registerPanel(const QString &section, const QString &view, Builder builder);
    void unregisterPanel(const QString &section, const QString &view);
    // Null when nothing is registered.
    const Builder *builderFor(const QString &section, const QString &view) const;
    void resetForTests() { m_builders.clear(); }

private:
    PanelRegistry() = default;
    QHash<QString, Builder> m_builders;
};

} // namespace vantorel
