/*
 * Scrolls through many episodes with few widgets by binding cards to the rows near the viewport.
 * New episodes, a compact change, a resize and a scroll all lead to place(), where bindWindow
 * picks and measures rows, recomputeOffsets turns heights into row tops and a scroll range, and
 * the cards then get their geometry. Heights and offsets are indexed by row, so both must be reset
 * before placing when the episodes change. Cards that leave the window are hidden and kept for
 * reuse.
 */
#include "panels/scanner/lifecycle/breakout_episode_list.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include "panels/scanner/lifecycle/breakout_episode_card.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kGap = 6;
constexpr int kFirstEstimate = 132;
} // namespace

BreakoutEpisodeList::BreakoutEpisodeList(std::function<void(const QString &)> onOpenReplay, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_onOpenReplay(std::move(onOpenReplay))
{
    setObjectName(u"breakout-episode-list"_s);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    // Focus lands on a button inside a card and not on the list, so the list has to follow focus
    // changes across the application.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { onFocusChanged(now); });
}

BreakoutEpisodeList::~BreakoutEpisodeList() = default;

void BreakoutEpisodeList::setEpisodes(QList<BreakoutEpisodeView> episodes)
{
    m_episodes = std::move(episodes);
    // Another answer: every row is measured again; the estimate carries over.
    m_heights.assign(size_t(m_episodes.size()), 0);
    for (BreakoutEpisodeCard *card : std::as_const(m_shown))
        card->hide();
    // bindWindow keeps a shown card whose row matches, so a card left here would go on showing its
    // old episode. This comes before recomputeOffsets because a clamped scroll value can run
    // place() from there.
    m_shown.clear();
    recomputeOffsets();
    place();
}

void BreakoutEpisodeList::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_heights.assign(m_heights.size(), 0);
    for (BreakoutEpisodeCard *card : std::as_const(m_shown))
        card->hide();
    m_shown.clear();
    recomputeOffsets();
    place();
}

QList<BreakoutEpisodeCard *> BreakoutEpisodeList::shownCards() const
{
    return m_shown;
}

QSize BreakoutEpisodeList::sizeHint() const
{
    return {400, 400};
}

// Rows not yet measured count with the average of the measured ones. Heights 100, 0 and 120
// average 110, which gives the tops 0, 106 and 222 and the end 342; a viewport of 200 then scrolls
// from 0 to 142.
void BreakoutEpisodeList::recomputeOffsets()
{
    const int estimate = m_measuredCount ? m_measuredSum / m_measuredCount : kFirstEstimate;
    m_offsets.resize(m_heights.size() + 1);
    int y = 0;
    for (size_t i = 0; i < m_heights.size(); ++i) {
        m_offsets[i] = y;
        y += (m_heights[i] ? m_heights[i] : estimate) + (i + 1 < m_heights.size() ? kGap : 0);
    }
    m_offsets.back() = y;
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    // Kept last, since a smaller range can move the scroll value and so call scrollContentsBy,
    // which needs finished offsets.
    bar->setRange(0, std::max(0, y - page));
}

// Needs the end entry that recomputeOffsets writes, and leaves it out of the search. With offsets
// 0, 106, 222 and 342, y = 150 gives row 1, 400 gives row 2 and -50 gives row 0. An empty list
// also gives 0, so callers check count().
int BreakoutEpisodeList::rowAt(int y) const
{
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(m_offsets.begin(), m_offsets.end() - 1, y);
    return std::max(0, int(it - m_offsets.begin()) - 1);
}

// A card counts as spare while it is not in m_shown, so the caller must add the result there
// before asking again or it gets the same card twice.
BreakoutEpisodeCard *BreakoutEpisodeList::takeCard()
{
    for (BreakoutEpisodeCard *card : std::as_const(m_cards)) {
        if (!m_shown.contains(card))
            return card;
    }
    auto *card = new BreakoutEpisodeCard(m_onOpenReplay, viewport());
    m_cards.append(card);
    return card;
}

