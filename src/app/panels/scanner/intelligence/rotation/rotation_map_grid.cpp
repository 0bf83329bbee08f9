/*
 * Paints the Rotation Map's time header and cells from a shared model and turns pointer positions
 * into tooltips and taps. setModel stores the model with its metrics, fixes the widget's size from
 * them and asks for a repaint. Painting, hit testing and cellRect then work from that one pair, so
 * what is drawn and what answers the pointer agree. paintEvent narrows the exposed rectangle to
 * column and row ranges before the header and cell painters run. A press remembers its cell, and
 * the release reports a tap if it lands on the same one.
 */
#include "panels/scanner/intelligence/rotation/rotation_map_grid.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "foundation/settings/theme_apply.h"

namespace vantorel {
namespace {
constexpr double kCellRadius = 4;
constexpr double kBorderWidth = 1.5;
} // namespace

RotationMapGrid::RotationMapGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scanner-rotation-grid"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void RotationMapGrid::setModel(std::shared_ptr<const RotationMapModel> model, const RotationMapMetrics &metrics)
{
    m_model = std::move(model);
    m_metrics = metrics;
    // A press remembered as row and column of the old model could name another coin in the new
    // one, so it is dropped.
    m_pressed.reset();
    const int columns = m_model ? m_model->columnCount() : 0;
    const int rows = m_model ? m_model->rowCount() : 0;
    // Rounded up so that fractional sizes don't cut the last column or row: 3 columns of 22.5 px
    // need 68 px.
    setFixedSize(int(std::ceil(m_metrics.gridWidth(columns))), int(std::ceil(m_metrics.gridHeight(rows))));
    update();
}

std::optional<QRectF> RotationMapGrid::cellRect(const QString &symbol, const QString &timestamp) const
{
    if (!m_model)
        return std::nullopt;
    const std::optional<int> row = m_model->rowOf(symbol);
    const std::optional<int> column = m_model->columnOf(timestamp);
    if (!row || !column || m_model->cell(*row, *column).reading < 0)
        return std::nullopt;
    return m_metrics.cellBox(*row, *column);
}

std::optional<std::pair<int, int>> RotationMapGrid::cellAt(QPointF point) const
{
    // Points left of the grid or in the header are turned away before the division, because int()
    // cuts towards zero and would place x = -5 in column 0. At the base sizes the point (50, 60)
    // gives column int(50 / 22) = 2 and row int(34 / 28) = 1.
    if (!m_model || point.y() < m_metrics.headerHeight || point.x() < 0)
        return std::nullopt;
    const int column = int(point.x() / m_metrics.columnWidth);
    const int row = int((point.y() - m_metrics.headerHeight) / m_metrics.rowHeight);
    // The bounds are tested first, as the model's cell() does no check of its own.
    if (row >= m_model->rowCount() || column >= m_model->columnCount() || m_model->cell(row, column).reading < 0)
        return std::nullopt;
    return std::pair(row, column);
}

bool RotationMapGrid::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const std::optional<std::pair<int, int>> cell = cellAt(help->pos());
    if (!cell) {
        // Off a cell, a tip still open is closed, and ignoring the event lets Qt offer it to the
        // parent widget.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const QRect box = m_metrics.cellBox(cell->first, cell->second).toAlignedRect();
    // With the cell's box given, Qt hides the tip once the pointer leaves that cell.
    QToolTip::showText(help->globalPos(), rotationCellTooltip(m_model->reading(cell->first, cell->second)), this, box);
    return true;
}

void RotationMapGrid::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the remembered cell, which cancels a tap begun with the
    // left one.
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : std::nullopt;
    QWidget::mousePressEvent(event);
}

void RotationMapGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Emptied on each release, whatever its button, so one press can give at most one tap.
    const std::optional<std::pair<int, int>> pressed = std::exchange(m_pressed, std::nullopt);
    QWidget::mouseReleaseEvent(event);
    // The test of pressed itself is needed: two empty optionals compare equal, so a click on a
    // blank spot would otherwise pass as a tap.
    if (event->button() == Qt::LeftButton && pressed && pressed == cellAt(event->position()) && onCellTapped) {
        // A copy: the tap may rebuild the map and drop this model.
        const QString symbol = m_model->symbols().at(pressed->first);
        onCellTapped(symbol);
    }
}

