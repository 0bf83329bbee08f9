/*
 * Shows the signal rows as painted lines, with one delegate drawing every line instead of a widget
 * per coin. setRows puts the rows in the model; on paint the delegate reads a row back by its
 * number, partsOf turns it into texts and colours, and paint places them. Fonts, the net box and
 * the line height are worked out in restyle and kept, so paint and sizeHint only read them. A
 * change of window size runs the list's restyle, which goes through the delegate and therefore
 * needs it to exist.
 */
#include "panels/scanner/signals/scanner_signals_ranked_list.h"

#include <QFontMetricsF>
#include <QPainter>

#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/signals/scanner_signals_list_model.h"
#include "panels/scanner/signals/scanner_signals_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kPadX = 12.0;
constexpr double kRankBox = 22.0;
constexpr double kGap = 8.0;
constexpr double kDotGap = 6.0;
constexpr double kDot = 8.0;

// Rounds to whole pixels and stays at 1 or more, since QFont takes no pixel size of zero or less.
QFont sized(const QFont &base, double pixels, int weight)
{
    QFont font = base;
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setWeight(QFont::Weight(weight));
    return font;
}
} // namespace

ScannerSignalsLineDelegate::ScannerSignalsLineDelegate(const ScannerSignalsListModel &model, QWidget *view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_view(view)
{
    restyle();
}

// The height follows the symbol font alone: a font 17 high gives lines of 17 + 18 = 35. Since
// sizeHint returns this stored height, the view has to lay its lines out again after a call, as
// the list's restyle does.
void ScannerSignalsLineDelegate::restyle()
{
    const QSizeF screen = windowLayoutSize(m_view);
    const QFont base = m_view->font();
    m_rankFont = sized(base, scaledFontSize(screen, 11), QFont::Normal);
    m_symbolFont = sized(base, scaledFontSize(screen, 12), QFont::DemiBold);
    m_countFont = sized(base, scaledFontSize(screen, 11), QFont::Normal);
    m_netFont = sized(base, scaledFontSize(screen, 12), QFont::Bold);
    m_netBox = wideLayoutScale(screen, 42);
    m_height = qRound(QFontMetricsF(m_symbolFont).height() + 18);
}

// The row must exist in the model. Colours are looked up on each call and not kept by restyle, so
// a repaint is enough to show changed ones.
SignalLineParts ScannerSignalsLineDelegate::partsOf(int row, int width) const
{
    const ScannerSignalRow &line = m_model.rowAt(row);
    const MarketColors colours = marketColorsOf(m_view);
    const qint64 net = line.net();
    SignalLineParts parts;
    parts.rank = QString::number(row + 1);
    parts.up = u"▲"_s + QString::number(line.bullish);
    parts.down = u"▼"_s + QString::number(line.bearish);
    parts.net = signalNetText(net);
    parts.upColour = signalTrendColor(u"BULLISH"_s, colours);
    parts.downColour = signalTrendColor(u"BEARISH"_s, colours);
    // The net takes its colour from its sign, the dot from the row's own trend, so the two can
    // differ: a positive net on a "MIXED" row has the rising colour beside an amber dot.
    parts.netColour = net > 0 ? parts.upColour : net < 0 ? parts.downColour : appliedTheme().onSurfaceVariant;
    parts.dotColour = signalTrendColor(line.trend, colours);
    // What is left for the texts after padding, rank and dot, with 3/7 for the symbol: a width of
    // 300 leaves 300 - 24 - 22 - 6 - 8 = 240, so the symbol is elided at about 102.9. paint
    // repeats this sum; change both together, or the elided text no longer fits its box.
    const double free = std::max(0.0, width - 2 * kPadX - kRankBox - kDotGap - kDot);
    parts.symbol = QFontMetricsF(m_symbolFont).elidedText(line.symbol, Qt::ElideRight, free * 3 / 7);
    return parts;
}

void ScannerSignalsLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QRectF r = option.rect;
    const ThemeTokens &theme = appliedTheme();
    const SignalLineParts parts = partsOf(index.row(), int(r.width()));
    painter->save();
    // Focus is tested first, so the current line keeps its stronger fill while the mouse is over
    // it.
    if (option.state & QStyle::State_HasFocus) {
        painter->fillRect(r, theme.surfaceContainerHigh);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(r, theme.surfaceContainerLow);
    }
    // Held at zero for a very narrow line, so no box gets a negative width.
    const double free = std::max(0.0, r.width() - 2 * kPadX - kRankBox - kDotGap - kDot);
    double x = r.left() + kPadX;
    const auto text = [&](const QFont &font, const QColor &colour, const QRectF &box, Qt::Alignment align,
                          const QString &value) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(box, int(align | Qt::AlignVCenter), value);
    };
    text(m_rankFont, theme.onSurfaceVariant, QRectF(x, r.top(), kRankBox, r.height()), Qt::AlignLeft, parts.rank);
    x += kRankBox;
    text(m_symbolFont, theme.onSurface, QRectF(x, r.top(), free * 3 / 7, r.height()), Qt::AlignLeft, parts.symbol);
    x += free * 3 / 7;
    // The counts and the net stand at the right end of their four parts.
    const double right = x + free * 4 / 7;
    const QFontMetricsF counts(m_countFont);
    // From here the texts are placed from right to left. At a width of 300, right is 12 + 22 + 240
    // = 274, a net box of 42 starts at 232, and the dot spans 280 to 288, which leaves the right
    // padding of 12.
    const double netLeft = right - m_netBox;
    text(m_netFont, parts.netColour, QRectF(netLeft, r.top(), m_netBox, r.height()), Qt::AlignRight, parts.net);
    const double downWidth = counts.horizontalAdvance(parts.down);
    // The counts take their measured width, so more digits push them further left while the net
    // stays in its column.
    const double downLeft = netLeft - kGap - downWidth;
    text(m_countFont, parts.downColour, QRectF(downLeft, r.top(), downWidth, r.height()), Qt::AlignLeft, parts.down);
    const double upWidth = counts.horizontalAdvance(parts.up);
    text(m_countFont, parts.upColour, QRectF(downLeft - kGap - upWidth, r.top(), upWidth, r.height()), Qt::AlignLeft,
         parts.up);
    // Smoothing is on for the round dot only and goes off again before the one-pixel divider.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(parts.dotColour);
    painter->drawEllipse(QRectF(right + kDotGap, r.center().y() - kDot / 2, kDot, kDot));
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), theme.outlineVariant);
    painter->restore();
}

