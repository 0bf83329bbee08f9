#include "dashboard/selection/linked_coin_controller.h"

#include <utility>

#include <QPointer>

#include "foundation/values/symbol_helpers.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Device-wide on purpose: files stored by earlier versions rely on these names.
const QString kEnabledKey = u"linked_coin_enabled_v1"_s;
const QString kSymbolKey = u"linked_coin_symbol_v1"_s;
const QString kRecentKey = u"quick_pick_recent_symbols_v1"_s;

const QString kWriteFailed = u"the preferences file could not be written"_s;

// Never deleted outside tests: followers and pickers may reach it until the process ends.
LinkedCoinController *&holder()
{
    static LinkedCoinController *controller = nullptr;
    return controller;
}

QString wrongType(const QString &key)
{
    return u"the stored value of "_s + key + u" has another type"_s;
}
} // namespace

LinkedCoinController::LinkedCoinController(PreferencesStore &store)
    : m_store(store)
{
}

LinkedCoinController &LinkedCoinController::instance()
{
    LinkedCoinController *&controller = holder();
    if (!controller)
        controller = new LinkedCoinController(PreferencesStore::shared());
    return *controller;
}

void LinkedCoinController::resetForTests(PreferencesStore *store)
{
    delete std::exchange(holder(), new LinkedCoinController(store ? *store : PreferencesStore::shared()));
}

bool LinkedCoinController::restoreStarted() const
{
    return m_restore.started();
}

// Every change is written at once and in order, so a restart never brings back an older value.
void LinkedCoinController::pickCoin(const QString &symbol)
{
    const std::optional<QString> coin = linkedSymbolOrNull(symbol);
    if (!coin)
        return;
    if (m_recent.isEmpty() || m_recent.constFirst() != *coin) {
        QStringList recent{*coin};
        for (const QString &entry : std::as_const(m_recent)) {
            if (entry != *coin)
                recent.append(entry);
        }
        m_recent = recent.mid(0, kRecentLimit);
        // Before the restore the stored list is still to be read back (it replaces this one), so
        // writing now would lose it: the restore writes this list only when nothing was stored.
        if (m_restore.finished()) {
            storeRecent();
        } else {
            m_recentUnsaved = true;
            if (!m_restore.started())
                restoreLinkedCoin();
        }
    }
    if (m_enabled) {
        if (m_linked == coin)
            return;
        m_linked = coin;
        saveLinkedCoin(*coin);
    }
    Q_EMIT changed();
}

void LinkedCoinController::setLinkedCoinEnabled(bool enabled, const std::optional<QString> &current)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    storeEnabled();
    if (enabled) {
        if (const std::optional<QString> coin = linkedSymbolOrNull(current)) {
            m_linked = coin;
            saveLinkedCoin(*coin);
        }
    }
    Q_EMIT changed();
}

QCoro::Task<> LinkedCoinController::restoreLinkedCoin()
{
    QPointer self(this);
    QCoro::Task<> restore = m_restore.run([self] {
        if (self)
            self->readStored();
    });
    co_await std::move(restore);
}

void LinkedCoinController::readStored()
{
    const auto fail = [](const QString &error) { debugLog(u"Unable to restore the linked coin: "_s + error); };
    const std::optional<bool> enabled = m_store.getBool(kEnabledKey);
    if (!enabled && m_store.contains(kEnabledKey))
        return fail(wrongType(kEnabledKey));
    m_enabled = enabled.value_or(true);

    const std::optional<QStringList> recent = m_store.getStringList(kRecentKey);
    if (!recent && m_store.contains(kRecentKey))
        return fail(wrongType(kRecentKey));
    if (recent)
        m_recent = *recent;
    else if (m_recentUnsaved)
        storeRecent();
    m_recentUnsaved = false;

    // A coin picked before the restore wins over the stored one.
    if (!m_linked) {
        const std::optional<QString> stored = m_store.getString(kSymbolKey);
        if (!stored && m_store.contains(kSymbolKey))
            return fail(wrongType(kSymbolKey));
        m_linked = linkedSymbolOrNull(stored);
    }
    Q_EMIT changed();
}

void LinkedCoinController::saveLinkedCoin(const QString &symbol)
{
    if (!m_store.setString(kSymbolKey, symbol))
        debugLog(u"Unable to save the linked coin: "_s + kWriteFailed);
}

void LinkedCoinController::allowAllSymbolsBriefly()
{
    m_allowAllUntil = Clock::now().addSecs(5);
}

void LinkedCoinController::storeRecent()
{
    if (!m_store.setStringList(kRecentKey, m_recent))
        debugLog(u"Unable to save recent coins: "_s + kWriteFailed);
}

void LinkedCoinController::storeEnabled()
{
    if (!m_store.setBool(kEnabledKey, m_enabled))
        debugLog(u"Unable to save the linked coin setting: "_s + kWriteFailed);
}

} // namespace vantorel
