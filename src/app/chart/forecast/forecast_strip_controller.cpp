/*
 * Loads the forecast rows of one symbol at a time and answers what the strip may show.
 * scheduleForecastLoad decides whether a request starts, loadForecastRows runs it and stores the
 * outcome, and changed then tells the view to ask stripPieces again. The stored symbol is set when
 * a request ends, together with its rows, so the two belong to each other.
 */
#include "chart/forecast/forecast_strip_controller.h"

#include <QPointer>

#include "chart/forecast/forecast_strip_access.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ForecastStripController::ForecastStripController(Inputs inputs, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs))
{
}

ForecastStripController::~ForecastStripController() = default;

QString ForecastStripController::token() const
{
    // A missing session and a missing token both read as empty text, which is what signedIn tests.
    if (!m_inputs.session || !m_inputs.session->token())
        return {};
    return *m_inputs.session->token();
}

bool ForecastStripController::signedIn() const
{
    return !token().isEmpty();
}

bool ForecastStripController::appIdle() const
{
    const ActivityTracker &activity = m_inputs.activity ? *m_inputs.activity : ActivityTracker::instance();
    return activity.idle();
}

void ForecastStripController::scheduleForecastLoad(const std::optional<QString> &symbol)
{
    if (m_inputs.publicLive || !symbol || symbol->isEmpty() || m_loading)
        return;
    if (!signedIn())
        return;
    if (m_symbol == symbol) {
        if (appIdle())
            return;
        // Counted from the end of the last load, failed or not: 119 s later nothing happens, at
        // 120 s a new request may start.
        if (m_loadedAt && m_loadedAt->msecsTo(Clock::now()) < kReloadSpacingMs)
            return;
    }
    // Set before the coroutine starts, since its first part runs at once and its end clears the
    // flag.
    m_loading = true;
    loadForecastRows(*symbol);
}

QCoro::Task<> ForecastStripController::loadForecastRows(QString symbol)
{
    // The controller may be destroyed while the answer is awaited; the pointer is then null, and
    // no member may be touched after the wait.
    QPointer<ForecastStripController> self(this);
    // Held by the frame: the request may outlive this controller.
    const ApiClient api = m_inputs.api;
    QList<QJsonObject> rows;
    bool failed = false;
    try {
        const ForecastStripAccess &access = forecastStripAccess();
        const QJsonObject answer = co_await access.fetchSummary(api, token(), symbol);
        rows = forecastRowsOf(answer);
    } catch (const std::exception &error) {
        debugLog(u"Do Vuvov forecast not loaded: "_s + failureText(error));
        failed = true;
    }
    if (!self)
        co_return;
    m_loading = false;
    // After a failure rows is empty, so the older rows are dropped too and the strip reads as
    // unavailable.
    m_rows = std::move(rows);
    m_failed = failed;
    m_symbol = symbol;
    m_loadedAt = Clock::now();
    Q_EMIT changed();
}

QList<QJsonObject> ForecastStripController::reliableForecastRows(const std::optional<QString> &symbol) const
{
    if (!symbol || m_symbol != symbol)
        return {};
    return vantorel::reliableForecastRows(m_rows);
}

std::optional<QList<ForecastStripPiece>> ForecastStripController::stripPieces(const std::optional<QString> &symbol) const
{
    if (m_inputs.publicLive || !signedIn() || !symbol || m_symbol != symbol)
        return std::nullopt;
    return forecastStripPieces(reliableForecastRows(symbol), m_failed);
}

} // namespace vantorel
