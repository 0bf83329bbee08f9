#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QList>
#include <QString>
#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace vantorel {

class KeyedSlot;

struct RankedSummaryMetric
{
    QString label;
    QString value;
    QColor tone;
};

struct RankedSummaryRow
{
    QString name; // the coin; also in keys and for the chart button
    std::optional<QString> subtitle;
    QList<std::function<QWidget *()>> badges;
    QList<RankedSummaryMetric> metrics;
    std::optional<RankedSummaryMetric> highlight;
    std::function<void()> onTap;
    bool showChartButton = false;
    std::optional<QString> timeframe;
};

// What a panel hands to its Summary view; the rows come ranked.
struct RankedSummarySpec
{
    QString id; // the prefix of every key: "trend-tracker", "price-oi", ...
    QString side = QStringLiteral("BULLISH");
    std::function<void(const QString &side)> onSideChanged;
    QList<RankedSummaryRow> bullish;
    QList<RankedSummaryRow> bearish;
    std::function<QString(int count)> bullishLabel;
    std::function<QString(int count)> bearishLabel;
    QString description;
    QString emptyText;
    std::function<QWidget *()> header;
};

// The strongest candidates of one side as a numbered list, under a Bullish / Bearish selector
// that counts both sides; the explanation below the selector, or behind an info button on a
// compact layout. It only shows and reports: the side changes when the panel passes it back.
class RankedSummary final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankedSummary)
public:
    explicit RankedSummary(RankedSummarySpec spec, QWidget *parent = nullptr);

    void setSpec(RankedSummarySpec spec);
    const RankedSummarySpec &spec() const { return m_spec; }
    // Opens the "About this view" dialog (the compact layout's info button).
    void showAbout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    RankedSummarySpec m_spec;
    KeyedSlot *m_content = nullptr;
    bool m_compact = false;
};

// One ranked row: its rank disc, title, badges and metrics, in one line from an inner width of
// 620, else with the metrics on a line of their own.
class RankedSummaryTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankedSummaryTile)
public:
    static constexpr int kWideWidth = 620;

    RankedSummaryTile(RankedSummaryRow row, int rank, QColor sideColor, QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build(bool wide);

    RankedSummaryRow m_row;
    int m_rank;
    QColor m_side;
    bool m_wide = false;
    bool m_built = false;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_narrowBadges;
};

} // namespace vantorel
