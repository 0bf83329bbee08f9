/*
 * Keeps one chart's indicator choices in m_preferences and applies the rules for changing them.
 * The toggles, presets, reordering and display switches change that state, emit changed() and then
 * write it to the store. Shortcut changes also raise m_shortcutsVersion and start a push to the
 * account, which runs on as a coroutine. A pull compares that version before and after its fetch,
 * so an answer older than a local edit is dropped. Sign-in and availability are asked from the
 * inputs at each use, not stored.
 */
#include "chart/indicators/indicator_selection.h"

#include <QJsonArray>
#include <QPointer>

#include "chart/indicators/indicator_shortcut_sync.h"
#include "chart/indicators/indicator_texts.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kSyncFailed = u"Do Vuvovs shortcuts sync failed: "_s;
} // namespace

IndicatorSelection::IndicatorSelection(Inputs inputs, QObject *parent) : QObject(parent), m_inputs(std::move(inputs))
{
}

// A missing token callback gives an empty token, which counts as signed out everywhere below.
QString IndicatorSelection::token() const
{
    return m_inputs.token ? m_inputs.token() : QString();
}

IndicatorAvailability IndicatorSelection::availability() const
{
    return IndicatorAvailability{.publicLive = m_inputs.publicLive,
                                 .signedIn = !token().isEmpty(),
                                 .smcAvailable = m_inputs.smcAvailable && m_inputs.smcAvailable()};
}

bool IndicatorSelection::needsSignIn(const QString &id) const
{
    return needsSignInForIndicator(id, availability());
}

bool IndicatorSelection::isLit(const QString &id) const
{
    return activeIndicators().contains(id) && !needsSignIn(id);
}

QSet<QString> IndicatorSelection::currentIndicatorShortcuts() const
{
    // The qualified name is needed because the member of the same name hides the free function.
    return vantorel::currentIndicatorShortcuts(m_preferences.indicatorShortcuts, availability());
}

std::optional<ChartPreset> IndicatorSelection::detectChartPreset() const
{
    return vantorel::detectChartPreset(activeIndicators(), m_preferences.indicatorShortcuts, availability());
}

QStringList IndicatorSelection::availableIndicatorIds() const
{
    return vantorel::availableIndicatorIds(availability());
}

// Locked panels are left out of the result only; they stay enabled and keep their place in
// panelOrder, so they reappear there once signed in.
QStringList IndicatorSelection::visibleIndicatorPanels() const
{
    QStringList visible;
    for (const QString &id : panelOrder()) {
        if (activeIndicators().contains(id) && !needsSignIn(id))
            visible.append(id);
    }
    return visible;
}

bool IndicatorSelection::hasEnabledSubPanel(bool compact) const
{
    if (compact)
        return false;
    for (const QString &id : subPanelIndicatorIds()) {
        if (activeIndicators().contains(id))
            return true;
    }
    return false;
}

// Without a store the current preferences stay, yet they still count as loaded and changed() is
// emitted. Views are told of the local choices before the account is asked.
void IndicatorSelection::loadMyChartPreferences()
{
    if (m_inputs.store)
        m_preferences = vantorel::loadMyChartPreferences(*m_inputs.store, m_inputs.scope, m_inputs.publicLive);
    m_preferencesLoaded = true;
    Q_EMIT changed();
    if (m_attached) {
        auto pull = pullIndicatorShortcuts();
        Q_UNUSED(pull);
    }
}

