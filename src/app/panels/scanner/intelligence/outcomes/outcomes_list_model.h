#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QSize>
#include <QStringList>

#include "panels/scanner/intelligence/outcomes/outcomes_rows.h"

namespace vantorel {

// The fonts the Outcomes items are measured and painted with.
struct OutcomesStyle
{
    QFont title; // the card's first line and the trades title (small title)
    QFont body;  // the card's other lines and a trade's title
    QFont small; // a trade's subtitle
};

// An analytics card's lines and its size, padding included.
struct OutcomeCard
{
    QStringList lines;
    QSize size;
};

// One list item: a line of cards, the trades title, or one trade.
struct OutcomesItem
{
    enum class Kind { Cards, Title, Trade };
    Kind kind = Kind::Cards;
    qsizetype first = 0; // the first card of the line, or the trade
    qsizetype count = 0; // cards in the line
    QSize size;
};

// The Outcomes list: the analytics cards packed into lines for the width, 8 pixels apart, then
// the trades title and a row per trade. Texts and sizes are worked out once per answer or
// filter; a new width only repacks.
class OutcomesListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutcomesListModel)
public:
    static constexpr int kCardPad = 12;
    static constexpr int kCardGap = 8;
    static constexpr int kTitleGap = 12;
    static constexpr int kTitleBelow = 4;
    static constexpr int kTradeMinimum = 48;
    static constexpr int kTradePadY = 8;
    static constexpr int kSubtitleGap = 2;

    explicit OutcomesListModel(QObject *parent = nullptr);

    void setContent(const OutcomesRows &rows, const OutcomesStyle &style);
    void setWidth(int width);
    int width() const { return m_width; }
    const OutcomesStyle &style() const { return m_style; }

    const OutcomesItem &item(int row) const { return m_items[row]; }
    const OutcomeCard &card(qsizetype index) const { return m_cards[index]; }
    const TradeOutcomeText &trade(qsizetype index) const { return m_trades[index]; }
    qsizetype cardCount() const { return m_cards.size(); }
    qsizetype tradeCount() const { return m_trades.size(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    // The item's texts (DisplayRole, lines joined) and its size (SizeHintRole).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void pack();

    OutcomesStyle m_style;
    QList<OutcomeCard> m_cards;
    QList<TradeOutcomeText> m_trades;
    QList<OutcomesItem> m_items;
    int m_width = 0;
    int m_titleHeight = 0;
    int m_tradeHeight = 0;
};

} // namespace vantorel
