/*
 * Keeps all the state of a trade form away from its widgets, behind setters, coroutines and const
 * getters. A screen passes on what the user enters, listens for changed(), and then reads the
 * state back through the getters. Coins, prices and the trade itself go through the three
 * functions in PlaceTradeChannels, so the class can run on test functions. Four parallel arrays
 * hold what belongs to the level fields, all indexed by the order of TradeLevel.
 */
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include "panels/trends/trade_form_rules.h"

class QTimer;

namespace vantorel {

class SessionStore;

// What the place form reads and writes; the screen gives the backend's and the exchange's.
struct PlaceTradeChannels
{
    // Calling an empty std::function throws, so all three must be set before the controller uses
    // them; PlaceTradeScreen fills in those its caller leaves empty.
    std::function<QCoro::Task<QJsonArray>(QString token)> fetchCoins;
    std::function<QCoro::Task<double>(QString symbol)> readPrice;
    std::function<QCoro::Task<QJsonObject>(QString token, QByteArray body)> createTrade;
};

// The level fields, which check themselves as they change.
enum class TradeLevel { StopLoss, TakeProfit, TakeProfit2, TakeProfit3 };

// The state of the Place Trade form: the user's coins, the chosen coin's live price read again
// 15 s after every successful read, the fields and their checks, and the placing of the trade.
class PlaceTradeController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceTradeController)
public:
    static constexpr int kPriceIntervalMs = 15000;

    PlaceTradeController(SessionStore &session, PlaceTradeChannels channels, QObject *parent = nullptr);
    ~PlaceTradeController() override;

    QCoro::Task<> loadTradingCoins();
    void selectTradingSymbol(const std::optional<QString> &symbol);
    // The symbol is taken by value because a coroutine outlives the caller's expression: the Retry
    // button passes the selected symbol itself, and a reference to that could change or dangle
    // after the first suspension.
    QCoro::Task<> refreshExchangePrice(QString symbol);
    QCoro::Task<> submitTrade();
    void resetTradeForm();
    void revalidateFilledLevels();

    void setDirection(const QString &direction);
    void setStatus(const QString &status);
    void setEntryPrice(const QString &text);
    void setLevel(TradeLevel level, const QString &text);
    void setDescription(const QString &text);
    void setConfidence(qint64 confidence);
    void setEntryTime(const std::optional<QDateTime> &time);

    // An empty result means there is nothing to warn about, and the screen then hides its warning
    // box.
    std::optional<EntryDeviation> entryDeviation() const;

    const QStringList &coins() const { return m_coins; }
    bool coinsLoading() const { return m_coinsLoading; }
    bool coinsFailed() const { return m_coinsFailed; }
    const std::optional<QString> &selectedSymbol() const { return m_symbol; }
    const QString &direction() const { return m_direction; }
    const QString &status() const { return m_status; }
    const std::optional<QDateTime> &entryTime() const { return m_entryTime; }
    qint64 confidence() const { return m_confidence; }
    bool submitting() const { return m_submitting; }
    std::optional<double> livePrice() const { return m_livePrice; }
    bool priceLoading() const { return m_priceLoading; }
    bool priceFailed() const { return m_priceFailed; }
    int priceGeneration() const { return m_priceGeneration; }
    // The current price field's text.
    const QString &currentPriceText() const { return m_currentPriceText; }
    const QString &entryPrice() const { return m_entryPrice; }
    QString level(TradeLevel level) const;
    const QString &description() const { return m_description; }
    std::optional<TradeCheck> symbolCheck() const { return m_symbolCheck; }
    std::optional<TradeCheck> entryCheck() const { return m_entryCheck; }
    std::optional<TradeCheck> levelCheck(TradeLevel level) const;
    // The one-shot re-read of the price; exposed so tests can run the clock.
    QTimer *priceTimer() const { return m_priceTimer; }

signals:
    // Carries no detail of what changed, so a listener has to read the whole state again.
    void changed();
    void messageRequested(const QString &text);

private:
    void clearLivePrice();
    std::optional<TradeCheck> checkLevel(TradeLevel level) const;
    // The enumerator's value is the array index, StopLoss 0 to TakeProfit3 3. A new enumerator
    // needs larger arrays here and in the screen.
    int index(TradeLevel level) const { return int(level); }

    // Held by reference and not owned, so the session must outlive the controller.
    SessionStore &m_session;
    PlaceTradeChannels m_channels;
    QStringList m_coins;
    // Starts true so that a form shown before its first load has a busy indicator; with false and
    // an empty list the screen would say that there are no coins.
    bool m_coinsLoading = true;
    bool m_coinsFailed = false;
    std::optional<QString> m_symbol;
    // Must equal the data of an item in the direction box, or the screen finds no index for it and
    // shows no choice. The same holds for the status below.
    QString m_direction = kTradeLong;
    QString m_status = QStringLiteral("open");
    std::optional<QDateTime> m_entryTime;
    qint64 m_confidence = 80;
    bool m_submitting = false;
    std::optional<double> m_livePrice;
    bool m_priceLoading = false;
    bool m_priceFailed = false;
    int m_priceGeneration = 0;
    QTimer *m_priceTimer = nullptr;
    QString m_currentPriceText;
    QString m_entryPrice;
    QString m_levels[4];
    bool m_levelTouched[4] = {false, false, false, false};
    std::optional<TradeCheck> m_levelChecks[4];
    QString m_description;
    std::optional<TradeCheck> m_symbolCheck;
    std::optional<TradeCheck> m_entryCheck;
};

} // namespace vantorel
