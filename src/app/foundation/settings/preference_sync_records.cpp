/*
 * Translates typed device preferences to and from tagged JSON and keeps two sync records per user,
 * the meta entries and the pending keys. Values are compared by their encoding: readSyncedValue
 * and encodeSyncedValue turn a preference into one compact text, and equal texts mean an unchanged
 * value. The free functions work on the exact key they are given. PreferenceSyncRecords adds the
 * user's scope to the key and then hands over to them.
 */
#include "foundation/settings/preference_sync_records.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

#include "foundation/settings/preferences_store.h"
#include "foundation/session/scoped_preference_key.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// These member names are part of the stored meta records and the bundle entries; after a rename,
// records already stored would read as having no time or value.
const QString kTime = u"t"_s;
const QString kValue = u"v"_s;
const QString kType = u"type"_s;

// Integers beyond this cannot be told apart from their neighbours in a JSON number.
constexpr double kLargestExactInteger = 9007199254740992.0;

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A list item in its text form; the list type holds texts only.
QString itemText(const QJsonValue &item)
{
    // A text is taken directly because the JSON route would leave it in quotes. Other items become
    // their JSON text: 5 gives "5", true gives "true".
    if (item.isString())
        return item.toString();
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{item}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}
} // namespace

const QStringList &preferenceSyncAllowList()
{
    static const QStringList keys{
        u"dashboard_pinned_widgets"_s,
        u"dashboard_breakout_feed_direction"_s,
        u"dashboard_breakout_feed_legend"_s,
        u"dashboard_breakout_feed_status"_s,
        u"dashboard_breakout_feed_symbol"_s,
        u"dashboard_breakout_feed_timeframe"_s,
        u"dashboard_breakout_feed_window"_s,
        u"dashboard_confirmation_symbol_selection_v1"_s,
        u"dashboard_macd_shadow_books_window"_s,
        u"dashboard_market_brief_timeframe"_s,
        u"dashboard_market_confirmation_show_legend"_s,
        u"dashboard_market_confirmation_view"_s,
        u"dashboard_market_pulse_alignment"_s,
        u"dashboard_market_pulse_show_legend"_s,
        u"dashboard_market_pulse_symbol"_s,
        u"dashboard_market_pulse_symbol_selection_v1"_s,
        u"dashboard_market_pulse_view"_s,
        u"dashboard_multi_source_show_legend"_s,
        u"dashboard_multi_source_sort"_s,
        u"dashboard_multi_source_symbol"_s,
        u"dashboard_multi_source_window"_s,
        u"dashboard_price_candles_indicators"_s,
        u"dashboard_price_candles_panel_order"_s,
        u"dashboard_price_candles_symbol"_s,
        u"dashboard_price_candles_timeframe"_s,
        u"dashboard_price_candles_show_readout"_s,
        u"dashboard_price_candles_taker_divergences"_s,
        u"dashboard_price_oi_show_legend"_s,
        u"dashboard_price_oi_symbol"_s,
        u"dashboard_price_oi_timeframe"_s,
        u"dashboard_price_oi_view"_s,
        u"dashboard_price_oi_window_hours"_s,
        u"dashboard_scanner_analysis_show_legend"_s,
        u"dashboard_scanner_analysis_symbol"_s,
        u"dashboard_scanner_analysis_view"_s,
        u"dashboard_scanner_analysis_window"_s,
        u"dashboard_scanner_signals_chart_type"_s,
        u"dashboard_scanner_signals_show_legend"_s,
        u"dashboard_scanner_signals_sort"_s,
        u"dashboard_scanner_signals_symbol"_s,
        u"dashboard_scanner_symbol_selection_v1"_s,
        u"dashboard_show_total_pnl"_s,
        u"dashboard_signal_history_mode"_s,
        u"dashboard_signal_history_show_legend"_s,
        u"dashboard_signal_history_symbol"_s,
        u"dashboard_signal_history_timeframe"_s,
        u"dashboard_signal_history_window_hours"_s,
        u"dashboard_strategy_signals_show_legend"_s,
        u"dashboard_trend_tracker_direction"_s,
        u"dashboard_trend_tracker_changed_within"_s,
        u"dashboard_trend_tracker_lifecycle"_s,
        u"dashboard_trend_tracker_show_legend"_s,
        u"dashboard_trend_tracker_sort_v2"_s,
        u"dashboard_trend_tracker_sort_v3"_s,
        u"dashboard_trend_tracker_status"_s,
        u"dashboard_trend_tracker_symbol"_s,
        u"dashboard_trend_tracker_view"_s,
        u"dashboard_trend_tracker_window"_s,
    };
    return keys;
}

