#include "dashboard/panel_kit/quick_pick_selector.h"

#include <QEvent>
#include <QHBoxLayout>

#include "dashboard/panel_kit/controls_sheet_scope.h"
#include "dashboard/panel_kit/quick_pick_chip.h"

namespace vantorel {

QuickPickSelector::QuickPickSelector(QuickPickSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_chip(new QuickPickChip(std::move(spec), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chip);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    followScope();
}

void QuickPickSelector::setSpec(QuickPickSpec spec)
{
    m_chip->setSpec(std::move(spec));
}

void QuickPickSelector::setVisible(bool visible)
{
    m_suppressed = isInsideControlsSheetScope(this);
    QWidget::setVisible(visible && !m_suppressed);
}

bool QuickPickSelector::event(QEvent *event)
{
    // The sheet may mark its content before or after the selector lands in it; the selector
    // checks when it moves and when it is shown.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followScope();
    return result;
}

void QuickPickSelector::followScope()
{
    const bool inside = isInsideControlsSheetScope(this);
    if (inside && !isHidden()) {
        m_suppressed = true;
        QWidget::setVisible(false);
    } else if (!inside && m_suppressed) {
        m_suppressed = false;
        QWidget::setVisible(true);
    }
}

} // namespace vantorel
