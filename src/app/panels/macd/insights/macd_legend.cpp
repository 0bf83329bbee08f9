/*
 * Draws legends as rows of marker and text items, either wrapping to the given width or in one row
 * inside a horizontal scroll area. MacdLegend places its items itself through arrange, which
 * serves both for measuring and for moving them. The height found is kept in m_height, which feeds
 * the size hints. It is provisional after construction and is worked out again on resize and, for
 * one row, on show, because the text size depends on the window.
 */
#include "panels/macd/insights/macd_legend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/line_clamp_label.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kEntryGap = 10;
constexpr int kRowGap = 4;
constexpr int kTextGap = 4;
constexpr double kMarker = 8;
constexpr double kBarWidth = 1.5;
constexpr double kBarHeight = 3;
constexpr double kBarSpace = 0.75;
constexpr int kMaxLines = 2;

// Uses the top-level window once the widget sits inside one with a size. Before that, or when the
// widget is itself the window, it falls back to the primary screen and then to a fixed size, so
// font sizes can change after the widget is placed.
QSizeF screenOf(const QWidget *widget)
{
    if (const QWidget *top = widget->window(); top && top != widget && !top->size().isEmpty())
        return top->size();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableSize();
    return {1280, 800};
}

// Three bars, each with space above and below, come to 3 * (3 + 1.5) = 13.5, which the size
// functions round up to 14.
double markerHeight(MacdLegendEntry::Marker marker)
{
    return marker == MacdLegendEntry::Marker::eventLine ? 3 * (kBarHeight + 2 * kBarSpace) : kMarker;
}
} // namespace

MacdLegendItem::MacdLegendItem(MacdLegendEntry entry, QWidget *parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
{
    // Reads m_entry and not the parameter, which has been moved from by now.
    if (!m_entry.key.isEmpty())
        setObjectName(m_entry.key);
    if (m_entry.tooltip)
        setToolTip(m_entry.text);
    setAccessibleName(m_entry.text);
}

QFont MacdLegendItem::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(int(std::lround(scaledFontSize(screenOf(this), 11))));
    return font;
}

QString MacdLegendItem::shownText(int width, int *lines) const
{
    // Never below 1, so a width smaller than the marker and gap still gives the clamping a
    // positive room.
    const int room = std::max(1, width - int(kMarker) - kTextGap);
    return LineClampLabel::clamped(m_entry.text, textFont(), room, kMaxLines, lines);
}

// The width for the whole text on one line. The extra pixel leaves the text slightly more room
// than its measured advance.
QSize MacdLegendItem::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    const int height = std::max(int(std::ceil(markerHeight(m_entry.marker))), metrics.height());
    return {int(kMarker) + kTextGap + metrics.horizontalAdvance(m_entry.text) + 1, height};
}

// Room for the marker and about three characters; arrange uses this width as the floor when it
// narrows an entry.
QSize MacdLegendItem::minimumSizeHint() const
{
    return {int(kMarker) + kTextGap + QFontMetrics(textFont()).averageCharWidth() * 3, sizeHint().height()};
}

// Clamps the text as painting does, so the reported height fits the lines that will be drawn. An
// empty result still counts as one line.
int MacdLegendItem::heightForWidth(int width) const
{
    int lines = 1;
    shownText(width, &lines);
    const QFontMetrics metrics(textFont());
    return std::max(int(std::ceil(markerHeight(m_entry.marker))), metrics.lineSpacing() * std::max(1, lines));
}

void MacdLegendItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - markerHeight(m_entry.marker)) / 2;
    // Without this the dot would get an outline; the text sets its own pen further down.
    painter.setPen(Qt::NoPen);
    switch (m_entry.marker) {
    case MacdLegendEntry::Marker::dot:
        painter.setBrush(m_entry.color);
        painter.drawEllipse(QRectF(0, top, kMarker, kMarker));
        break;
    case MacdLegendEntry::Marker::square:
        painter.fillRect(QRectF(0, top, kMarker, kMarker), m_entry.color);
        break;
    case MacdLegendEntry::Marker::eventLine: {
        QColor bar = m_entry.color;
        bar.setAlphaF(0.85);
        // The bars start 0.75, 5.25 and 9.75 below the marker's top and are centred across its
        // width, giving a dashed vertical line.
        for (int i = 0; i < 3; ++i) {
            const double y = top + i * (kBarHeight + 2 * kBarSpace) + kBarSpace;
            painter.fillRect(QRectF((kMarker - kBarWidth) / 2, y, kBarWidth, kBarHeight), bar);
        }
        break;
    }
    }
    painter.setFont(textFont());
    painter.setPen(appliedTheme().onSurfaceVariant);
    const QRect text(int(kMarker) + kTextGap, 0, width() - int(kMarker) - kTextGap, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shownText(width()));
}

