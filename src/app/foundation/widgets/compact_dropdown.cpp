/*
 * Turns a dropdown definition into a chip and a menu. Every definition passes through
 * setDefinition(), which gives the chip its name, label and tap action. A tap runs open(), which
 * shows the options and hands a choice to the definition's callback; the chip keeps its old label
 * until setDefinition() runs again.
 */
#include "foundation/widgets/compact_dropdown.h"

#include <QHBoxLayout>

#include "foundation/widgets/options_menu.h"
#include "foundation/widgets/selector_chip.h"

namespace vantorel {

CompactDropdown::CompactDropdown(DropdownDefinition definition, QWidget *parent)
    : QWidget(parent)
    , m_chip(new SelectorChip(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chip);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFocusProxy(m_chip);
    setDefinition(std::move(definition));
}

void CompactDropdown::setDefinition(DropdownDefinition definition)
{
    m_definition = std::move(definition);
    m_chip->setObjectName(m_definition.key);
    m_chip->setLabel(dropdownLabel(m_definition));
    // An empty action also takes away the one an earlier definition set, so a dropdown that loses
    // its options stops opening.
    if (isDropdownEnabled(m_definition))
        m_chip->setOnTap([this] { open(); });
    else
        m_chip->setOnTap({});
}

void CompactDropdown::setTooltipText(const QString &tooltip)
{
    m_chip->setTooltipText(tooltip);
}

void CompactDropdown::setMaximumLabelWidth(int width)
{
    m_chip->setMaximumLabelWidth(width);
}

void CompactDropdown::open()
{
    // The panel may rebuild (and delete) this dropdown while the menu is open: work on copies.
    const QVariant current = m_definition.current;
    const QList<SelectorOption> options = m_definition.options;
    const auto onChanged = m_definition.onChanged;
    const std::optional<QVariant> chosen = showOptionsMenu(current, options, m_chip);
    if (chosen && onChanged)
        onChanged(*chosen);
}

} // namespace vantorel
