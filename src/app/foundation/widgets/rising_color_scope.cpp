/*
 * Attaches a settings object to a widget as a dynamic property and finds it again by walking up
 * the parents, so a subtree shares one choice of market colours without each widget being handed
 * it.
 */
#include "foundation/widgets/rising_color_scope.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "foundation/settings/rising_color_settings.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr char kScopeProperty[] = "risingColorScope";

void rebuildChildren(QWidget *parent)
{
    // The child list is walked live, so a handler of the style change must not add or remove
    // children of this parent.
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        QEvent styleChange(QEvent::StyleChange);
        QApplication::sendEvent(widget, &styleChange);
        widget->update();
        rebuildChildren(widget);
    }
}
} // namespace

void setRisingColorScope(QWidget *content, RisingColorSettings *settings)
{
    if (!content)
        return;
    content->setProperty(kScopeProperty, QVariant::fromValue(QPointer<QObject>(settings)));
}

RisingColorSettings *risingColorSettingsOf(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        const QVariant scope = at->property(kScopeProperty);
        // The nearest scope decides even when its holder is null or already deleted: the walk ends
        // there with null instead of going on to an outer scope, and marketColorsOf() then uses
        // green.
        if (scope.isValid())
            return qobject_cast<RisingColorSettings *>(scope.value<QPointer<QObject>>().data());
    }
    return nullptr;
}

MarketColors marketColorsOf(const QWidget *widget)
{
    const RisingColorSettings *settings = risingColorSettingsOf(widget);
    return MarketColors(settings ? settings->choice() : RisingColor::Green);
}

void rebuildAllElements(QWidget *root)
{
    if (root)
        rebuildChildren(root);
}

} // namespace vantorel
