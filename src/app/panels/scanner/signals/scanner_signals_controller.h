#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "dashboard/hosting/panel_host_inputs.h"
#include "foundation/net/api_client.h"
#include "panels/scanner/signals/scanner_signals_state.h"

namespace vantorel {

class PreferencesStore;
class ScannerSymbolSelection;
class SessionStore;

// Scanner Signals' state, per-user preferences and loads. A load that is no longer the newest,
// or ends after the panel closed, drops its answer; there is no de-duplication of equal loads.
class ScannerSignalsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerSignalsController)
public:
    struct Services
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        ApiClient api;
        // LinkedCoinController's pickCoin; none: the process's controller.
        std::function<void(const QString &)> pickCoin;
        // Runs a step after the next frame; none: runAfterFrame.
        std::function<void(std::function<void()>)> afterFrame;
    };

    static const QString &symbolKey();    // "dashboard_scanner_signals_symbol"
    static const QString &sortKey();      // "dashboard_scanner_signals_sort"
    static const QString &chartTypeKey(); // "dashboard_scanner_signals_chart_type"
    static const QString &legendKey();    // "dashboard_scanner_signals_show_legend"

    ScannerSignalsController(Services services, PanelHostInputs host, QObject *parent = nullptr);
    ~ScannerSignalsController() override;

    const ScannerSignalsFields &fields() const { return m_fields; }
    // Worked out again only after the answer or the sort changed.
    const ScannerSignalsDisplay &display() const;
    // Raised whenever display() would change: the screen redraws its bodies only then.
    int displayGeneration() const { return m_displayGeneration; }
    const PanelHostInputs &hostInputs() const { return m_host; }
    ScannerSymbolSelection *selection() const { return m_selection; }
    int loadGeneration() const { return m_loadGeneration; }

    // The legend flag the dashboard's card owns, none in full screen.
    std::optional<bool> legendOverride() const;
    bool legendVisible() const;

    // Listens to the selection, reports loading and reads the preferences, once.
    void start();
    void close();
    bool shown() const { return m_started && !m_closed; }

    // Another selection object moves the listener and follows it; another reload counter loads
    // once the preferences are read.
    void setHostInputs(const PanelHostInputs &host);
    void setReloadCounter(int counter);

    QCoro::Task<> loadScannerSignalsPreferences();
    QCoro::Task<> loadScannerSignals();
    void saveScannerSignalsPreferences();
    void setScannerSignalsLoading(bool loading);
    void onScannerSignalsSelectionChanged();

    // The screen's choosers; none or the current value does nothing.
    void onScannerSignalsSymbolChosen(const std::optional<QString> &symbol);
    void onScannerSignalsSortChosen(const std::optional<QString> &sort);
    void onScannerSignalsChartTypeChosen(ScannerSignalsChartType type);
    void onScannerSignalsLegendToggled();

Q_SIGNALS:
    void changed();

private:
    QString keyOf(const QString &key) const;
    void connectSelection();
    void disconnectSelection();
    void setSelection(ScannerSymbolSelection *selection);
    void setData(std::optional<QJsonObject> data);
    void dropDisplay();
    void runAfterNextFrame(std::function<void()> step);

    Services m_services;
    PanelHostInputs m_host;
    QPointer<ScannerSymbolSelection> m_selection;
    ScannerSignalsFields m_fields;
    mutable std::optional<ScannerSignalsDisplay> m_display;
    int m_displayGeneration = 0;
    bool m_started = false;
    bool m_closed = false;
    int m_loadGeneration = 0;
};

} // namespace vantorel
