#pragma once

#include <QWidget>

#include "foundation/widgets/dropdown_definition.h"

namespace vantorel {

class SelectorChip;

// A panel's dropdown shown as a selector chip that opens the shared options menu. Choosing only
// reports the value: the chip changes when the panel passes the new current value back.
class CompactDropdown final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompactDropdown)
public:
    explicit CompactDropdown(DropdownDefinition definition, QWidget *parent = nullptr);

    void setDefinition(DropdownDefinition definition);
    const DropdownDefinition &definition() const { return m_definition; }
    void setTooltipText(const QString &tooltip);
    void setMaximumLabelWidth(int width);
    SelectorChip *chip() const { return m_chip; }

private:
    void open();

    DropdownDefinition m_definition;
    SelectorChip *m_chip;
};

} // namespace vantorel
