#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QRectF>
#include <QString>

#include "panels/scanner/intelligence/confluence/confluence_model.h"

namespace vantorel {

// The sizes of the symbol list: cards of a fixed size in wrapping rows, 6 pixels apart, a symbol
// header above each group when every coin is shown, a 17-pixel divider between groups and 12
// pixels below the last.
struct ConfluenceListMetrics
{
    double cardWidth = 108;
    double cardHeight = 54;
    double headerHeight = 0; // the header line with its padding; 0 hides the headers
};

// Where a card sits: its group and its place in the group.
struct ConfluenceCardIndex
{
    qsizetype group = -1;
    qsizetype card = -1;
    bool valid() const { return group >= 0 && card >= 0; }
    friend bool operator==(const ConfluenceCardIndex &, const ConfluenceCardIndex &) = default;
};

// The list laid out for a width, in list coordinates (0 at the top of the first group). Built
// once per answer, choice or width; paint and hit tests look groups up by bisection.
class ConfluenceLayout final
{
public:
    static constexpr double kGap = 6;
    static constexpr double kHeaderGap = 4;
    static constexpr double kDivider = 17;
    static constexpr double kBottom = 12;

    ConfluenceLayout() = default;
    ConfluenceLayout(const QList<ConfluenceGroup> &groups, ConfluenceListMetrics metrics, double width);

    double height() const { return m_height; }
    int columns() const { return m_columns; }
    qsizetype groupCount() const { return m_counts.size(); }
    qsizetype cardCount(qsizetype group) const { return m_counts.value(group); }
    const ConfluenceListMetrics &metrics() const { return m_metrics; }

    QRectF groupRect(qsizetype group) const;
    // The symbol header of a group; empty when headers are hidden.
    QRectF headerRect(qsizetype group) const;
    QRectF cardRect(ConfluenceCardIndex index) const;
    // The divider below a group (none below the last).
    std::optional<QRectF> dividerRect(qsizetype group) const;
    // The groups that meet the band [top, bottom), first and one past the last.
    std::pair<qsizetype, qsizetype> groupsIn(double top, double bottom) const;
    ConfluenceCardIndex cardAt(QPointF point) const;

    // Keyboard moves of the focus card: previous and next in list order, and the nearest card
    // on the line above or below (into the neighbouring group at its edge). An invalid start
    // gives the first card; a move past either end stays put.
    ConfluenceCardIndex step(ConfluenceCardIndex from, int key) const;

private:
    double cardsTop(qsizetype group) const;
    int lines(qsizetype group) const;

    ConfluenceListMetrics m_metrics;
    int m_columns = 1;
    QList<qsizetype> m_counts;
    QList<double> m_tops;
    double m_height = 0;
};

} // namespace vantorel
