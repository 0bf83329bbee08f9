/*
 * Turns a quick pick's spec into a tappable chip and carries the user's choice back to the spec's
 * onChanged action. setSpec() stores the spec, adjusts the subscription to the linked coin in
 * follow() and redraws in render(), which also sets the tap. A tap runs pickQuickPickValue(),
 * which waits for the sheet or the menu. The chosen value is not stored here: m_spec changes only
 * through setSpec().
 */
#include "dashboard/panel_kit/quick_pick_chip.h"

#include <QHBoxLayout>
#include <QPointer>

#include "foundation/widgets/dropdown_definition.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/widgets/options_menu.h"
#include "dashboard/panel_kit/quick_pick_sheet.h"
#include "foundation/widgets/selector_chip.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QuickPickChip::QuickPickChip(QuickPickSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_chip(new SelectorChip(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chip);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    follow();
    render();
}

QuickPickChip::~QuickPickChip() = default;

void QuickPickChip::setSpec(QuickPickSpec spec)
{
    m_spec = std::move(spec);
    follow();
    render();
}

// At most one connection is kept, so repeated setSpec() calls do not make one change redraw the
// chip several times.
void QuickPickChip::follow()
{
    // Only coin choices change with the linked coin; the others redraw with their panel.
    if (m_spec.followsLinkedCoin && !m_following)
        m_following = connect(&LinkedCoinController::instance(), &LinkedCoinController::changed, this,
                              &QuickPickChip::render);
    else if (!m_spec.followsLinkedCoin && m_following) {
        disconnect(m_following);
        m_following = {};
    }
}

void QuickPickChip::render()
{
    m_linkIcon = m_spec.followsLinkedCoin && LinkedCoinController::instance().linkedCoinEnabled();
    m_chip->setObjectName(u"quick-pick-"_s + m_spec.id);
    m_chip->setLabel(quickPickLabel(m_spec));
    m_chip->setTooltipText(m_spec.label);
    m_chip->setLeadingIcon(m_linkIcon ? glyphIcon(Glyph::LinkRounded, appliedTheme().primary) : QIcon());
    m_chip->setMaximumLabelWidth(m_spec.followsLinkedCoin ? kCoinLabelWidth : kLabelWidth);
    // No options means nothing to open, so the tap is cleared.
    if (m_spec.options.isEmpty()) {
        m_chip->setOnTap(nullptr);
    } else {
        // The coroutine takes the spec by value, so setSpec() may replace m_spec while a picker is
        // open.
        m_chip->setOnTap([this] { pickQuickPickValue(m_chip, m_spec); });
    }
    updateGeometry();
}

QCoro::Task<> pickQuickPickValue(QWidget *chip, QuickPickSpec spec)
{
    // The chip can be destroyed while a picker is open; the choice is then dropped without calling
    // onChanged.
    QPointer guard(chip);
    std::optional<QString> value;
    if (spec.followsLinkedCoin) {
        auto picking = QuickPickSheet::pick(spec);
        value = co_await std::move(picking);
        if (!guard)
            co_return;
    } else {
        value = showQuickPickMenu(spec, chip);
        if (!guard)
            co_return;
    }
    if (value && spec.onChanged)
        spec.onChanged(*value);
}

std::optional<QString> showQuickPickMenu(const QuickPickSpec &spec, QWidget *anchor)
{
    QList<SelectorOption> options;
    options.reserve(spec.options.size());
    // An id of "range" and a value of "7d" give the key "quick-pick-range-7d".
    for (const QuickPickOption &option : spec.options)
        options.append({option.value, option.label, option.enabled, u"quick-pick-"_s + spec.id + u'-' + option.value});
    // An invalid QVariant stands for a pick with no current value.
    const QVariant current = spec.value ? QVariant(*spec.value) : QVariant();
    const std::optional<QVariant> chosen = showOptionsMenu(current, options, anchor);
    if (!chosen)
        return std::nullopt;
    return chosen->toString();
}

} // namespace vantorel