QCoro::Task<> IndicatorSelection::pullIndicatorShortcuts()
{
    // The chart may be destroyed while the fetch is awaited, so self must be checked before any
    // member is touched again.
    QPointer self(this);
    const QString bearer = token();
    if (bearer.isEmpty() || !m_inputs.store || !m_attached)
        co_return;
    PreferencesStore &store = *m_inputs.store;
    try {
        // Shortcuts that have not reached the account yet go there first; fetching instead could
        // replace them with the older list.
        if (shortcutsUnsynced(store, m_inputs.scope) && m_preferences.indicatorShortcuts) {
            co_await pushShortcuts(kSyncFailed);
            co_return;
        }
        const int version = m_shortcutsVersion;
        const QJsonValue answer = co_await fetchIndicatorShortcuts(m_inputs.api, bearer);
        // Local edits made during the fetch win; a closed chart takes nothing.
        if (!self || !m_attached || m_shortcutsVersion != version)
            co_return;
        if (answer.isArray()) {
            QStringList ids;
            for (const QJsonValue &item : answer.toArray())
                ids.append(item.toString());
            // The account's list is stored without raising the version or pushing, so it is not
            // sent straight back.
            m_preferences.indicatorShortcuts = readShortcutList(ids);
            Q_EMIT changed();
            saveIndicatorShortcutList(store, m_inputs.scope, *m_preferences.indicatorShortcuts);
        } else if (m_preferences.indicatorShortcuts) {
            // The account answered with something other than a list, so the local shortcuts, if
            // set, are sent to it.
            co_await pushShortcuts(kSyncFailed);
        }
    } catch (const std::exception &error) {
        // Uses no member, as the object may already be gone when the fetch throws.
        debugLog(kSyncFailed + failureText(error));
    }
}

void IndicatorSelection::toggleIndicator(const QString &id, bool on)
{
    if (m_inputs.publicLive && exchangeOnlyHiddenIndicators().contains(id))
        return;
    if (needsSignIn(id)) {
        if (m_inputs.showMessage)
            m_inputs.showMessage(indicatorText::signInToUse(indicatorShortLabel(id, currentAppLanguage())));
        return;
    }
    // Only switching on is handed to the host; switching off goes through to the normal path.
    if (m_inputs.publicLive && on && exchangeOnlyAdvancedIndicators().contains(id)) {
        if (m_inputs.onAdvancedIndicatorTap)
            m_inputs.onAdvancedIndicatorTap(id == u"largeTrades" ? indicatorText::largeTrades()
                                                                 : indicatorShortLabel(id, currentAppLanguage()));
        return;
    }
    if (on) {
        m_preferences.enabledIndicators.insert(id);
        // The check keeps a panel from appearing twice when it is switched on again while already
        // on. Switching off removes its place, so with order A, B, C, turning A off and on gives
        // B, C, A.
        if (isSubPanelIndicator(id) && !m_preferences.panelOrder.contains(id))
            m_preferences.panelOrder.append(id);
    } else {
        m_preferences.enabledIndicators.remove(id);
        m_preferences.panelOrder.removeAll(id);
    }
    Q_EMIT changed();
    saveMyChartPreferences();
}

void IndicatorSelection::toggleIndicatorShortcut(const QString &id)
{
    // Starts from the shortcuts in force rather than the stored ones, so the first toggle turns
    // them into an explicit stored set.
    QSet<QString> shortcuts = currentIndicatorShortcuts();
    if (!shortcuts.remove(id))
        shortcuts.insert(id);
    m_preferences.indicatorShortcuts = shortcuts;
    Q_EMIT changed();
    saveIndicatorShortcuts();
}

void IndicatorSelection::saveIndicatorShortcuts()
{
    // Raised before saving and pushing, so a pull still waiting for its answer sees the difference
    // and discards it.
    ++m_shortcutsVersion;
    saveMyChartPreferences();
    if (!token().isEmpty() && m_preferences.indicatorShortcuts) {
        auto push = pushShortcuts(u"Do Vuvovs shortcuts not saved: "_s);
        Q_UNUSED(push);
    }
}

