#include "panels/scanner/intelligence/replay/replay_chart_area.h"

#include <algorithm>

#include <QMouseEvent>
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

QSizeF ReplayChartArea::plotSize() const
{
    return {std::max(0.0, width() - 2 * kReplayChartInset), std::max(0.0, height() - 2 * kReplayChartInset)};
}

void ReplayChartArea::setChart(BreakoutLevelChartPainter chart)
{
    const bool repaint = !m_chart || chart.shouldRepaint(*m_chart);
    if (!m_chart || chart.shouldRepaintBase(*m_chart))
        m_baseStale = true;
    m_chart.emplace(std::move(chart));
    if (repaint)
        update();
}

void ReplayChartArea::setFloatingCard(const std::optional<QString> &text, const std::optional<QPointF> &hover,
                                      double selectedPosition)
{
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
    const QPointF at = replayCardPosition(m_hover, m_selectedPosition, plot) + QPointF(kReplayChartInset, kReplayChartInset);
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

void ReplayChartArea::paintBaseImage(QSize pixels, double ratio)
{
    if (m_base.size() != pixels)
        m_base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_base.setDevicePixelRatio(ratio);
    m_base.fill(Qt::transparent);
    QPainter painter(&m_base);
    m_chart->paintBase(painter, plotSize(), m_texts);
    m_baseStale = false;
    ++m_basePaints;
}

void ReplayChartArea::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(outline, theme.surface);
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.drawPath(outline);
    const QSizeF plot = plotSize();
    if (!m_chart || plot.isEmpty())
        return;
    painter.setClipPath(outline);
    const double ratio = devicePixelRatioF();
    const QSize pixels = (plot * ratio).toSize();
    if (m_baseStale || m_base.size() != pixels || m_base.devicePixelRatio() != ratio)
        paintBaseImage(pixels, ratio);
    painter.translate(kReplayChartInset, kReplayChartInset);
    painter.drawImage(QPointF(0, 0), m_base);
    m_chart->paintSelection(painter, plot);
}

void ReplayChartArea::mousePressEvent(QMouseEvent *event)
{
    point(event->position());
    QWidget::mousePressEvent(event);
}

void ReplayChartArea::mouseMoveEvent(QMouseEvent *event)
{
    point(event->position());
    QWidget::mouseMoveEvent(event);
}

void ReplayChartArea::point(QPointF position)
{
    if (!m_chart || !m_chart->inputs().positions || !m_onPointer)
        return;
    if (const auto selection = replayPointerSelection(position, QSizeF(size()), *m_chart->inputs().positions))
        m_onPointer(*selection);
}

} // namespace vantorel
