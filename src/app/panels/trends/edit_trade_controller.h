#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace vantorel {

class SessionStore;

using UpdateStrategyTrade = std::function<QCoro::Task<QJsonObject>(QString token, qint64 id, QByteArray body)>;

// The Edit Trade dialog's state over one trade: the levels as plain decimals, the description,
// the confidence and the closing fields; saving or closing sends the update.
class EditTradeController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditTradeController)
public:
    EditTradeController(SessionStore &session, QJsonObject trade, UpdateStrategyTrade update,
                        QObject *parent = nullptr);

    bool isOpenTrade() const;
    QString symbol() const;

    // The first side error of the stop loss and take profit, as words; none when they pass.
    std::optional<QString> validateTradeLevels() const;
    QCoro::Task<> saveTrade(bool close);

    // The slider's position: the stored confidence kept within 0..100.
    int sliderValue() const;
    // Only a moved slider changes what is sent.
    void moveConfidence(int value);
    qint64 confidence() const { return m_confidence; }

    QString stopLoss;
    QString takeProfit;
    QString takeProfit2;
    QString takeProfit3;
    QString description;
    QString exitPrice;
    QString exitReason;
    bool closing = false;

    bool saving() const { return m_saving; }

signals:
    void changed();
    void messageRequested(const QString &text);
    // After a successful save or close.
    void done();

private:
    SessionStore &m_session;
    QJsonObject m_trade;
    UpdateStrategyTrade m_update;
    qint64 m_confidence;
    bool m_saving = false;
};

} // namespace vantorel