// The prefix is taken by value because the coroutine can outlive the caller's string. Requests
// made during a push collapse into one more round: if edits two and three arrive while the first
// list is in flight, only the third list is sent next.
QCoro::Task<> IndicatorSelection::pushShortcuts(QString failurePrefix)
{
    // One push at a time, each with the shortcuts as they are when it starts: two pushes in
    // flight could reach the account in the wrong order and leave the older list there.
    if (m_pushing) {
        m_pushAgain = true;
        co_return;
    }
    if (!m_inputs.store)
        co_return;
    QPointer self(this);
    m_pushing = true;
    do {
        // Cleared before the shortcuts are read, so a request arriving during the await is still
        // seen by the loop condition.
        m_pushAgain = false;
        const QString bearer = token();
        if (bearer.isEmpty() || !m_preferences.indicatorShortcuts)
            break;
        // Caught inside the loop, so a failed push neither cancels a waiting round nor leaves
        // m_pushing set, which would block every later push.
        try {
            co_await pushIndicatorShortcuts(m_inputs.api, *m_inputs.store, m_inputs.scope, bearer,
                                            *m_preferences.indicatorShortcuts, m_inputs.publicLive);
        } catch (const std::exception &error) {
            debugLog(failurePrefix + failureText(error));
        }
        if (!self)
            co_return;
    } while (m_pushAgain);
    m_pushing = false;
}

void IndicatorSelection::applyChartPreset(ChartPreset preset)
{
    const QSet<QString> set = presetIndicators(preset, availability());
    const QSet<QString> shortcuts = presetShortcuts(preset, availability());
    m_preferences.enabledIndicators = set;
    m_preferences.panelOrder.clear();
    // The panel order comes from the preset's list because a QSet has no order; ids missing from
    // the available set are skipped.
    for (const QString &id : presetIndicatorList(preset)) {
        if (isSubPanelIndicator(id) && set.contains(id))
            m_preferences.panelOrder.append(id);
    }
    m_preferences.indicatorShortcuts = shortcuts;
    // Results go before changed() is emitted, so views that react to it do not read the old ones.
    if (m_inputs.clearResults)
        m_inputs.clearResults();
    Q_EMIT changed();
    saveIndicatorShortcuts();
}

void IndicatorSelection::reorderChartPanels(int oldIndex, int newIndex)
{
    QStringList visible;
    for (const QString &id : panelOrder()) {
        if (activeIndicators().contains(id))
            visible.append(id);
    }
    if (oldIndex < 0 || oldIndex >= visible.size())
        return;
    // The target is the panel's final position: moving 0 to 2 in A, B, C gives B, C, A, and a
    // newIndex of 5 is clamped to 2.
    const int target = std::clamp(newIndex, 0, int(visible.size()) - 1);
    if (target == oldIndex)
        return;
    visible.move(oldIndex, target);
    m_preferences.panelOrder = visible;
    Q_EMIT changed();
    saveMyChartPreferences();
}

void IndicatorSelection::setShowReadout(bool shown)
{
    m_preferences.showReadout = shown;
    Q_EMIT changed();
    saveMyChartPreferences();
}

void IndicatorSelection::setTakerDivergences(bool on)
{
    m_preferences.takerDivergences = on;
    Q_EMIT changed();
    saveMyChartPreferences();
}

// Neither emits changed() nor saves, and setTimeframe does the same; the value reaches the store
// with the next saveMyChartPreferences().
void IndicatorSelection::setSymbol(const std::optional<QString> &symbol)
{
    m_preferences.symbol = symbol;
}

void IndicatorSelection::setTimeframe(const std::optional<QString> &timeframe)
{
    m_preferences.timeframe = timeframe;
}

// Does nothing without a store. A failed write is only logged, and the choices stay in force in
// memory.
void IndicatorSelection::saveMyChartPreferences()
{
    // The store writes at once, so saves cannot overtake each other.
    if (m_inputs.store && !vantorel::saveMyChartPreferences(*m_inputs.store, m_inputs.scope, m_preferences))
        debugLog(u"Error saving Do Vuvovs preferences: the preferences file could not be written"_s);
}

} // namespace vantorel
