#pragma once

#include <optional>

#include <QCoroTask>
#include <QMetaObject>
#include <QWidget>

#include "dashboard/selection/quick_pick.h"

namespace vantorel {

class SelectorChip;

// A panel's quick pick as a compact chip: its label, a link icon while a coin choice follows
// the linked coin, and a tap that opens the coin picker or the options menu.
class QuickPickChip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickPickChip)
public:
    static constexpr int kCoinLabelWidth = 120;
    static constexpr int kLabelWidth = 80;

    explicit QuickPickChip(QuickPickSpec spec, QWidget *parent = nullptr);
    ~QuickPickChip() override;

    // The panel's redraw: a new current value or new options.
    void setSpec(QuickPickSpec spec);
    const QuickPickSpec &spec() const { return m_spec; }
    SelectorChip *chip() const { return m_chip; }
    bool showsLinkIcon() const { return m_linkIcon; }

private:
    void render();
    void follow();

    QuickPickSpec m_spec;
    SelectorChip *m_chip = nullptr;
    bool m_linkIcon = false;
    QMetaObject::Connection m_following;
};

// Opens the coin picker (a coin choice) or the options menu under the chip, and hands a chosen
// value to the quick pick's change action. Nothing is called when the choice is dismissed.
QCoro::Task<> pickQuickPickValue(QWidget *chip, QuickPickSpec spec);

// The options menu of a quick pick; entries keyed "quick-pick-" + id + "-" + value.
std::optional<QString> showQuickPickMenu(const QuickPickSpec &spec, QWidget *anchor);

} // namespace vantorel
