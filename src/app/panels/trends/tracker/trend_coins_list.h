#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "panels/trends/tracker/trend_row_card.h"

class QLabel;
class QVBoxLayout;

namespace vantorel {

class TrendHoverCard;
struct TrendHover;

// The Coins view's list of row cards. Cards are made as they come near the viewport and kept by
// coin for the present payload, so a filter change reuses them; a new build key (payload,
// window, style) makes them anew. The hover card lies over the viewport.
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
    // The cards on the list so far, in order.
    QList<TrendRowCard *> cards() const;
    TrendRowCard *cardFor(const QString &symbol) const;
    int cardsMade() const { return m_made; }
    qsizetype rowCount() const { return m_rows.size(); }
    // Makes cards until the list holds `height` pixels or every row.
    void fillTo(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fill();
    TrendRowCard *cardOf(qsizetype index);

    std::function<void()> m_onScrolled;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QLabel *m_empty;
    TrendHoverCard *m_hoverCard;
    QList<QJsonObject> m_rows;
    QStringList m_keys; // per row: the coin and its occurrence
    qsizetype m_placed = 0;
    int m_placedHeight = 0;
    QHash<QString, QPointer<TrendRowCard>> m_cache;
    QString m_buildKey;
    TrendRowContext m_context;
    QPointer<TrendSparkline> m_hovered;
    int m_made = 0;
};

} // namespace vantorel