// Exact, case-sensitive match on the plain key, without a user scope. applyRemotePreference does
// not consult the list, so choosing the keys is up to its callers.
bool isPreferenceSyncAllowed(const QString &key)
{
    return preferenceSyncAllowList().contains(key);
}

std::optional<SyncedValue> readSyncedValue(const PreferencesStore &store, const QString &key)
{
    const QVariant value = store.value(key);
    // The stored type id must match exactly. Integers count only as 64-bit values; a QVariant
    // holding a plain int falls to the default and reads as no value, as does an invalid one.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return SyncedValue{u"b"_s, value.toBool()};
    case QMetaType::LongLong:
        return SyncedValue{u"i"_s, value.toLongLong()};
    case QMetaType::Double:
        return SyncedValue{u"d"_s, value.toDouble()};
    case QMetaType::QString:
        return SyncedValue{u"s"_s, value.toString()};
    case QMetaType::QStringList:
        return SyncedValue{u"l"_s, QJsonArray::fromStringList(value.toStringList())};
    default:
        return std::nullopt;
    }
}

// A stored true gives {"type":"b","v":true}. The code is part of the text, so integer 1 and
// floating-point 1 differ although their numbers are equal.
std::optional<QString> encodeSyncedValue(const std::optional<SyncedValue> &value)
{
    if (!value)
        return std::nullopt;
    // QJsonObject keeps its members sorted, which puts "type" before "v" as the format wants.
    return compactJson(QJsonObject{{kType, value->type}, {kValue, value->value}});
}

bool applyRemotePreference(PreferencesStore &store, const QString &key, const QString &type,
                           const QJsonValue &value)
{
    // Taken before any write, since the result compares it with what the store holds afterwards.
    // Writing an equal value, or removing a key that was not there, gives false.
    const std::optional<QString> before = encodeSyncedValue(readSyncedValue(store, key));
    // Null is tested before the type code, so it removes the key whatever the code says. A missing
    // member is undefined rather than null: it matches no branch and leaves the store alone.
    if (value.isNull()) {
        store.remove(key);
    } else if (type == u"b"_s && value.isBool()) {
        store.setBool(key, value.toBool());
    } else if (type == u"i"_s && value.isDouble()) {
        // The fraction is cut, so 3.7 stores 3. The limit, 2^53, is itself accepted; anything
        // larger in size returns before the store is touched, and the cast below stays in range.
        const double whole = std::trunc(value.toDouble());
        if (std::abs(whole) > kLargestExactInteger)
            return false;
        store.setInt(key, static_cast<qint64>(whole));
    } else if (type == u"d"_s && value.isDouble()) {
        store.setDouble(key, value.toDouble());
    } else if (type == u"s"_s && value.isString()) {
        store.setString(key, value.toString());
    } else if (type == u"l"_s && value.isArray()) {
        // The whole list is built first and written once. An empty array stores an empty list and
        // does not remove the key.
        QStringList items;
        for (const QJsonValue &item : value.toArray())
            items.append(itemText(item));
        store.setStringList(key, items);
    } else {
        return false;
    }
    return encodeSyncedValue(readSyncedValue(store, key)) != before;
}

