/*
 * Shows the tile grid in two nested scroll areas: the outer one moves lane labels and canvas
 * together vertically, the inner one moves just the canvas sideways. New readings and resizes both
 * run the layout step, which rebuilds the grid, hands it to the canvas and then fits the heights
 * around it. The canvas paints from colours prepared at that moment and uses the same geometry for
 * hit tests. Scroll positions and mouse drags are passed on to the shared state, whose scroller
 * may drive this view while it is shown.
 */
#include "panels/scanner/insights/tile_grid_view.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "chart/base/chart_pointer_event.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/evidence/evidence_values.h"
#include "panels/scanner/insights/scanner_insights_state.h"
#include "panels/scanner/insights/scanner_reading_descriptions.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kLabelColumn = 44;
constexpr int kExtraWidth = 42;
constexpr double kInset = 2;
constexpr double kRadius = 2;
// Labels may run to the right past their slot; paint those that start this far left of the area.
constexpr int kLabelReachColumns = 6;

// The lane labels, painted level with the canvas rows.
class LaneLabels final : public QWidget
{
public:
    // Keeps a reference, so the canvas has to exist whenever the labels paint; lane names and
    // heights are read from it afresh at each paint.
    explicit LaneLabels(const TileGridCanvas &canvas, QWidget *parent) : QWidget(parent), m_canvas(canvas) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = this->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(appliedTheme().onSurfaceVariant);
        const double c = m_canvas.laneHeight();
        const QStringList &lanes = m_canvas.grid().lanes;
        for (int i = 0; i < lanes.size(); ++i)
            painter.drawText(QRectF(0, m_canvas.headerHeight() + i * c, width(), c), Qt::AlignLeft | Qt::AlignVCenter,
                             lanes[i]);
    }

private:
    const TileGridCanvas &m_canvas;
};
} // namespace

TileGridCanvas::TileGridCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"scanner-analysis-tile-grid"_s);
    setMouseTracking(true);
    // Not opaque, so Qt fills the background first; the painting leaves gaps between the tiles and
    // behind the header.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The cells of the grid are indexes into the readings, so both must come from the same list. The
// colour lists are filled in that same order and share the index.
void TileGridCanvas::setGrid(TileGridModel grid, QList<QJsonObject> readings, double laneHeight, double headerHeight,
                             int availableWidth)
{
    m_grid = std::move(grid);
    m_readings = std::move(readings);
    m_fills.clear();
    m_borders.clear();
    m_fills.reserve(std::size_t(m_readings.size()));
    m_borders.reserve(std::size_t(m_readings.size()));
    for (const QJsonObject &reading : m_readings) {
        m_fills.push_back(tileFill(reading));
        m_borders.push_back(tileBorder(reading));
    }
    m_laneHeight = laneHeight;
    m_headerHeight = headerHeight;
    // 100 columns need 100 × 20 + 42 = 2042 pixels; a wider area stretches the canvas, not the
    // slots. The extra pixels lie past the last slot, where its label can run on.
    const int width = std::max(availableWidth, kSlot * int(m_grid.columns.size()) + kExtraWidth);
    // Rounded up, so a fractional lane height doesn't cut the bottom of the last row.
    const int height = int(std::ceil(headerHeight + laneHeight * double(m_grid.lanes.size())));
    setFixedSize(width, height);
    update();
}

std::optional<QRect> TileGridCanvas::tileRect(const QString &timeframe, const QString &timestamp) const
{
    const qsizetype lane = m_grid.lanes.indexOf(timeframe);
    // The binary search relies on the columns being sorted by text, as buildTileGrid leaves them.
    // Lanes follow timeframe order instead and are searched one by one.
    const auto column = std::lower_bound(m_grid.columns.cbegin(), m_grid.columns.cend(), timestamp);
    if (lane < 0 || column == m_grid.columns.cend() || *column != timestamp)
        return std::nullopt;
    const int x = int(column - m_grid.columns.cbegin()) * kSlot;
    // Lane heights may be fractional; the aligned rectangle grows outward to whole pixels and so
    // covers the full tile.
    return QRectF(x, m_headerHeight + double(lane) * m_laneHeight, kSlot, m_laneHeight).toAlignedRect();
}

