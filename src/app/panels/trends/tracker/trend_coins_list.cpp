#include "panels/trends/tracker/trend_coins_list.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "panels/trends/tracker/trend_hover_card.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_tracker_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kCompactGap = 5;
constexpr int kGap = 7;
constexpr int kScreensAhead = 2;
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
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kGap);
    m_column->addStretch(1);
    setWidget(m_content);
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
        fill();
    });
}

void TrendCoinsList::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

void TrendCoinsList::setRows(const QList<QJsonObject> &rows, const QString &buildKey, const TrendRowContext &context)
{
    m_context = context;
    m_column->setSpacing(context.compact ? kCompactGap : kGap);
    // Take every card off the list; those of the same build stay kept for reuse.
    while (m_column->count() > 1) {
        QLayoutItem *item = m_column->takeAt(0);
        if (QWidget *widget = item->widget())
            widget->hide();
        delete item;
    }
    if (buildKey != m_buildKey) {
        for (const QPointer<TrendRowCard> &card : std::as_const(m_cache))
            delete card.data();
        m_cache.clear();
        m_buildKey = buildKey;
    }
    m_rows = rows;
    m_keys.clear();
    QHash<QString, int> seen;
    for (const QJsonObject &row : m_rows) {
        const QString symbol = trendTextOf(row.value(u"symbol"_s));
        m_keys.append(symbol + u'#' + QString::number(seen[symbol]++));
    }
    m_placed = 0;
    m_placedHeight = 0;
    m_empty->setVisible(m_rows.isEmpty());
    m_empty->setGeometry(viewport()->rect());
    verticalScrollBar()->setValue(0);
    fill();
}

TrendRowCard *TrendCoinsList::cardOf(qsizetype index)
{
    QPointer<TrendRowCard> &kept = m_cache[m_keys[index]];
    if (!kept) {
        kept = new TrendRowCard(m_rows[index], m_context, m_content);
        ++m_made;
    }
    return kept;
}

void TrendCoinsList::fillTo(int height)
{
    const int width = std::max(1, viewport()->width());
    while (m_placed < m_rows.size() && m_placedHeight < height) {
        TrendRowCard *card = cardOf(m_placed);
        m_column->insertWidget(m_column->count() - 1, card);
        card->show();
        m_placedHeight += (card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height())
                          + m_column->spacing();
        ++m_placed;
    }
}

void TrendCoinsList::fill()
{
    const int viewportHeight = std::max(1, viewport()->height());
    fillTo(verticalScrollBar()->value() + viewportHeight * (1 + kScreensAhead));
}

void TrendCoinsList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_empty->setGeometry(viewport()->rect());
    fill();
}

QList<TrendRowCard *> TrendCoinsList::cards() const
{
    QList<TrendRowCard *> list;
    for (int i = 0; i < m_column->count(); ++i) {
        if (auto *card = qobject_cast<TrendRowCard *>(m_column->itemAt(i)->widget()))
            list.append(card);
    }
    return list;
}

TrendRowCard *TrendCoinsList::cardFor(const QString &symbol) const
{
    const QPointer<TrendRowCard> card = m_cache.value(symbol + u"#0"_s);
    return card && card->isVisibleTo(m_content) ? card.data() : nullptr;
}

void TrendCoinsList::showHover(const TrendHover &hover, bool compact)
{
    TrendRowCard *card = hover.isSet() ? cardFor(hover.symbol) : nullptr;
    TrendSparkline *sparkline = card ? card->sparkline() : nullptr;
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
