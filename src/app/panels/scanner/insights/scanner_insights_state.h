#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "chart/base/chart_pointer_event.h"
#include "chart/base/edge_paging.h"
#include "foundation/net/api_client.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

namespace vantorel {

class PreferencesStore;
class ScannerSymbolSelection;
class SessionStore;
class ViewTransformController;

enum class ScannerAnalysisView { Tiles, Line };
// "tiles" or "line", as stored.
QString scannerAnalysisViewName(ScannerAnalysisView view);

// What the dashboard hands the panel on every redraw.
struct ScannerInsightsInputs
{
    int reloadCounter = 0;
    ScannerSymbolSelection *symbolSelection = nullptr;
    std::optional<QString> focusSymbol;
    bool showLanesOnFocus = false;
    std::function<void(bool)> onRefreshingChanged; // optional
};

// The panel's plain fields with their start values.
struct ScannerInsightsFields
{
    // Shared so that an older page can tell whether the answer it started from is still shown.
    std::shared_ptr<const QJsonObject> analysis;
    bool loading = false;
    bool preferencesLoaded = false;
    QString symbol; // empty lets the backend choose
    int windowHours = 4;
    ScannerAnalysisView view = ScannerAnalysisView::Tiles;
    bool showLegend = true;
    std::optional<QJsonObject> hoveredReading;
    std::optional<QPointF> hoverPosition;

    // Older history and viewports.
    QHash<QString, double> baseScales;    // missing: 1
    QHash<QString, double> maxScales;     // missing: 8
    QHash<QString, double> currentScales;
    QHash<QString, double> savedRelativeZooms;
    QHash<QString, EdgePagingArm> awayFromStart;
    bool loadingOlder = false;
    bool hasMoreHistory = true;
    bool adjustingViewports = false;
    std::optional<qint64> lastOlderRequestAt; // Clock milliseconds

    std::optional<int> olderDragPointer;
    std::optional<QString> olderDragTarget; // "tiles" or a timeframe
    double olderDragDistance = 0;
    bool olderDragTriggered = false;
};

// The state side of Scanner Signal Insights: preferences, loads, following the shared scanner
// coin, older pages and the lane viewports. The screen reports gestures and draws the fields.
class ScannerSignalInsightsState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalInsightsState)
public:
    struct Services
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        ApiClient api;
        // LinkedCoinController's pickCoin; none: the process's controller.
        std::function<void(const QString &)> pickCoin;
    };

    static constexpr double kTilesAllowance = 40;
    static constexpr double kChartAllowance = 1;
    static constexpr qint64 kOlderThrottleMs = 1000;
    static constexpr double kDefaultMaxScale = 8;
    static const QString &tilesTarget(); // "tiles"

    static const QString &symbolKey(); // "dashboard_scanner_analysis_symbol"
    static const QString &windowKey(); // "dashboard_scanner_analysis_window"
    static const QString &viewKey();   // "dashboard_scanner_analysis_view"
    static const QString &legendKey(); // "dashboard_scanner_analysis_show_legend"

    ScannerSignalInsightsState(Services services, ScannerInsightsInputs inputs, QObject *parent = nullptr);
    ~ScannerSignalInsightsState() override;

    const ScannerInsightsFields &fields() const { return m_fields; }
    const ScannerInsightsInputs &inputs() const { return m_inputs; }
    int loadGeneration() const { return m_loadGeneration; }
    bool open() const { return !m_closed; }

    // Listens to the selection, turns loading on and reads the preferences (then loads).
    void start();
    void close();
    void setInputs(ScannerInsightsInputs inputs);

    QCoro::Task<> loadScannerSignalInsightsPreferences();
    QCoro::Task<> loadScannerSignalInsights();
    void saveScannerSignalInsightsPreferences();
    void setScannerSignalInsightsLoading(bool loading);
    void onScannerSignalInsightsSelectionChanged();
    void clearAnalysisForSymbol(const QString &symbol);
    // Takes an answer as a fresh load would, without a request (benchmarks and pictures).
    void adoptAnswer(QJsonObject answer);

    // The screen's choices.
    void chooseCoin(const std::optional<QString> &symbol);
    void chooseWindow(std::optional<int> hours);
    void chooseView(ScannerAnalysisView view);
    void toggleLegend();
    void setHover(std::optional<QJsonObject> reading, std::optional<QPointF> position);
    void clearHover();

    // Older history: the tile view's scroller, the lane transforms and the drags.
    RotationMapScroll &tilesScroller() { return m_tilesScroller; }
    void onTilesScrolled();
    QCoro::Task<> loadOlderScannerSignalInsights();
    void scheduleViewportSync(bool reset);
    void resetOlderHistoryDrag();
    // Made on first use at the timeframe's base scale; lives as long as the state.
    ViewTransformController &chartTransform(const QString &timeframe);
    ViewTransformController *existingChartTransform(const QString &timeframe) const;
    // The laid-out width of a lane's chart; the screen registers it.
    void setChartKey(const QString &timeframe, std::function<std::optional<double>()> width);
    double maxScaleOf(const QString &timeframe) const;
    void beginOlderDrag(int pointer, const QString &target, PointerKind kind, int buttons);
    // offset: the tile scroll offset or the lane's x translation.
    void moveOlderDrag(int pointer, PointerKind kind, int buttons, double dx, double offset);

Q_SIGNALS:
    void changed();

private:
    QString keyOf(const QString &key) const;
    void listenTo(ScannerSymbolSelection *selection);
    void applyPreferences();
    void applyAnswer(QJsonObject answer, const QString &requested);
    void captureRelativeZooms();
    void syncViewports(bool reset);
    void onChartTransformChanged(const QString &timeframe);
    void pickCoin(const QString &symbol);
    QStringList timeframesOfAnalysis() const;

    Services m_services;
    ScannerInsightsInputs m_inputs;
    ScannerInsightsFields m_fields;
    QPointer<ScannerSymbolSelection> m_selection;
    QMetaObject::Connection m_selectionConnection;
    RotationMapScroll m_tilesScroller;
    std::map<QString, std::unique_ptr<ViewTransformController>> m_chartTransforms;
    QHash<QString, std::function<std::optional<double>()>> m_chartKeys;
    int m_loadGeneration = 0;
    bool m_started = false;
    bool m_closed = false;
};

} // namespace vantorel
