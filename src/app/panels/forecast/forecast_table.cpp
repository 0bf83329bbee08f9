/*
 * Shows a table as two painted widgets side by side: a fixed column of row labels and a part with
 * the value columns, which moves into a scroll area once the columns need more room. ForecastTable
 * holds the rows and measures them; both parts read rows, heights and column widths from it.
 * relayout must therefore run before cells can be painted, hit or described. Text heights and
 * scroll offsets are shared by the tables of the process, the offsets by table id. Accessible
 * interfaces expose the painted cells, which are not widgets themselves.
 */
#include "panels/forecast/forecast_table.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Font size in pixels before scaling. cellFont and textScale both start from it, so text and
// column layout grow together.
constexpr int kBaseSize = 11;
// Extra height under the rows for the horizontal bar. heightAt adds it and relayout takes it off
// again for the parts, so change it only here.
constexpr int kScrollRoom = 12;
// The padding applies on both sides: a cell 100 pixels wide leaves 88 for its text.
constexpr int kCellPaddingX = 6;
constexpr int kCellPaddingY = 7;

// One cache for all tables, so a text measured for one can serve another. It is created on first
// use and has no lock, which suits widget code on the GUI thread.
ForecastTextHeights &sharedHeights()
{
    static ForecastTextHeights heights;
    return heights;
}

// The horizontal offset of each table by id, so a rebuilt table comes back where it was.
QHash<QString, int> &rememberedOffsets()
{
    // Entries are not removed while the process runs, and two tables with the same id share one
    // offset.
    static QHash<QString, int> offsets;
    return offsets;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Each cell of a part as one accessible item: "label: text" for body values.
class ForecastCellAccessible final : public QAccessibleInterface
{
public:
    ForecastCellAccessible(ForecastTablePart *part, int row, int column)
        : m_part(part)
        , m_row(row)
        , m_column(column)
    {
    }
    bool isValid() const override { return m_part != nullptr; }
    // A cell has no QObject of its own. Its validity hangs on the QPointer, which turns null when
    // the part is destroyed; the methods that use the part test it first.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_part ? m_part->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_part); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_part || t != QAccessible::Name)
            return {};
        return m_part->cellAccessibleText(m_row, m_column);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_part)
            return {};
        const QRect local = m_part->cellRect(m_row, m_column);
        // Assistive tools work in screen coordinates, while cellRect is relative to the part.
        return QRect(m_part->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return m_part && m_part->cellIsHeader(m_row) ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<ForecastTablePart> m_part;
    int m_row;
    int m_column;
};

// Presents a part as a flat list of cells numbered row by row: with 4 columns, index 9 is row 2,
// column 1. A cell interface is created when first asked for, registered with QAccessible and
// found again by its id, so repeated requests return the same object.
class ForecastPartAccessible final : public QAccessibleWidget
{
public:
    explicit ForecastPartAccessible(ForecastTablePart *part)
        : QAccessibleWidget(part, QAccessible::Table)
    {
    }
    ~ForecastPartAccessible() override
    {
        // Registration hands the cells to QAccessible, which would keep them after the part is
        // gone unless they are deleted by id.
        for (QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return part()->rowCount() * part()->columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = part()->columnCount();
        // A part without columns has no cells, and the division below needs a count above zero.
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        auto it = m_ids.constFind(index);
        if (it == m_ids.constEnd()) {
            auto *cell = new ForecastCellAccessible(part(), index / columns, index % columns);
            it = m_ids.insert(index, QAccessible::registerAccessibleInterface(cell));
        }
        return QAccessible::accessibleInterface(*it);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only cells already handed out by child() can be found here; an unknown interface gives
        // -1.
        for (auto it = m_ids.constBegin(); it != m_ids.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const auto [row, column] = part()->cellAt(part()->mapFromGlobal(QPoint(x, y)));
        // A negative row means the point hit no cell. Otherwise row and column fold into the same
        // index that child() splits again.
        return row < 0 ? nullptr : child(row * part()->columnCount() + column);
    }

private:
    ForecastTablePart *part() const { return static_cast<ForecastTablePart *>(widget()); }
    mutable QHash<int, QAccessible::Id> m_ids;
};

// Qt offers class names to the installed factories, and a null answer lets it go on looking. The
// name must equal the one in the part's meta-object, so renaming the class or namespace means
// changing this text too.
QAccessibleInterface *forecastPartFactory(const QString &className, QObject *object)
{
    if (className == u"vantorel::ForecastTablePart" && object && object->isWidgetType())
        return new ForecastPartAccessible(static_cast<ForecastTablePart *>(object));
    return nullptr;
}
} // namespace

ForecastTable::ForecastTable(QString id, QString firstColumnTitle, QStringList columnTitles,
                             QList<ForecastTableRow> rows, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(id))
    , m_titles(std::move(columnTitles))
{
    // The static initializer runs with the first table only, so the factory is installed once
    // however many tables are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(forecastPartFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(u"forecast-table:"_s + m_id);
    ForecastTableRow header{.label = std::move(firstColumnTitle), .cells = {}, .emphasised = true};
    for (const QString &title : m_titles)
        header.cells.append({.text = title, .bold = true});
    // The header is row 0 of the same list, so it is measured and painted like the others. The
    // caller's rows start at index 1, and tests for row 0 elsewhere rely on this.
    m_rows.append(header);
    m_rows.append(rows);
    m_metrics = new ForecastTablePart(*this, false, this);
    m_metrics->setObjectName(u"forecast-table:"_s + m_id + u":metrics"_s);
    // The values sit in a scroll area only once they are wider than their room: most tables
    // never scroll, and a page holds hundreds of them.
    m_values = new ForecastTablePart(*this, true, this);
    m_values->setObjectName(u"forecast-table:"_s + m_id + u":values"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QSizePolicy policy = sizePolicy();
    // Cells wrap, so the height depends on the width; this flag makes layouts ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The window's size matters only through the text scale.
    new WindowSizeWatch(this, [this] {
        // A window resize at the same text scale needs no work here, since a new width of the
        // table itself arrives through resizeEvent.
        if (m_laidOutWidth >= 0 && textScale() == m_laidOutScale)
            return;
        // No real width is -1, so relayout gets past its early return although the width has not
        // changed.
        m_laidOutWidth = -1;
        relayout(width());
        updateGeometry();
    });
}

QScrollBar *ForecastTable::horizontalBar() const
{
    // Null until the table has needed to scroll for the first time, so callers must check.
    return m_scroll ? m_scroll->horizontalScrollBar() : nullptr;
}

// Creates the scroll area on first need and moves the values part into it. It is kept from then
// on; when the columns fit again, relayout only switches the bar off.
void ForecastTable::ensureScroll()
{
    if (m_scroll)
        return;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"forecast-scroll:"_s + m_id);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The values part keeps the size relayout gives it instead of following the viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows paint their own stripes; the application's style sheet leaves scroll areas
    // transparent.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->horizontalScrollBar()->setObjectName(u"forecast-table:"_s + m_id + u":horizontal-scroll"_s);
    m_scroll->setWidget(m_values);
    // setWidget turns the widget's own background on; the stripes are painted instead.
    m_values->setAutoFillBackground(false);
    m_scroll->show();
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Only scrolling outside a relayout is remembered. While the geometry changes, the bar may
        // clamp its value, and storing that would lose the user's position.
        if (!m_restoring)
            rememberedOffsets().insert(m_id, value);
    });
}