std::optional<QJsonObject> TileGridCanvas::readingAt(QPoint point) const
{
    const double y = point.y() - m_headerHeight;
    // Must come before the conversion to int, which cuts towards zero: a point just above the
    // first row would otherwise count as lane 0.
    if (y < 0 || point.x() < 0)
        return std::nullopt;
    const int lane = int(y / m_laneHeight);
    const int column = point.x() / kSlot;
    if (lane >= m_grid.lanes.size() || column >= m_grid.columns.size())
        return std::nullopt;
    const int reading = m_grid.readingAt(lane, column);
    if (reading < 0)
        return std::nullopt;
    return m_readings[reading];
}

bool TileGridCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<QJsonObject> reading = readingAt(help->pos())) {
            const int column = help->pos().x() / kSlot;
            // QToolTip hides the text once the pointer leaves this rectangle, which starts at the
            // tile's column and spans the rows, not one tile.
            const QRect tile(column * kSlot, int(m_headerHeight), kSlot, height());
            QToolTip::showText(help->globalPos(), tileTooltipText(*reading), this, tile);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void TileGridCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const ThemeTokens &theme = appliedTheme();
    const int columns = int(m_grid.columns.size());
    const QRect exposed = event->rect();
    // Columns to paint form a half-open range: an exposed strip from x 45 to 99 gives first 2 and
    // last 5, so columns 2, 3 and 4 are drawn. Clamping covers the part of the canvas to the right
    // of the last slot.
    const int first = std::clamp(exposed.left() / kSlot, 0, columns);
    const int last = std::clamp(exposed.right() / kSlot + 1, 0, columns);
    m_paintedColumns = last - first;

    QFont font = this->font();
    font.setPixelSize(qRound(scaledFontSize(windowLayoutSize(this), 10)));
    painter.setFont(font);
    painter.setPen(theme.onSurfaceVariant);
    // Starts further left than the tiles do, because a label that begins outside the exposed strip
    // can reach into it. Without this, repainting a narrow strip while scrolling would cut such
    // labels off.
    for (int a = std::max(0, first - kLabelReachColumns); a < last; ++a) {
        if (tileColumnHasLabel(a, columns))
            painter.drawText(QPointF(a * kSlot, painter.fontMetrics().ascent()),
                             shortTimestampLabel(m_grid.columns[a]));
    }

    // Tiles are small and on whole pixels: without antialiasing a frame of a wide grid stays cheap.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor empty = theme.surfaceContainerHighest;
    const int lanes = int(m_grid.lanes.size());
    const int firstLane = std::clamp(int((exposed.top() - m_headerHeight) / m_laneHeight), 0, lanes);
    // A strip inside the header still includes lane 0: with a header of 22 and rows of 28, a
    // bottom of 10 gives -12 / 28, cut to 0, plus 1. The painter's clip keeps that row out of the
    // header.
    const int lastLane = std::clamp(int((exposed.bottom() - m_headerHeight) / m_laneHeight) + 1, 0, lanes);
    for (int lane = firstLane; lane < lastLane; ++lane) {
        const double top = m_headerHeight + lane * m_laneHeight;
        for (int a = first; a < last; ++a) {
            // The inset on both sides leaves a tile 16 pixels wide in its slot of 20 and makes the
            // gaps between neighbours.
            const QRectF box(a * kSlot + kInset, top + kInset, kSlot - 2 * kInset, m_laneHeight - 2 * kInset);
            const int reading = m_grid.readingAt(lane, a);
            if (reading < 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(empty);
            } else {
                painter.setPen(QPen(m_borders[std::size_t(reading)], 1));
                painter.setBrush(m_fills[std::size_t(reading)]);
            }
            painter.drawRoundedRect(box, kRadius, kRadius);
        }
    }
}

TileGridView::TileGridView(ScannerSignalInsightsState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(u"scanner-analysis-tiles"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_vertical = new QScrollArea(this);
    m_vertical->setObjectName(u"scanner-analysis-tiles-vertical-scroll"_s);
    m_vertical->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the view, so sideways overflow is left to the inner area.
    m_vertical->setWidgetResizable(true);
    m_vertical->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_vertical);
    auto *content = new QWidget();
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_horizontal = new QScrollArea(content);
    m_horizontal->setObjectName(u"scanner-analysis-tiles-horizontal-scroll"_s);
    m_horizontal->setFrameShape(QFrame::NoFrame);
    m_horizontal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_horizontal->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas sets its own fixed size, which the scroll area must not override, or there would
    // be nothing to scroll.
    m_horizontal->setWidgetResizable(false);
    m_canvas = new TileGridCanvas();
    m_horizontal->setWidget(m_canvas);
    // The canvas has to exist by now, since the labels keep a reference to it.
    m_labels = new LaneLabels(*m_canvas, content);
    m_labels->setObjectName(u"scanner-analysis-tile-lanes"_s);
    m_labels->setFixedWidth(kLabelColumn);
    // Both are aligned to the top because their heights differ when the scroll bar shows; centring
    // would shift the labels against the rows.
    row->addWidget(m_labels, 0, Qt::AlignTop);
    row->addWidget(m_horizontal, 1, Qt::AlignTop);
    m_vertical->setWidget(content);
    m_canvas->installEventFilter(this);

    QScrollBar *bar = m_horizontal->horizontalScrollBar();
    const auto report = [this, bar] { m_state.tilesScroller().report(bar->value(), bar->maximum()); };
    connect(bar, &QScrollBar::rangeChanged, this, report);
    // Also fires when the scroller or a drag sets the value. The position is reported first, so
    // the state knows the new offset when it is told of the scroll.
    connect(bar, &QScrollBar::valueChanged, this, [this, report] {
        report();
        // A hidden grid is no view the user scrolls.
        if (isVisible())
            m_state.onTilesScrolled();
    });
}

