/*
 * Shows the content that fits the state's view and answer. Each render turns the fields into a
 * kind, and the kind with the style key decides whether the slot keeps its widget or gets one from
 * makeContent; a kept widget is refreshed in place. Breakout Lifecycle lives apart from the slot,
 * on a second stack page made at its first opening and kept from then on. The Summary's side and
 * the Confluence direction are stored here, so they outlast the widgets that show them.
 */
#include "panels/scanner/intelligence/intelligence_view_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/keyed_slot.h"
#include "panels/scanner/intelligence/breakout_lifecycle_host.h"
#include "panels/scanner/intelligence/confluence/confluence_view.h"
#include "panels/scanner/intelligence/funnel/opportunity_funnel_view.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/outcomes/outcomes_view.h"
#include "panels/scanner/intelligence/replay/signal_replay_view.h"
#include "panels/scanner/intelligence/rotation/rotation_map_view.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"
#include "panels/scanner/lifecycle/breakout_feed_panel.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kSection = u"scanner_intelligence"_s;

// Equal stretches above and below hold the content in the middle at its own size.
QWidget *centred(QWidget *content, const QString &key)
{
    auto *box = new QWidget();
    box->setObjectName(key);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

// The order of the tests is the priority: loading comes before building, and both come before the
// view's own content.
QString contentKind(const ScannerIntelligenceFields &fields)
{
    // The lifecycle page draws this view, so the slot gets an empty widget and loading does not
    // matter.
    if (fields.view == IntelligenceView::RecentBreakouts)
        return u"empty"_s;
    // With a Rotation answer still held while the Funnel loads, the names differ and the kind is
    // "loading"; with a Funnel answer held, the kind stays "funnel".
    const QString name = intelligenceViewName(fields.view);
    // An answer of this view stays on screen while it reloads.
    if (fields.loading && (!fields.data || fields.data->value(u"view").toString() != name))
        return u"loading"_s;
    if (fields.data && fields.data->value(u"status").toString() == u"building")
        return u"building"_s;
    if (fields.view == IntelligenceView::Leaders)
        return u"leaders"_s;
    if (fields.view == IntelligenceView::Rotation)
        return u"rotation"_s;
    if (fields.view == IntelligenceView::Funnel)
        return u"funnel"_s;
    if (fields.view == IntelligenceView::Confluence)
        return u"confluence"_s;
    if (fields.view == IntelligenceView::Outcomes)
        return u"outcomes"_s;
    if (fields.view == IntelligenceView::Replay)
        return u"replay"_s;
    return u"coming:"_s + name;
}
} // namespace

