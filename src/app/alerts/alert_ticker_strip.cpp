/*
 * Lays the entries out once as a single row, renders that row into a kept image, and paints the
 * image side by side, shifted by the offset. setEntries and a resize both go through
 * layoutEntries, which fills the placements, marks the image stale and emits rangeChanged; the
 * next paint then rebuilds it through copyImage. Hit testing and keyboard focus work on entry
 * indices, so a repeated copy of an entry counts as the same entry. The strip never scrolls by
 * itself: it stores the offset it is given and reports through heldChanged when a press or
 * keyboard focus should hold the scroll.
 */
#include "alerts/alert_ticker_strip.h"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "alerts/alert_sound_icons.h"
#include "alerts/price_alert_tile_icons.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr QRgb kPremiumAmber = 0xFFFFC107;

// The trend icons take the entry's own colour, while the premium badge keeps its fixed amber
// whatever colour the text has.
QIcon iconOf(const TickerEntry &entry)
{
    switch (entry.icon) {
    case TickerEntry::Icon::up:
        return alertIcon(AlertIcon::TrendingUp, entry.color);
    case TickerEntry::Icon::down:
        return alertIcon(AlertIcon::TrendingDown, entry.color);
    case TickerEntry::Icon::premium:
        return soundIcon(SoundIcon::Premium, QColor::fromRgba(kPremiumAmber));
    case TickerEntry::Icon::none:
        break;
    }
    return {};
}

// Both layoutEntries and copyImage take the size from here; if they differed, the text would no
// longer start where the layout left room for it.
int iconSizeOf(const TickerEntry &entry)
{
    return entry.icon == TickerEntry::Icon::premium ? 14 : AlertTickerStrip::kIconSize;
}
} // namespace

AlertTickerStrip::AlertTickerStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"alert_ticker_strip"_s);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(38);
    // Every pixel is painted here, so a scroll step repaints the strip alone, not what lies under it.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

AlertTickerStrip::~AlertTickerStrip() = default;

// Keyboard focus is carried over by index, not by content: it stays if the new list has a link at
// the same position and is dropped otherwise. The size test comes first so that at() is not
// reached with an index past the end.
void AlertTickerStrip::setEntries(QList<TickerEntry> entries, const QFont &font)
{
    m_entries = std::move(entries);
    m_font = font;
    if (m_focused >= m_entries.size() || (m_focused >= 0 && !m_entries.at(m_focused).link))
        m_focused = -1;
    // Focus that arrived while nothing was listed lands on the first link once there is one.
    if (m_focused < 0 && hasFocus())
        m_focused = nextLink(-1, 1);
    layoutEntries();
    update();
}

// Runs again on a resize because the elision limit depends on the width. With two plain texts 100
// and 50 wide and a separator 4 wide, the first lies at 0, the separator at 114, the second at 132
// and ends at 182, which makes a copy 246 wide with its gap.
void AlertTickerStrip::layoutEntries()
{
    ++m_layouts;
    m_placed.clear();
    m_separators.clear();
    const QFontMetrics metrics(m_font);
    m_separatorWidth = metrics.horizontalAdvance(u"|"_s);
    // An elided text keeps room for the strip to show it whole within one width.
    const int limit = std::max(80, width() - 2 * kSeparatorSpace);
    int x = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const TickerEntry &entry = m_entries.at(i);
        if (i > 0) {
            x += kSeparatorSpace;
            m_separators.append(x);
            x += m_separatorWidth + kSeparatorSpace;
        }
        const int iconWidth = entry.icon == TickerEntry::Icon::none ? 0 : iconSizeOf(entry) + kIconSpace;
        QString shown = entry.text;
        // The icon's share is taken off the limit, so icon and text together stay within it.
        if (entry.elide)
            shown = metrics.elidedText(entry.text, Qt::ElideRight, limit - iconWidth);
        const int width = iconWidth + metrics.horizontalAdvance(shown);
        m_placed.append({x, width, shown});
        x += width;
    }
    // An empty list gives width 0, which entryAt, paintEvent and bringIntoView test before they
    // divide by it.
    m_copyWidth = m_entries.isEmpty() ? 0 : x + kCopyGap;
    m_copyStale = true;
    // The offset is left as it was although the range may have shrunk, so listeners learn of it
    // here, once the new widths are in place.
    Q_EMIT rangeChanged();
}

