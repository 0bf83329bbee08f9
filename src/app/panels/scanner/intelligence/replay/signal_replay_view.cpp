/*
 * Shows a series of readings as a chart with the details of the selected one, or a short notice
 * when there are fewer than two. render() reads the shared state, refreshes the lists derived from
 * the answer, settles the selected row and passes the results to the child widgets. Pointer moves
 * on the chart travel the other way: they are written to the state only, and the widgets follow at
 * the next render(). The record button acts on the row last shown. The height rules stand apart
 * from this and are applied at construction and on every resize.
 */
#include "panels/scanner/intelligence/replay/signal_replay_view.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "dashboard/tables/table_views.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/keyed_slot.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/follow_through/follow_through_card.h"
#include "panels/scanner/intelligence/replay/replay_chart_area.h"
#include "panels/scanner/intelligence/replay/replay_detail_chips.h"
#include "panels/scanner/intelligence/replay/replay_event_card.h"
#include "panels/scanner/intelligence/replay/replay_event_texts.h"
#include "panels/scanner/intelligence/replay/replay_pointer.h"
#include "panels/scanner/intelligence/replay/replay_positions.h"
#include "panels/scanner/intelligence/replay/replay_texts.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kGap = 8;
// This is compared with the height of the view itself, while kNarrowBelow is compared with the
// layout width of the window.
constexpr int kScrollBelow = 520;
constexpr int kShortChart = 240;
constexpr double kNarrowBelow = 600;
} // namespace

// Rebuilds the derived lists only where their source array differs, and tells whether either was
// rebuilt. The null checks on rows and trades force the first build: an empty first answer would
// equal the initial empty source and leave the pointers unset.
bool ReplayData::take(const QJsonObject &data)
{
    const QJsonArray replay = data.value(u"replay"_s).toArray();
    const QJsonArray tradeList = data.value(u"trade_outcomes"_s).toArray();
    bool changed = false;
    // A list shared with the one read before compares at once.
    if (!rows || replay != replaySource) {
        replaySource = replay;
        events = rowsOf(replay);
        rows = replayRowsOf(replay);
        // Position i belongs to events[i], so the two are replaced together. A new vector is made
        // instead of changing the old one, so anything still sharing the earlier positions sees
        // them unchanged.
        positions = std::make_shared<const std::vector<double>>(replayTimePositions(events));
        changed = true;
    }
    // Checked apart from the rows, so a change in the trade outcomes alone does not compute the
    // positions again.
    if (!trades || tradeList != tradesSource) {
        tradesSource = tradeList;
        trades = tradeOutcomeRowsOf(tradeList);
        changed = true;
    }
    return changed;
}

