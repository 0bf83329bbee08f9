/*
 * Converts between the panel's plain state and what surrounds it: stored per-user preferences, the
 * key that identifies a request, a timeframe and window that fit together, and chart transforms
 * after a load. The functions keep nothing between calls; they work on the state or values passed
 * in. Reading returns a separate preferences struct, while the two fit functions edit the state in
 * place and so can change the request key built from it.
 */
#include "panels/macd/insights/macd_signal_insights_state.h"

#include <algorithm>

#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/preferences_store.h"
#include "panels/macd/smallest_fitting_window.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString signalHistoryModeName(SignalHistoryMode mode)
{
    switch (mode) {
    case SignalHistoryMode::Breadth:
        return u"breadth"_s;
    case SignalHistoryMode::Signals:
        return u"signals"_s;
    case SignalHistoryMode::Macd:
        break;
    }
    return u"macd"_s;
}

SignalHistoryMode signalHistoryModeNamed(const QString &name)
{
    // Macd is not tried because it is also the result for an unknown name.
    for (const SignalHistoryMode mode : {SignalHistoryMode::Breadth, SignalHistoryMode::Signals}) {
        if (signalHistoryModeName(mode) == name)
            return mode;
    }
    return SignalHistoryMode::Macd;
}

MacdInsightsPreferences readMacdInsightsPreferences(const PreferencesStore &store, const QString &email)
{
    const auto key = [&email](const char16_t *name) { return scopedPreferenceKey(QString::fromUtf16(name), email); };
    MacdInsightsPreferences read;
    read.mode = signalHistoryModeNamed(store.getString(key(macdPreferenceKey::mode)).value_or(u"macd"_s));
    read.symbol = store.getString(key(macdPreferenceKey::symbol)).value_or(QString());
    read.timeframe = store.getString(key(macdPreferenceKey::timeframe)).value_or(u"15m"_s);
    const qint64 window = store.getInt(key(macdPreferenceKey::windowHours)).value_or(24);
    // The check runs on the 64-bit value, so an oversized number cannot wrap into an accepted one
    // when narrowed to int.
    read.windowHours = (window == 6 || window == 24 || window == 168) ? int(window) : 24;
    read.showLegend = store.getBool(key(macdPreferenceKey::showLegend)).value_or(true);
    return read;
}

bool writeMacdInsightsPreferences(PreferencesStore &store, const QString &email, const MacdSignalInsightsState &state,
                                  bool withLegend)
{
    const auto key = [&email](const char16_t *name) { return scopedPreferenceKey(QString::fromUtf16(name), email); };
    bool written = store.setString(key(macdPreferenceKey::mode), signalHistoryModeName(state.mode));
    // The store call stands left of && so that it still runs after an earlier write failed;
    // swapped, one failure would skip the remaining keys.
    written = store.setString(key(macdPreferenceKey::symbol), state.symbol) && written;
    written = store.setString(key(macdPreferenceKey::timeframe), state.timeframe) && written;
    written = store.setInt(key(macdPreferenceKey::windowHours), state.windowHours) && written;
    if (withLegend)
        written = store.setBool(key(macdPreferenceKey::showLegend), state.showLegend) && written;
    return written;
}

QString macdRequestKey(const MacdSignalInsightsState &state, const QString &timeZone)
{
    return QStringList{signalHistoryModeName(state.mode), state.symbol, state.timeframe,
                       QString::number(state.windowHours), timeZone}
        .join(u'|');
}

void fitMacdWindowToTimeframe(MacdSignalInsightsState &state, const QString &timeframe)
{
    // Only the window is changed; state.timeframe is neither read nor set here.
    if (!timeframeFitsWindow(timeframe, state.windowHours))
        state.windowHours = smallestFittingWindow(timeframe).value_or(168);
}

bool fitMacdTimeframeToWindow(MacdSignalInsightsState &state, const QStringList &availableTimeframes)
{
    if (timeframeFitsWindow(state.timeframe, state.windowHours))
        return false;
    const std::optional<QString> largest = largestFittingTimeframe(availableTimeframes, state.windowHours);
    // With no fitting timeframe on offer the state keeps its unfitting pair, and false does not
    // tell that apart from a pair that already fits.
    if (!largest || *largest == state.timeframe)
        return false;
    state.timeframe = *largest;
    return true;
}

ViewTransform macdResetTransform(double scale, double maxZoom, double width)
{
    // For example, scale 6 under a maximum of 16 gives 6 / 2 = 3; at width 400 the shift is then
    // -800, so the content's right end, 1200, lands on 400.
    const double z = std::clamp(scale / (maxZoom / 8.0), 1.0, 8.0);
    if (z > 1.0 && width > 0.0)
        return ViewTransform::uniform(z, -width * (z - 1.0));
    return ViewTransform::identity();
}

ViewTransform macdPagedTransform(const ViewTransform &current, double zoom, double scale)
{
    // Going from scale 2 to zoom 3 multiplies the current columns by 1.5. A scale of zero has no
    // valid ratio.
    return current.scaledColumns(zoom / scale).withTx(0.0);
}

} // namespace vantorel
