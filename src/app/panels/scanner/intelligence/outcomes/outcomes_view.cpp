/*
 * Shows the filtered outcomes as one scrolling list, or a centred message when there are none.
 * render compares the state's two lists and filter with the copies from the last build and calls
 * rebuild when one differs; rebuild fills the model with rows and fonts and picks the page. The
 * model needs the viewport's width to pack its cards, so an event filter passes on each resize.
 */
#include "panels/scanner/intelligence/outcomes/outcomes_view.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QStackedLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/outcomes/outcomes_delegate.h"
#include "panels/scanner/intelligence/outcomes/outcomes_list_model.h"
#include "panels/scanner/intelligence/outcomes/outcomes_texts.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {

OutcomesView::OutcomesView(ScannerIntelligenceState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_model(new OutcomesListModel(this))
{
    setObjectName(u"scanner-outcomes"_s);
    m_pages = new QStackedLayout(this);
    // Made without a parent; adding it to the stacked layout gives it one. It is added first and
    // so becomes page 0, the list page 1, which rebuild and showsEmpty rely on.
    m_empty = new QLabel(outcomesText::noRecentData());
    m_empty->setObjectName(u"scanner-outcomes-empty"_s);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setProperty("role", u"muted"_s);
    m_pages->addWidget(m_empty);

    m_list = new QListView();
    m_list->setObjectName(u"scanner-outcomes-list"_s);
    m_delegate = new OutcomesDelegate(*m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setStyleSheet(u"QListView { background: transparent; }"_s);
    // The viewport is watched rather than the list, because its width leaves out the scroll bar,
    // so a bar that appears or goes also repacks the cards.
    m_list->viewport()->installEventFilter(this);
    m_pages->addWidget(m_list);
    render();
}

OutcomesView::~OutcomesView() = default;

bool OutcomesView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_model->setWidth(m_list->viewport()->width());
    // The event is observed, not consumed: the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void OutcomesView::render()
{
    // The QPointer turns null once the state is destroyed; rebuild relies on this check.
    if (!m_state)
        return;
    const ScannerIntelligenceFields &fields = m_state->fields();
    const QJsonValue analytics = fields.data ? fields.data->value(u"outcome_analytics") : QJsonValue();
    const QJsonValue trades = fields.data ? fields.data->value(u"trade_outcomes") : QJsonValue();
    // Without m_built, a first render with no data could match the default null values and skip
    // the initial build.
    if (m_built && analytics == m_analytics && trades == m_trades && fields.rotationSymbolFilter == m_filter)
        return;
    m_analytics = analytics;
    m_trades = trades;
    m_filter = fields.rotationSymbolFilter;
    m_built = true;
    rebuild();
}

void OutcomesView::rebuild()
{
    const OutcomesRows rows = outcomesRowsOf(m_state->fields().data, m_filter);
    const CompactPanelTheme theme = buildCompactPanelTheme(appliedTheme(), isCompactLayout(windowLayoutSize(this)));
    const QFont base = font();
    m_model->setContent(rows, {panelFont(base, theme.style(PanelTextRole::SmallTitle)),
                               panelFont(base, theme.style(PanelTextRole::MediumBody)),
                               panelFont(base, theme.style(PanelTextRole::SmallBody))});
    // Sets the width directly too, since the filter reports it just on a resize and new content
    // may come without one.
    m_model->setWidth(m_list->viewport()->width());
    m_pages->setCurrentIndex(rows.empty() ? 0 : 1);
}

bool OutcomesView::showsEmpty() const
{
    return m_pages->currentIndex() == 0;
}

} // namespace vantorel
