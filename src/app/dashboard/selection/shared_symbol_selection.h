#pragma once

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "dashboard/selection/restore_once.h"

namespace vantorel {

class PreferencesStore;

// One coin shared by the panels of a group, in the canonical pair form ("BTC/USDT") or "ALL".
class SharedSymbolSelection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SharedSymbolSelection)
public:
    explicit SharedSymbolSelection(QObject *parent = nullptr);

    const std::optional<QString> &symbol() const { return m_symbol; }
    bool disposed() const { return m_disposed; }

    void selectSharedSymbol(const std::optional<QString> &symbol);
    void selectSharedSymbolIfUnset(const std::optional<QString> &symbol);
    // Reads `key` of the store (then `fallbackKey` when it holds no coin) once; later calls
    // await the same end. A coin chosen meanwhile is kept. The store must outlive the restore.
    QCoro::Task<> restoreSharedSymbol(PreferencesStore &store, QString key, std::optional<QString> fallbackKey);
    bool restoreStarted() const { return m_restore.started(); }
    // Afterwards every operation does nothing and no listener is told anything.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void readStored(PreferencesStore &store, const QString &key, const std::optional<QString> &fallbackKey);

    std::optional<QString> m_symbol;
    bool m_disposed = false;
    RestoreOnce m_restore;
};

// The per-user keys of the two shared selections.
QString pulseSelectionKey(const QString &email);
QString confirmationSelectionKey(const QString &email);
// The Source Agreement panel's own coin, read when no shared coin was stored.
QString confirmationFallbackKey(const QString &email);

// Write the selection's coin under the user's key when one is set; a failed write is logged.
// Returns whether something was written.
bool storePulseSelection(PreferencesStore &store, const QString &email, const SharedSymbolSelection &selection);
bool storeConfirmationSelection(PreferencesStore &store, const QString &email,
                                const SharedSymbolSelection &selection);

} // namespace vantorel
