/*
 * Decides whether one chart may show SMC and keeps its overlay loaded, with at most one load
 * pending or running. scheduleSmcOverlayLoad() claims the loading flag and starts runOverlayLoad()
 * after the frame; while the controller lives, that load ends in loadEnded(), which frees the flag
 * and starts a queued one. The coroutines watch the controller through a QPointer, because it can
 * be destroyed while they wait.
 */
#include "chart/indicators/smc/smc_chart_controller.h"

#include <QPointer>

#include "chart/indicators/smc/smc_access.h"
#include "chart/indicators/smc/smc_overlay_data.h"
#include "chart/indicators/smc/smc_requests.h"
#include "foundation/clock.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SmcChartController::SmcChartController(Inputs inputs, QObject *parent) : QObject(parent), m_inputs(std::move(inputs)) {}

SmcChartController::~SmcChartController() = default;

bool SmcChartController::attached() const
{
    // Without a callback the chart counts as attached.
    return !m_inputs.attached || m_inputs.attached();
}

bool SmcChartController::isStaff() const
{
    return m_inputs.session && isStaffSession(*m_inputs.session);
}

QString SmcChartController::sessionToken() const
{
    return m_inputs.session ? m_inputs.session->token().value_or(QString()) : QString();
}

QCoro::Task<> SmcChartController::loadSmcAccess()
{
    if (m_inputs.publicLive || isStaff())
        co_return;
    const QString token = sessionToken();
    if (token.isEmpty())
        co_return;
    QPointer self(this);
    const bool available = co_await SmcAccessCache::checkSmcAccess(m_inputs.api, token);
    // self is tested first, since the other conditions read members. A refusal changes nothing and
    // causes no redraw.
    if (!self || !available || !attached() || m_accessGranted)
        co_return;
    m_accessGranted = true;
    if (m_inputs.redraw)
        m_inputs.redraw();
}

bool SmcChartController::smcAvailable() const
{
    // Comes before the staff test: the public chart shows no SMC, not even to staff.
    if (m_inputs.publicLive)
        return false;
    return isStaff() || m_accessGranted;
}

bool SmcChartController::smcOverlayEnabled() const
{
    return m_inputs.enabledIndicators && m_inputs.enabledIndicators().contains(u"smc"_s) && smcAvailable();
}

void SmcChartController::scheduleSmcOverlayLoad(const QString &symbol, const QString &timeframe,
                                                const std::vector<qint64> &openTimes, bool force)
{
    if (!smcOverlayEnabled())
        return;
    const std::optional<SmcOverlayWindow> window = smcOverlayWindow(symbol, timeframe, openTimes, Clock::nowEpochMs());
    if (!window)
        return;
    if (!force && window->key == m_overlayKey)
        return;
    // An unforced call is dropped here without touching the key, so a later call for its window
    // can still load.
    if (m_overlayLoading) {
        // A settings change must reach the chart: the forced load waits for the running one.
        if (force)
            m_queued = Load{symbol, timeframe, openTimes};
        return;
    }
    // Recorded when the load is claimed, not when it succeeds, so repeated calls for one window do
    // not each send a request.
    m_overlayKey = window->key;
    m_overlayLoading = true;
    QPointer self(this);
    runAfterFrame(this, [self, symbol, timeframe, window = *window] {
        if (!self)
            return;
        auto load = self->runOverlayLoad(symbol, timeframe, window.startMs, window.endMs);
        Q_UNUSED(load);
    });
}

QCoro::Task<> SmcChartController::runOverlayLoad(QString symbol, QString timeframe, qint64 startMs, qint64 endMs)
{
    QPointer self(this);
    if (!attached()) {
        loadEnded();
        co_return;
    }
    const QString token = sessionToken();
    if (token.isEmpty()) {
        loadEnded();
        co_return;
    }
    ++m_requests;
    try {
        // The copy lives in the coroutine, so the request does not depend on a member of a
        // controller that may be gone.
        const ApiClient api = m_inputs.api;
        QJsonObject answer = co_await fetchSmcOverlay(api, token, startMs, endMs, symbol, timeframe);
        if (!self)
            co_return;
        if (attached()) {
            // Tags the overlay with the pair it was asked for, such as ABC|1h, as the chart may
            // show another pair by now.
            answer.insert(u"_for"_s, QString(symbol + u'|' + timeframe));
            m_overlay = std::move(answer);
            if (m_inputs.redraw)
                m_inputs.redraw();
        }
    } catch (...) {
        // The previous overlay stays; the key stays too, so only a new window asks again.
        if (!self)
            co_return;
    }
    loadEnded();
}

void SmcChartController::loadEnded()
{
    // The flag must fall first, or the queued load below would only be queued again.
    m_overlayLoading = false;
    if (!m_queued || !attached()) {
        m_queued.reset();
        return;
    }
    const Load next = std::move(*m_queued);
    m_queued.reset();
    // Forced, since its window may have the same key as the load that just ended; the window is
    // worked out anew from the current time.
    scheduleSmcOverlayLoad(next.symbol, next.timeframe, next.openTimes, true);
}

} // namespace vantorel
