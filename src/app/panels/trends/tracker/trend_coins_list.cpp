/*
 * Shows rows as cards in a scroll area while building only those near the viewport. setRows pairs
 * each row with a slot at the same index, and sync walks the slots from the top to create,
 * measure, place or delete cards. Scrolling, resizing and new rows all end in sync, which is the
 * only place cards are made. Heights start as estimates and are replaced once a card is measured,
 * so the content height settles as the user scrolls.
 */
#include "panels/trends/tracker/trend_coins_list.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include "panels/trends/tracker/trend_hover_card.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_tracker_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kCompactGap = 5;
constexpr int kGap = 7;
constexpr int kScreensAbove = 1;
constexpr int kScreensBelow = 1;
// Guessed card heights in pixels, used only while no slot has been measured.
constexpr int kCompactEstimate = 170;
constexpr int kEstimate = 130;
} // namespace

TrendCoinsList::TrendCoinsList(std::function<void()> onScrolled, QWidget *parent)
    : QScrollArea(parent)
    , m_onScrolled(std::move(onScrolled))
{
    setObjectName(u"trend-tracker-coins"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget();
    m_content->setObjectName(u"trend-tracker-coins-content"_s);
    setWidget(m_content);
    // A child of the viewport, not of the content, so it stays in place while the rows scroll. The
    // hover card is parented the same way.
    m_empty = new QLabel(viewport());
    m_empty->setObjectName(u"trend-tracker-coins-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("role", u"muted"_s);
    m_empty->setWordWrap(true);
    m_empty->hide();
    m_hoverCard = new TrendHoverCard(viewport());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_onScrolled)
            m_onScrolled();
        sync();
    });
}

void TrendCoinsList::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

// Averages the measured heights in whole pixels, so guesses improve as cards are seen: 120 and 131
// give 125.
int TrendCoinsList::estimate() const
{
    int sum = 0;
    int count = 0;
    for (const Slot &slot : m_slots) {
        if (slot.measured) {
            sum += slot.height;
            ++count;
        }
    }
    return count > 0 ? sum / count : (m_context.compact ? kCompactEstimate : kEstimate);
}

void TrendCoinsList::setRows(const QList<QJsonObject> &rows, const QString &buildKey, const TrendRowContext &context)
{
    m_context = context;
    m_gap = context.compact ? kCompactGap : kGap;
    // Live cards of the same build are kept for the coins still listed, with their heights.
    QHash<QString, Slot> kept;
    const bool sameBuild = buildKey == m_buildKey;
    // Only slots with a live card are carried over; a slot without one loses its measured height
    // and is estimated again.
    for (Slot &slot : m_slots) {
        if (!slot.card)
            continue;
        if (sameBuild) {
            kept.insert(slot.key, slot);
        } else {
            // Deletion waits for the event loop, so the card is hidden first to keep it from
            // showing among the new ones.
            slot.card->hide();
            slot.card->deleteLater();
        }
    }
    m_buildKey = buildKey;
    m_rows = rows;
    m_slots.clear();
    m_slots.reserve(rows.size());
    QHash<QString, int> seen;
    for (const QJsonObject &row : m_rows) {
        const QString symbol = trendTextOf(row.value(u"symbol"_s));
        Slot slot;
        // The running number keeps keys unique when a symbol is listed twice: "ABC" becomes
        // "ABC#0" and then "ABC#1".
        slot.key = symbol + u'#' + QString::number(seen[symbol]++);
        if (const auto it = kept.find(slot.key); it != kept.end()) {
            slot = *it;
            kept.erase(it);
        }
        m_slots.append(slot);
    }
    for (const Slot &slot : std::as_const(kept)) {
        slot.card->hide();
        slot.card->deleteLater();
    }
    m_empty->setVisible(m_rows.isEmpty());
    m_empty->setGeometry(viewport()->rect());
    // This signals only when the value really changes, so sync is also called directly for a list
    // that is already at the top.
    verticalScrollBar()->setValue(0);
    sync();
}

void TrendCoinsList::sync()
{
    // Placing cards and changing the content height can move the scroll bar, which would call back
    // into this walk while it is changing the slots.
    if (m_syncing)
        return;
    m_syncing = true;
    const int width = std::max(1, viewport()->width());
    // Card heights may depend on the width, so a new width makes every slot be measured again when
    // it is next near.
    if (width != m_width) {
        m_width = width;
        for (Slot &slot : m_slots)
            slot.measured = false;
    }
    const int viewportHeight = std::max(1, viewport()->height());
    const int top = verticalScrollBar()->value() - kScreensAbove * viewportHeight;
    // The range covers the viewport plus the margins. Scrolled to 1000 with a height of 600, cards
    // touching 400 to 2200 are kept.
    const int bottom = verticalScrollBar()->value() + (1 + kScreensBelow) * viewportHeight;
    const int guess = estimate();
    int y = 0;
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        Slot &slot = m_slots[i];
        if (!slot.measured)
            slot.height = guess;
        const bool near = y + slot.height >= top && y <= bottom;
        if (near) {
            if (!slot.card) {
                slot.card = new TrendRowCard(m_rows[i], m_context, m_content);
                ++m_made;
            }
            // The measured height replaces the guess before y moves on, so the slots below are
            // placed from the real value in the same pass.
            if (!slot.measured) {
                slot.height = slot.card->hasHeightForWidth() ? slot.card->heightForWidth(width)
                                                             : slot.card->sizeHint().height();
                slot.measured = true;
            }
            slot.card->setGeometry(0, y, width, slot.height);
            slot.card->show();
        } else if (slot.card) {
            // A screen away from the viewport, so never the widget under the pointer.
            delete slot.card.data();
        }
        // A slot without a card still takes up its height, which keeps the rows below in position.
        // The gap goes between rows only: three rows of 130 with a gap of 7 make 404.
        y += slot.height + (i + 1 < m_slots.size() ? m_gap : 0);
    }
    // The minimum gives the scroll range, as the area resizes its content itself. The maximum lets
    // a short list still fill the viewport.
    m_content->setMinimumHeight(y);
    m_content->setMaximumHeight(std::max(y, viewportHeight));
    m_syncing = false;
}

void TrendCoinsList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_empty->setGeometry(viewport()->rect());
    sync();
}

QList<TrendRowCard *> TrendCoinsList::cards() const
{
    QList<TrendRowCard *> list;
    for (const Slot &slot : m_slots) {
        if (slot.card)
            list.append(slot.card);
    }
    return list;
}

TrendRowCard *TrendCoinsList::cardFor(const QString &symbol) const
{
    // Looks up the first occurrence of the symbol. The result is null both for an unlisted coin
    // and for one whose card does not exist now.
    const QString key = symbol + u"#0"_s;
    for (const Slot &slot : m_slots) {
        if (slot.key == key)
            return slot.card;
    }
    return nullptr;
}

void TrendCoinsList::showHover(const TrendHover &hover, bool compact)
{
    TrendRowCard *card = hover.isSet() ? cardFor(hover.symbol) : nullptr;
    TrendSparkline *sparkline = card ? card->sparkline() : nullptr;
    // The mark is cleared on the previous sparkline only if the hover moved to another. The
    // pointer turns null by itself when sync deletes the card.
    if (m_hovered && m_hovered != sparkline)
        m_hovered->setHoveredIndex(std::nullopt);
    m_hovered = sparkline;
    if (sparkline)
        sparkline->setHoveredIndex(hover.index);
    if (!hover.isSet()) {
        m_hoverCard->hide();
        return;
    }
    m_hoverCard->showReading(hover.row, hover.reading, hover.position, compact);
}

} // namespace vantorel
