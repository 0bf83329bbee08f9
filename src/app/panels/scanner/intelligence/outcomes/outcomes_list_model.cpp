/*
 * Turns analytics and trade rows into a flat list of sized items: lines of cards, then a title and
 * one item per trade. setContent() does the costly text measuring once and keeps the results,
 * while setWidth() only packs them again, so resizing measures no text. Both end in pack(), which
 * rebuilds the items inside a model reset. Items refer to cards and trades by index, so they are
 * valid only for the content they were packed from.
 */
#include "panels/scanner/intelligence/outcomes/outcomes_list_model.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "panels/scanner/intelligence/outcomes/character_advances.h"
#include "panels/scanner/intelligence/outcomes/outcomes_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

OutcomesListModel::OutcomesListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void OutcomesListModel::setContent(const OutcomesRows &rows, const OutcomesStyle &style)
{
    m_style = style;
    const QFontMetricsF title(style.title);
    const QFontMetricsF body(style.body);
    CharacterAdvances titleWidths(style.title);
    CharacterAdvances bodyWidths(style.body);
    m_cards.clear();
    m_cards.reserve(rows.analytics.size());
    for (QStringList &lines : outcomeAnalyticsLines(rows.analytics)) {
        OutcomeCard card{std::move(lines), {}};
        // The first line is measured in the title font, the others in the body font, and the
        // widest decides. A widest line of 120.3 gives 121 + 1 plus the padding on both sides.
        double width = titleWidths.width(card.lines.value(0));
        for (qsizetype i = 1; i < card.lines.size(); ++i)
            width = std::max(width, bodyWidths.width(card.lines[i]));
        const double height = title.height() + (card.lines.size() - 1) * body.height();
        // A pixel to spare for the kerning the advances leave out.
        card.size = QSize(int(std::ceil(width)) + 1 + 2 * kCardPad, int(std::ceil(height)) + 2 * kCardPad);
        m_cards.append(std::move(card));
    }
    m_trades.clear();
    m_trades.reserve(rows.trades.size());
    for (const QJsonObject &row : rows.trades)
        m_trades.append(tradeOutcomeText(row));
    m_titleHeight = kTitleGap + int(std::ceil(title.height())) + kTitleBelow;
    // The text part is the same sum paintTrade() centres, so the two have to change together. One
    // height serves all trades because it depends on the fonts and not on the texts.
    m_tradeHeight = std::max(kTradeMinimum, int(std::ceil(2 * kTradePadY + body.height() + kSubtitleGap
                                                          + QFontMetricsF(style.small).height())));
    pack();
}

void OutcomesListModel::setWidth(int width)
{
    // An unchanged width returns early and spares the view a reset, which would clear its
    // selection.
    if (width == m_width)
        return;
    m_width = width;
    pack();
}

void OutcomesListModel::pack()
{
    beginResetModel();
    m_items.clear();
    // A width of zero or less counts as 1, which puts each card on its own line.
    const int width = std::max(1, m_width);
    qsizetype i = 0;
    while (i < m_cards.size()) {
        OutcomesItem line{OutcomesItem::Kind::Cards, i, 0, {}};
        int used = 0;
        int height = 0;
        // A card wider than the list still takes a line of its own.
        while (i < m_cards.size()) {
            const int next = used + (line.count > 0 ? kCardGap : 0) + m_cards[i].size.width();
            // Cards are taken in order until the next one would pass the width. With a gap of 8,
            // say, cards 100 wide in a list of 250 reach 100, 208 and then 316, so the third opens
            // a new line. Without the count test a card that is too wide would never be taken and
            // the outer loop would not end.
            if (line.count > 0 && next > width)
                break;
            used = next;
            height = std::max(height, m_cards[i].size.height());
            ++line.count;
            ++i;
        }
        // The space between lines belongs to the upper line's height; the last line has none.
        line.size = QSize(width, height + (i < m_cards.size() ? kCardGap : 0));
        m_items.append(line);
    }
    // Without trades the title is left out as well.
    if (!m_trades.isEmpty()) {
        m_items.append({OutcomesItem::Kind::Title, 0, 0, QSize(width, m_titleHeight)});
        for (qsizetype t = 0; t < m_trades.size(); ++t)
            m_items.append({OutcomesItem::Kind::Trade, t, 0, QSize(width, m_tradeHeight)});
    }
    endResetModel();
}

int OutcomesListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has rows only under the invalid root index.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant OutcomesListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const OutcomesItem &item = m_items[index.row()];
    if (role == Qt::SizeHintRole)
        return item.size;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (item.kind) {
    case OutcomesItem::Kind::Cards: {
        QStringList texts;
        // Lines of a card are joined by a line break and cards by a blank line, so the text shows
        // where each card ends.
        for (qsizetype c = item.first; c < item.first + item.count; ++c)
            texts.append(m_cards[c].lines.join(u'\n'));
        return texts.join(u"\n\n"_s);
    }
    case OutcomesItem::Kind::Title:
        return outcomesText::tradesTitle();
    case OutcomesItem::Kind::Trade: {
        const TradeOutcomeText &trade = m_trades[item.first];
        return QStringList{trade.title, trade.subtitle, trade.trailing}.join(u'\n');
    }
    }
    return {};
}

} // namespace vantorel
