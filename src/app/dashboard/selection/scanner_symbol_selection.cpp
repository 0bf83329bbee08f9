/*
 * Keeps the scanner's coin and the coin of its detail views, and moves both to and from a JSON
 * text in the preferences. Choices are normalized first; a single coin sets both fields, while
 * "ALL" leaves the detail coin as it was. The restore reads after the current event through
 * RestoreOnce, so a coin chosen before that wins over the stored one. A change is not written by
 * itself: storeScannerSelection() has to be called for that.
 */
#include "dashboard/selection/scanner_symbol_selection.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QPointer>

#include "foundation/values/symbol_helpers.h"
#include "foundation/debug_log.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

// A missing coin becomes an explicit null, so both names are present in the stored object.
QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// A null, a number or a missing name all read as no text.
std::optional<QString> textOf(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}
} // namespace

ScannerSymbolSelection::ScannerSymbolSelection(QObject *parent)
    : QObject(parent)
{
}

void ScannerSymbolSelection::selectScannerSymbol(const std::optional<QString> &symbol)
{
    const std::optional<QString> text = normalizeUpperSymbol(symbol);
    if (m_disposed || !text || text == m_symbol)
        return;
    m_symbol = text;
    // Choosing "BTC" and then "ALL" leaves m_symbol at "ALL" and m_detailSymbol at "BTC".
    if (*text != kAll)
        m_detailSymbol = text;
    Q_EMIT changed();
}

void ScannerSymbolSelection::selectSymbolIfUnset(const std::optional<QString> &symbol)
{
    if (!m_symbol)
        selectScannerSymbol(symbol);
}

void ScannerSymbolSelection::adoptDetailSymbol(const std::optional<QString> &symbol)
{
    const std::optional<QString> text = normalizeUpperSymbol(symbol);
    if (m_disposed || m_detailSymbol || !text || *text == kAll)
        return;
    m_detailSymbol = text;
    // Keeps the rule that a detail coin never stands without a coin, which lets readStored() test
    // m_symbol alone.
    if (!m_symbol)
        m_symbol = text;
    Q_EMIT changed();
}

QCoro::Task<> ScannerSymbolSelection::restoreScannerSelection(PreferencesStore &store, QString key)
{
    QPointer self(this);
    QCoro::Task<> restore = m_restore.run([self, &store, key] {
        if (self)
            self->readStored(store, key);
    });
    co_await std::move(restore);
}

void ScannerSymbolSelection::readStored(PreferencesStore &store, const QString &key)
{
    if (m_disposed)
        return;
    const auto fail = [](const QString &error) { debugLog(u"Unable to restore shared scanner symbol: "_s + error); };
    const std::optional<QString> text = store.getString(key);
    if (!text) {
        // getString() gives nothing both for an absent key and for a value of another type;
        // contains() tells them apart, so a first start logs nothing.
        if (store.contains(key))
            fail(u"the stored value of "_s + key + u" is not a text"_s);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return fail(error.errorString());
    if (!document.isObject())
        return fail(u"the stored selection is not a JSON object"_s);
    // Tested only after parsing, so a broken stored text is logged even when a coin has already
    // been chosen.
    if (m_symbol)
        return;
    const QJsonObject stored = document.object();
    const std::optional<QString> symbol = normalizeUpperSymbol(textOf(stored.value(u"symbol"_s)));
    if (!symbol)
        return;
    const std::optional<QString> detail = normalizeUpperSymbol(textOf(stored.value(u"detail_symbol"_s)));
    m_symbol = symbol;
    // The stored detail coin counts only beside "ALL"; otherwise the coin itself is used, so the
    // two cannot disagree. A stored detail of "ALL" is dropped, as detail views need a single
    // coin.
    if (*symbol != kAll)
        m_detailSymbol = symbol;
    else
        m_detailSymbol = detail == kAll ? std::nullopt : detail;
    Q_EMIT changed();
}

QJsonObject ScannerSymbolSelection::scannerSelectionJson() const
{
    return QJsonObject{{u"symbol"_s, textOrNull(m_symbol)}, {u"detail_symbol"_s, textOrNull(m_detailSymbol)}};
}

// Afterwards choices and a pending restore have no effect, while the current coins stay readable.
void ScannerSymbolSelection::dispose()
{
    m_disposed = true;
    disconnect(this, &ScannerSymbolSelection::changed, nullptr, nullptr);
}

QString scannerSelectionKey(const QString &email)
{
    return scopedPreferenceKey(u"dashboard_scanner_symbol_selection_v1"_s, email);
}

bool storeScannerSelection(PreferencesStore &store, const QString &email, const ScannerSymbolSelection &selection)
{
    const QString text =
        QString::fromUtf8(QJsonDocument(selection.scannerSelectionJson()).toJson(QJsonDocument::Compact));
    if (!store.setString(scannerSelectionKey(email), text)) {
        debugLog(u"Unable to save shared scanner symbol: the preferences file could not be written"_s);
        return false;
    }
    return true;
}

} // namespace vantorel
