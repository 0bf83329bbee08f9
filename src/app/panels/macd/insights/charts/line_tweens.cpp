/*
 * Writes values to a chart's line views, either at once or in timer ticks while a tween runs.
 * setLines must come first, since setValues ignores a line index it has no tween for. The timer
 * runs only from a setValues that starts movement until a step finds no line moving.
 */
#include "panels/macd/insights/charts/line_tweens.h"

#include <algorithm>

#include <QTimer>

#include "chart/base/line_pane_view.h"

namespace vantorel {
namespace {
constexpr int kFrameMs = 16;
} // namespace

LineTweens::LineTweens(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, [this] { step(); });
}

void LineTweens::setLines(std::vector<LinePaneView *> lines)
{
    m_lines = std::move(lines);
    m_tweens.resize(m_lines.size());
    m_moving.assign(m_lines.size(), false);
}

void LineTweens::setValues(std::size_t line, std::vector<double> values, bool animate)
{
    if (line >= m_tweens.size())
        return;
    if (animate)
        m_tweens[line].setTarget(std::move(values));
    else
        m_tweens[line].snapTo(std::move(values));
    m_lines[line]->setValues(makeSeries(m_tweens[line].current()));
    m_moving[line] = m_tweens[line].isAnimating();
    if (m_moving[line])
        m_timer->start();
}

bool LineTweens::animating() const
{
    return std::any_of(m_tweens.begin(), m_tweens.end(), [](const SeriesTween &t) { return t.isAnimating(); });
}

void LineTweens::step()
{
    bool any = false;
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        if (!m_moving[i])
            continue;
        // The flag is refreshed after this write, so a line whose tween has just ended still gets
        // its final values before later ticks skip it.
        m_lines[i]->setValues(makeSeries(m_tweens[i].current()));
        m_moving[i] = m_tweens[i].isAnimating();
        any = any || m_moving[i];
    }
    if (!any)
        m_timer->stop();
}

} // namespace vantorel
