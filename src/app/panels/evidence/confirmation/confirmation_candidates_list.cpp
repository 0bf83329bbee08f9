/*
 * Shows rows as a scrolling column of cards, with widgets only for a band around the view. Changes
 * to the data, the look or the open cards run relayout, which works out the row heights and the
 * scroll range, and then place, which builds, moves or retires cards to match. That order matters,
 * since place reads its offsets from the m_layout that relayout has built. Open cards are
 * remembered by key in m_expanded, while m_animatedKey and m_animatedHeight override the height of
 * the one card that is opening or closing.
 */
#include "panels/evidence/confirmation/confirmation_candidates_list.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <QEvent>
#include <QPalette>
#include <QScrollBar>
#include <QVariantAnimation>

#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "panels/evidence/confirmation/confirmation_row_card.h"
#include "panels/evidence/confirmation/confirmation_rows.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kProbeRows = 8;

// Later: the card may be the one whose key or click handler is running now.
void retire(QWidget *card)
{
    // Deletion waits for the event loop, so without hiding it the old card would stay visible
    // beside its replacement until then.
    card->hide();
    card->deleteLater();
}

int gapFor(bool compact)
{
    return compact ? 5 : 8;
}
} // namespace

ConfirmationCandidatesList::ConfirmationCandidatesList(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(u"market-confirmation-candidates"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    m_animation->setDuration(kExpandMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_animatedHeight = value.toInt();
        relayout();
        place();
    });
    // Clearing the key hands the height back to the measured values. It is also the moment when a
    // card that was closing is swapped for one built closed.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_animatedKey.clear();
        relayout();
        place();
    });
}

void ConfirmationCandidatesList::setRows(const QList<QJsonObject> &rows, const QList<int> &order)
{
    // order holds indices into rows, one per shown position: with {2, 0}, position 0 shows rows[2]
    // and rows[1] is not shown. The indices must be valid, as rowAt does not check them.
    m_rows = rows;
    m_order = order;
    m_keys.clear();
    m_keys.reserve(order.size());
    for (const int index : order)
        m_keys.append(confirmationRowKey(rows[index]));
    // A reload brings new maps: cards are built again, open ones stay open.
    dropCards();
    m_expandedByKey.clear();
    m_collapsedByWidth.clear();
    relayout();
    place();
}

void ConfirmationCandidatesList::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    restyle();
}

void ConfirmationCandidatesList::setBackdrop(const QColor &color)
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, color);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

void ConfirmationCandidatesList::restyle()
{
    // m_expanded is left alone, so open cards are built open again; the measured heights belong to
    // the former look and go.
    dropCards();
    m_expandedByKey.clear();
    m_collapsedByWidth.clear();
    relayout();
    place();
}

QString ConfirmationCandidatesList::keyAt(int position) const
{
    return m_keys[position];
}

void ConfirmationCandidatesList::dropCards()
{
    for (QWidget *card : std::as_const(m_cards))
        retire(card);
    m_cards.clear();
    m_cardOpen.clear();
}

// A row that throws while its card is built is logged and gets a fallback widget, so callers
// cannot assume a ConfirmationRowCard and test with qobject_cast.
QWidget *ConfirmationCandidatesList::buildCard(const QString &key, const QJsonObject &row, bool expanded)
{
    try {
        return new ConfirmationRowCard(row, expanded, m_compact, [this, key] { toggle(key); }, viewport());
    } catch (const std::exception &error) {
        debugLog(u"Market confirmation row failed ("_s + rowValueText(row.value(u"symbol"_s)) + u' '
                 + rowValueText(row.value(u"timeframe"_s)) + u"): "_s + failureText(error)
                 + u"\n(no stack trace on this platform)"_s);
        return fallbackConfirmationRow(row, viewport());
    }
}

// One height serves all closed cards at a given width. It comes from up to kProbeRows throwaway
// cards and is cached, because relayout asks for it on each animation step.
int ConfirmationCandidatesList::collapsedHeight(int width)
{
    if (const auto found = m_collapsedByWidth.constFind(width); found != m_collapsedByWidth.cend())
        return *found;
    // The tallest of the first cards: chips may wrap to a second line on some.
    int height = 0;
    for (int i = 0; i < std::min<int>(kProbeRows, int(m_order.size())); ++i) {
        std::unique_ptr<QWidget> probe(buildCard(QString(), rowAt(i), false));
        auto *card = qobject_cast<ConfirmationRowCard *>(probe.get());
        height = std::max(height, card ? card->heightAt(width) : probe->sizeHint().height());
    }
    m_collapsedByWidth.insert(width, height);
    return height;
}

