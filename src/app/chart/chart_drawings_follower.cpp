/*
 * Keeps the drawing controller loaded with the drawings of the current symbol and timeframe.
 * followChartDrawings builds a key from scope, symbol and timeframe and queues a load only when
 * that key changes. m_drawingsLoadKey then acts as a ticket: the queued work and record compare
 * their own key with it and stop when a newer request has replaced it. record stores the symbol
 * and the JSON snapshot and then runs the sync hook.
 */
#include "chart/chart_drawings_follower.h"

#include <QTimer>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_storage_keys.h"

namespace vantorel {
namespace {

std::optional<QString> textMember(const QJsonObject *payload, QStringView name)
{
    if (!payload)
        return std::nullopt;
    // An empty text counts as absent, so value_or falls back to the chart's own symbol or
    // timeframe.
    const QJsonValue value = payload->value(name);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

ChartDrawingsFollower::ChartDrawingsFollower(ChartDrawingController &controller, QString scope, Hooks hooks,
                                             QObject *parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_scope(std::move(scope))
    , m_hooks(std::move(hooks))
{
}

void ChartDrawingsFollower::followChartDrawings(const QJsonObject *payload, const std::optional<QString> &chartSymbol,
                                                const std::optional<QString> &chartTimeframe)
{
    const QString symbol =
        vantorel::drawingsSymbol(textMember(payload, u"symbol").value_or(chartSymbol.value_or(QString())));
    const QString timeframe = textMember(payload, u"timeframe").value_or(chartTimeframe.value_or(QString()));
    const QString storageKey = drawingsStorageKey(m_scope, symbol);
    const QString loadKey = storageKey + u':' + timeframe;
    if (m_drawingsLoadKey == loadKey)
        return;
    // Set before the work is queued: builds in the meantime return above, and on a switch from A
    // to B within one frame the work for A finds B's key and stops.
    m_drawingsLoadKey = loadKey;
    auto work = [self = QPointer(this), loadKey, storageKey, symbol, timeframe] {
        if (!self || !self->attached() || self->m_drawingsLoadKey != loadKey)
            return;
        self->loadDrawings(loadKey, storageKey, symbol, timeframe);
    };
    if (m_hooks.afterFrame)
        m_hooks.afterFrame(std::move(work));
    else
        QTimer::singleShot(0, this, std::move(work));
}

QCoro::Task<> ChartDrawingsFollower::loadDrawings(QString loadKey, QString storageKey, QString symbol,
                                                  QString timeframe)
{
    QPointer self(this);
    QPointer<ChartDrawingController> controller = m_controller;
    if (!controller)
        co_return;
    co_await controller->loadChartDrawings(storageKey, fibDefaultsStorageKey(m_scope), timeframe,
                                           legacyDrawingsPrefix(m_scope, symbol));
    if (!self || !controller || controller->isDisposed())
        co_return;
    // A reload another chart's write started may have overtaken this one; its drawings are
    // the ones to record, so wait for it rather than taking the emptied list.
    if (controller->isLoading())
        recordWhenLoaded(loadKey, symbol);
    else
        record(loadKey, symbol);
}

void ChartDrawingsFollower::recordWhenLoaded(const QString &loadKey, const QString &symbol)
{
    // A plain connection rather than an awaited signal: an awaiter is resumed through a queued
    // call, and a second change queued before it ran would reach an awaiter already gone.
    disconnect(m_loadWait);
    m_loadWait = connect(m_controller, &ChartDrawingController::changed, this, [this, loadKey, symbol] {
        // A newer load key also ends the wait; record then sees the mismatch and stores nothing.
        if (m_controller && !m_controller->isDisposed() && m_controller->isLoading() && m_drawingsLoadKey == loadKey)
            return;
        // Disconnected first, so that a change signalled from the sync hook cannot record a second
        // time.
        disconnect(m_loadWait);
        record(loadKey, symbol);
    });
}

void ChartDrawingsFollower::record(const QString &loadKey, const QString &symbol)
{
    if (!m_controller || m_controller->isDisposed() || !attached() || m_drawingsLoadKey != loadKey)
        return;
    // Symbol and snapshot are set before the hook runs, so it can read the new values.
    m_drawingsSymbol = symbol;
    m_drawingsSnapshot = m_controller->encodeDrawingsJson();
    if (m_hooks.syncDrawings)
        m_hooks.syncDrawings();
}

bool ChartDrawingsFollower::drawingLayerShown() const
{
    // The controller's own key differs while it still holds the former symbol or timeframe, which
    // keeps those drawings off the new chart.
    return m_controller && m_drawingsLoadKey
        && m_controller->storageKey() + u':' + m_controller->timeframe() == *m_drawingsLoadKey;
}

} // namespace vantorel
