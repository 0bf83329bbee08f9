#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "panels/trends/tracker/trend_row_card.h"

class QLabel;

namespace vantorel {

class TrendHoverCard;
struct TrendHover;

// The Coins view's list of row cards, virtualised: only the cards within a screen above and one
// below the viewport exist; the others hold their measured (or estimated) height. A filter
// change keeps the live cards of coins still listed; a new build key (payload, window, style)
// makes them anew. The hover card lies over the viewport.
class TrendCoinsList final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendCoinsList)
public:
    explicit TrendCoinsList(std::function<void()> onScrolled, QWidget *parent = nullptr);

    void setRows(const QList<QJsonObject> &rows, const QString &buildKey, const TrendRowContext &context);
    void setEmptyText(const QString &text);
    void showHover(const TrendHover &hover, bool compact);

    TrendHoverCard *hoverCard() const { return m_hoverCard; }
    // The cards that exist now, in list order.
    QList<TrendRowCard *> cards() const;
    TrendRowCard *cardFor(const QString &symbol) const;
    int cardsMade() const { return m_made; }
    qsizetype rowCount() const { return m_slots.size(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Slot
    {
        QString key; // the coin and its occurrence
        int height = 0;
        bool measured = false;
        QPointer<TrendRowCard> card;
    };

    void sync();
    int estimate() const;

    std::function<void()> m_onScrolled;
    QWidget *m_content;
    QLabel *m_empty;
    TrendHoverCard *m_hoverCard;
    QList<QJsonObject> m_rows;
    QList<Slot> m_slots;
    QString m_buildKey;
    TrendRowContext m_context;
    QPointer<TrendSparkline> m_hovered;
    int m_gap = 7;
    int m_width = 0;
    int m_made = 0;
    bool m_syncing = false;
};

} // namespace vantorel
