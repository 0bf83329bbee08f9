/*
 * Keeps one builder for each section and view in a single shared table.
 */
#include "dashboard/hosting/panel_registry.h"

namespace vantorel {
namespace {
QString keyOf(const QString &section, const QString &view)
{
    // The slash stays even for an empty view, as in "name/".
    return section + u'/' + view;
}
} // namespace

PanelRegistry &PanelRegistry::instance()
{
    static PanelRegistry registry;
    return registry;
}

void PanelRegistry::registerPanel(const QString &section, const QString &view, Builder builder)
{
    // A second registration under the same key replaces the first.
    m_builders.insert(keyOf(section, view), std::move(builder));
}

void PanelRegistry::unregisterPanel(const QString &section, const QString &view)
{
    m_builders.remove(keyOf(section, view));
}

const PanelRegistry::Builder *PanelRegistry::builderFor(const QString &section, const QString &view) const
{
    const auto it = m_builders.constFind(keyOf(section, view));
    // The pointer leads into the hash, so use it before the table changes.
    return it == m_builders.constEnd() ? nullptr : &*it;
}

} // namespace vantorel
