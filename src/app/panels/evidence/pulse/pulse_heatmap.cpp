/*
 * Paints each coin's timeframes as a grid of tiles and scrolls through the coins with widgets
 * built just for those near the viewport. PulseHeatmap::setModel() stores the data and callbacks,
 * relayout() measures the sections by arithmetic, and place() creates, moves and discards
 * PulseSection widgets as the scroll bar moves. Each section holds a PulseTileStrip, which paints
 * its tiles, finds them by position and reports taps. The tiles are not widgets, so two
 * accessibility classes stand in for them. The height formulas must agree with the real section
 * layout, or sections would overlap or be cut.
 */
#include "panels/evidence/pulse/pulse_heatmap.h"

#include <cmath>

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/pulse/pulse_icons.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Shared by the section's margins and by sectionHeight(), which have to agree.
constexpr int kSectionPadding = 8;
constexpr int kTooltipWidth = 330;

QColor faded(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// One painted tile, as the strip's accessible child.
class PulseTileAccessible final : public QAccessibleInterface
{
public:
    PulseTileAccessible(PulseTileStrip *strip, int index)
        : m_strip(strip)
        , m_index(index)
    {
    }
    // The pointer clears itself when the strip is destroyed, and the index can fall out of range
    // when the tiles change, so the methods below test this before reading a tile.
    bool isValid() const override { return m_strip && m_index < m_strip->tiles().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_strip.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        // Name and description both give the tooltip's text, so a screen reader gets what a mouse
        // user reads; other kinds stay empty.
        if (!isValid() || (kind != QAccessible::Name && kind != QAccessible::Description))
            return {};
        return m_strip->tooltipText(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_strip->tileRect(m_index);
        // Accessibility rectangles are in screen coordinates, while tileRect() is relative to the
        // strip.
        return QRect(m_strip->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() && m_strip->tiles()[m_index].tappable ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (isValid() && m_strip->tiles()[m_index].tappable)
            state.focusable = true;
        // Keyboard focus belongs to the strip; its current tile counts as focused only while the
        // strip has it.
        if (isValid() && m_strip->hasFocus() && m_strip->focusedTile() == m_index)
            state.focused = true;
        return state;
    }

private:
    QPointer<PulseTileStrip> m_strip;
    int m_index;
};
} // namespace

// Presents the strip as a group whose children are made on demand. Their ids are kept in the
// strip, which can then delete them when its tiles change or it is destroyed itself.
class PulseStripAccessible final : public QAccessibleWidget
{
public:
    explicit PulseStripAccessible(PulseTileStrip *strip)
        : QAccessibleWidget(strip, QAccessible::Grouping)
    {
    }
    PulseTileStrip *strip() const { return static_cast<PulseTileStrip *>(widget()); }
    int childCount() const override { return int(strip()->tiles().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        PulseTileStrip *owner = strip();
        // A repeated request has to return the interface registered earlier, or one tile would
        // appear under several identities.
        auto found = owner->m_accessibleTiles.constFind(index);
        if (found != owner->m_accessibleTiles.cend())
            return QAccessible::accessibleInterface(*found);
        auto *tile = new PulseTileAccessible(owner, index);
        // Registering hands the interface to Qt's accessibility cache, where it stays until
        // dropAccessibleTiles() deletes it by id.
        owner->m_accessibleTiles.insert(index, QAccessible::registerAccessibleInterface(tile));
        return tile;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Knows only the children that child() has already created; for others the answer is -1.
        for (auto it = strip()->m_accessibleTiles.cbegin(); it != strip()->m_accessibleTiles.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int index = strip()->tileAt(strip()->mapFromGlobal(QPoint(x, y)));
        return index < 0 ? nullptr : child(index);
    }
};

namespace {
QAccessibleInterface *stripAccessibleFactory(const QString &className, QObject *object)
{
    // The name compared is the one in the meta-object, namespace included, so renaming either has
    // to be followed here. Null leaves the object to Qt's other factories.
    if (className == u"vantorel::PulseTileStrip" && object && object->isWidgetType())
        return new PulseStripAccessible(static_cast<PulseTileStrip *>(object));
    return nullptr;
}
} // namespace

// Builds one tile per timeframe in the given order, also where the index has no cell. The heat map
// sets everyTileTaps when all coins are shown: a tap then selects the coin, which needs no cell.
QList<PulseTileModel> pulseTileModels(const AppLocalizations &language, const PulseIndex &index, const QString &base,
                                      const QStringList &timeframes, bool everyTileTaps)
{
    const MarketColors colors;
    QList<PulseTileModel> tiles;
    tiles.reserve(timeframes.size());
    for (const QString &timeframe : timeframes) {
        PulseTileModel tile;
        tile.base = base;
        tile.timeframe = timeframe;
        tile.cell = index.cell(base, timeframe);
        tile.style = pulseCellStyle(language, tile.cell, colors);
        const QString &label = tile.style.label;
        // Splits off a trailing arrow so that it can be painted in a color of its own: "Bullish▲"
        // would give the label "Bullish" and the arrow "▲". A lone arrow has size 1 and stays the
        // label.
        if (label.size() >= 2 && (label.endsWith(u"▲") || label.endsWith(u"▼"))) {
            tile.arrow = label.right(1);
            tile.style.label = label.chopped(1);
        }
        // Only a cell whose status reads COMPLETE, in any letter case, gets a score. std::round
        // takes halves away from zero, so 72.5 becomes 73 and -72.5 becomes -73.
        if (tile.cell && tile.cell->value(u"source_status"_s).toString().toUpper() == u"COMPLETE")
            tile.score = qint64(std::round(asDoubleOrZero(tile.cell->value(u"alignment_score"_s).toVariant())));
        const QString symbol = tile.cell ? tile.cell->value(u"symbol"_s).toString() : QString();
        tile.symbol = symbol.isEmpty() ? base : symbol;
        tile.tappable = everyTileTaps || tile.cell;
        tiles.append(std::move(tile));
    }
    return tiles;
}

PulseTileStrip::PulseTileStrip(QWidget *parent)
    : QWidget(parent)
{
    // A static initializer runs once per process, so all strips share a single installed factory.
    static const bool installed = [] {
        QAccessible::installFactory(stripAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(u"market-pulse-tiles"_s);
    // Without tracking, move events come only while a button is held, and the hover outline would
    // not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth(), since a narrower strip needs more rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

PulseTileStrip::~PulseTileStrip()
{
    // Registered interfaces belong to Qt's cache and not to this widget, so they have to be
    // removed by hand.
    dropAccessibleTiles();
}

void PulseTileStrip::dropAccessibleTiles()
{
    for (const QAccessible::Id id : std::as_const(m_accessibleTiles))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleTiles.clear();
}

void PulseTileStrip::setTiles(QList<PulseTileModel> tiles, QStringList profiles,
                              std::function<void(const PulseTileModel &)> onTap)
{
    // The children refer to tiles by index, which means something else in the new list, so they go
    // first. Hover and focus return to their starting values for the same reason.
    dropAccessibleTiles();
    m_tiles = std::move(tiles);
    m_profiles = std::move(profiles);
    m_onTap = std::move(onTap);
    m_hovered = -1;
    m_focused = 0;
    updateGeometry();
    update();
}

// Scales a 108 by 54 tile to the window holding the widget. Being static, it lets the heat map
// measure sections before a strip exists.
QSize PulseTileStrip::tileSize(const QWidget *widget)
{
    const QSizeF screen = windowLayoutSize(widget);
    return {int(std::round(wideLayoutScale(screen, 108))), int(std::round(wideLayoutScale(screen, 54)))};
}

int PulseTileStrip::heightFor(int width, int count, QSize tile)
{
    // Without this an empty strip would come out at minus one gap, from (0 - 1) * kGap.
    if (count == 0)
        return 0;
    // A row of n tiles has n - 1 gaps, hence the one gap added to the width. Taking tiles of 100
    // by 50 and a gap of 10 as an example, a width of 430 gives 440 / 110 = 4 columns, 10 tiles
    // make (10 + 3) / 4 = 3 rows, and the height is 3 * 50 + 2 * 10 = 170. A strip narrower than a
    // tile still gets one column.
    const int perRow = std::max(1, (width + kGap) / (tile.width() + kGap));
    const int rows = (count + perRow - 1) / perRow;
    return rows * tile.height() + (rows - 1) * kGap;
}

int PulseTileStrip::columns(int width) const
{
    // Must stay the same formula as in heightFor(), or the painted rows would not fit the height
    // reserved for them.
    return std::max(1, (width + kGap) / (tileSize(this).width() + kGap));
}

int PulseTileStrip::heightForWidth(int width) const
{
    return heightFor(width, int(m_tiles.size()), tileSize(this));
}

QSize PulseTileStrip::sizeHint() const
{
    const QSize tile = tileSize(this);
    return {tile.width() * 4 + kGap * 3, heightForWidth(width() > 0 ? width() : tile.width() * 4 + kGap * 3)};
}

QSize PulseTileStrip::minimumSizeHint() const
{
    return {tileSize(this).width(), 0};
}

QRect PulseTileStrip::tileRect(int index) const
{
    const QSize tile = tileSize(this);
    const int perRow = columns(width());
    // Fills row by row from the left: with four columns, index 5 lands in column 5 % 4 = 1 of row
    // 5 / 4 = 1.
    return {QPoint((index % perRow) * (tile.width() + kGap), (index / perRow) * (tile.height() + kGap)), tile};
}

int PulseTileStrip::tileAt(QPoint position) const
{
    const QSize tile = tileSize(this);
    // Integer division rounds toward zero, so without this test x = -3 would count as column 0.
    if (position.x() < 0 || position.y() < 0)
        return -1;
    const int column = position.x() / (tile.width() + kGap);
    const int row = position.y() / (tile.height() + kGap);
    // The reverse of tileRect(), where a point in a gap belongs to no tile. With tiles 100 wide
    // and a gap of 10, x = 105 is column 0 at offset 105 and is refused, while x = 110 is column 1
    // at offset 0.
    if (column >= columns(width()) || position.x() - column * (tile.width() + kGap) >= tile.width()
        || position.y() - row * (tile.height() + kGap) >= tile.height())
        return -1;
    const int index = row * columns(width()) + column;
    // The last row may be partly filled, so a valid column can still lie past the last tile.
    return index < m_tiles.size() ? index : -1;
}

QString PulseTileStrip::tooltipText(int index) const
{
    // Does not check the index; callers pass one that tileAt() or isValid() has accepted.
    const PulseTileModel &tile = m_tiles[index];
    return pulseTileTooltip(AppLocalizations::current(), tile.base, tile.timeframe, tile.cell, m_profiles);
}

void PulseTileStrip::tap(int index)
{
    // Accepts -1, so the mouse handler can pass on the result of tileAt() as it is.
    if (index < 0 || index >= m_tiles.size() || !m_tiles[index].tappable || !m_onTap)
        return;
    // Copied: the tap may rebuild this strip.
    const PulseTileModel tile = m_tiles[index];
    const auto onTap = m_onTap;
    onTap(tile);
}

bool PulseTileStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = tileAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const QRect rect = tileRect(index);
        // Above the tile; lines wrap past 330 pixels.
        const QString text = u"<p style='white-space:pre-wrap; max-width:%1px'>"_s.arg(kTooltipWidth)
                             + tooltipText(index).toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</p>"_s;
        // The text is escaped before its line feeds become HTML breaks, since the other order
        // would escape the breaks too. Passing the tile's rectangle makes the tip go away once the
        // pointer leaves that tile.
        QToolTip::showText(mapToGlobal(QPoint(rect.left(), rect.top() - 4)) - QPoint(0, 8), text, this, rect);
        return true;
    }
    return QWidget::event(event);
}

void PulseTileStrip::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colors;
    const QColor rising = colors.risingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
    const QColor falling = colors.fallingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xF4, 0x43, 0x36));
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics boldMetrics(bold);
    const qreal ratio = devicePixelRatioF();
    for (int i = 0; i < m_tiles.size(); ++i) {
        const QRect rect = tileRect(i);
        if (!rect.intersects(event->rect()))
            continue;
        const PulseTileModel &tile = m_tiles[i];
        const QColor color = tile.style.color;
        // A tile without a cell keeps its style's color but is drawn fainter, and hovering
        // thickens the outline.
        p.setPen(QPen(faded(color, tile.cell ? 0.62 : 0.28), i == m_hovered ? 1.6 : 1));
        p.setBrush(faded(color, tile.cell ? 0.16 : 0.06));
        p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (hasFocus() && i == m_focused) {
            p.setPen(QPen(theme.primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 8, 8);
        }
        const QRect inner = rect.adjusted(8, 5, -8, -5);
        p.setFont(small);
        p.setPen(theme.onSurfaceVariant);
        p.drawText(QRect(inner.left(), inner.top(), inner.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   smallMetrics.elidedText(tile.timeframe, Qt::ElideRight, inner.width()));
        const int lineTop = inner.top() + smallMetrics.height() + 3;
        const int lineHeight = std::max(14, boldMetrics.height());
        p.drawPixmap(QPoint(inner.left(), lineTop + (lineHeight - 14) / 2), pulseIconPixmap(tile.style.icon, color, 14, ratio));
        int x = inner.left() + 18;
        QString scoreText = tile.score ? QString::number(*tile.score) : QString();
        const int scoreWidth = tile.score ? smallMetrics.horizontalAdvance(scoreText) + 4 : 0;
        const int arrowWidth = tile.arrow.isEmpty() ? 0 : boldMetrics.horizontalAdvance(tile.arrow);
        // Score and arrow get their space first and the label is elided into the rest. In a tile
        // 108 wide the inner right edge lies 91 past the left one, so a score of 20 and an arrow
        // of 10 leave 91 - 18 - 20 - 10 = 43.
        const int room = std::max(0, inner.right() - x - scoreWidth - arrowWidth);
        const QString label = boldMetrics.elidedText(tile.style.label, Qt::ElideRight, room);
        p.setFont(bold);
        p.setPen(color);
        const QRect lineRect(x, lineTop, room + arrowWidth, lineHeight);
        p.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter, label);
        // Advances by the label as elided, so the arrow follows directly after the visible text.
        x += boldMetrics.horizontalAdvance(label);
        if (!tile.arrow.isEmpty()) {
            p.setPen(faded(tile.arrow == u"▲" ? rising : falling, 0.75));
            p.drawText(QRect(x, lineTop, arrowWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, tile.arrow);
        }
        if (tile.score) {
            p.setFont(small);
            p.setPen(theme.onSurface);
            p.drawText(QRect(inner.right() - scoreWidth, lineTop, scoreWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                       scoreText);
        }
    }
}

void PulseTileStrip::mouseMoveEvent(QMouseEvent *event)
{
    const int index = tileAt(event->position().toPoint());
    // Move events come for each small step of the pointer, so the repaint waits until another
    // tile, or none, is reached.
    if (index != m_hovered) {
        m_hovered = index;
        setCursor(index >= 0 && m_tiles[index].tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void PulseTileStrip::leaveEvent(QEvent *event)
{
    // No move event arrives once the pointer is outside, so the outline has to be cleared here.
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void PulseTileStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        tap(tileAt(event->position().toPoint()));
    QWidget::mouseReleaseEvent(event);
}

void PulseTileStrip::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_tiles.size());
    // With no tiles, count - 1 below would be -1. The base class ignores the key, which lets the
    // parent have it.
    if (count == 0)
        return QWidget::keyPressEvent(event);
    const int perRow = columns(width());
    int next = m_focused;
    switch (event->key()) {
    case Qt::Key_Left:
        next = std::max(0, m_focused - 1);
        break;
    case Qt::Key_Right:
        next = std::min(count - 1, m_focused + 1);
        break;
    case Qt::Key_Up:
        // Clamped to the list and not to the column: with 4 columns and 10 tiles, Up from 2 goes
        // to 0, and Down from 7 goes to 9 because 11 does not exist.
        next = std::max(0, m_focused - perRow);
        break;
    case Qt::Key_Down:
        next = std::min(count - 1, m_focused + perRow);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tap(m_focused);
        // Leaves at once, because the tap may have replaced the tiles and reset m_focused, which
        // the assignment below would overwrite.
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    m_focused = next;
    update();
}

// With a header, as when all coins are shown, the row has the coin's name as a button on the left;
// otherwise it holds just the chart button on the right.
PulseSection::PulseSection(const QString &base, bool header, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"market-pulse-section:"_s + base);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kSectionPadding, 0, kSectionPadding);
    column->setSpacing(4);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (header) {
        m_name = new QPushButton(base, this);
        m_name->setObjectName(u"market-pulse-coin:"_s + base);
        m_name->setFlat(true);
        m_name->setCursor(Qt::PointingHandCursor);
        m_name->setStyleSheet(u"QPushButton { font-weight: 700; text-align: left; padding: 0 2px; border: none; }"_s);
        row->addWidget(m_name, 0, Qt::AlignLeft);
        row->addStretch(1);
        row->addWidget(new OpenInMyChartButton(base, std::nullopt, 14, this));
    } else {
        row->addStretch(1);
        row->addWidget(new OpenInMyChartButton(base, std::nullopt, 16, this));
    }
    auto *rowBox = new QWidget(this);
    // This height and the column's spacing of 4 add up to headerHeight(), which sectionHeight()
    // relies on, so the spacing and the 4 here have to change together.
    rowBox->setFixedHeight(headerHeight() - 4);
    rowBox->setLayout(row);
    column->addWidget(rowBox);
    m_strip = new PulseTileStrip(this);
    column->addWidget(m_strip);
    column->addStretch(1);
}

void PulseSection::paintEvent(QPaintEvent *)
{
    if (!divider)
        return;
    QPainter p(this);
    p.setPen(appliedTheme().outlineVariant);
    // The widget's last pixel row is height() - 1; a line at height() would fall outside it.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

PulseHeatmap::PulseHeatmap(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(u"market-pulse-heatmap"_s);
    setFrameShape(QFrame::NoFrame);
    // Tiles wrap to the width available, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
}

void PulseHeatmap::setBackdrop(const QColor &color)
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, color);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

void PulseHeatmap::setModel(std::shared_ptr<const PulseIndex> index, QStringList coins, const QString &symbol,
                            const QString &filter, Actions actions)
{
    m_index = std::move(index);
    m_coins = std::move(coins);
    m_symbol = symbol;
    m_filter = filter;
    m_actions = std::move(actions);
    m_timeframes.clear();
    m_timeframes.reserve(m_coins.size());
    // One list per coin in the order of m_coins, as both are read by position. It covers all coins
    // because sectionHeight() needs the tile count of sections that are not built yet.
    for (const QString &coin : std::as_const(m_coins))
        m_timeframes.append(pulseShownTimeframes(*m_index, coin, m_filter));
    dropSections();
    // No real width equals -1, so relayout() measures again even if the viewport has kept its
    // size.
    m_width = -1;
    verticalScrollBar()->setValue(0);
    relayout();
}

// Measures and builds the sections anew from the data already held, without sending the scroll bar
// back to the top as setModel() does.
void PulseHeatmap::restyle()
{
    dropSections();
    m_width = -1;
    relayout();
}

// Worked out without a widget, so the scroll range can cover coins whose sections do not exist.
// The sum has to match the margins in PulseSection and the fixed height buildSection() gives the
// strip.
int PulseHeatmap::sectionHeight(int position, int width) const
{
    // Padding, the header row, the gap under it and the tiles.
    return 2 * kSectionPadding + PulseSection::headerHeight()
           + PulseTileStrip::heightFor(width, int(m_timeframes[position].size()), PulseTileStrip::tileSize(this));
}

void PulseHeatmap::relayout()
{
    const int width = viewport()->width();
    if (width != m_width) {
        m_width = width;
        QHash<int, int> heights;
        // The first coin's height serves as the default and the map holds just the exceptions: if
        // 3 of 200 coins need another height, it has 3 entries.
        int common = m_coins.isEmpty() ? 0 : sectionHeight(0, width);
        for (int i = 0; i < m_coins.size(); ++i) {
            const int height = sectionHeight(i, width);
            if (height != common)
                heights.insert(i, height);
        }
        m_layout.build(int(m_coins.size()), common, 0, heights);
        // Strips already built carry a fixed height for the old width, so they are dropped and
        // place() makes new ones.
        dropSections();
    }
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range ends where the last section meets the bottom edge: content of 5000 in a viewport
    // of 600 gives a maximum of 4400, and content shorter than the viewport gives 0.
    verticalScrollBar()->setRange(0, std::max(0, m_layout.totalHeight() - viewport()->height()));
    place();
}

PulseSection *PulseHeatmap::buildSection(int position)
{
    const QString &base = m_coins[position];
    const bool all = m_symbol == u"ALL";
    auto *section = new PulseSection(base, all, viewport());
    section->divider = all && position + 1 < m_coins.size();
    // Copied into the callbacks, so that they do not depend on m_actions, which setModel() may
    // replace while a tap is still being handled.
    const Actions actions = m_actions;
    if (QPushButton *name = section->nameButton()) {
        connect(name, &QPushButton::clicked, this, [actions, base] {
            if (actions.selectCoin)
                actions.selectCoin(base);
        });
    }
    // With all coins shown a tap on a tile selects its coin; with a single coin it opens the
    // tile's timeframe.
    section->strip()->setTiles(pulseTileModels(AppLocalizations::current(), *m_index, base, m_timeframes[position], all),
                               m_index->profiles, [actions, all](const PulseTileModel &tile) {
                                   if (all) {
                                       if (actions.selectCoin)
                                           actions.selectCoin(tile.base);
                                   } else if (actions.openTimeframe) {
                                       actions.openTimeframe(tile.symbol, tile.timeframe);
                                   }
                               });
    section->strip()->setFixedHeight(PulseTileStrip::heightFor(viewport()->width(), int(m_timeframes[position].size()),
                                                               PulseTileStrip::tileSize(this)));
    // A child added to a parent that is already visible stays hidden until it is shown.
    section->show();
    return section;
}

void PulseHeatmap::place()
{
    if (m_coins.isEmpty())
        return;
    const int scroll = verticalScrollBar()->value();
    const int height = viewport()->height();
    // Reaches one viewport above and one below the visible part, so that short scrolls find
    // sections ready: at scroll 1000 and height 600 it asks for 400 to 2200. The loop stops before
    // last.
    const auto [first, last] = m_layout.rowsIn(scroll - height, scroll + 2 * height);
    QSet<QString> keep;
    for (int position = first; position < last; ++position) {
        const QString &base = m_coins[position];
        keep.insert(base);
        // Sections are kept by coin name and not by position, so names in m_coins must be
        // distinct: a repeated one would pull the same widget down to the later row.
        PulseSection *section = m_sections.value(base);
        if (!section) {
            section = buildSection(position);
            m_sections.insert(base, section);
        }
        // Turns content coordinates into viewport coordinates: a section at 1200 with scroll 1000
        // sits at y = 200.
        section->setGeometry(0, m_layout.top(position) - scroll, viewport()->width(), m_layout.height(position));
    }
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it.value()->hide();
        // erase() returns the entry that follows, which keeps the iterator valid while the loop
        // removes.
        it = m_sections.erase(it);
    }
}

void PulseHeatmap::dropSections()
{
    for (PulseSection *section : std::as_const(m_sections)) {
        // A tap can lead here while a widget in the section is still handling its event, so
        // deletion is left to the event loop and hiding takes the section off the screen at once.
        section->hide();
        section->deleteLater();
    }
    m_sections.clear();
}

void PulseHeatmap::scrollToSection(int position)
{
    // The scroll bar limits the value to its range, so a section near the end may stop short of
    // the top. Positions outside the layout are ignored.
    if (position >= 0 && position < m_layout.count())
        verticalScrollBar()->setValue(m_layout.top(position));
}

void PulseHeatmap::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PulseHeatmap::scrollContentsBy(int dx, int dy)
{
    // Moves the sections and the painted pixels together, so a step repaints only the strip it exposes.
    viewport()->scroll(dx, dy);
    // The existing sections have already been shifted, so place() gives them the same positions
    // again, builds those that came into range and drops those that left it.
    place();
}

} // namespace vantorel
