#pragma once

#include <QWidget>

#include "dashboard/selection/quick_pick.h"

namespace vantorel {

class QuickPickChip;

// Where a panel puts a quick pick in its controls: the chip, or nothing at all (not even
// layout spacing) inside the controls sheet, whose collapsed bar already shows the pick.
class QuickPickSelector final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickPickSelector)
public:
    explicit QuickPickSelector(QuickPickSpec spec, QWidget *parent = nullptr);

    void setSpec(QuickPickSpec spec);
    QuickPickChip *chip() const { return m_chip; }
    // Hidden because it stands inside the controls sheet.
    bool isSuppressed() const { return m_suppressed; }

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;

private:
    void followScope();

    QuickPickChip *m_chip;
    bool m_suppressed = false;
};

} // namespace vantorel
