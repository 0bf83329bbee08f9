#pragma once

#include <functional>

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "panels/evidence/confirmation/confirmation_list_layout.h"

class QLabel;

namespace vantorel {

class AppChip;

// A card's source tiles, painted side by side at equal widths; each tile's tooltip names the
// source and its direction.
class SourceTilesStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceTilesStrip)
public:
    static constexpr int kHeight = 56;
    static constexpr int kGap = 6;

    SourceTilesStrip(QStringList keys, QStringList directions, QString consensus, QWidget *parent = nullptr);

    const QStringList &keys() const { return m_keys; }
    const QStringList &directions() const { return m_directions; }
    QRect tileRect(int index) const;
    int tileAt(QPoint position) const;
    QString tooltipText(int index) const;
    bool contradicts(int index) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_keys;
    QStringList m_directions;
    QString m_consensus;
};

// One coin: its name (a link into Trend lanes), the consensus chip and the agreement summary
// over its source tiles.
class SourceAgreementCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceAgreementCard)
public:
    SourceAgreementCard(const QJsonObject &row, const QStringList &keys, bool compact,
                        std::function<void(const QString &)> openInTrendLanes, QWidget *parent = nullptr);

    static int cardHeight() { return 112; }
    QWidget *nameWidget() const { return m_name; }
    AppChip *consensusChip() const { return m_chip; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *againstLabel() const { return m_against; }
    SourceTilesStrip *tiles() const { return m_tiles; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_name = nullptr;
    AppChip *m_chip = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_against = nullptr;
    SourceTilesStrip *m_tiles = nullptr;
};

// The coin cards as a virtual column: every card is as high, cards stand at cumulative offsets,
// and widgets exist only for the cards in view and one screen either side.
class SourceAgreementList final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourceAgreementList)
public:
    explicit SourceAgreementList(QWidget *parent = nullptr);

    void setRows(const QList<QJsonObject> &rows, QList<int> order, QStringList keys, bool compact,
                 std::function<void(const QString &)> openInTrendLanes);
    void setBackdrop(const QColor &color);
    const QHash<int, SourceAgreementCard *> &cards() const { return m_cards; }
    SourceAgreementCard *cardAt(int position) const { return m_cards.value(position); }
    int count() const { return int(m_order.size()); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void place();
    void dropCards();

    QList<QJsonObject> m_rows;
    QList<int> m_order;
    QStringList m_keys;
    bool m_compact = false;
    std::function<void(const QString &)> m_open;
    ConfirmationListLayout m_layout;
    QHash<int, SourceAgreementCard *> m_cards; // by position
};

} // namespace vantorel