double ForecastTable::textScale() const
{
    // The ratio to the base size: a scaled size of 13.2 gives 1.2.
    return scaledFontSize(windowLayoutSize(this), kBaseSize) / kBaseSize;
}

// Serves both measuring and painting. If the two used different fonts, wrapped text could outgrow
// the row height computed for it.
QFont ForecastTable::cellFont(bool bold) const
{
    QFont f = font();
    f.setPixelSize(qRound(scaledFontSize(windowLayoutSize(this), kBaseSize)));
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return f;
}

// Measures the rows for a width without changing the table's layout. The size hints and relayout
// both go through it, so the height a layout reserves matches the one used. Either output pointer
// may be null; the row heights exclude the room for the bar, which only the returned total
// contains.
double ForecastTable::heightAt(int width, QList<double> *heights, ForecastColumns *columns) const
{
    const ForecastColumns layout = forecastColumns(width, textScale(), int(m_titles.size()));
    const QFont regular = cellFont(false);
    const QFont bold = cellFont(true);
    double total = 0;
    QList<double> rows;
    rows.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const double h = forecastRowHeight(sharedHeights(), m_rows[i], i == 0 || m_rows[i].emphasised, layout, regular,
                                           bold);
        rows.append(h);
        total += h;
    }
    if (heights)
        *heights = rows;
    if (columns)
        *columns = layout;
    return total + (layout.scrolls ? kScrollRoom : 0);
}

