#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "foundation/net/api_client.h"
#include "panels/trends/tracker/trend_tracker_rows.h"

namespace vantorel {

class PreferencesStore;
class SessionStore;

// The one hovered reading of the Coins view; all parts set or cleared together.
struct TrendHover
{
    QJsonObject row;
    QString symbol;
    int index = -1;
    QPointF position; // in the Coins list's coordinates
    QJsonObject reading;

    bool isSet() const { return index >= 0; }
};

struct TrendTrackerFields
{
    std::optional<QJsonObject> payload;
    bool loading = false;
    std::optional<QString> error;
    int windowHours = 6;
    QString sort = QStringLiteral("time_to_market");
    QString status = QStringLiteral("ALL");
    QString lifecycle = QStringLiteral("ALL");
    int changedWithin = 0;
    QString symbol = QStringLiteral("ALL");
    QString direction = QStringLiteral("ALL");
    QString view = QStringLiteral("summary");
    QString summarySide = QStringLiteral("BULLISH");
    bool showLegend = true;
};

// What the reading rules make of the stored values.
struct TrendTrackerStored
{
    std::optional<qint64> window;
    std::optional<QString> sort;
    std::optional<QString> status;
    std::optional<QString> lifecycle;
    std::optional<qint64> changedWithin;
    std::optional<QString> symbol;
    std::optional<QString> direction;
    std::optional<bool> showLegend;
    std::optional<QString> view;
};
void applyTrendTrackerReadingRules(const TrendTrackerStored &stored, TrendTrackerFields &fields);

// The Trend Tracker's state, per-user preferences and loads. A load that is no longer the newest
// drops its answer and its failure; the loading flag falls when the newest one ends.
class TrendTrackerController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendTrackerController)
public:
    struct Services
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr; // none: the preferences cannot be read
        // LinkedCoinController's pickCoin; none: the process's controller.
        std::function<void(const QString &)> pickCoin;
        ApiClient api;
    };

    static const QStringList &preferenceKeys(); // in the order they are written

    TrendTrackerController(Services services, int reloadCounter, std::function<void(bool)> onRefreshingChanged,
                           QObject *parent = nullptr);
    ~TrendTrackerController() override;

    const TrendTrackerFields &fields() const { return m_fields; }
    const TrendHover &hover() const { return m_hover; }
    // Counts the payloads taken, so views rebuild their rows only for a new one.
    int payloadGeneration() const { return m_payloadGeneration; }
    int loadGeneration() const { return m_loadGeneration; }

    const QList<QJsonObject> &rows() const { return m_rows; }
    const QStringList &symbolChoices() const { return m_symbols; }
    TrendRowFilters filters() const;
    QList<QJsonObject> visibleRows() const;

    void start();
    void close();
    bool shown() const { return m_started && !m_closed; }

    QCoro::Task<> loadTrendTrackerPreferences();
    QCoro::Task<> loadTrendTracker();
    void saveTrendTrackerPreferences();
    void setReloadCounter(int counter);
    void setRefreshingCallback(std::function<void(bool)> callback) { m_onRefreshingChanged = std::move(callback); }

    void chooseSymbol(const QString &symbol);
    void chooseDirection(const QString &direction);
    void chooseSort(const QString &sort);
    void chooseChangedWithin(int minutes);
    void chooseWindow(int hours);
    void chooseView(const QString &view);
    void tapLifecycleChip(const QString &code);
    void tapStatusChip(const QString &code);
    void toggleLegend();
    void selectTopTrendSide(const QString &side);
    void openTopTrendCoin(const QString &symbol);
    // Replaces the payload, as the Lifecycle alerts dialog does after a save.
    void replacePayload(QJsonObject payload);

    // Only a different symbol or index sets it.
    void setHover(const QJsonObject &row, const QString &symbol, int index, QPointF position, QJsonObject reading);
    // Clears it when it is set; with a symbol, only when that coin is the hovered one.
    void clearHover(const std::optional<QString> &symbol = std::nullopt);

Q_SIGNALS:
    void changed();
    void hoverChanged();

private:
    QString keyOf(const QString &key) const;
    void setLoading(bool value);
    void takePayload(std::optional<QJsonObject> payload);
    void pick(const QString &symbol);

    Services m_services;
    int m_reloadCounter;
    std::function<void(bool)> m_onRefreshingChanged;
    TrendTrackerFields m_fields;
    TrendHover m_hover;
    QList<QJsonObject> m_rows;
    QStringList m_symbols;
    bool m_started = false;
    bool m_closed = false;
    int m_loadGeneration = 0;
    int m_payloadGeneration = 0;
};

} // namespace vantorel
