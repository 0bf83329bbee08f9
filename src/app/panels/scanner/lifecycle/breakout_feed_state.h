#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

class PreferencesStore;
class SessionStore;

// What the Scanner Intelligence panel hands the Breakout Lifecycle view each time it rebuilds it.
struct BreakoutFeedOwnerInputs
{
    int reloadCounter = 0;                           // a change asks for a load
    std::function<void(bool)> onRefreshingChanged;   // optional
    std::function<void(const QString &)> onOpenReplay;
    bool showLegend = true;
    QString symbol = QStringLiteral("ALL");
    std::optional<QString> timeframe;
    QStringList ownerSymbols;
    std::function<void(const QString &)> onSymbolChanged;
    std::function<void(const QString &)> onTimeframeChanged;
    ApiClient api;
};

struct BreakoutFeedFields
{
    std::optional<QJsonObject> data; // the last good answer
    QStringList availableSymbols;
    bool refreshing = false;
    std::optional<QString> error;
    int windowHours = 24;
    QString symbol = QStringLiteral("ALL");
    QString direction = QStringLiteral("ALL");
    QString minTimeframe = QStringLiteral("15m");
    QString lifecycleStatus = QStringLiteral("ALL");
    bool showLegend = true; // the stored one, written back as read
};

// The Breakout Lifecycle view's state, per-user preferences and loads. A load that is no longer
// the newest drops its answer and its failure; the refreshing flag falls when the newest ends.
// Preference writes are synchronous, so the writes of two saves never interleave.
class BreakoutFeedState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreakoutFeedState)
public:
    struct Services
    {
        SessionStore *session = nullptr;
        PreferencesStore *preferences = nullptr;
        // LinkedCoinController's pickCoin; none: the process's controller.
        std::function<void(const QString &)> pickCoin;
    };

    static const QString &windowKey();    // "dashboard_breakout_feed_window"
    static const QString &symbolKey();    // "dashboard_breakout_feed_symbol"
    static const QString &directionKey(); // "dashboard_breakout_feed_direction"
    static const QString &timeframeKey(); // "dashboard_breakout_feed_timeframe"
    static const QString &statusKey();    // "dashboard_breakout_feed_status"
    static const QString &legendKey();    // "dashboard_breakout_feed_legend"

    BreakoutFeedState(Services services, BreakoutFeedOwnerInputs owner, QObject *parent = nullptr);
    ~BreakoutFeedState() override;

    const BreakoutFeedFields &fields() const { return m_fields; }
    const BreakoutFeedOwnerInputs &owner() const { return m_owner; }

    // Takes the owner's coin and timeframe, then reads the preferences and loads.
    void start();
    void close();
    bool shown() const { return m_started && !m_closed; }

    // The owner's update rule: a new coin or timeframe saves and loads; a new reload counter loads.
    void setOwnerInputs(BreakoutFeedOwnerInputs owner);

    QCoro::Task<> loadBreakoutFeedPreferences();
    QCoro::Task<> loadBreakoutFeed();
    void saveBreakoutFeedPreferences();
    void setBreakoutFeedRefreshing(bool value);

    // Filter changes from the screen; the same value does nothing, but for the window.
    void changeWindowHours(int hours);
    void changeWindowText(const QString &hours);
    void changeSymbol(const std::optional<QString> &symbol);
    void changeDirection(const std::optional<QString> &direction);
    void changeMinTimeframe(const std::optional<QString> &timeframe);
    void changeLifecycleStatus(const std::optional<QString> &status);

    // Steps 4 to 6 of a load, for an answer of the newest load: the coin falls back to ALL when
    // the answer no longer lists it, which tells the owner, saves and loads again.
    void adoptBreakoutFeedAnswer(QJsonObject answer);

    // Which load is the newest; tests read it.
    int loadGeneration() const { return m_loadGeneration; }
    // Raised by every adopted answer, so the screen works out its texts once per answer.
    int answerRevision() const { return m_answerRevision; }

Q_SIGNALS:
    void changed();

private:
    QString keyOf(const QString &key) const;
    void saveAndLoad();

    Services m_services;
    BreakoutFeedOwnerInputs m_owner;
    BreakoutFeedFields m_fields;
    bool m_started = false;
    bool m_closed = false;
    int m_loadGeneration = 0;
    int m_answerRevision = 0;
};

} // namespace vantorel