int ForecastTable::heightForWidth(int width) const
{
    // Layouts ask for the same few widths many times over in one pass.
    const double scale = textScale();
    // The stored heights hold for one text scale. Font and style changes clear them in
    // changeEvent.
    if (scale != m_heightsScale) {
        m_heightsByWidth.clear();
        m_heightsScale = scale;
    }
    if (const auto known = m_heightsByWidth.constFind(width); known != m_heightsByWidth.constEnd())
        return *known;
    // Dragging a window edge yields many widths, so the store is emptied when a ninth one arrives.
    if (m_heightsByWidth.size() >= 8)
        m_heightsByWidth.clear();
    // Rounded up so a fraction does not cut the last row: 61.2 becomes 62.
    const int height = int(std::ceil(heightAt(width, nullptr, nullptr)));
    m_heightsByWidth.insert(width, height);
    return height;
}

QSize ForecastTable::sizeHint() const
{
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize ForecastTable::minimumSizeHint() const
{
    // A minimum width of 0 lets layouts narrow the table freely; the height is still measured for
    // at least one pixel.
    return {0, heightForWidth(std::max(1, width()))};
}

// Measures first, since the geometry of both parts depends on the new columns and heights. The
// label part is placed next, then the values, directly or inside the scroll area. A repeated width
// returns at once; callers that need a fresh pass set m_laidOutWidth to -1 beforehand.
void ForecastTable::relayout(int width)
{
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    m_laidOutScale = textScale();
    m_restoring = true;
    const double total = heightAt(width, &m_heights, &m_columns);
    // Height of the rows alone: a total of 132.4 with a bar becomes 133 - 12 = 121.
    const int body = int(std::ceil(total)) - (m_columns.scrolls ? kScrollRoom : 0);
    const int first = int(std::round(m_columns.first));
    m_metrics->setGeometry(0, 0, first, body);
    if (m_columns.scrolls)
        ensureScroll();
    // Without a scroll area the values part sits right beside the labels. Once one exists, the
    // code below handles the table even when nothing needs scrolling.
    if (!m_scroll) {
        m_values->setGeometry(first, 0, std::max(0, width - first), body);
        m_restoring = false;
        m_metrics->update();
        m_values->update();
        return;
    }
    m_values->setFixedSize(int(std::ceil(m_columns.valuesWidth)), body);
    m_scroll->setHorizontalScrollBarPolicy(m_columns.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setGeometry(first, 0, std::max(0, width - first), int(std::ceil(total)));
    m_restoring = false;
    // Once the scroll area has its new range.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const auto offset = rememberedOffsets().constFind(m_id);
            if (offset == rememberedOffsets().constEnd())
                return;
            // The bar limits the value to its range, and the guard keeps that from being stored:
            // with 300 remembered and a maximum of 200 it stands at 200, and 300 returns when
            // there is room.
            m_restoring = true;
            m_scroll->horizontalScrollBar()->setValue(*offset);
            m_restoring = false;
        },
        Qt::QueuedConnection);
    m_metrics->update();
    m_values->update();
}

void ForecastTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(event->size().width());
}

void ForecastTable::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Both events can change text heights while the width stays the same, so the stored heights
    // and the width marker are reset before the new layout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_heightsByWidth.clear();
        m_laidOutWidth = -1;
        relayout(width());
        updateGeometry();
    }
}

