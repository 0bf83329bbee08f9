#pragma once

#include <functional>
#include <map>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "foundation/session/app_lifecycle.h"

namespace vantorel {

class AggTradeFeed;
class AggTradeStream;

// Hands out one shared aggregate-trade feed per futures symbol. Feeds count their users: one
// without users pauses, and idle feeds beyond the five most recently acquired symbols are
// dropped. Every feed pauses while the application is in the background.
class AggTradeFeedHub final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AggTradeFeedHub)

public:
    // Makes the feed of a symbol; the seam tests replace.
    using FeedFactory = std::function<AggTradeFeed *(const QString &symbol)>;

    // The process-wide hub, created on first use.
    static AggTradeFeedHub &instance();

    explicit AggTradeFeedHub(FeedFactory factory = {}, AppLifecycle *lifecycle = nullptr, QObject *parent = nullptr);
    ~AggTradeFeedHub() override;

    AggTradeFeed *acquire(const QString &symbol);
    void release(AggTradeFeed *feed);
    void onAppLifecycleChanged(AppLifecycleState state);

    bool isPaused() const { return m_paused; }
    // The feed kept for a coin text, or none.
    AggTradeFeed *feedOf(const QString &symbol) const;
    QList<QString> recency() const { return m_recency; }

    static constexpr int kRememberedSymbols = 5;

private:
    void trim();

    FeedFactory m_factory;
    QPointer<AppLifecycle> m_lifecycle;
    std::map<QString, AggTradeFeed *> m_feeds; // children of the hub
    QList<QString> m_recency;                  // least recently acquired first
    bool m_observingLifecycle = false;
    bool m_paused = false;
};

} // namespace vantorel
