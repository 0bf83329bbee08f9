/*
 * Draws the replay chart box in two layers: a cached image of the chart's base and the selection
 * painted over it. setChart asks the new painter what differs from the old one and requests either
 * a full repaint or just the old and new selection columns; paintEvent then renews the image if it
 * is stale or no longer fits. Mouse presses and moves go through point to the callback, and the
 * floating card is placed over the plot from the last hover and selection.
 */
#include "panels/scanner/intelligence/replay/replay_chart_area.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/settings/theme_apply.h"
#include "panels/scanner/intelligence/replay/replay_event_card.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kRadius = 12;
} // namespace

ReplayChartArea::ReplayChartArea(std::function<void(const ReplayPointerSelection &)> onPointer, QWidget *parent)
    : QWidget(parent)
    , m_onPointer(std::move(onPointer))
    , m_card(new ReplayEventCard(ReplayEventCard::Form::Floating, this))
{
    setObjectName(u"scanner-replay-chart"_s);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The card shows through to the pointer: moving over it still scrubs the chart.
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_card->hide();
}

ReplayChartArea::~ReplayChartArea() = default;

// The widget less the inset on both sides: 324 pixels wide with an inset of 12 leaves 300. Clamped
// at zero for a widget smaller than its insets.
QSizeF ReplayChartArea::plotSize() const
{
    return {std::max(0.0, width() - 2 * kReplayChartInset), std::max(0.0, height() - 2 * kReplayChartInset)};
}

// The widget column that the selection mark covers, empty when there is no chart, no data or no
// valid selected index.
QRect ReplayChartArea::selectionRect() const
{
    if (!m_chart || !m_chart->inputs().positions || !m_chart->inputs().rows)
        return {};
    const auto &positions = *m_chart->inputs().positions;
    const int index = m_chart->inputs().selectedIndex;
    if (index < 0 || std::size_t(index) >= positions.size())
        return {};
    // The line and the ring of radius 5 with its pen, in the widget.
    const double x = kReplayChartInset + plotSize().width() * positions[std::size_t(index)];
    // Eight pixels on either side of the line's pixel. With a plot 300 wide and position 0.5, x is
    // 12 + 150 = 162 and the column covers 154 to 170.
    return QRect(int(std::floor(x)) - 8, 0, 17, height());
}

void ReplayChartArea::setChart(BreakoutLevelChartPainter chart)
{
    // Both comparisons and the old column need the previous chart, so they come before emplace
    // replaces it.
    const bool repaint = !m_chart || chart.shouldRepaint(*m_chart);
    const bool base = !m_chart || chart.shouldRepaintBase(*m_chart);
    // The flag is raised here but not cleared: an earlier change may still be waiting for its
    // paint.
    if (base)
        m_baseStale = true;
    const QRect before = selectionRect();
    m_chart.emplace(std::move(chart));
    if (base)
        update();
    else if (repaint)
        // Only the selection moved: the old and the new column.
        update(QRegion(before) + selectionRect());
}

void ReplayChartArea::setFloatingCard(const std::optional<QString> &text, const std::optional<QPointF> &hover,
                                      double selectedPosition)
{
    // Without a text, the last hover and position stay as they were.
    if (!text) {
        m_card->hide();
        return;
    }
    if (m_card->text() != *text)
        m_card->setText(*text);
    m_hover = hover;
    m_selectedPosition = selectedPosition;
    placeCard();
    m_card->show();
}

void ReplayChartArea::placeCard()
{
    const QSizeF plot = plotSize();
    const int width = int(replayCardWidth(plot.width()));
    // The helper works in plot coordinates; adding the inset moves the result into the widget.
    const QPointF at = replayCardPosition(m_hover, m_selectedPosition, plot) + QPointF(kReplayChartInset, kReplayChartInset);
    // The width is set before the height is asked for, as the text's wrapping depends on it.
    m_card->setCardWidth(width);
    const QRect place(at.toPoint(), QSize(width, m_card->heightForWidth(width)));
    if (m_card->geometry() != place)
        m_card->setGeometry(place);
}

void ReplayChartArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

// Needs a chart and a non-empty size, both checked by paintEvent.
void ReplayChartArea::paintBaseImage(QSize pixels, double ratio)
{
    // Opaque on the box's colour: the frame copies it without blending.
    if (m_base.size() != pixels)
        m_base = QImage(pixels, QImage::Format_RGB32);
    // Set before the painter opens, so that paintBase can draw in logical units while the image
    // holds device pixels.
    m_base.setDevicePixelRatio(ratio);
    m_base.fill(appliedTheme().surface);
    QPainter painter(&m_base);
    m_chart->paintBase(painter, plotSize(), m_texts);
    m_baseStale = false;
    ++m_basePaints;
}

void ReplayChartArea::paintEvent(QPaintEvent *event)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    const QSizeF plot = plotSize();
    const QRect plotRect = QRectF(QPointF(kReplayChartInset, kReplayChartInset), plot).toAlignedRect();
    // A frame that moves only the selection or the card lies inside the plot: the box stays.
    if (!m_chart || m_baseStale || !plotRect.contains(event->rect())) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // The half-pixel inset centres the one-pixel outline on the pixel grid, which keeps it
        // sharp.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter.fillPath(outline, theme.surface);
        painter.setPen(QPen(theme.outlineVariant, 1));
        painter.drawPath(outline);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (!m_chart || plot.isEmpty())
        return;
    const double ratio = devicePixelRatioF();
    // The image is sized in device pixels: a 300 by 200 plot at ratio 1.5 needs 450 by 300.
    const QSize pixels = (plot * ratio).toSize();
    // The ratio is compared as well as the size, since 300 at 1.5 and 225 at 2 both give 450
    // pixels.
    if (m_baseStale || m_base.size() != pixels || m_base.devicePixelRatio() != ratio)
        paintBaseImage(pixels, ratio);
    // The plot lies inside the rounded corners: no clip path is needed.
    painter.translate(kReplayChartInset, kReplayChartInset);
    painter.drawImage(QPointF(0, 0), m_base);
    m_chart->paintSelection(painter, plot);
}

void ReplayChartArea::mousePressEvent(QMouseEvent *event)
{
    point(event->position());
    QWidget::mousePressEvent(event);
}

// With mouse tracking on, this also runs while no button is held, so hovering selects too.
void ReplayChartArea::mouseMoveEvent(QMouseEvent *event)
{
    point(event->position());
    QWidget::mouseMoveEvent(event);
}

// Takes a position in widget coordinates and passes the whole widget's size with it, not the
// plot's. No selection means no callback.
void ReplayChartArea::point(QPointF position)
{
    if (!m_chart || !m_chart->inputs().positions || !m_onPointer)
        return;
    if (const auto selection = replayPointerSelection(position, QSizeF(size()), *m_chart->inputs().positions))
        m_onPointer(*selection);
}

} // namespace vantorel