// The part copies no rows or sizes but reads them through the reference, so the table must exist
// as long as the part is used.
ForecastTablePart::ForecastTablePart(const ForecastTable &table, bool values, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_values(values)
{
    // Painting does not depend on the pointer, so entering or leaving needs no repaint.
    setAttribute(Qt::WA_Hover, false);
}

int ForecastTablePart::rowCount() const
{
    return int(m_table.allRows().size());
}

int ForecastTablePart::columnCount() const
{
    return m_values ? int(m_table.columnTitles().size()) : 1;
}

QRect ForecastTablePart::cellRect(int row, int column) const
{
    const QList<double> &heights = m_table.rowHeights();
    // The heights are empty until the first relayout; a rectangle asked for earlier is empty as
    // well.
    if (row < 0 || row >= heights.size())
        return {};
    double top = 0;
    for (int i = 0; i < row; ++i)
        top += heights[i];
    const double w = m_values ? m_table.columns().column : width();
    // Rounds outwards to cover the whole cell: a top of 20.4 and a height of 18.3 give pixels from
    // 20 up to 39.
    return QRectF(m_values ? column * w : 0, top, w, heights[row]).toAlignedRect();
}

// The reverse of cellRect, giving -1 for both numbers outside the cells. With rows 20 and 30 high
// and columns 50 wide, the point (70, 25) is row 1, column 1. A point on a shared edge belongs to
// the lower row.
std::pair<int, int> ForecastTablePart::cellAt(QPoint point) const
{
    const QList<double> &heights = m_table.rowHeights();
    double top = 0;
    for (int row = 0; row < heights.size(); ++row) {
        if (point.y() >= top && point.y() < top + heights[row]) {
            const double w = m_values ? m_table.columns().column : width();
            const int column = w > 0 ? int(point.x() / w) : 0;
            if (column < 0 || column >= columnCount())
                return {-1, -1};
            return {row, column};
        }
        top += heights[row];
    }
    return {-1, -1};
}

QString ForecastTablePart::cellText(int row, int column) const
{
    const ForecastTableRow &r = m_table.allRows().at(row);
    if (!m_values)
        return r.label;
    // A row may hold fewer cells than there are titles; the missing ones read as empty.
    return column < r.cells.size() ? r.cells[column].text : QString();
}

bool ForecastTablePart::cellIsHeader(int row) const
{
    return row == 0 || m_table.allRows().at(row).emphasised;
}

QString ForecastTablePart::cellAccessibleText(int row, int column) const
{
    const ForecastTableRow &r = m_table.allRows().at(row);
    if (!m_values || column >= r.cells.size())
        return cellText(row, column);
    return forecastCellSemantics(r, r.cells[column], row == 0);
}

bool ForecastTablePart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto [row, column] = cellAt(help->pos());
        // A value's tip names its metric ("label: text") unless the cell brings its own.
        const QString text = row < 0 || cellText(row, column).isEmpty() ? QString() : cellAccessibleText(row, column);
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Passing the cell's rectangle makes the tip disappear once the pointer leaves that
            // cell.
            QToolTip::showText(help->globalPos(), text, this, cellRect(row, column));
        }
        return true;
    }
    return QWidget::event(event);
}

// Paints bands, lines and texts from the heights that relayout stored. Both parts walk the same
// rows with the same heights, which keeps stripes and lines level across them.
void ForecastTablePart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ThemeTokens &theme = appliedTheme();
    // A theme may lack the special tones; the plain surface and text colours then stand in.
    const QColor stripe = theme.surfaceContainerHighest.isValid() ? theme.surfaceContainerHighest : theme.surface;
    const QColor line = withAlpha(theme.outlineVariant, 0.5);
    const QColor variant = theme.onSurfaceVariant.isValid() ? theme.onSurfaceVariant : theme.onSurface;
    const QFont regular = m_table.cellFont(false);
    const QFont bold = m_table.cellFont(true);
    const QList<ForecastTableRow> &rows = m_table.allRows();
    const QList<double> &heights = m_table.rowHeights();
    const double columnWidth = m_values ? m_table.columns().column : width();
    double top = 0;
    // Bounded by both lists, because the heights are still empty before the first relayout.
    for (int i = 0; i < rows.size() && i < heights.size(); ++i) {
        const ForecastTableRow &row = rows[i];
        const bool emphasised = i == 0 || row.emphasised;
        const QRectF band(0, top, width(), heights[i]);
        if (emphasised)
            painter.fillRect(band, withAlpha(stripe, 0.25));
        else if (i % 2 == 0)
            painter.fillRect(band, withAlpha(stripe, 0.10));
        if (i > 0)
            painter.fillRect(QRectF(0, top, width(), 1), line);
        const auto drawCell = [&](const QRectF &box, const QString &text, const std::optional<QColor> &color,
                                  bool strong, Qt::Alignment align) {
            painter.setFont(emphasised || strong ? bold : regular);
            // A cell's own colour wins over the tone for emphasised rows, which wins over the
            // normal text colour.
            painter.setPen(color ? *color : (emphasised ? variant : theme.onSurface));
            painter.drawText(box.adjusted(kCellPaddingX, kCellPaddingY, -kCellPaddingX, -kCellPaddingY),
                             int(align | Qt::AlignVCenter | Qt::TextWordWrap), text);
        };
        if (m_values) {
            for (int c = 0; c < row.cells.size(); ++c) {
                const ForecastTableCell &cell = row.cells[c];
                drawCell(QRectF(c * columnWidth, top, columnWidth, heights[i]), cell.text, cell.color, cell.bold,
                         Qt::AlignRight);
            }
        } else {
            drawCell(QRectF(0, top, columnWidth, heights[i]), row.label, std::nullopt, false, Qt::AlignLeft);
        }
        // The sum stays fractional, so rounding does not build up over many rows.
        top += heights[i];
    }
}

} // namespace vantorel
