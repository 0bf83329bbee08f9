#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "dashboard/hosting/panel_host_inputs.h"
#include "dashboard/selection/shared_symbol_selection.h"

namespace vantorel {

class PreferencesStore;
class SessionStore;

struct SourceAgreementFields
{
    std::optional<QJsonObject> response;
    bool loading = false;
    std::optional<QString> loadError;
    int windowHours = 6;
    QString sort = QStringLiteral("conflicts");
    QString selectedSymbol = QStringLiteral("ALL");
    bool showLegend = true;
};

// The state of one Source Agreement panel: preferences, loads (numbered, so only the newest
// stores its answer or error and clears the loading flag), and the coin shared with Market
// Confirmation Insights. Choosing a coin only filters; a window or sort reloads.
class SourceAgreementState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceAgreementState)
public:
    using Fetch = std::function<QCoro::Task<QJsonObject>(QString token, QString sort, QString timeZone, int windowHours)>;
    struct Inputs
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        Fetch fetch; // none: fetchSourceAgreement over a shared ApiClient
        std::function<void(const QString &)> pickCoin; // none: the LinkedCoinController
    };

    SourceAgreementState(Inputs inputs, PanelHostInputs host, QObject *parent = nullptr);
    ~SourceAgreementState() override;

    const SourceAgreementFields &fields() const { return m_fields; }
    const PanelHostInputs &hostInputs() const { return m_host; }
    bool embedded() const { return m_host.fullScreen; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    // Bumped whenever the response is replaced.
    int responseGeneration() const { return m_generation; }
    int loadSerial() const { return m_loadSerial; }

    void start();
    void close();
    bool shown() const { return m_started && !m_closed; }
    void setHostInputs(const PanelHostInputs &host);
    void setReloadCounter(int counter);

    QCoro::Task<> loadSourceAgreementPrefs();
    QCoro::Task<> loadSourceAgreement();
    void setSourceAgreementLoading(bool loading);
    void saveSourceAgreementPrefs();
    void adoptSharedSourceAgreementSymbol();

    void onSourceAgreementSymbolChanged(const std::optional<QString> &value);
    void onSourceAgreementSortChanged(const std::optional<QString> &code);
    void onSourceAgreementWindowChanged(int hours);
    void toggleSourceAgreementLegend();
    void openInTrendLanes(const QString &symbol);

Q_SIGNALS:
    void changed();

private:
    void connectShared();
    void disconnectShared();

    Inputs m_inputs;
    PanelHostInputs m_host;
    QPointer<SharedSymbolSelection> m_shared;
    SourceAgreementFields m_fields;
    QList<QJsonObject> m_rows;
    int m_generation = 0;
    int m_loadSerial = 0;
    bool m_started = false;
    bool m_closed = false;
};

} // namespace vantorel
