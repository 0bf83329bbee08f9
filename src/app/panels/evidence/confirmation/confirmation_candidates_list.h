#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "panels/evidence/confirmation/confirmation_list_layout.h"

class QVariantAnimation;

namespace vantorel {

// The Candidates list as a virtual column: cards stand at cumulative offsets, and widgets exist
// only for the cards in view and one screen either side, kept by row key while they stay there.
// Which cards are open is kept by key across filters, sorts and reloads; opening animates the
// card's height.
class ConfirmationCandidatesList final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationCandidatesList)
public:
    static constexpr int kExpandMs = 200;

    explicit ConfirmationCandidatesList(QWidget *parent = nullptr);

    // The rows and their order; called when either changes, never per scroll.
    void setRows(const QList<QJsonObject> &rows, const QList<int> &order);
    void setCompact(bool compact);
    // The colour behind the list. Painted by the list, it makes the view opaque, so a scroll moves
    // the painted pixels and repaints only the strip it exposes.
    void setBackdrop(const QColor &color);
    // Builds every card again (a new theme, language or rising colour).
    void restyle();
    void toggle(const QString &key);
    bool isExpanded(const QString &key) const { return m_expanded.contains(key); }

    const ConfirmationListLayout &listLayout() const { return m_layout; }
    // The card widgets that exist now, by key.
    const QHash<QString, QWidget *> &cards() const { return m_cards; }
    QWidget *cardFor(const QString &key) const { return m_cards.value(key); }
    QVariantAnimation *expandAnimation() const { return m_animation; }
    void scrollToRow(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QString keyAt(int position) const;
    const QJsonObject &rowAt(int position) const { return m_rows[m_order[position]]; }
    int collapsedHeight(int width);
    int expandedHeight(const QString &key, const QJsonObject &row, int width);
    QWidget *buildCard(const QString &key, const QJsonObject &row, bool expanded);
    void relayout();
    void place();
    void dropCards();

    QList<QJsonObject> m_rows;
    QList<int> m_order;
    QStringList m_keys; // by position
    QSet<QString> m_expanded;
    QHash<QString, QWidget *> m_cards;
    QHash<QString, bool> m_cardOpen; // whether each living card was built open
    QHash<int, int> m_collapsedByWidth;
    QHash<QString, int> m_expandedByKey; // at m_measuredWidth
    int m_measuredWidth = -1;
    ConfirmationListLayout m_layout;
    bool m_compact = false;
    QVariantAnimation *m_animation;
    QString m_animatedKey;
    int m_animatedHeight = 0;
};

} // namespace vantorel
