#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include "alerts/brief/brief_levels_cache.h"
#include "alerts/brief/brief_source_bar.h"
#include "alerts/brief/market_brief_kit.h"
#include "alerts/brief/price_watch.h"
#include "alerts/price_alert.h"

class QLabel;

namespace vantorel {

class PriceAlertService;

// "Your coin": one coin's live price, its panels' lean, the nearest tested zones (or swings)
// from its candles, the user's alerts on it and a few other coins to switch to. Its coin follows
// the linked coin; its levels are kept per coin and timeframe until a new coin status arrives.
class YourCoinCard final : public BriefCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(YourCoinCard)
public:
    YourCoinCard(PriceAlertService &service, MarketBriefKit kit, BriefLevelsCache::CandleLoader loadCandles,
                 std::function<void(QString panelId, QString symbol)> onOpenPanel, QWidget *parent = nullptr);

    // A coinStatusGeneration other than the last one empties the levels.
    // The same data revision and alerts again only bring the live price up to date, in place.
    void setInputs(const QList<QJsonObject> &rows, const QString &timeframe, const QList<PriceAlert> &alerts,
                   int coinStatusGeneration, int revision);
    void selectCoin(const QString &symbol);
    std::optional<QString> shownCoin() const;
    const BriefLevelsCache &levelsCache() const { return *m_cache; }
    void render();

private:
    QWidget *levelBox(bool resistance, const std::optional<BriefLevels> &levels);
    std::optional<double> priceOf(const QString &coin) const;

    PriceAlertService &m_service;
    MarketBriefKit m_kit;
    std::function<void(QString, QString)> m_onOpenPanel;
    BriefLevelsCache *m_cache = nullptr;
    QList<QJsonObject> m_rows;
    QString m_timeframe;
    QList<PriceAlert> m_alerts;
    int m_generation = -1;
    std::optional<QString> m_ownCoin;
    // The levels drawn last, kept while the next coin's are on their way.
    std::optional<BriefLevels> m_lastLevels;
    QString m_lastLevelsKey;
    PriceWatch m_watch;
    bool m_renderQueued = false;
    int m_revision = -1;
    QPointer<QLabel> m_price;
};

} // namespace vantorel
