/*
 * Shows a long list of user cards while keeping widgets for only a few rows. Heights, measured or
 * estimated, add up to offsets, which give the scroll range, the rows in view and the place of
 * each card. New users, resizing and scrolling all end in layoutCards(), which makes, measures,
 * drops and positions cards. m_rows, m_heights and m_measured share one index and must change
 * together, followed by recomputeOffsets(). Keyboard focus is steered by hand, since the next row
 * may have no card yet.
 */
#include "admin/user_card_list.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "admin/user_admin_card.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kDivider = 1;
// Cards kept past each edge of the view, so a small scroll finds them made.
constexpr int kOverscanRows = 1;
// Upper bound on the rounds layoutCards() spends on measuring, as each corrected height can bring
// other rows into view.
constexpr int kMeasurePasses = 4;
} // namespace

UserCardList::UserCardList(ActionHandler onAction, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_onAction(std::move(onAction))
{
    setObjectName(u"users-admin-list"_s);
    setFrameShape(QFrame::NoFrame);
    // The list itself must accept Tab, so that focusInEvent() can pass the focus on to a card's
    // button.
    setFocusPolicy(Qt::TabFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
}

UserCardList::~UserCardList() = default;

void UserCardList::setUsers(const QJsonArray &users)
{
    std::vector<QJsonObject> rows;
    rows.reserve(size_t(users.size()));
    for (const QJsonValue &entry : users) {
        if (entry.isObject())
            rows.push_back(entry.toObject());
    }
    std::map<int, UserAdminCard *> kept;
    QString focusedKey;
    for (const auto &[row, card] : m_cards) {
        // Rows are compared by position, not by who the user is: one inserted at the top shifts
        // the others, and a row that now holds a different user loses its card.
        if (size_t(row) < rows.size() && rows[size_t(row)] == m_rows[size_t(row)]) {
            kept.emplace(row, card);
            continue;
        }
        // A changed user's card is made again; the focus goes to the same button of the new one.
        if (card->isAncestorOf(QApplication::focusWidget()))
            focusedKey = QApplication::focusWidget()->objectName() + u'|' + QString::number(row);
        card->hide();
        // Deletion waits for the event loop, so a card whose button handler is still running is
        // not destroyed under it.
        card->deleteLater();
    }
    // The stale cards must be gone before recomputeOffsets(): changing the scroll range can itself
    // trigger layoutCards(), which looks up an offset for each card.
    m_cards = std::move(kept);
    std::vector<int> heights(rows.size());
    std::vector<bool> measured(rows.size(), false);
    for (size_t row = 0; row < rows.size(); ++row) {
        const bool same = row < m_rows.size() && rows[row] == m_rows[row];
        // An unchanged row keeps its height, measured or not; a new one starts from an estimate.
        // This loop compares with the old vectors, so it has to run before they are replaced.
        heights[row] = same ? m_heights[row] : UserAdminCard::actionColumnHeight(rows[row]) + kDivider;
        measured[row] = same && m_measured[row];
    }
    m_rows = std::move(rows);
    m_heights = std::move(heights);
    m_measured = std::move(measured);
    recomputeOffsets();
    layoutCards();
    if (!focusedKey.isEmpty()) {
        // The key is the button's object name, a bar and the row, so a key ending in "|7" leads
        // back to row 7. If the new card lacks that button, its first one takes the focus; if the
        // row has no card now, the focus is not restored.
        const int row = focusedKey.section(u'|', 1).toInt();
        if (UserAdminCard *card = cardAt(row)) {
            if (auto *button = card->findChild<QToolButton *>(focusedKey.section(u'|', 0, 0)))
                button->setFocus(Qt::OtherFocusReason);
            else if (!card->buttons().isEmpty())
                card->buttons().first()->setFocus(Qt::OtherFocusReason);
        }
    }
}

void UserCardList::rebuildCards()
{
    for (const auto &[row, card] : m_cards) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // The old heights stay as estimates, which keeps the offsets usable until the rows in view are
    // measured again.
    std::fill(m_measured.begin(), m_measured.end(), false);
    layoutCards();
}

UserAdminCard *UserCardList::cardAt(int row) const
{
    const auto found = m_cards.find(row);
    return found == m_cards.end() ? nullptr : found->second;
}

// Heights of 121 and 81 give offsets 0, 121, 202; in a view 150 high the scroll range is then 0 to
// 52. Content shorter than the view gives an empty range.
void UserCardList::recomputeOffsets()
{
    m_offsets.assign(m_rows.size() + 1, 0);
    for (size_t row = 0; row < m_rows.size(); ++row)
        m_offsets[row + 1] = m_offsets[row] + m_heights[row];
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    bar->setPageStep(std::max(1, viewport()->height()));
}

// Finds the last row whose top is not below y. With offsets 0, 121, 202, y = 120 gives row 0 and y
// = 121 gives row 1; y = 500 is clamped to row 1. An empty list gives -1.
int UserCardList::rowAt(int y) const
{
    if (m_rows.empty())
        return -1;
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), y);
    return std::clamp(int(after - m_offsets.begin()) - 1, 0, int(m_rows.size()) - 1);
}

