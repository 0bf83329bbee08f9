#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "alerts/brief/market_brief_values.h"

namespace vantorel {

class PreferencesStore;
class SessionStore;

// The backend reads of one brief load; the dashboard hands in its operations.
struct MarketBriefRequests
{
    std::function<QCoro::Task<QJsonObject>(QString token, QString timeZone)> marketPulse;
    std::function<QCoro::Task<QJsonObject>(QString token, QString timeframe, QString timeZone)> coinStatus;
    std::function<QCoro::Task<QJsonObject>(QString token, QString timeZone, int windowMinutes)> announcements;
    std::function<QCoro::Task<QJsonObject>(QString token, QString symbol, QString timeframe, int limit,
                                           QString timeZone)>
        candles;
};

// What the brief shows; a successful load replaces the answers together.
struct MarketBriefState
{
    QString timeframe = QStringLiteral("1h");
    int alertWindowMinutes = 30;
    bool prefsRead = false;
    std::optional<QDateTime> lastVisit; // UTC; read at the first load and kept
    bool loading = false;
    bool refreshing = false;
    std::optional<QString> error;
    std::optional<QJsonObject> marketPulse;
    std::optional<QJsonObject> coinStatus;
    QList<QJsonObject> announcements;
    QList<QJsonObject> sinceItems;
    std::optional<MarketBriefPrice> price;
    // Raised by every coin status a load brings, so views can drop what they derived from the last.
    int coinStatusGeneration = 0;
};

// The Market Brief's data and its load, owned by the dashboard page. A call while a load runs is
// dropped; a timeframe or window chosen meanwhile is loaded right after it. changed() is the redraw.
class MarketBriefController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketBriefController)
public:
    static constexpr int kBenchmarkBars = 25;
    static constexpr int kCoinCandles = 300;

    MarketBriefController(SessionStore &session, PreferencesStore &preferences, MarketBriefRequests requests,
                          QObject *parent = nullptr);

    const MarketBriefState &state() const { return m_state; }
    const QString &timeframe() const { return m_state.timeframe; }

    // Never throws; does nothing while a load runs or without a token.
    QCoro::Task<> loadMarketBrief(bool silent = false);
    // A new value is set, stored for the user, and loaded silently; the same value does nothing.
    QCoro::Task<> setBriefTimeframe(QString timeframe);
    void setBriefAlertWindow(int minutes);
    // The coin card's candles: the newest 300; an empty map, and no request, without a token.
    QCoro::Task<QJsonObject> loadMarketBriefCandles(QString symbol, QString timeframe);

    // The page is going: answers still on their way change nothing.
    void dispose() { m_disposed = true; }
    int loadsStarted() const { return m_loadsStarted; }

Q_SIGNALS:
    void changed();

private:
    struct Outcome;
    QCoro::Task<> runLoad(bool silent);
    void redraw() { Q_EMIT changed(); }
    void readPreferences();
    std::optional<QString> token() const;
    QString email() const;

    SessionStore &m_session;
    PreferencesStore &m_preferences;
    MarketBriefRequests m_requests;
    MarketBriefState m_state;
    int m_loadsStarted = 0;
    bool m_disposed = false;
};

// The visit stamp: UTC, always milliseconds, microseconds only when not zero, and "Z".
QString briefVisitStamp(const QDateTime &utc);

} // namespace vantorel
