#include "chart/my_chart_preferences.h"

#include <algorithm>

#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QString kSymbolKey = u"dashboard_price_candles_symbol"_s;
const QString kTimeframeKey = u"dashboard_price_candles_timeframe"_s;
const QString kIndicatorsKey = u"dashboard_price_candles_indicators"_s;
const QString kPanelOrderKey = u"dashboard_price_candles_panel_order"_s;
const QString kShowReadoutKey = u"dashboard_price_candles_show_readout"_s;

QStringList sorted(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

const QStringList &chartIndicatorIds()
{
    static const QStringList ids{u"ma"_s,       u"ema"_s,   u"bbi"_s,      u"boll"_s,        u"macd"_s,     u"volume"_s,
                                 u"takerFlow"_s, u"tradeCount"_s, u"liquidations"_s, u"td"_s, u"rsi"_s, u"kdj"_s,
                                 u"obv"_s,      u"sar"_s,   u"dc"_s,       u"dmi"_s,         u"stochrsi"_s, u"oi"_s,
                                 u"fr"_s,       u"kc"_s,    u"ichimoku"_s, u"lsr"_s,         u"basis"_s,    u"largeTrades"_s,
                                 u"ao"_s,       u"brar"_s,  u"smc"_s,      u"sr"_s,          u"swing"_s};
    return ids;
}

const QStringList &chartSubPanelIds()
{
    static const QStringList ids{u"volume"_s, u"takerFlow"_s, u"macd"_s,  u"rsi"_s,      u"kdj"_s,  u"fr"_s,
                                 u"lsr"_s,    u"basis"_s,     u"largeTrades"_s, u"oi"_s, u"obv"_s, u"dmi"_s,
                                 u"stochrsi"_s, u"ao"_s,      u"brar"_s,  u"tradeCount"_s, u"liquidations"_s};
    return ids;
}

QString chartPreferenceScope(const std::optional<QString> &email, bool publicLive)
{
    if (publicLive)
        return u"_public_live"_s;
    const QString user = preferenceUserScope(email.value_or(QString()));
    return user.isEmpty() ? QString() : u"_"_s + user;
}

QStringList orderedSubPanels(const QStringList &savedOrder, const QSet<QString> &enabled)
{
    QStringList order;
    for (const QString &id : savedOrder) {
        if (chartSubPanelIds().contains(id) && enabled.contains(id) && !order.contains(id))
            order.append(id);
    }
    for (const QString &id : chartSubPanelIds()) {
        if (enabled.contains(id) && !order.contains(id))
            order.append(id);
    }
    return order;
}

MyChartPreferences loadMyChartPreferences(PreferencesStore &store, const QString &scope)
{
    store.reload();
    MyChartPreferences preferences;
    const auto text = [&](const QString &key) -> std::optional<QString> {
        const std::optional<QString> value = store.getString(key + scope);
        return value && !value->trimmed().isEmpty() ? value : std::nullopt;
    };
    preferences.symbol = text(kSymbolKey);
    preferences.timeframe = text(kTimeframeKey);
    preferences.showReadout = store.getBool(kShowReadoutKey + scope).value_or(true);
    const std::optional<QStringList> saved = store.getStringList(kIndicatorsKey + scope);
    if (!saved) {
        // The simple preset.
        preferences.enabledIndicators = {u"ma"_s, u"volume"_s};
        preferences.panelOrder = {u"volume"_s};
        preferences.usingDefaultPreset = true;
        return preferences;
    }
    for (QString id : *saved) {
        if (id == u"oiDelta")
            id = u"oi"_s;
        if (chartIndicatorIds().contains(id))
            preferences.enabledIndicators.insert(id);
    }
    preferences.panelOrder = orderedSubPanels(store.getStringList(kPanelOrderKey + scope).value_or(QStringList()),
                                              preferences.enabledIndicators);
    return preferences;
}

bool saveMyChartPreferences(PreferencesStore &store, const QString &scope, const MyChartPreferences &preferences)
{
    bool written = true;
    if (preferences.symbol)
        written = store.setString(kSymbolKey + scope, *preferences.symbol) && written;
    if (preferences.timeframe)
        written = store.setString(kTimeframeKey + scope, *preferences.timeframe) && written;
    written = store.setStringList(kIndicatorsKey + scope, sorted(preferences.enabledIndicators)) && written;
    written = store.setStringList(kPanelOrderKey + scope, orderedSubPanels(preferences.panelOrder,
                                                                            preferences.enabledIndicators)) &&
              written;
    written = store.setBool(kShowReadoutKey + scope, preferences.showReadout) && written;
    return written;
}

} // namespace vantorel