UserAdminCard *UserCardList::ensureCard(int row)
{
    if (UserAdminCard *card = cardAt(row))
        return card;
    const QJsonObject user = m_rows[size_t(row)];
    // The handler holds its own copy of the user. That copy stays correct because setUsers() keeps
    // a card only while its row's user is equal.
    auto *card = new UserAdminCard(user, [this, user](UserCardAction action) { m_onAction(action, user); }, viewport());
    m_cards.emplace(row, card);
    return card;
}

void UserCardList::dropCard(int row)
{
    const auto found = m_cards.find(row);
    if (found == m_cards.end())
        return;
    found->second->hide();
    found->second->deleteLater();
    m_cards.erase(found);
}

void UserCardList::layoutCards()
{
    // recomputeOffsets() below can move the scroll bar, which calls back into this method through
    // scrollContentsBy(). The flag ends that inner call; the loop reads the new scroll value
    // itself.
    if (m_laying)
        return;
    m_laying = true;
    const int width = viewport()->width();
    // Text wraps differently at another width, so measurements taken at the old one no longer
    // count.
    if (width != m_width) {
        m_width = width;
        std::fill(m_measured.begin(), m_measured.end(), false);
    }
    int first = -1;
    int last = -1;
    for (int pass = 0; pass < kMeasurePasses && !m_rows.empty(); ++pass) {
        const int top = verticalScrollBar()->value();
        const int bottom = top + viewport()->height();
        first = rowAt(top);
        // The last visible pixel is bottom - 1; the max() keeps a view of zero height from asking
        // for a row above top.
        last = std::max(first, rowAt(std::max(top, bottom - 1)));
        bool changed = false;
        for (int row = first; row <= last; ++row) {
            UserAdminCard *card = ensureCard(row);
            if (m_measured[size_t(row)])
                continue;
            m_measured[size_t(row)] = true;
            const int height = card->heightForWidth(width) + kDivider;
            if (height != m_heights[size_t(row)]) {
                m_heights[size_t(row)] = height;
                changed = true;
            }
        }
        if (!changed)
            break;
        recomputeOffsets();
    }
    // Without rows first and last are still -1, and the loop below runs from 0 to -1, so it makes
    // nothing. Cards made only for the overscan are not measured yet and use their estimate.
    const int keepFrom = first - kOverscanRows;
    const int keepTo = last + kOverscanRows;
    for (int row = std::max(0, keepFrom); row <= std::min(keepTo, rowCount() - 1); ++row)
        ensureCard(row);
    QWidget *focused = QApplication::focusWidget();
    std::vector<int> gone;
    for (const auto &[row, card] : m_cards) {
        // The focused card stays however far it is scrolled away, since dropping it would take the
        // focus from the user. Rows are collected first because dropCard() erases from the map
        // being walked.
        if ((row < keepFrom || row > keepTo) && !card->isAncestorOf(focused))
            gone.push_back(row);
    }
    for (const int row : gone)
        dropCard(row);
    const int top = verticalScrollBar()->value();
    for (const auto &[row, card] : m_cards) {
        card->setGeometry(0, m_offsets[size_t(row)] - top, width, m_heights[size_t(row)] - kDivider);
        card->show();
    }
    // The dividers are painted on the viewport itself, so they need a repaint when the cards move.
    viewport()->update();
    m_laying = false;
}