void RotationMapGrid::paintEvent(QPaintEvent *event)
{
    // Without columns the upper bound of the clamps below would be -1, under their lower bound,
    // which std::clamp doesn't allow. The test for no rows further down serves the same end.
    if (!m_model || m_model->columnCount() == 0)
        return;
    const QRect exposed = event->rect();
    const int columns = m_model->columnCount();
    // At the base width of 22 px, an exposed strip from x = 50 to 120 gives columns 2 to 5.
    const int firstColumn = std::clamp(int(exposed.left() / m_metrics.columnWidth), 0, columns - 1);
    const int lastColumn = std::clamp(int(exposed.right() / m_metrics.columnWidth), 0, columns - 1);
    QPainter painter(this);
    painter.setClipRect(exposed);
    if (exposed.top() < m_metrics.headerHeight)
        paintHeader(painter, firstColumn, lastColumn);
    const int rows = m_model->rowCount();
    if (rows == 0 || exposed.bottom() < m_metrics.headerHeight)
        return;
    // An exposed top inside the header gives a negative offset, which the clamp turns into row 0.
    const int firstRow = std::clamp(int((exposed.top() - m_metrics.headerHeight) / m_metrics.rowHeight), 0, rows - 1);
    const int lastRow = std::clamp(int((exposed.bottom() - m_metrics.headerHeight) / m_metrics.rowHeight), 0, rows - 1);
    paintCells(painter, firstColumn, lastColumn, firstRow, lastRow);
}

void RotationMapGrid::paintHeader(QPainter &painter, int first, int last)
{
    const int stride = rotationLabelStride(m_model->columnCount());
    // The largest size at which an hours-and-minutes label fits the header's height.
    QFont font = this->font();
    // The label is drawn upright on its end, so the header's height limits its length. A 26 px
    // header starts at lround(10.4) = 10 px and shrinks until the text takes at most 22 px; 8 px
    // is the floor, fitting or not.
    int pixels = std::max(8, int(std::lround(m_metrics.headerHeight * 0.4)));
    for (font.setPixelSize(pixels); pixels > 8; font.setPixelSize(--pixels)) {
        if (QFontMetricsF(font).horizontalAdvance(QStringLiteral("00:00")) <= m_metrics.headerHeight - 4)
            break;
    }
    painter.setFont(font);
    painter.setPen(appliedTheme().onSurfaceVariant);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double header = m_metrics.headerHeight;
    const double lineHeight = painter.fontMetrics().height();
    // A label may start one stride before the exposed range: it is only one column wide.
    for (int column = first - first % stride; column <= last; column += stride) {
        painter.save();
        // The origin moves to the column's centre just above the cells; after the quarter turn x
        // runs upwards, so left-aligned text starts at the bottom of the header.
        painter.translate((column + 0.5) * m_metrics.columnWidth, header - 2);
        painter.rotate(-90);
        painter.drawText(QRectF(0, -lineHeight / 2, header - 4, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         rotationHeaderLabel(m_model->columns().at(column)));
        painter.restore();
    }
}

void RotationMapGrid::paintCells(QPainter &painter, int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen border(rotationBorderColor(), kBorderWidth);
    // A pen is centred on its path, so drawing the border half its width (0.75 px) inwards keeps
    // it inside the cell's box.
    const double inset = kBorderWidth / 2;
    // The direction colours are asked once a frame, not once a cell.
    const QColor colors[] = {rotationDirectionColor(RotationDirection::Neutral),
                             rotationDirectionColor(RotationDirection::Bullish),
                             rotationDirectionColor(RotationDirection::Bearish)};
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const RotationCell &cell = m_model->cell(row, column);
            if (cell.reading < 0)
                continue;
            const QRectF box = m_metrics.cellBox(row, column);
            painter.setPen(Qt::NoPen);
            // The direction's value is the index, so the array must keep the enum's order. The
            // colour is copied, which leaves the shared one opaque for the next cell.
            QColor fill = colors[int(cell.direction)];
            fill.setAlphaF(float(rotationCellOpacity(cell.confidence)));
            painter.setBrush(fill);
            painter.drawRoundedRect(box, kCellRadius, kCellRadius);
            if (rotationCellHasBorder(cell)) {
                painter.setPen(border);
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kCellRadius, kCellRadius);
            }
        }
    }
}

} // namespace vantorel
