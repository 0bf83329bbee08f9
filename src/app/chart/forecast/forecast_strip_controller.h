#pragma once

#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "chart/forecast/forecast_strip_rules.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class ActivityTracker;
class SessionStore;

// When the chart asks for the forecast of its symbol, and what it holds: the rows of one symbol
// at a time. A new symbol loads at once; the same one at most every 120 s and not while the app
// is idle. A failed request counts as a load for that spacing and is shown as unavailable.
class ForecastStripController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForecastStripController)
public:
    struct Inputs
    {
        const SessionStore *session = nullptr;
        // None: the process-wide tracker.
        const ActivityTracker *activity = nullptr;
        ApiClient api;
        // The exchange-only chart asks for nothing.
        bool publicLive = false;
    };

    static constexpr qint64 kReloadSpacingMs = 120'000;

    explicit ForecastStripController(Inputs inputs, QObject *parent = nullptr);
    ~ForecastStripController() override;

    // Called on every build of the chart body with its symbol.
    void scheduleForecastLoad(const std::optional<QString> &symbol);
    QCoro::Task<> loadForecastRows(QString symbol);

    // The rows to show for the symbol; none unless they are the symbol's.
    QList<QJsonObject> reliableForecastRows(const std::optional<QString> &symbol) const;
    // The strip's line for the symbol; none when nothing is to be shown.
    std::optional<QList<ForecastStripPiece>> stripPieces(const std::optional<QString> &symbol) const;

    bool signedIn() const;
    const QList<QJsonObject> &forecastRows() const { return m_rows; }
    const std::optional<QString> &forecastSymbol() const { return m_symbol; }
    const std::optional<QDateTime> &forecastLoadedAt() const { return m_loadedAt; }
    bool forecastLoading() const { return m_loading; }
    bool forecastFailed() const { return m_failed; }

Q_SIGNALS:
    void changed();

private:
    QString token() const;
    bool appIdle() const;

    Inputs m_inputs;
    QList<QJsonObject> m_rows;
    std::optional<QString> m_symbol;
    std::optional<QDateTime> m_loadedAt;
    bool m_loading = false;
    bool m_failed = false;
};

} // namespace vantorel