// The state is kept as a reference and must outlive this widget.
IntelligenceViewBody::IntelligenceViewBody(ScannerIntelligenceState &state, PanelHostInputs host, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_host(std::move(host))
{
    setObjectName(u"scanner-intelligence-body"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new KeyedSlot(this);
    m_view->setObjectName(u"scanner-intelligence-view-body"_s);
    m_layout->addWidget(m_view);
}

QWidget *IntelligenceViewBody::viewContent() const
{
    return m_view->content();
}

LeaderboardViewInputs IntelligenceViewBody::summaryInputs()
{
    const ScannerIntelligenceFields &fields = m_state.fields();
    // The callbacks are handed to another widget and may run after this one is gone, hence the
    // guarded pointer. The plain state pointer is used only after that guard has passed.
    QPointer<IntelligenceViewBody> self(this);
    ScannerIntelligenceState *state = &m_state;
    return {.leaders = m_state.filteredLeaders(false),
            .data = fields.data.value_or(QJsonObject()),
            .timeframe = fields.timeframe,
            .side = m_summarySide,
            .onSideChanged = [self](const QString &side) {
                if (!self)
                    return;
                self->m_summarySide = side;
                // The key built in render contains separators, so it never equals an empty one,
                // and the rows are sure to be made again for the new side.
                self->m_summaryKey.clear();
                self->render();
            },
            .openInReplay = [self, state](const QString &coin) {
                if (self)
                    openSymbolInReplay(*state, coin);
            }};
}

QWidget *IntelligenceViewBody::makeContent(const QString &kind)
{
    if (kind == u"empty") {
        auto *empty = new QWidget();
        empty->setObjectName(u"scanner-intelligence-empty-body"_s);
        // A fixed size of zero takes no room in the layout.
        empty->setFixedSize(0, 0);
        return empty;
    }
    if (kind == u"loading")
        return centred(new BusyIndicator(), u"scanner-intelligence-loading"_s);
    if (kind == u"building") {
        auto *notice = new QLabel(intelligenceText::buildingNotice());
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setAlignment(Qt::AlignCenter);
        notice->setProperty("role", u"muted"_s);
        return centred(notice, u"scanner-intelligence-building"_s);
    }
    if (kind == u"leaders") {
        // The old key described rows that are gone; render stores the new one right after this
        // widget is made.
        m_summaryKey.clear();
        return new RankedSummary(leaderboardSummarySpec(summaryInputs()));
    }
    if (kind == u"rotation")
        return new RotationMapView(m_state);
    if (kind == u"funnel")
        return new OpportunityFunnelView(m_state);
    if (kind == u"confluence") {
        QPointer<IntelligenceViewBody> self(this);
        // The chosen direction is written back here, so a ConfluenceView made later starts with
        // it.
        return new ConfluenceView(m_state, m_confluenceDirection, [self](const QString &direction) {
            if (self)
                self->m_confluenceDirection = direction;
        });
    }
    if (kind == u"outcomes")
        return new OutcomesView(m_state);
    if (kind == u"replay")
        return new SignalReplayView(m_state);
    // The other views come with their own issue; the header already has the guide.
    auto *coming = new ComingPanelCard(kSection, QString(), m_host);
    // Cuts off the seven characters of "coming:" that contentKind put in front of the view's name.
    coming->setObjectName(u"scanner-intelligence-coming:"_s + kind.mid(7));
    return coming;
}

// Moves the slot from the layout into a new stack, as page 0, and adds the lifecycle panel as page
// 1. Render picks pages by these numbers, so the order of the two addWidget calls must stay, and
// it calls this only while there is no stack.
void IntelligenceViewBody::openStack()
{
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(u"scanner-intelligence-body-stack"_s);
    m_layout->removeWidget(m_view);
    m_stack->addWidget(m_view);
    m_lifecycle = new BreakoutFeedPanel(breakoutLifecycleServices(m_state), breakoutLifecycleInputs(m_state));
    m_lifecycle->setObjectName(u"scanner-intelligence-lifecycle"_s);
    m_stack->addWidget(m_lifecycle);
    m_layout->addWidget(m_stack);
}

void IntelligenceViewBody::render()
{
    const ScannerIntelligenceFields &fields = m_state.fields();
    // The panel just made already has the current inputs, so only later renders pass them on.
    if (fields.lifecycleViewOpened && !m_stack) {
        openStack();
    } else if (m_lifecycle) {
        // Shown or hidden, the view follows the panel's coin, timeframe and reload counter.
        m_lifecycle->setOwnerInputs(breakoutLifecycleInputs(m_state));
    }
    if (m_stack)
        m_stack->setCurrentIndex(fields.view == IntelligenceView::RecentBreakouts ? 1 : 0);
    const QString kind = contentKind(fields);
    const QString key = kind + u'|' + m_styleKey;
    // A change of kind or of style key needs a new widget. A widget made just now already started
    // from the current state, which is why most branches below skip it.
    const bool made = m_view->setContent(key, [this, &kind] { return makeContent(kind); });
    // The Rotation Map and the funnel keep their widgets (and the map its scroll) across answers.
    if (auto *rotation = qobject_cast<RotationMapView *>(m_view->content()); rotation && !made)
        rotation->render();
    if (auto *funnel = qobject_cast<OpportunityFunnelView *>(m_view->content()); funnel && !made)
        funnel->render();
    if (auto *confluence = qobject_cast<ConfluenceView *>(m_view->content()); confluence && !made)
        confluence->render();
    if (auto *outcomes = qobject_cast<OutcomesView *>(m_view->content()); outcomes && !made)
        outcomes->render();
    // Unlike the other views, the replay is rendered even when it was just made.
    if (auto *replay = qobject_cast<SignalReplayView *>(m_view->content()))
        replay->render();
    if (kind != u"leaders")
        return;
    auto *summary = qobject_cast<RankedSummary *>(m_view->content());
    if (!summary)
        return;
    // Only a change of what the rows show rebuilds them.
    const LeaderboardViewInputs inputs = summaryInputs();
    // Only the rows within the limit go into the key, so with a limit of 10 a change in the
    // eleventh row of a side rebuilds nothing.
    const int cap = summaryTopLimit(inputs.data);
    QJsonArray shown;
    for (const QString &side : {u"BULLISH"_s, u"BEARISH"_s}) {
        for (const QJsonObject &row : leadersOfSide(inputs.leaders, side, cap))
            shown.append(row);
    }
    // The rows as compact JSON, then the timeframe and the side, as in "[...]|1h|BULLISH"; a
    // missing timeframe counts as empty text. QJsonObject keeps its keys sorted, so equal rows
    // give equal text.
    const QString summaryKey = QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact)) + u'|'
                               + inputs.timeframe.value_or(QString()) + u'|' + m_summarySide;
    // A new widget was built from these same inputs, so only its key is noted.
    if (made) {
        m_summaryKey = summaryKey;
        return;
    }
    if (summaryKey == m_summaryKey)
        return;
    m_summaryKey = summaryKey;
    summary->setSpec(leaderboardSummarySpec(inputs));
}

} // namespace vantorel
