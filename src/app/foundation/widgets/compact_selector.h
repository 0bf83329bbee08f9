#pragma once

#include <QPointer>
#include <QWidget>

#include "foundation/widgets/compact_selector_metrics.h"
#include "foundation/widgets/dropdown_definition.h"

class QHBoxLayout;

namespace vantorel {

class CompactDropdown;
class WindowSizeWatch;

// The box in which a panel places one of its selectors. A dropdown becomes a compact dropdown
// whose label may grow to the maximum width; any other control sits in a pill box between the
// minimum and the maximum width. Both grow by 1.3 on wide layouts.
class CompactSelector final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompactSelector)
public:
    CompactSelector(DropdownDefinition definition, double minimumWidth, double maximumWidth,
                    const QString &label = {}, QWidget *parent = nullptr);
    // Takes the child over.
    CompactSelector(QWidget *child, double minimumWidth, double maximumWidth, const QString &label = {},
                    QWidget *parent = nullptr);

    // The dropdown, or null when another control is boxed.
    CompactDropdown *dropdown() const { return m_dropdown; }
    QWidget *child() const { return m_child; }
    CompactSelectorWidths widths() const { return m_widths; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    CompactSelector(double minimumWidth, double maximumWidth, const QString &label, QWidget *parent);
    void relayout();
    void styleChild();

    double m_minimumWidth;
    double m_maximumWidth;
    QHBoxLayout *m_layout;
    CompactDropdown *m_dropdown = nullptr;
    QPointer<QWidget> m_child;
    WindowSizeWatch *m_watch = nullptr;
    CompactSelectorWidths m_widths;
};

} // namespace vantorel