int ConfirmationCandidatesList::expandedHeight(const QString &key, const QJsonObject &row, int width)
{
    if (width != m_measuredWidth) {
        m_expandedByKey.clear();
        m_measuredWidth = width;
    }
    if (const auto found = m_expandedByKey.constFind(key); found != m_expandedByKey.cend())
        return *found;
    std::unique_ptr<QWidget> probe(buildCard(QString(), row, true));
    auto *card = qobject_cast<ConfirmationRowCard *>(probe.get());
    const int height = card ? card->heightAt(width) : collapsedHeight(width);
    m_expandedByKey.insert(key, height);
    return height;
}

void ConfirmationCandidatesList::relayout()
{
    const int width = viewport()->width();
    const int collapsed = m_order.isEmpty() ? 0 : collapsedHeight(width);
    QHash<int, int> heights;
    // Only open or moving rows get an entry. The animated key is tested first because its current
    // height must win over the full one while opening, and while closing it is no longer in
    // m_expanded.
    for (int i = 0; i < m_order.size() && (!m_expanded.isEmpty() || !m_animatedKey.isEmpty()); ++i) {
        const QString key = keyAt(i);
        if (key == m_animatedKey)
            heights.insert(i, m_animatedHeight);
        else if (m_expanded.contains(key))
            heights.insert(i, expandedHeight(key, rowAt(i), width));
    }
    m_layout.build(int(m_order.size()), collapsed, gapFor(m_compact), heights);
    QScrollBar *bar = verticalScrollBar();
    // m_layout is built before this because a smaller range can clamp the scroll value, which
    // leads through scrollContentsBy straight into place.
    bar->setRange(0, std::max(0, m_layout.totalHeight() - viewport()->height()));
    bar->setPageStep(viewport()->height());
}

void ConfirmationCandidatesList::place()
{
    const int scroll = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int width = viewport()->width();
    // With a view 600 high scrolled to 1000 the band is 400 to 2200, one screen above and one
    // below the visible part.
    const auto [first, last] = m_layout.rowsIn(scroll - height, scroll + 2 * height);
    QHash<QString, QWidget *> kept;
    for (int i = first; i < last; ++i) {
        const QString key = keyAt(i);
        const bool open = m_expanded.contains(key) || key == m_animatedKey;
        // take leaves in m_cards just the cards the loop did not reach, which are retired below. A
        // card built in the other state is replaced, since open or closed is passed only when
        // building.
        QWidget *card = m_cards.take(key);
        if (card && m_cardOpen.value(key) != open) {
            retire(card);
            card = nullptr;
        }
        if (!card) {
            card = buildCard(key, rowAt(i), open);
            m_cardOpen.insert(key, open);
        }
        card->setGeometry(0, m_layout.top(i) - scroll, width, m_layout.height(i));
        card->show();
        kept.insert(key, card);
    }
    // What scrolled out of the band goes.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        m_cardOpen.remove(it.key());
        retire(it.value());
    }
    m_cards = std::move(kept);
}

void ConfirmationCandidatesList::toggle(const QString &key)
{
    int position = -1;
    for (int i = 0; i < m_order.size(); ++i) {
        if (keyAt(i) == key) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return;
    const int width = viewport()->width();
    // The height now, even in the middle of an animation: a card growing from 80 to 240 and
    // toggled at 150 closes from 150 to 80. Only one key is animated, so another card still moving
    // takes its final height at once.
    const int from = m_layout.height(position);
    const bool opening = !m_expanded.contains(key);
    if (opening)
        m_expanded.insert(key);
    else
        m_expanded.remove(key);
    const int to = opening ? expandedHeight(key, rowAt(position), width) : collapsedHeight(width);
    m_animation->stop();
    m_animatedKey = key;
    m_animatedHeight = from;
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->start();
    relayout();
    place();
    // Opening may have replaced the card that held the focus, and a row outside the band has no
    // card.
    if (QWidget *card = m_cards.value(key))
        card->setFocus(Qt::OtherFocusReason);
}

void ConfirmationCandidatesList::scrollToRow(int position)
{
    if (position >= 0 && position < m_layout.count())
        verticalScrollBar()->setValue(m_layout.top(position));
}

void ConfirmationCandidatesList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    place();
}

void ConfirmationCandidatesList::scrollContentsBy(int dx, int dy)
{
    // Moves the cards and the painted pixels together, so a step repaints only the strip it exposes.
    viewport()->scroll(dx, dy);
    place();
}

} // namespace vantorel
