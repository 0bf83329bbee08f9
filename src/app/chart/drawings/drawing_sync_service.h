#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include "chart/drawings/json_node.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class ChartDrawingController;

inline constexpr auto kDrawingsPreferenceKey = "price_action.drawings";

// A preference value or entry that is not of the expected shape.
class DrawingSyncFormatError final : public std::runtime_error
{
public:
    explicit DrawingSyncFormatError(const char *message) : std::runtime_error(message) {}
};

struct DrawingSyncEntry
{
    qint64 stamp = 0;
    std::vector<JsonNode> drawings;
};

// "BTC/USDT" -> "BTCUSDT".
QString drawingSyncSymbol(const QString &symbol);
// SYMBOL's entry of the account value (null or absent for none); none when the value is none or
// has no such entry. Throws DrawingSyncFormatError for a value that is not an object and for a
// malformed entry.
std::optional<DrawingSyncEntry> readDrawingSyncEntry(const JsonNode *value, const QString &symbol);
// The drawings of an entry as the local store would hold them, in the local writer's text.
QString canonicalDrawingsText(const std::vector<JsonNode> &drawings);
// The account value with SYMBOL's entry put in (in its place, or last) and the other members
// rewritten as they were read.
QString drawingSyncValueText(const JsonNode *fetched, const QString &symbol, qint64 stamp,
                             const QStringList &drawings);

// Mirrors a controller's drawings into the account preference "price_action.drawings" by their
// stamps: the newer side wins and a device without stored drawings takes the account's. Equal
// stamps with different drawings keep the local ones: they are stamped anew and pushed, so the
// other device takes them rather than pushing its own back. Both ways go through the local
// store's reader and writer.
class DrawingSyncService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingSyncService)
public:
    static constexpr int kMaxAdopted = 10000;

    explicit DrawingSyncService(ApiClient api, QObject *parent = nullptr);

    // One run; throws the backend's errors and the format errors.
    QCoro::Task<> syncDrawings(ChartDrawingController &controller, QString symbol, QString token);
    // False when skipped (loading, a negative stamp, more than 10000 entries).
    QCoro::Task<bool> adoptRemoteDrawings(ChartDrawingController &controller, std::vector<JsonNode> drawings,
                                          qint64 stamp);
    // The PUT replaces the whole value: SYMBOL's entry is replaced in the value fetched and the
    // other symbols' entries are written back as they were. `drawings` are the local texts.
    QCoro::Task<> pushDrawingsToAccount(QString token, QString symbol, qint64 stamp, QStringList drawings,
                                        std::shared_ptr<const JsonNode> fetched);
    const QSet<QString> &inFlightKeys() const { return m_inFlightKeys; }

private:
    ApiClient m_api;
    QSet<QString> m_inFlightKeys;
};

// When the chart syncs its drawings: after each load, 600 ms after a local change, and every
// 20 s while the chart is shown and signed in.
class ChartDrawingSync final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartDrawingSync)
public:
    static constexpr int kChangeDelayMs = 600;
    static constexpr int kPeriodMs = 20000;

    struct Hooks
    {
        std::function<QString()> token;
        std::function<bool()> shown;
    };

    ChartDrawingSync(ChartDrawingController &controller, ApiClient api, Hooks hooks, QObject *parent = nullptr);

    // After a load: the symbol to sync and the drawings as loaded; then a run.
    void drawingsLoaded(const QString &symbol);
    // Completes when the run (if any) is over.
    QCoro::Task<> syncChartDrawingsToAccount();
    DrawingSyncService &service() { return m_service; }
    const std::optional<QString> &syncSymbol() const { return m_symbol; }
    bool changeTimerActive() const { return m_changeTimer.isActive(); }

private:
    void onControllerChanged();

    QPointer<ChartDrawingController> m_controller;
    DrawingSyncService m_service;
    Hooks m_hooks;
    std::optional<QString> m_symbol;
    QString m_lastSyncedText;
    QTimer m_changeTimer;
    QTimer m_periodTimer;
};

} // namespace vantorel
