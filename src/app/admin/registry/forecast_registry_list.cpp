/*
 * Shows the coins as one long column but keeps widgets mainly for rows near the visible part of
 * the scroll area. measure() computes each row's top and height, from font metrics for a collapsed
 * row and from the card for an expanded one, and placeCards() then makes, moves, hides or deletes
 * cards to match. Scrolling, resizing, showing, a new font and expanding all lead to placeCards().
 */
#include "admin/registry/forecast_registry_list.h"

#include <algorithm>

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace vantorel {

ForecastRegistryList::ForecastRegistryList(QList<QJsonObject> coins, QScrollArea *area, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
{
    setObjectName(QStringLiteral("forecast-registry-cards"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_rows.reserve(coins.size());
    for (QJsonObject &coin : coins) {
        Row row;
        // The chips must be read before the next line moves the coin away.
        row.chips = registryHeaderChips(coin);
        row.coin = std::move(coin);
        m_rows.append(std::move(row));
    }
    if (m_area)
        connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ForecastRegistryList::placeCards);
    // The first screen's cards at once; the rest once the list knows its width and view.
    for (qsizetype i = 0; i < std::min<qsizetype>(m_rows.size(), kFirstCards); ++i)
        makeCard(i);
}

ForecastRegistryList::~ForecastRegistryList() = default;

int ForecastRegistryList::liveCardCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.card != nullptr; }));
}

// Chip widths depend only on the font, so they are kept across width changes. A new font also
// clears the measured width, as the heights rest on both.
void ForecastRegistryList::measureFont() const
{
    if (m_fontMeasured && m_measuredFont == font())
        return;
    m_fontMeasured = true;
    m_measuredFont = font();
    m_lineHeights = ForecastRegistryCardHeader::lineHeights(font());
    for (const Row &row : m_rows)
        row.chipWidths = ForecastRegistryCardHeader::chipWidths(row.chips, font());
    m_measuredWidth = -1;
}

void ForecastRegistryList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        placeCards();
    }
}

// Heights of 60 and 80 give tops of 0 and 60 + kSpacing; the total drops the gap after the last
// row.
void ForecastRegistryList::measure(int width) const
{
    measureFont();
    if (width == m_measuredWidth)
        return;
    m_measuredWidth = width;
    m_tops.resize(m_rows.size());
    m_heights.resize(m_rows.size());
    int y = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        // An expanded card knows its own height; a collapsed one is its header.
        int height = ForecastRegistryCardHeader::heightFor(row.chipWidths, width, m_lineHeights);
        if (row.expanded && row.card) {
            const int own = row.card->heightForWidth(width);
            // heightForWidth gives -1 when the card's layout has no height that depends on width.
            height = own >= 0 ? own : row.card->sizeHint().height();
        }
        m_tops[i] = y;
        m_heights[i] = height;
        y += height + kSpacing;
    }
    m_total = m_rows.isEmpty() ? 0 : y - kSpacing;
}

int ForecastRegistryList::heightForWidth(int width) const
{
    measure(width);
    return m_total;
}

QSize ForecastRegistryList::sizeHint() const
{
    const int width = m_measuredWidth > 0 ? m_measuredWidth : 400;
    return {width, heightForWidth(width)};
}

void ForecastRegistryList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void ForecastRegistryList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeCards();
}

bool ForecastRegistryList::eventFilter(QObject *watched, QEvent *event)
{
    // A card that takes the keyboard focus is scrolled into view, which makes its neighbours.
    if (event->type() == QEvent::FocusIn && m_area) {
        if (auto *header = qobject_cast<QWidget *>(watched))
            m_area->ensureWidgetVisible(header->parentWidget(), 0, kOverscan / 2);
    }
    return QWidget::eventFilter(watched, event);
}

// The expanded state is restored before the signal is connected, so it does not run
// onExpandedChanged. The connection captures the index, so rows must keep their positions.
ForecastRegistryCard *ForecastRegistryList::makeCard(qsizetype index)
{
    Row &row = m_rows[index];
    auto *card = new ForecastRegistryCard(row.coin, row.chips, this);
    if (row.expanded)
        card->setExpanded(true);
    card->header()->installEventFilter(this);
    connect(card, &ForecastRegistryCard::expandedChanged, this,
            [this, index](bool expanded) { onExpandedChanged(index, expanded); });
    row.card = card;
    return card;
}

void ForecastRegistryList::onExpandedChanged(qsizetype index, bool expanded)
{
    m_rows[index].expanded = expanded;
    // The width is unchanged but a height is not, so the cache must be dropped by hand.
    m_measuredWidth = -1;
    updateGeometry();
    placeCards();
}

// The m_placing flag stops a nested call, from a signal or event raised while cards are being made
// or moved, from changing the rows in mid-loop.
void ForecastRegistryList::placeCards()
{
    if (m_placing || width() <= 0)
        return;
    m_placing = true;
    const int width = this->width();
    measure(width);
    QRect view = rect();
    // The viewport in the list's own coordinates, to compare with the row tops.
    if (m_area && m_area->viewport())
        view = QRect(mapFrom(m_area->viewport(), QPoint(0, 0)), m_area->viewport()->size());
    const int from = view.top() - kOverscan;
    const int to = view.bottom() + kOverscan;
    bool madeExpanded = false;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        const bool near = m_tops[i] + m_heights[i] >= from && m_tops[i] <= to;
        if (near) {
            madeExpanded = madeExpanded || (!row.card && row.expanded);
            ForecastRegistryCard *card = row.card ? row.card : makeCard(i);
            card->setGeometry(0, m_tops[i], width, m_heights[i]);
            card->show();
        } else if (row.card && !row.expanded && !row.card->isAncestorOf(focusWidget())) {
            // A collapsed card can be rebuilt from its row, but one that holds the keyboard focus
            // is kept so the focus is not lost.
            delete row.card;
            row.card = nullptr;
        } else if (row.card) {
            // Kept cards still move with their row, so they are in place when shown again.
            row.card->setGeometry(0, m_tops[i], width, m_heights[i]);
            row.card->hide();
        }
    }
    // Must be cleared first, or the repeated call below would return at once. That call finds
    // these cards already made.
    m_placing = false;
    // A card made expanded has its height only now: measure again with it.
    if (madeExpanded) {
        m_measuredWidth = -1;
        updateGeometry();
        placeCards();
    }
}

} // namespace vantorel