TileGridView::~TileGridView()
{
    // The attached function holds a pointer to the scroll bar, which is destroyed with the child
    // widgets after this body, so it has to be let go here. The state must outlive the view.
    m_state.tilesScroller().detach();
}

void TileGridView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QScrollBar *bar = m_horizontal->horizontalScrollBar();
    m_state.tilesScroller().attach([bar](double offset) { bar->setValue(int(std::lround(offset))); });
    // Attaching alone triggers no scroll bar signal, so the current position and range are
    // reported by hand.
    m_state.tilesScroller().report(bar->value(), bar->maximum());
}

void TileGridView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state.tilesScroller().detach();
}

void TileGridView::setReadings(const QList<QJsonObject> &readings)
{
    // Kept because a resize builds the grid again without new readings.
    m_readings = readings;
    relayout();
}

std::optional<QRect> TileGridView::tileRect(const QString &timeframe, const QString &timestamp) const
{
    return m_canvas->tileRect(timeframe, timestamp);
}

void TileGridView::relayout()
{
    const QSizeF screen = windowLayoutSize(this);
    const double c = wideLayoutScale(screen, 28);
    const double header = wideLayoutScale(screen, 22);
    // Clamped because the viewport can be narrower than the label column, which would give a
    // negative width.
    const int available = std::max(0, m_vertical->viewport()->width() - kLabelColumn);
    m_canvas->setGrid(buildTileGrid(m_readings), m_readings, c, header, available);
    const int bar = m_horizontal->horizontalScrollBar()->sizeHint().height();
    // The inner area has no vertical scrolling, so a bar without its own room would cover the
    // bottom lanes. For example, a canvas 200 high and 2042 wide in 800 available pixels, with a
    // bar of 15, needs 215.
    const int gridHeight = m_canvas->height() + (m_canvas->width() > available ? bar : 0);
    m_horizontal->setFixedHeight(gridHeight);
    // Takes the canvas height without the scroll bar, so the labels end where the rows do.
    m_labels->setFixedHeight(m_canvas->height());
    m_labels->update();
}

void TileGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool TileGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_canvas)
        return QWidget::eventFilter(watched, event);
    QScrollBar *bar = m_horizontal->horizontalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Global coordinates, because the canvas itself moves under the pointer during a drag and
        // local ones would shift with it.
        m_lastDrag = mouse->globalPosition();
        m_state.beginOlderDrag(0, ScannerSignalInsightsState::tilesTarget(), PointerKind::Mouse,
                               (mouse->buttons() & Qt::LeftButton) ? kPrimaryButton : 0);
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Mouse tracking delivers moves with no button held; without a drag under way in the state
        // they are ignored.
        if (!m_state.fields().olderDragPointer)
            break;
        const int buttons = (mouse->buttons() & Qt::LeftButton) ? kPrimaryButton : 0;
        const double dx = mouse->globalPosition().x() - m_lastDrag.x();
        m_lastDrag = mouse->globalPosition();
        // A drag moves the grid with the pointer.
        if (buttons)
            bar->setValue(bar->value() - int(std::lround(dx)));
        // The bar is read again after the move, so the state gets the position as limited by the
        // bar's range.
        m_state.moveOlderDrag(0, PointerKind::Mouse, buttons, dx, bar->value());
        break;
    }
    case QEvent::MouseButtonRelease:
        m_state.resetOlderHistoryDrag();
        break;
    default:
        break;
    }
    // The base filter returns false, so the canvas still receives the mouse events seen here.
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
