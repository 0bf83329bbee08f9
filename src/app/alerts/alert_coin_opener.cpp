/*
 * Holds back the opening of a coin until a readiness flag turns true or a single-shot timer runs
 * out. setSeam supplies the flag and the opening function; openAlertCoin suspends on waitEnded,
 * which either onReadyChanged or giveUpWaiting emits. The signal does not say which one ended the
 * wait, so the coroutine reads the flag again.
 */
#include "alerts/alert_coin_opener.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

#include "foundation/observable.h"

namespace vantorel {

AlertCoinOpener &AlertCoinOpener::instance()
{
    static AlertCoinOpener opener;
    return opener;
}

AlertCoinOpener::AlertCoinOpener(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kReadyWait);
    connect(m_timer, &QTimer::timeout, this, &AlertCoinOpener::giveUpWaiting);
}

AlertCoinOpener::~AlertCoinOpener() = default;

void AlertCoinOpener::setSeam(const Observable<bool> *ready, Open open)
{
    // Deleting the old context object drops the lambda connected through it, so the previous flag
    // can no longer end a wait.
    delete std::exchange(m_readyConnection, nullptr);
    m_ready = ready;
    m_open = std::move(open);
    if (m_ready) {
        // A context of our own, so an earlier flag's connection goes with the seam it belonged to.
        m_readyConnection = new QObject(this);
        connect(m_ready->notifier(), &Notifier::changed, m_readyConnection, [this] { onReadyChanged(); });
    }
}

void AlertCoinOpener::onReadyChanged()
{
    if (m_waiting && m_ready && m_ready->value()) {
        m_timer->stop();
        m_waiting = false;
        Q_EMIT waitEnded();
    }
}

void AlertCoinOpener::giveUpWaiting()
{
    m_timer->stop();
    if (!m_waiting)
        return;
    m_waiting = false;
    Q_EMIT waitEnded();
}

QCoro::Task<> AlertCoinOpener::openAlertCoin(QString symbol)
{
    QPointer self(this);
    if (!m_ready || !m_open)
        co_return;
    if (!m_ready->value()) {
        // Each wait takes a new number and restarts the full timeout. If tap A gets 1 and tap B
        // gets 2, both wake on the same waitEnded, but A finds 1 != 2 and returns, so only B
        // opens.
        const quint64 generation = ++m_generation;
        m_waiting = true;
        m_timer->start();
        co_await qCoro(this, &AlertCoinOpener::waitEnded);
        // self comes first because the other tests read members, which are gone if the object died
        // during the wait. After a timeout the flag is still false and the coroutine ends here.
        if (!self || generation != m_generation || !m_ready || !m_ready->value())
            co_return;
    }
    QCoro::Task<> opening = m_open(std::move(symbol));
    co_await opening;
}

} // namespace vantorel
