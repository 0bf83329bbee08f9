#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "chart/base/view_transform.h"

namespace vantorel {

class PreferencesStore;

// The panel's views in declared order; the name is the request's "mode" and the stored value.
enum class SignalHistoryMode { Breadth, Signals, Macd };
QString signalHistoryModeName(SignalHistoryMode mode);
// An unknown name gives macd.
SignalHistoryMode signalHistoryModeNamed(const QString &name);

// The plain fields of MACD Signal Insights; the controller owns the transforms, the timer and
// the listeners beside them.
struct MacdSignalInsightsState
{
    std::optional<QJsonObject> response; // the last applied answer, extended by paging
    quint64 responseSerial = 0;          // raised whenever response is replaced: its identity
    bool loading = false;
    SignalHistoryMode mode = SignalHistoryMode::Macd;
    QString symbol;
    QString timeframe = QStringLiteral("15m");
    int windowHours = 24;
    bool showPriceOverlay = true;
    bool showSignalEvents = false;
    bool showTradeOutcomes = true;
    bool showLegend = true;
    bool preferencesLoaded = false;
    bool loadInFlight = false;
    bool reloadRequested = false;
    std::optional<QString> inFlightKey;

    std::optional<int> macdSelectedIndex;
    std::optional<int> timelineSelectedIndex;

    bool macdLoadingOlder = false;
    bool macdHasMoreHistory = true;
    std::optional<QDateTime> macdLastOlderRequest;
    bool macdViewSuppressed = false;
    double macdMaxZoom = 8.0;
    double macdLastScale = 1.0;
    int macdVisibleStart = 0;
    int macdVisibleEnd = -1;
    std::optional<int> macdDragPointer;
    double macdDragDistance = 0.0;
    bool macdDragTriggered = false;

    bool timelineLoadingOlder = false;
    bool timelineHasMoreHistory = true;
    std::optional<QDateTime> timelineLastOlderRequest;
    bool timelineViewSuppressed = false;
    double timelineMaxZoom = 8.0;
    double timelineLastScale = 1.0;
    std::optional<int> timelineDragPointer;
    double timelineDragDistance = 0.0;
    bool timelineDragTriggered = false;

    std::optional<QString> labelCacheKey;
    double labelCacheValue = 0.0;
};

// The five per-user keys, as read: a window other than 6, 24 or 168 reads 24.
struct MacdInsightsPreferences
{
    SignalHistoryMode mode = SignalHistoryMode::Macd;
    QString symbol;
    QString timeframe = QStringLiteral("15m");
    int windowHours = 24;
    bool showLegend = true;
};
namespace macdPreferenceKey {
inline constexpr char16_t mode[] = u"dashboard_signal_history_mode";
inline constexpr char16_t symbol[] = u"dashboard_signal_history_symbol";
inline constexpr char16_t timeframe[] = u"dashboard_signal_history_timeframe";
inline constexpr char16_t windowHours[] = u"dashboard_signal_history_window_hours";
inline constexpr char16_t showLegend[] = u"dashboard_signal_history_show_legend";
} // namespace macdPreferenceKey
MacdInsightsPreferences readMacdInsightsPreferences(const PreferencesStore &store, const QString &email);
// Mode, symbol, timeframe and window, then the legend flag when the panel owns it. False when a
// write failed.
bool writeMacdInsightsPreferences(PreferencesStore &store, const QString &email, const MacdSignalInsightsState &state,
                                  bool withLegend);

// mode|symbol|timeframe|window|time zone.
QString macdRequestKey(const MacdSignalInsightsState &state, const QString &timeZone);

// A window that does not hold 12 candles of the timeframe becomes the smallest that does, or 168.
void fitMacdWindowToTimeframe(MacdSignalInsightsState &state, const QString &timeframe);
// A timeframe that does not fit the window becomes the largest offered one that does; true when
// it changed.
bool fitMacdTimeframeToWindow(MacdSignalInsightsState &state, const QStringList &availableTimeframes);

// The transform a full load leaves: the zoom kept relative to the old maximum while the maximum
// returns to 8, the newest samples at the right edge.
ViewTransform macdResetTransform(double scale, double maxZoom, double width);
// The paged view: scaled by zoom / scale on all axes, at the left edge, other translations kept.
ViewTransform macdPagedTransform(const ViewTransform &current, double zoom, double scale);

} // namespace vantorel