// The legend is the Qt parent of its items and so deletes them. A wrapping legend only measures
// here, at an assumed width of 1200, and places its items at the first resize; a single row is
// placed at once.
MacdLegend::MacdLegend(const QList<MacdLegendEntry> &entries, bool oneRow, QWidget *parent)
    : QWidget(parent)
    , m_oneRow(oneRow)
{
    for (const MacdLegendEntry &entry : entries)
        m_items.append(new MacdLegendItem(entry, this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(!oneRow);
    setSizePolicy(policy);
    m_height = arrange(oneRow ? std::numeric_limits<int>::max() / 2 : 1200, oneRow);
}

// Lays items left to right and returns the total height; with apply false nothing moves. At width
// 300, items 120, 100 and 90 wide start at 0 and 130, and the third would end at 330, so it opens
// a new row. In one-row mode the width plays no part.
int MacdLegend::arrange(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (MacdLegendItem *item : m_items) {
        QSize size = item->sizeHint();
        if (!m_oneRow) {
            // The test on x lets the first entry of a row stay even when it is too wide, which
            // avoids an empty row above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + kRowGap;
                rowHeight = 0;
            }
            // An entry wider than the row takes the row and wraps or cuts its text.
            size.setWidth(std::min(size.width(), std::max(width, item->minimumSizeHint().width())));
            size.setHeight(item->heightForWidth(size.width()));
        }
        if (apply)
            item->setGeometry(x, y, size.width(), size.height());
        x += size.width() + kEntryGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return m_items.isEmpty() ? 0 : y + rowHeight;
}

int MacdLegend::heightForWidth(int width) const
{
    // Measures without moving items, since a layout may ask about several widths before settling
    // on one.
    return m_oneRow ? m_height : arrange(width, false);
}

QSize MacdLegend::sizeHint() const
{
    int width = 0;
    for (MacdLegendItem *item : m_items)
        width += item->sizeHint().width() + kEntryGap;
    // Takes off the gap after the last item; the lower bound covers a legend with no items.
    return {std::max(0, width - kEntryGap), m_height};
}

QSize MacdLegend::minimumSizeHint() const
{
    // A wrapping legend has no minimum width, so its container can narrow it and let it wrap.
    return m_oneRow ? sizeHint() : QSize(0, m_height);
}

void MacdLegend::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int height = arrange(m_oneRow ? std::numeric_limits<int>::max() / 2 : event->size().width(), true);
    // Announces only a real change, so the resize that may follow from updateGeometry ends here
    // once the height has settled.
    if (height != m_height) {
        // The status line sizes by the hint: report the wrapped height.
        m_height = height;
        updateGeometry();
    }
}

void MacdLegend::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_oneRow)
        return;
    // The entries' text size follows the window, which the legend only knows once shown.
    m_height = arrange(std::numeric_limits<int>::max() / 2, true);
    updateGeometry();
    // The scroll area doesn't resize its widget, so the legend must take its new size itself.
    resize(sizeHint());
    // A scroll area's widget is a child of the viewport, so the area itself is two parents up.
    // Outside a scroll area the cast gives null and nothing more happens.
    QWidget *viewport = parentWidget();
    if (auto *scroll = qobject_cast<QScrollArea *>(viewport ? viewport->parentWidget() : nullptr))
        scroll->setFixedHeight(m_height + scroll->horizontalScrollBar()->sizeHint().height());
}

QWidget *macdEventLegend(const QStringList &profileKeys, const AppLocalizations &language, bool oneRow,
                         QWidget *parent)
{
    // Created without a parent because its owner depends on the mode: the given parent when
    // wrapping, the scroll area through setWidget for one row.
    auto *legend = new MacdLegend(macdEventLegendEntries(profileKeys, language, MarketColors()), oneRow);
    legend->setObjectName(u"macd-event-legend"_s);
    if (!oneRow) {
        legend->setParent(parent);
        return legend;
    }
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(u"macd-event-legend-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(false);
    scroll->setWidget(legend);
    // Reserves the scroll bar's height even while the bar is hidden, so it doesn't cover the row
    // when it appears. showEvent repeats this with the final text size.
    scroll->setFixedHeight(legend->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    legend->resize(legend->sizeHint());
    return scroll;
}

// Always the wrapping kind, so it can take its parent at once and needs no scroll area.
QWidget *macdDirectionLegend(const AppLocalizations &language, QWidget *parent)
{
    auto *legend = new MacdLegend(macdDirectionLegendEntries(language, MarketColors()), false, parent);
    legend->setObjectName(u"macd-direction-legend"_s);
    return legend;
}

} // namespace vantorel