// Only the height matters: a list that runs top to bottom stretches its lines to the viewport, so
// the width can be 0.
QSize ScannerSignalsLineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, m_height};
}

ScannerSignalsRankedList::ScannerSignalsRankedList(QWidget *parent)
    : QListView(parent)
    , m_model(new ScannerSignalsListModel(this))
{
    setObjectName(u"scanner-signals-ranked-list"_s);
    setFrameShape(QFrame::NoFrame);
    // Lets the view measure one line and use that height for all. It holds because sizeHint
    // ignores the index; heights that differ by row would break it.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setModel(m_model);
    // The delegate keeps a reference to the model and reads its fonts from this list, and its
    // constructor already calls its own restyle.
    m_delegate = new ScannerSignalsLineDelegate(*m_model, this);
    setItemDelegate(m_delegate);
    // Made last because the callback uses m_delegate, which has no value until the lines above
    // have run.
    new WindowSizeWatch(this, [this] { restyle(); });
}

// The model gets the rows first, so the index is taken from the new ones. Each call makes the
// first line current again, also on a refresh; with no rows no index is set.
void ScannerSignalsRankedList::setRows(const QList<ScannerSignalRow> &rows)
{
    m_model->setRows(rows);
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0));
}

// The delegate goes first, because the scheduled layout asks sizeHint for the new height. The
// viewport update repaints the lines even when the height came out the same.
void ScannerSignalsRankedList::restyle()
{
    m_delegate->restyle();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

} // namespace vantorel
