/*
 * Draws one row's score line in a fixed-height widget and reports pointer events through the two
 * hooks it was given. A press or move only passes on the position; the marker moves when the owner
 * answers with setHoveredIndex. That call goes through a painter copy and shouldRepaint, so
 * marking the same index again costs no repaint.
 */
#include "panels/trends/tracker/trend_sparkline.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/settings/theme_apply.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

namespace vantorel {
namespace {
constexpr int kCompactHeight = 26;
constexpr int kHeight = 32;
} // namespace

TrendSparkline::TrendSparkline(std::shared_ptr<const QList<double>> values, bool compact, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_hooks(std::move(hooks))
{
    m_painter.values = std::move(values);
    setFixedHeight(compact ? kCompactHeight : kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events arrive only while a button is held, so plain hovering would
    // not reach the point hook.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    restyle();
}

void TrendSparkline::restyle()
{
    const ThemeTokens &theme = appliedTheme();
    m_painter.up = trendRisingColor();
    m_painter.down = trendFallingColor();
    m_painter.baseline = theme.outlineVariant.isValid() ? theme.outlineVariant : theme.outline;
    m_painter.highlight = theme.primary;
}

// Hides QWidget::update, which is why the repaint requests name the base class.
void TrendSparkline::update(const TrendSparklinePainter &next)
{
    // Compared before the assignment; afterwards both sides would be equal and no repaint would
    // follow.
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = next;
    if (repaint)
        QWidget::update();
}

void TrendSparkline::setHoveredIndex(std::optional<int> index)
{
    TrendSparklinePainter next = m_painter;
    next.hoveredIndex = index;
    update(next);
}

void TrendSparkline::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter painter(this);
    m_painter.paint(painter, size());
}

void TrendSparkline::mousePressEvent(QMouseEvent *event)
{
    if (m_hooks.point)
        m_hooks.point(this, event->position().toPoint());
}

void TrendSparkline::mouseMoveEvent(QMouseEvent *event)
{
    if (m_hooks.point)
        m_hooks.point(this, event->position().toPoint());
}

void TrendSparkline::mouseReleaseEvent(QMouseEvent *)
{
    if (m_hooks.leave)
        m_hooks.leave(this);
}

void TrendSparkline::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_hooks.leave)
        m_hooks.leave(this);
}

void TrendSparkline::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
        // shouldRepaint ignores the colours, so new tones need their own repaint request.
        QWidget::update();
    }
}

} // namespace vantorel
