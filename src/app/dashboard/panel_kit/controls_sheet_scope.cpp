/*
 * Tags a widget with a dynamic property and finds the tag again from any descendant by walking up
 * the parents.
 */
#include "dashboard/panel_kit/controls_sheet_scope.h"

#include <QWidget>

namespace vantorel {
namespace {
constexpr char kScopeProperty[] = "controlsSheetScope";
} // namespace

void markControlsSheetScope(QWidget *content)
{
    content->setProperty(kScopeProperty, true);
}

bool isInsideControlsSheetScope(const QWidget *widget)
{
    // The walk starts at the widget itself; a null widget gives false.
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (at->property(kScopeProperty).toBool())
            return true;
    }
    return false;
}

} // namespace vantorel
