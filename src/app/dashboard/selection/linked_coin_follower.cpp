/*
 * Pushes the controller's linked coin into one selector through the choose callback that the
 * selector's description supplies. The controller's changed() and inputsChanged() both lead to
 * applyNow(), which compares the linked coin with the shown one and remembers the last coin it
 * applied. That memory tells a new linked coin from a selector that went back on the same one.
 */
#include "dashboard/selection/linked_coin_follower.h"

#include <utility>

#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/values/symbol_helpers.h"
#include "foundation/clock.h"
#include "foundation/navigation/after_frame.h"

namespace vantorel {
namespace {
// Three further tries after the first application, then the selector's own choice stands.
constexpr int kMaxRepeats = 3;
} // namespace

LinkedCoinFollower::LinkedCoinFollower(QObject *selector, Describe describe, QObject *parent)
    : QObject(parent)
    , m_selector(selector)
    , m_controller(&LinkedCoinController::instance())
    , m_describe(std::move(describe))
{
    connect(m_controller.data(), &LinkedCoinController::changed, this, &LinkedCoinFollower::applyNow);
    if (!m_controller->restoreStarted()) {
        // Not awaited: the controller's notification brings the restored coin here.
        QCoro::Task<> restore = m_controller->restoreLinkedCoin();
    }
    runAfterFrame(this, [this] { applyNow(); });
}

void LinkedCoinFollower::inputsChanged()
{
    runAfterFrame(this, [this] { applyNow(); });
}

void LinkedCoinFollower::applyNow()
{
    if (!m_selector || !m_controller || !m_describe)
        return;
    const LinkedCoinController &controller = *m_controller;
    if (!controller.linkedCoinEnabled() || !controller.linkedSymbol())
        return;
    const std::optional<LinkedSelectorDescription> description = m_describe();
    if (!description)
        return;
    const QString linked = *controller.linkedSymbol();
    const std::optional<QString> shown = linkedSymbolOrNull(description->value);

    const bool allowAll = !shown && controller.allowAllUntil() && Clock::now() < *controller.allowAllUntil();
    if (shown == linked || allowAll) {
        m_lastApplied = linked;
        return;
    }
    // With BTC linked and a selector that keeps returning to ETH, the first application leaves
    // m_attempts at 0, three repeats raise it to 3, and the next call stops here.
    if (m_lastApplied == linked) {
        // "ALL" chosen after the last application is the user's choice.
        if (!shown || m_attempts >= kMaxRepeats)
            return;
        ++m_attempts;
    } else {
        m_attempts = 0;
    }
    for (const LinkedSelectorOption &option : description->options) {
        if (!option.enabled || linkedSymbolOrNull(option.value) != linked)
            continue;
        // Set before choose(): if choosing leads straight back here, the coin must already count
        // as applied, or the counter would restart at 0 and never reach its limit.
        m_lastApplied = linked;
        if (description->choose)
            description->choose(option.value);
        return;
    }
}

} // namespace vantorel
