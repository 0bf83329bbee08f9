#pragma once

#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include "panels/scanner/painters/replay_chart_rows.h"

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vantorel {

class FollowThroughCard;
class KeyedSlot;
class ReplayChartArea;
class ReplayDetailChips;
class ReplayEventCard;
class ScannerIntelligenceState;
struct ReplayPointerSelection;

// The answer's replay as the view shows it, made once per answer: the rows as maps and as the
// chart reads them, their positions and the trades. The chart tells new lists by their objects.
struct ReplayData
{
    QJsonArray replaySource;
    QJsonArray tradesSource;
    QList<QJsonObject> events;
    ReplayRows rows;
    ReplayPositions positions;
    TradeOutcomeRows trades;

    // Takes the answer's lists; only a list that differs is read again. True when one did.
    bool take(const QJsonObject &data);
};

// The Signal Replay view: "No recent data" below two readings; otherwise the open-in-chart
// button, the inline card on a narrow screen, the chart, the detail chips and the follow-through
// button. Below 520 px of height the chart is 240 px high and the column scrolls; from 520 it
// fills. Rebuilt from the panel's state on every change, it touches only what changed: a pointer
// move repaints the chart's selection and moves the floating card, and the chips, the inline card
// and the follow-through button change only with the selected row.
class SignalReplayView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignalReplayView)
public:
    explicit SignalReplayView(ScannerIntelligenceState &state, QWidget *parent = nullptr);
    ~SignalReplayView() override;

    void render();

    bool empty() const;
    bool scrolling() const { return m_scrolling; }
    ReplayChartArea *chart() const { return m_chart; }
    ReplayEventCard *inlineCard() const { return m_inline; }
    ReplayDetailChips *chips() const { return m_chips; }
    FollowThroughCard *followThrough() const { return m_followThrough; }
    // The row the view shows as selected; -1 while it is empty.
    int shownIndex() const { return m_shownIndex; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onPointer(const ReplayPointerSelection &selection);
    void openRecord();
    void applyHeight();
    void showSelected(int index, bool narrow, bool capturing);

    ScannerIntelligenceState &m_state;
    ReplayData m_data;
    QStackedLayout *m_pages;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_layout;
    KeyedSlot *m_chartButton;
    ReplayEventCard *m_inline;
    QWidget *m_inlineGap;
    ReplayChartArea *m_chart;
    ReplayDetailChips *m_chips;
    FollowThroughCard *m_followThrough;
    int m_shownIndex = -1;
    QString m_shownKey;
    QString m_floatingText;
    bool m_scrolling = false;
};

} // namespace vantorel
