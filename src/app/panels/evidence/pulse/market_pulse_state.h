#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "dashboard/hosting/panel_host_inputs.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "panels/evidence/pulse/pulse_rules.h"

namespace vantorel {

class PreferencesStore;
class SessionStore;

struct MarketPulseFields
{
    std::optional<QJsonObject> data;
    bool loading = false;
    QString symbol = QStringLiteral("ALL");
    QString alignment = QStringLiteral("ALL");
    QString view = QStringLiteral("summary");
    QString summarySide = QStringLiteral("BULLISH");
    bool showLegend = true;
};

// The state of one Market Pulse panel: its preferences, its loads (not counted: the answer that
// arrives last is shown), the coin shared with MACD Signal Insights, and what the heat map and
// the summary derive from each response (built once per response).
class MarketPulseState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketPulseState)
public:
    using Fetch = std::function<QCoro::Task<QJsonObject>(QString token, QString timeZone)>;
    struct Inputs
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        // None: fetchMarketPulse over a shared ApiClient.
        Fetch fetch;
        // Offers a coin to the linked coin; none: the LinkedCoinController.
        std::function<void(const QString &)> pickCoin;
    };

    MarketPulseState(Inputs inputs, PanelHostInputs host, QObject *parent = nullptr);
    ~MarketPulseState() override;

    const MarketPulseFields &fields() const { return m_fields; }
    const PanelHostInputs &hostInputs() const { return m_host; }
    const PulseIndex &index() const { return *m_index; }
    std::shared_ptr<const PulseIndex> sharedIndex() const { return m_index; }
    const QList<PulseSummaryEntry> &ranked(const QString &side) const
    {
        return side == u"BEARISH" ? m_bearish : m_bullish;
    }
    // Bumped whenever a new response is stored, so views rebuild only then.
    int dataGeneration() const { return m_generation; }

    void start();
    void close();
    bool shown() const { return m_started && !m_closed; }
    void setHostInputs(const PanelHostInputs &host);
    void setReloadCounter(int counter);

    QCoro::Task<> loadMarketPulsePrefs();
    QCoro::Task<> loadMarketPulse();
    void setMarketPulseLoading(bool loading);
    std::optional<QString> sharedPulseSymbol() const;
    void onSharedPulseSymbolChanged();
    void saveMarketPulsePrefs();
    void selectPulseSymbol(const QString &symbol);
    QString pulseRowSymbol(const QString &base) const;

    void setView(const QString &view);
    void setPulseAlignment(const QString &alignment);
    void setSummarySide(const QString &side);
    void toggleShowLegend();
    void openPulseHeatmapAt(const PulseSummaryEntry &entry);
    // A tile of one coin's heat map: MACD Signal Insights on the cell's coin and timeframe.
    void openTimeframe(const QString &symbol, const QString &timeframe);

Q_SIGNALS:
    void changed();

private:
    void redraw();
    void applySymbolFallback();
    void applyPrefs();
    void connectShared();
    void disconnectShared();

    Inputs m_inputs;
    PanelHostInputs m_host;
    QPointer<SharedSymbolSelection> m_shared;
    MarketPulseFields m_fields;
    std::shared_ptr<const PulseIndex> m_index;
    QList<PulseSummaryEntry> m_bullish;
    QList<PulseSummaryEntry> m_bearish;
    int m_generation = 0;
    bool m_started = false;
    bool m_closed = false;
    bool m_echoing = false;
};

} // namespace vantorel
