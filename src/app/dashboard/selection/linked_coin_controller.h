#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include "dashboard/selection/restore_once.h"

namespace vantorel {

class PreferencesStore;

// The coin that every linked coin selector follows, the linking switch and the recently picked
// coins, for the whole process. changed() follows every change that listeners must see.
class LinkedCoinController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkedCoinController)
public:
    static constexpr int kRecentLimit = 5;

    // Created on first use over PreferencesStore::shared(); never disposed.
    static LinkedCoinController &instance();
    // Tests: a fresh controller over the given store (the shared one when null).
    static void resetForTests(PreferencesStore *store = nullptr);

    bool linkedCoinEnabled() const { return m_enabled; }
    const std::optional<QString> &linkedSymbol() const { return m_linked; }
    const QStringList &recentSymbols() const { return m_recent; }
    const std::optional<QDateTime> &allowAllUntil() const { return m_allowAllUntil; }

    void pickCoin(const QString &symbol);
    // `current` is the coin of the panel that shows the switch.
    void setLinkedCoinEnabled(bool enabled, const std::optional<QString> &current);
    // Runs once; later calls await the same completion.
    QCoro::Task<> restoreLinkedCoin();
    bool restoreStarted() const;
    void saveLinkedCoin(const QString &symbol);
    // For 5 s of Clock::now(), followers leave a selector that shows "ALL" alone.
    void allowAllSymbolsBriefly();

Q_SIGNALS:
    void changed();

private:
    explicit LinkedCoinController(PreferencesStore &store);

    void readStored();
    void storeRecent();
    void storeEnabled();

    PreferencesStore &m_store;
    bool m_enabled = true;
    bool m_recentUnsaved = false; // picked before the restore read the stored list
    std::optional<QString> m_linked;
    QStringList m_recent;
    std::optional<QDateTime> m_allowAllUntil;
    RestoreOnce m_restore;
};

} // namespace vantorel