void UserCardList::scrollToRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int rowTop = m_offsets[size_t(row)];
    const int rowBottom = m_offsets[size_t(row) + 1] - kDivider;
    const int height = viewport()->height();
    // In a view 300 high at value 0, a row from 250 to 400 scrolls to 100, just enough to show its
    // bottom.
    if (rowTop < bar->value() || rowBottom - rowTop > height)
        bar->setValue(rowTop);
    else if (rowBottom > bar->value() + height)
        bar->setValue(rowBottom - height);
    // setValue() with an unchanged value triggers no layout, yet focusButton() relies on the card
    // existing afterwards.
    layoutCards();
    // Building the row may have measured it taller than its estimate.
    if (m_offsets[size_t(row) + 1] - kDivider > bar->value() + height && m_offsets[size_t(row) + 1] - rowTop <= height)
        bar->setValue(m_offsets[size_t(row) + 1] - kDivider - height);
}

void UserCardList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range depends on the view's height, and layoutCards() recomputes it only when a
    // row's height changes.
    recomputeOffsets();
    layoutCards();
}

void UserCardList::scrollContentsBy(int, int)
{
    layoutCards();
}

bool UserCardList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        QPainter painter(viewport());
        painter.setPen(appliedTheme().outlineVariant);
        const int top = verticalScrollBar()->value();
        for (const auto &[row, card] : m_cards) {
            if (row + 1 >= rowCount())
                continue;
            // This is the one pixel that layoutCards() leaves free below a card: with a first
            // height of 121 and no scrolling, y is 120. The last row gets no line.
            const int y = m_offsets[size_t(row) + 1] - kDivider - top;
            painter.drawLine(16, y, viewport()->width() - 16, y);
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void UserCardList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // The root restyles every widget after a change of theme or rising colour.
    if (event->type() == QEvent::StyleChange && !m_rows.empty())
        rebuildCards();
}

void UserCardList::focusButton(int row, bool first, Qt::FocusReason reason)
{
    scrollToRow(row);
    UserAdminCard *card = cardAt(row);
    if (!card || card->buttons().isEmpty())
        return;
    (first ? card->buttons().first() : card->buttons().last())->setFocus(reason);
}

// Tab enters at the first button of the top row in view, Backtab at the last button of the bottom
// one. Focus given for another reason stays on the list itself.
void UserCardList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_rows.empty())
        return;
    const int top = verticalScrollBar()->value();
    if (event->reason() == Qt::TabFocusReason)
        focusButton(rowAt(top), true, Qt::TabFocusReason);
    else if (event->reason() == Qt::BacktabFocusReason)
        focusButton(rowAt(top + viewport()->height() - 1), false, Qt::BacktabFocusReason);
}

int UserCardList::rowOfCard(const QWidget *widget) const
{
    for (const auto &[row, card] : m_cards) {
        if (card == widget || card->isAncestorOf(widget))
            return row;
    }
    return -1;
}

// Steps through the buttons of the focused card, then on to the neighbouring row: forwards from
// the last button to the first of row + 1, backwards from the first button to the last of row - 1.
// Beyond either end of the list leaveList() takes over.
bool UserCardList::focusNextPrevChild(bool next)
{
    QWidget *focused = QApplication::focusWidget();
    const int row = rowOfCard(focused);
    if (row < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QList<QToolButton *> &buttons = cardAt(row)->buttons();
    const qsizetype at = buttons.indexOf(static_cast<QToolButton *>(focused));
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (next && at >= 0 && at + 1 < buttons.size()) {
        // The focused card may have been scrolled out of view, so its row is brought back first.
        scrollToRow(row);
        buttons.at(at + 1)->setFocus(reason);
        return true;
    }
    if (!next && at > 0) {
        scrollToRow(row);
        buttons.at(at - 1)->setFocus(reason);
        return true;
    }
    const int target = next ? row + 1 : row - 1;
    if (target >= 0 && target < rowCount()) {
        focusButton(target, next, reason);
        return true;
    }
    return leaveList(next);
}

// The next (or previous) control of the window outside the list takes the focus.
bool UserCardList::leaveList(bool next)
{
    // The focus chain is a ring that also contains the buttons of the cards, hence the check for
    // descendants and the stop on coming back to the list. False means that no other control could
    // take the focus.
    for (QWidget *at = next ? nextInFocusChain() : previousInFocusChain(); at && at != this;
         at = next ? at->nextInFocusChain() : at->previousInFocusChain()) {
        if (isAncestorOf(at) || at->window() != window() || !at->isVisible() || !at->isEnabled()
            || !(at->focusPolicy() & Qt::TabFocus))
            continue;
        at->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

} // namespace vantorel
