/*
 * Holds one canonical coin pair, restores it once from the preferences and saves it under one of
 * two per-user keys. A choice counts only when canonicalPairSymbol() yields a pair that differs
 * from the current one, and only then is changed() emitted. The restore goes through the same
 * selection method, so stored text meets the same checks and an earlier choice wins. Saving is a
 * separate step that writes the pair as it stands at that call.
 */
#include "dashboard/selection/shared_symbol_selection.h"

#include <QPointer>

#include "foundation/values/symbol_helpers.h"
#include "foundation/debug_log.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kWriteFailed = u"the preferences file could not be written"_s;

bool storeSymbol(PreferencesStore &store, const QString &key, const SharedSymbolSelection &selection,
                 const QString &failurePrefix)
{
    // With no pair chosen the value stored before stays untouched, and the false result comes
    // without a log line.
    if (!selection.symbol())
        return false;
    if (!store.setString(key, *selection.symbol())) {
        debugLog(failurePrefix + kWriteFailed);
        return false;
    }
    return true;
}
} // namespace

SharedSymbolSelection::SharedSymbolSelection(QObject *parent)
    : QObject(parent)
{
}

void SharedSymbolSelection::selectSharedSymbol(const std::optional<QString> &symbol)
{
    const std::optional<QString> pair = canonicalPairSymbol(symbol);
    if (m_disposed || !pair || pair == m_symbol)
        return;
    m_symbol = pair;
    Q_EMIT changed();
}

void SharedSymbolSelection::selectSharedSymbolIfUnset(const std::optional<QString> &symbol)
{
    if (!m_symbol)
        selectSharedSymbol(symbol);
}

QCoro::Task<> SharedSymbolSelection::restoreSharedSymbol(PreferencesStore &store, QString key,
                                                         std::optional<QString> fallbackKey)
{
    QPointer self(this);
    // The keys are copied because the read happens after this event, and the QPointer covers a
    // selection destroyed in the meantime.
    QCoro::Task<> restore = m_restore.run([self, &store, key, fallbackKey] {
        if (self)
            self->readStored(store, key, fallbackKey);
    });
    co_await std::move(restore);
}

void SharedSymbolSelection::readStored(PreferencesStore &store, const QString &key,
                                       const std::optional<QString> &fallbackKey)
{
    if (m_disposed || m_symbol)
        return;
    // True lets the restore go on, also when the key is absent and the text stays empty. False
    // means a value of another type, which ends the whole restore.
    const auto storedText = [&store](const QString &name, std::optional<QString> &text) {
        text = store.getString(name);
        if (text || !store.contains(name))
            return true;
        debugLog(u"Unable to restore shared confirmation symbol: the stored value of "_s + name
                 + u" is not a text"_s);
        return false;
    };
    std::optional<QString> text;
    if (!storedText(key, text))
        return;
    std::optional<QString> pair = canonicalPairSymbol(text);
    // The fallback is tried when the first key is absent and also when its text gives no pair. A
    // value of another type has already returned above.
    if (!pair && fallbackKey) {
        if (!storedText(*fallbackKey, text))
            return;
        pair = canonicalPairSymbol(text);
    }
    // A null pair is ignored there, so listeners hear nothing when neither key held a usable coin.
    selectSharedSymbolIfUnset(pair);
}

// Later choices and a pending restore no longer change the pair, which can still be read and
// stored.
void SharedSymbolSelection::dispose()
{
    m_disposed = true;
    disconnect(this, &SharedSymbolSelection::changed, nullptr, nullptr);
}

QString pulseSelectionKey(const QString &email)
{
    return scopedPreferenceKey(u"dashboard_market_pulse_symbol_selection_v1"_s, email);
}

QString confirmationSelectionKey(const QString &email)
{
    return scopedPreferenceKey(u"dashboard_confirmation_symbol_selection_v1"_s, email);
}

// Neither store function below writes this key, so saving a new choice leaves its value alone.
QString confirmationFallbackKey(const QString &email)
{
    return scopedPreferenceKey(u"dashboard_multi_source_symbol"_s, email);
}

bool storePulseSelection(PreferencesStore &store, const QString &email, const SharedSymbolSelection &selection)
{
    return storeSymbol(store, pulseSelectionKey(email), selection, u"Unable to save shared Market Pulse symbol: "_s);
}

bool storeConfirmationSelection(PreferencesStore &store, const QString &email,
                                const SharedSymbolSelection &selection)
{
    return storeSymbol(store, confirmationSelectionKey(email), selection,
                       u"Unable to save shared confirmation symbol: "_s);
}

} // namespace vantorel
