#include "foundation/navigation/back_action.h"

#include <QObject>
#include <QWidget>

namespace vantorel {
namespace {
// Held as a child of its view, so it goes with the view.
class BackActionHolder final : public QObject
{
public:
    BackActionHolder(std::function<void()> action, QObject *parent)
        : QObject(parent)
        , action(std::move(action))
    {
    }
    std::function<void()> action;
};

BackActionHolder *holderOf(const QWidget *view)
{
    for (QObject *child : view->children()) {
        if (auto *holder = dynamic_cast<BackActionHolder *>(child))
            return holder;
    }
    return nullptr;
}
} // namespace

void setBackAction(QWidget *view, std::function<void()> action)
{
    if (!view)
        return;
    delete holderOf(view);
    if (action)
        new BackActionHolder(std::move(action), view);
}

bool runNearestBackAction(QWidget *from, const QWidget *stop)
{
    for (QWidget *view = from; view && view != stop; view = view->parentWidget()) {
        if (BackActionHolder *holder = holderOf(view); holder && view->isVisible()) {
            // A copy: the action may delete its view, and the holder with it.
            const std::function<void()> action = holder->action;
            action();
            return true;
        }
    }
    return false;
}

} // namespace vantorel