QJsonObject bundleEntry(qint64 timeMs, const std::optional<SyncedValue> &value)
{
    // Without a value the entry is {"t": time, "type": "s", "v": null}. applyRemotePreference
    // looks at the null first, so such an entry arrives as a removal and the "s" is only a
    // placeholder.
    return QJsonObject{
        {kTime, timeMs},
        {kType, value ? value->type : u"s"_s},
        {kValue, value ? value->value : QJsonValue(QJsonValue::Null)},
    };
}

QJsonObject metaEntry(qint64 timeMs, const std::optional<QString> &encoding)
{
    // The encoding is kept as a text inside the entry, not as a nested object, so it can be
    // compared directly with localEncoding.
    return QJsonObject{{kTime, timeMs}, {kValue, encoding ? QJsonValue(*encoding) : QJsonValue(QJsonValue::Null)}};
}

std::optional<qint64> metaTime(const QJsonObject &meta, const QString &key)
{
    // A missing key or an entry that is no object falls through as an empty object and ends as
    // none, so no step needs its own check. Time 0 is a valid time, distinct from none.
    const QJsonValue time = meta.value(key).toObject().value(kTime);
    if (!time.isDouble())
        return std::nullopt;
    return static_cast<qint64>(time.toDouble());
}

std::optional<QString> metaEncoding(const QJsonObject &meta, const QString &key)
{
    const QJsonValue encoding = meta.value(key).toObject().value(kValue);
    // None covers both a missing entry and one that records "no value"; metaTime tells the two
    // apart.
    if (!encoding.isString())
        return std::nullopt;
    return encoding.toString();
}

// The store is held by reference and must outlive this object. The scope never changes afterwards,
// so another user needs another object.
PreferenceSyncRecords::PreferenceSyncRecords(PreferencesStore &store, QString userScope)
    : m_store(store)
    , m_scope(std::move(userScope))
{
}

QString PreferenceSyncRecords::metaKey(const QString &userScope)
{
    return u"preference_sync_meta_v1_"_s + userScope;
}

QString PreferenceSyncRecords::pendingKey(const QString &userScope)
{
    return u"preference_sync_pending_v1_"_s + userScope;
}

QString PreferenceSyncRecords::valueKey(const QString &key) const
{
    return scopedPreferenceKey(key, m_scope);
}

bool PreferenceSyncRecords::hasMeta() const
{
    // Only the presence of the record counts, not its content: a stored empty object already marks
    // the user as synced.
    return m_store.contains(metaKey(m_scope));
}

QJsonObject PreferenceSyncRecords::meta() const
{
    const std::optional<QString> text = m_store.getString(metaKey(m_scope));
    if (!text)
        return {};
    // Text that does not parse, or whose root is no object, yields an empty object here.
    return QJsonDocument::fromJson(text->toUtf8()).object();
}

QStringList PreferenceSyncRecords::pending() const
{
    return m_store.getStringList(pendingKey(m_scope)).value_or(QStringList());
}

// Replaces the whole record. To change one entry, read meta(), edit the copy and store it back, or
// the other entries are lost.
void PreferenceSyncRecords::storeMeta(const QJsonObject &meta)
{
    m_store.setString(metaKey(m_scope), compactJson(meta));
}

void PreferenceSyncRecords::storePending(QStringList pending)
{
    // Works on its own copy, so the caller's list keeps its order: b, a, b is stored as a, b. An
    // empty list is stored too; the key is not removed.
    pending.sort();
    pending.removeDuplicates();
    m_store.setStringList(pendingKey(m_scope), pending);
}

std::optional<SyncedValue> PreferenceSyncRecords::localValue(const QString &key) const
{
    // Takes the plain key, as localEncoding and applyRemote do. Passing a result of valueKey would
    // apply the scope twice.
    return readSyncedValue(m_store, valueKey(key));
}

std::optional<QString> PreferenceSyncRecords::localEncoding(const QString &key) const
{
    return encodeSyncedValue(localValue(key));
}

bool PreferenceSyncRecords::applyRemote(const QString &key, const QString &type, const QJsonValue &value)
{
    return applyRemotePreference(m_store, valueKey(key), type, value);
}

} // namespace vantorel
