/*
 * Builds the window's content: the navigator fills the layout, and the message bar is a child
 * outside it.
 */
#include "foundation/navigation/root_view.h"

#include <QVBoxLayout>

#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace vantorel {

RootView::RootView(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this))
{
    setObjectName(u"app_root"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    // Kept out of the layout, because the bar sizes and places itself.
    m_messenger = new Messenger(this);
}

RootView::~RootView() = default;

} // namespace vantorel
