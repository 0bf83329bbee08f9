#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "dashboard/selection/restore_once.h"

namespace vantorel {

class PreferencesStore;

// The coin of the scanner panels (trimmed upper-case text, may be "ALL") and the single coin
// their detail views show (never "ALL").
class ScannerSymbolSelection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSymbolSelection)
public:
    explicit ScannerSymbolSelection(QObject *parent = nullptr);

    const std::optional<QString> &symbol() const { return m_symbol; }
    const std::optional<QString> &detailSymbol() const { return m_detailSymbol; }
    bool disposed() const { return m_disposed; }

    void selectScannerSymbol(const std::optional<QString> &symbol);
    void selectSymbolIfUnset(const std::optional<QString> &symbol);
    // Fills the detail coin (and an empty coin) but never replaces a detail coin already set.
    void adoptDetailSymbol(const std::optional<QString> &symbol);
    // Reads the JSON text under `key` once; later calls await the same end. A coin chosen
    // meanwhile is kept. The store must outlive the restore.
    QCoro::Task<> restoreScannerSelection(PreferencesStore &store, QString key);
    bool restoreStarted() const { return m_restore.started(); }
    // {"symbol": text or null, "detail_symbol": text or null}
    QJsonObject scannerSelectionJson() const;
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void readStored(PreferencesStore &store, const QString &key);

    std::optional<QString> m_symbol;
    std::optional<QString> m_detailSymbol;
    bool m_disposed = false;
    RestoreOnce m_restore;
};

QString scannerSelectionKey(const QString &email);
// Writes the JSON text whatever the fields hold; a failed write is logged. Returns whether it was
// written.
bool storeScannerSelection(PreferencesStore &store, const QString &email, const ScannerSymbolSelection &selection);

} // namespace vantorel
