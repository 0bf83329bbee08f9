#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "alerts/brief/support_resistance.h"

namespace vantorel {

// The levels of each coin and timeframe the "Your coin" card has asked for, pending or done, kept
// until a new coin status empties the cache: switching coins or redrawing after a price check
// asks for no candles again. A finished entry that gave none (or failed) stays too.
class BriefLevelsCache final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefLevelsCache)
public:
    // The candle payload of the newest candles of the coin; an empty map without a token.
    using CandleLoader = std::function<QCoro::Task<QJsonObject>(QString symbol, QString timeframe)>;

    struct Entry
    {
        bool done = false;
        std::optional<BriefLevels> levels;
    };

    explicit BriefLevelsCache(CandleLoader loader, QObject *parent = nullptr);

    static QString keyOf(const QString &symbol, const QString &timeframe);
    // The entry of the coin and timeframe, its computation started first when there is none.
    const Entry &levelsFor(const QString &symbol, const QString &timeframe);
    const Entry *find(const QString &symbol, const QString &timeframe) const;
    // Answers still on their way are dropped.
    void clear();
    qsizetype size() const { return m_entries.size(); }

Q_SIGNALS:
    // A computation of this key finished.
    void completed(const QString &key);

private:
    QCoro::Task<> compute(QString symbol, QString timeframe, quint64 generation);

    CandleLoader m_loader;
    QHash<QString, Entry> m_entries;
    quint64 m_generation = 0;
};

} // namespace vantorel