// The offset at which the last copy's end meets the right edge: copies 246 wide on a strip 800
// wide give 8 * 246 - 800 = 1168. A row shorter than the strip gives 0, which also keeps the clamp
// in bringIntoView valid.
double AlertTickerStrip::maximumOffset() const
{
    return std::max(0.0, double(m_copyWidth) * kCopies - width());
}

// The value is stored as given, not clamped to maximumOffset; an unchanged one costs no repaint.
void AlertTickerStrip::setOffset(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

QRect AlertTickerStrip::entryRect(int index) const
{
    if (index < 0 || index >= m_placed.size())
        return {};
    return QRect(m_placed.at(index).x, 0, m_placed.at(index).width, height());
}

// Folds the point back into the first copy. With copies 246 wide and an offset of 500, x = 10 is
// content 510, which is 18 within the copy. Separators and gaps belong to no entry and give -1.
int AlertTickerStrip::entryAt(QPoint point) const
{
    if (m_copyWidth <= 0)
        return -1;
    const double content = point.x() + m_offset;
    if (content < 0 || content >= double(m_copyWidth) * kCopies)
        return -1;
    const int within = int(std::fmod(content, double(m_copyWidth)));
    for (qsizetype i = 0; i < m_placed.size(); ++i) {
        const Placed &placed = m_placed.at(i);
        if (within >= placed.x && within < placed.x + placed.width)
            return int(i);
    }
    return -1;
}

// Redrawn after a new layout, a palette or style change, or a move to a screen with another pixel
// ratio. The image is sized in device pixels, and its ratio is set before the painter opens so
// that drawing can use the same logical coordinates as the layout.
const QImage &AlertTickerStrip::copyImage()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_copyStale && m_copy.devicePixelRatio() == ratio)
        return m_copy;
    m_copyStale = false;
    ++m_copyRenders;
    m_copy = QImage((QSizeF(m_copyWidth, height()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_copy.setDevicePixelRatio(ratio);
    m_copy.fill(palette().color(QPalette::Window));
    QPainter painter(&m_copy);
    painter.setFont(m_font);
    const ThemeTokens &theme = appliedTheme();
    const QFontMetrics metrics(m_font);
    // Centres the ascent and descent together: height 38, ascent 12 and descent 4 give a baseline
    // of 23, so the text spans 11 to 27.
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(theme.onSurfaceVariant);
    for (int separator : std::as_const(m_separators))
        painter.drawText(separator, baseline, u"|"_s);
    for (qsizetype i = 0; i < m_placed.size(); ++i) {
        const Placed &placed = m_placed.at(i);
        const TickerEntry &entry = m_entries.at(i);
        int textLeft = placed.x;
        if (entry.icon != TickerEntry::Icon::none) {
            const int size = iconSizeOf(entry);
            iconOf(entry).paint(&painter, QRect(placed.x, (height() - size) / 2, size, size));
            textLeft += size + kIconSpace;
        }
        // A fresh copy of the font for each entry keeps one entry's underline from carrying over
        // to the next.
        QFont font = m_font;
        font.setUnderline(entry.underline);
        painter.setFont(font);
        painter.setPen(entry.color);
        painter.drawText(textLeft, baseline, placed.shown);
    }
    return m_copy;
}

void AlertTickerStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    if (m_copyWidth <= 0) {
        painter.fillRect(rect(), background);
        return;
    }
    const QImage &copy = copyImage();
    // Copies wholly left of the strip are skipped: offset 500 with copies 246 wide starts at copy
    // 2, whose origin is -8.
    const int first = std::max(0, int(m_offset / m_copyWidth));
    int end = 0;
    int firstLeft = 0;
    for (int copyIndex = first; copyIndex < kCopies; ++copyIndex) {
        const double origin = double(copyIndex) * m_copyWidth - m_offset;
        if (origin >= width())
            break;
        const int x0 = int(std::lround(origin));
        if (copyIndex == first)
            firstLeft = x0;
        painter.drawImage(QPoint(x0, 0), copy);
        end = x0 + m_copyWidth;
    }
    // The widget is declared opaque, so Qt clears nothing beneath it; what the last copy leaves
    // free on the right must be filled here or old pixels would stay.
    if (end < width())
        painter.fillRect(QRect(end, 0, width() - end, height()), background);
    // The focus frame is drawn on the widget rather than into the kept image, so moving the focus
    // needs no new render. It marks the entry in the first painted copy only.
    if (hasFocus() && m_focused >= 0 && m_focused < m_placed.size()) {
        const Placed &placed = m_placed.at(m_focused);
        painter.setPen(QPen(appliedTheme().primary, 1, Qt::DotLine));
        painter.drawRect(QRect(firstLeft + placed.x - 2, 4, placed.width + 3, height() - 9));
    }
}

void AlertTickerStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The kept image has the window and theme colours painted into it, so a repaint alone would
    // show the old ones.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_copyStale = true;
        update();
    }
}

void AlertTickerStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutEntries();
}

void AlertTickerStrip::mousePressEvent(QMouseEvent *event)
{
    m_pressed = entryAt(event->position().toPoint());
    Q_EMIT heldChanged(true);
    event->accept();
}

void AlertTickerStrip::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = entryAt(event->position().toPoint());
    Q_EMIT heldChanged(false);
    // A link opens only if press and release fall on the same entry; dragging off it cancels. The
    // index test guards at() against -1.
    if (index >= 0 && index == m_pressed && m_entries.at(index).link)
        Q_EMIT activated(index);
    m_pressed = -1;
    event->accept();
}

// Searches from the neighbour of from, so -1 with step 1 begins at the first entry and the list's
// size with step -1 at the last. It does not wrap round.
int AlertTickerStrip::nextLink(int from, int step) const
{
    for (int i = from + step; i >= 0 && i < m_entries.size(); i += step) {
        if (m_entries.at(i).link)
            return i;
    }
    return -1;
}

void AlertTickerStrip::focusEntry(int index)
{
    m_focused = index;
    if (index >= 0)
        bringIntoView(index);
    update();
}

void AlertTickerStrip::bringIntoView(int index)
{
    const QRect rect = entryRect(index);
    // Within the copy that shows now; the scroll holds while the keyboard is on the strip.
    const int copy = m_copyWidth > 0 ? int(m_offset / m_copyWidth) : 0;
    const double left = double(copy) * m_copyWidth + rect.left();
    // Moves only when the entry is cut off at either edge, and then leaves 16 pixels before it.
    // With offset 0 on a strip 100 wide, an entry at 132 that is 50 wide ends at 182, so the
    // offset becomes 116.
    if (left < m_offset || left + rect.width() > m_offset + width())
        setOffset(std::clamp(left - 16.0, 0.0, maximumOffset()));
}

void AlertTickerStrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Left: {
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        const int next = nextLink(m_focused, step);
        // At the last link in a direction the focus stays put, and the key is still accepted so it
        // does not travel on to the parent.
        if (next >= 0)
            focusEntry(next);
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focused >= 0)
            Q_EMIT activated(m_focused);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AlertTickerStrip::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Shift+Tab enters at the last link, any other way at the first. An entry still remembered
    // from before is kept, since focusOutEvent does not clear it.
    if (m_focused < 0) {
        const int start = event->reason() == Qt::BacktabFocusReason ? nextLink(int(m_entries.size()), -1)
                                                                   : nextLink(-1, 1);
        focusEntry(start);
    }
    Q_EMIT heldChanged(true);
}

void AlertTickerStrip::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Q_EMIT heldChanged(false);
    update();
}

bool AlertTickerStrip::focusNextPrevChild(bool next)
{
    // Tab walks the links first, then leaves the strip.
    const int target = nextLink(m_focused, next ? 1 : -1);
    if (hasFocus() && target >= 0) {
        focusEntry(target);
        return true;
    }
    // Forgetting the entry before leaving lets the next focusInEvent choose its start by the
    // direction of entry.
    m_focused = -1;
    return QWidget::focusNextPrevChild(next);
}

} // namespace vantorel