SignalReplayView::SignalReplayView(ScannerIntelligenceState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(u"scanner-replay"_s);
    m_pages = new QStackedLayout(this);
    m_empty = new QLabel();
    m_empty->setObjectName(u"scanner-replay-empty"_s);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("role", u"muted"_s);
    m_pages->addWidget(m_empty);

    m_scroll = new QScrollArea();
    m_scroll->setObjectName(u"scanner-replay-scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column = new QWidget();
    m_column->setObjectName(u"scanner-replay-column"_s);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_chartButton = new KeyedSlot(m_column);
    m_layout->addWidget(m_chartButton, 0, Qt::AlignRight);
    m_inline = new ReplayEventCard(ReplayEventCard::Form::Inline, m_column);
    m_layout->addWidget(m_inline);
    m_inlineGap = new QWidget(m_column);
    m_inlineGap->setFixedHeight(kGap);
    m_layout->addWidget(m_inlineGap);
    // The callbacks given to the chart and the chips hold a plain this. Both widgets are
    // descendants of the view and are destroyed with it.
    m_chart = new ReplayChartArea([this](const ReplayPointerSelection &selection) { onPointer(selection); }, m_column);
    m_layout->addWidget(m_chart, 1);
    m_layout->addSpacing(kGap);
    m_chips = new ReplayDetailChips([this] { openRecord(); }, m_column);
    m_layout->addWidget(m_chips);
    SessionStore *session = m_state.session();
    // The time zone is read at each call, so a later change in the session is picked up. The
    // lambda keeps a plain pointer, so a session that is not null has to outlive the card.
    m_followThrough = new FollowThroughCard(std::nullopt, std::nullopt,
                                            [session] { return session ? session->timezone() : QString(); }, m_column);
    m_layout->addWidget(m_followThrough);
    // This stretch has to stay the last item, because applyHeight finds it by its place at the
    // end.
    m_layout->addStretch(0);
    m_scroll->setWidget(m_column);
    m_pages->addWidget(m_scroll);
    // Needs the finished layout. It gives the chart its height limits before the first resize
    // event arrives.
    applyHeight();
}

SignalReplayView::~SignalReplayView() = default;

bool SignalReplayView::empty() const
{
    // True before the first render() as well, since a stacked layout shows the first page added to
    // it.
    return m_pages->currentWidget() == m_empty;
}

void SignalReplayView::render()
{
    const ScannerIntelligenceFields &fields = m_state.fields();
    // This comes first because everything below reads m_data. Without an answer an empty object is
    // taken, which gives empty lists and leads to the notice.
    const bool changed = m_data.take(fields.data.value_or(QJsonObject()));
    const int count = int(m_data.events.size());
    if (count < 2) {
        m_empty->setText(replayText::noRecentData());
        m_pages->setCurrentWidget(m_empty);
        // With the index at -1 openRecord does nothing. The cleared key differs from any key built
        // below, so the details are filled again once rows return.
        m_shownIndex = -1;
        m_shownKey.clear();
        return;
    }
    m_pages->setCurrentWidget(m_scroll);
    const QSizeF screen = windowLayoutSize(this);
    const bool narrow = screen.width() < kNarrowBelow;
    // There are at least two rows here, so the index is a valid one; without a hover it is the
    // last row.
    const int index = replaySelectedIndex(fields.replayHoverIndex, count);

    const QString symbol = fields.symbol.value_or(QString());
    const std::optional<QString> timeframe = fields.timeframe;
    // The key joins the two values the button is built from. The lambda captures locals by
    // reference, so it may only run during this call.
    m_chartButton->setContent(symbol + u'|' + timeframe.value_or(QString()),
                              [&] { return new OpenInMyChartButton(symbol, timeframe, 16); });

    const ThemeTokens &theme = appliedTheme();
    // Set on every render and not only when the key below changes, because the theme and the text
    // size are not part of that key.
    m_chart->setChart(BreakoutLevelChartPainter(BreakoutChartInputs{.textSize = scaledFontSize(screen, 10),
                                                                    .rows = m_data.rows,
                                                                    .positions = m_data.positions,
                                                                    .trades = m_data.trades,
                                                                    .selectedIndex = index,
                                                                    .colorScheme = theme,
                                                                    .gridColor = theme.outlineVariant,
                                                                    .labelColor = theme.onSurfaceVariant}));
    // What the chips, the cards and the button show changes with the row, the answer or the form.
    const QString key = QString::number(index) + u'|' + QString::number(narrow) + u'|'
                        + QString::number(fields.capturingImage);
    // A key of "3|0|0" stands for row 3, wide and not capturing. The changed flag is needed beside
    // it, since a new answer can put other values in the same row.
    if (changed || key != m_shownKey)
        showSelected(index, narrow, fields.capturingImage);
    m_shownKey = key;
    // Has to follow showSelected, which refreshes m_floatingText. It runs on every render because
    // the pointer can move while the row stays the same. A narrow window passes no text, as the
    // inline card takes over there.
    m_chart->setFloatingCard(narrow ? std::nullopt : std::optional(m_floatingText), fields.replayHoverOffset, (*m_data.positions)[std::size_t(index)]);
}

void SignalReplayView::showSelected(int index, bool narrow, bool capturing)
{
    const QJsonObject &event = m_data.events[index];
    m_shownIndex = index;
    m_inline->setVisible(narrow);
    m_inlineGap->setVisible(narrow);
    // Only the form in use gets its text and the other keeps an old one. That does no harm,
    // because narrow is part of the key: a change of form comes back here before the other text is
    // used.
    if (narrow)
        m_inline->setText(replayInlineCardText(event));
    else
        m_floatingText = replayFloatingCardText(event);
    m_chips->setChips(replayDetailChips(event), replayRecordId(event).has_value(), capturing);
    // The whole answer is passed beside the reading, because the episodes and the summary are
    // stored there and not in the row.
    const ReplayFollowThrough followThrough =
        replayFollowThroughOf(event, m_state.fields().data.value_or(QJsonObject()));
    m_followThrough->setFollowThrough(followThrough.episode, followThrough.summary);
}

void SignalReplayView::onPointer(const ReplayPointerSelection &selection)
{
    const ScannerIntelligenceFields &fields = m_state.fields();
    // A pointer event that changes neither the row nor the point is dropped here, which spares a
    // state update.
    if (fields.replayHoverIndex == selection.index && fields.replayHoverOffset == selection.offset)
        return;
    // Index and offset are written in one update, so that the selected row and the card's anchor
    // stay in step.
    m_state.update([&selection](ScannerIntelligenceFields &f) {
        f.replayHoverIndex = selection.index;
        f.replayHoverOffset = selection.offset;
    });
}

void SignalReplayView::openRecord()
{
    // The index is -1 until a row has been shown, and again while the notice is up.
    if (m_shownIndex < 0 || m_shownIndex >= m_data.events.size())
        return;
    const QJsonObject event = m_data.events[m_shownIndex];
    const std::optional<QString> id = replayRecordId(event);
    AppServices *services = m_state.services();
    Navigator *navigator = Navigator::current();
    // Without an id, services, a navigator or a registered details page, the click does nothing.
    if (!id || !services || !navigator || !tableViews().recordDetails)
        return;
    const RecordDetailsRequest request{.table = u"scanner_signal_history"_s,
                                       .recordId = *id,
                                       .record = event,
                                       .title = replayText::recordTitle()};
    // The lambda holds its own copy of the request, so the page does not depend on m_data, which a
    // later answer may replace. The services are held as a plain pointer and must still exist when
    // the page is built.
    navigator->push([services, request] { return tableViews().recordDetails(*services, request); });
}

void SignalReplayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyHeight();
}

void SignalReplayView::applyHeight()
{
    // Short views give the chart a fixed height and scroll the column; taller ones let it fill.
    m_scrolling = height() < kScrollBelow;
    const int chartIndex = m_layout->indexOf(m_chart);
    const int stretchIndex = m_layout->count() - 1;
    // A view 519 high scrolls with the chart at 240; at 520 the chart fills the free height. The
    // two branches set the same properties, so that each fully undoes the other when a resize
    // crosses the limit.
    if (m_scrolling) {
        m_chart->setFixedHeight(kShortChart);
        m_layout->setStretch(chartIndex, 0);
        // The end of the column now takes any spare height, which keeps the widgets together at
        // the top.
        m_layout->setStretch(stretchIndex, 1);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        // setFixedHeight sets both the minimum and the maximum, so both have to be released before
        // the chart can grow again.
        m_chart->setMinimumHeight(0);
        m_chart->setMaximumHeight(QWIDGETSIZE_MAX);
        m_layout->setStretch(chartIndex, 1);
        m_layout->setStretch(stretchIndex, 0);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

} // namespace vantorel