// Returns true when a row was measured for the first time, which means the offsets are out of
// date.
bool BreakoutEpisodeList::bindWindow()
{
    // The rows in view and half a screen either side.
    const int page = std::max(1, viewport()->height());
    const int top = verticalScrollBar()->value();
    // With a page of 600 at scroll value 1000, this covers 700 to 1900.
    const int first = rowAt(top - page / 2);
    const int last = rowAt(top + page + page / 2);
    QList<BreakoutEpisodeCard *> kept;
    for (BreakoutEpisodeCard *card : std::as_const(m_shown)) {
        if (card->row() >= first && card->row() <= last)
            kept.append(card);
        else
            card->hide();
    }
    m_shown = kept;
    bool remeasured = false;
    QList<BreakoutEpisodeCard *> ordered;
    for (int row = first; row <= last && row < count(); ++row) {
        const auto found = std::find_if(m_shown.begin(), m_shown.end(),
                                        [row](const BreakoutEpisodeCard *c) { return c->row() == row; });
        BreakoutEpisodeCard *card = found != m_shown.end() ? *found : nullptr;
        if (!card) {
            card = takeCard();
            card->setEpisode(m_episodes.at(row), row, m_compact);
            m_shown.append(card);
        }
        ordered.append(card);
        int &height = m_heights[size_t(row)];
        if (!height) {
            // 0 stands for unmeasured, so a measured height is at least 1; otherwise the row would
            // be measured again on each pass.
            height = std::max(1, card->heightForWidth(m_width));
            m_measuredSum += height;
            ++m_measuredCount;
            remeasured = true;
        }
    }
    // New cards were appended at the end of m_shown; the ordered list restores row order, which
    // the tab chain in place() relies on.
    m_shown = ordered;
    return remeasured;
}

// The guard stops recursion: recomputeOffsets can move the scroll value, which calls
// scrollContentsBy and so place() again.
void BreakoutEpisodeList::place()
{
    if (m_placing)
        return;
    m_placing = true;
    const int width = viewport()->width();
    // Text wraps differently at another width, so both the heights and their average are dropped.
    // m_width starts at -1, which makes the first call take this branch.
    if (width != m_width) {
        m_width = width;
        m_heights.assign(m_heights.size(), 0);
        m_measuredSum = 0;
        m_measuredCount = 0;
        recomputeOffsets();
    }
    // Measuring may move rows; a few rounds settle the window.
    for (int round = 0; round < 4 && bindWindow(); ++round)
        recomputeOffsets();
    const int top = verticalScrollBar()->value();
    QWidget *previous = this;
    for (BreakoutEpisodeCard *card : std::as_const(m_shown)) {
        const int row = card->row();
        card->setGeometry(0, m_offsets[size_t(row)] - top, m_width, m_heights[size_t(row)]);
        card->show();
        // Tab goes through the cards in row order, right after the list itself.
        for (QWidget *part : card->focusables()) {
            // Chained anew on each placement, because a reused card would otherwise keep the tab
            // position of its former row.
            setTabOrder(previous, part);
            previous = part;
        }
    }
    m_placing = false;
}

void BreakoutEpisodeList::ensureRowVisible(int row)
{
    if (row < 0 || row >= count())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int top = m_offsets[size_t(row)];
    const int bottom = top + (m_heights[size_t(row)] ? m_heights[size_t(row)] : kFirstEstimate);
    const int page = viewport()->height();
    // Scrolls as little as needed. With a page of 600 at value 0, a row from 580 to 720 moves the
    // value to 120. A row taller than the page is aligned by its top.
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + page)
        bar->setValue(std::min(top, bottom - page));
}

void BreakoutEpisodeList::onFocusChanged(QWidget *now)
{
    // A card part reached by Tab comes into view.
    for (QWidget *w = now; w && w != viewport(); w = w->parentWidget()) {
        // The parent check makes sure the card sits in this list's own viewport, as row numbers
        // mean nothing for another list.
        if (auto *card = qobject_cast<BreakoutEpisodeCard *>(w); card && card->parentWidget() == viewport()) {
            ensureRowVisible(card->row());
            return;
        }
    }
}

void BreakoutEpisodeList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range and page step depend on the viewport height, while place() itself recomputes them
    // only for a new width or newly measured rows.
    recomputeOffsets();
    place();
}

// The deltas are not needed, as place() sets positions from the scroll value itself.
void BreakoutEpisodeList::scrollContentsBy(int, int)
{
    place();
}

void BreakoutEpisodeList::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    if (event->key() == Qt::Key_Home) {
        bar->setValue(bar->minimum());
        return;
    }
    if (event->key() == Qt::Key_End) {
        bar->setValue(bar->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace vantorel
