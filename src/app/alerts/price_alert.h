#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// How often the backend lets an alert fire: once then off, at most once a day by the user's time
// zone, or every time the price comes back to the level.
enum class PriceAlertFrequency { once, daily, everyTime };

// "ONCE", "DAILY", "EVERY_TIME".
QString priceAlertFrequencyWireText(PriceAlertFrequency frequency);
// The value of a wire text; anything else (also an empty text) gives once.
PriceAlertFrequency priceAlertFrequencyFromWireText(const QString &text);
// "PriceAlertFrequency.once", "PriceAlertFrequency.daily", "PriceAlertFrequency.everyTime".
QString priceAlertFrequencyText(PriceAlertFrequency frequency);

// One of the user's alerts as the backend last sent it. Never changed in place: a change arrives
// as a whole new record that replaces the one with the same id.
class PriceAlert final
{
public:
    // Raises GeneralFailure when "id" is missing or no number, or "trigger_count" is neither a
    // number nor null; every other member is read leniently.
    static PriceAlert fromJson(const QJsonObject &json);

    qint64 id() const { return m_id; }
    // As sent (the backend answers base symbols such as "BTC"); compare through
    // normalizeFuturesSymbol.
    const QString &symbol() const { return m_symbol; }
    bool isUp() const { return m_isUp; }
    // Text form of the sent value ("null" when it is missing): parse strictly where a number is
    // needed.
    const QString &targetPrice() const { return m_targetPrice; }
    PriceAlertFrequency frequency() const { return m_frequency; }
    bool enabled() const { return m_enabled; }
    bool armed() const { return m_armed; }
    qint64 triggerCount() const { return m_triggerCount; }
    const std::optional<QDateTime> &lastTriggeredAt() const { return m_lastTriggeredAt; }
    const std::optional<double> &lastTriggeredPrice() const { return m_lastTriggeredPrice; }

    bool operator==(const PriceAlert &other) const = default;

private:
    PriceAlert() = default;

    qint64 m_id = 0;
    QString m_symbol;
    bool m_isUp = false;
    QString m_targetPrice;
    PriceAlertFrequency m_frequency = PriceAlertFrequency::once;
    bool m_enabled = false;
    bool m_armed = false;
    qint64 m_triggerCount = 0;
    std::optional<QDateTime> m_lastTriggeredAt;
    std::optional<double> m_lastTriggeredPrice;
};

inline constexpr int kDefaultPriceAlertLimit = 10;

// The alerts of a list answer in its order; items that are not objects are skipped. An answer
// without an "alerts" array, or with an object that does not read, raises GeneralFailure: an
// answer of the wrong shape says nothing about the user's alerts.
QList<PriceAlert> readPriceAlertList(const QJsonObject &answer);

// "limit_per_symbol" truncated to an integer; 10 when it is missing or null. A value of another
// type keeps the limit in force, so one odd answer does not lift or lower it.
int readLimitPerSymbol(const QJsonObject &answer, int currentLimit);

} // namespace vantorel
