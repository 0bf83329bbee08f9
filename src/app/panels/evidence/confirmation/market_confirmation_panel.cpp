/*
 * Builds the Market Confirmation panel and keeps it in step with MarketConfirmationState, which
 * holds the data and the user's choices. The widgets are created once; after that, render() copies
 * the state into them and picks the one page to show. User actions go to the state, and its
 * changed signal leads back to render(). A style key, a summary key and the addresses of the last
 * lists shown spare the costly parts when nothing they depend on has changed. The state is started
 * on the first show, not on construction.
 */
#include "panels/evidence/confirmation/market_confirmation_panel.h"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/confirmation/confirmation_candidates_list.h"
#include "panels/evidence/confirmation/confirmation_controls.h"
#include "panels/evidence/confirmation/confirmation_filter_sheet.h"
#include "panels/evidence/confirmation/confirmation_header.h"
#include "panels/evidence/confirmation/confirmation_icons.h"
#include "panels/evidence/confirmation/confirmation_row_card.h"
#include "panels/evidence/confirmation/confirmation_summary.h"
#include "panels/evidence/confirmation/confirmation_texts.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/evidence_widgets.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kInset = 12;
constexpr int kHeaderGap = 8;

// Colours and words are fixed when the dots are made, so render() asks for a new legend at each
// change of style instead of updating the old one.
QWidget *confirmationLegend()
{
    const MarketColors colors;
    auto *legend = new QWidget();
    legend->setObjectName(u"market-confirmation-legend"_s);
    auto *row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Both calls get the same pair, green then red, and MarketColors decides which one stands for
    // which side.
    row->addWidget(legendDot(colors.risingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x52, 0x52)),
                             confirmationText::bullish(), legend));
    row->addWidget(legendDot(colors.fallingColor(QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x52, 0x52)),
                             confirmationText::bearish(), legend));
    row->addWidget(legendDot(QColor(0xFF, 0x8F, 0x00), confirmationText::mixed(), legend));
    row->addWidget(legendDot(confirmedColor(colors), confirmationText::confirmed(), legend));
    row->addStretch(1);
    return legend;
}

// Equal stretches above and below hold the child in the middle. The layout makes the child belong
// to the new page, and the page in turn goes to whatever it is added to.
QWidget *centred(QWidget *child)
{
    auto *page = new QWidget();
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// Turns a ranked entry into a row for RankedSummary. The side is passed separately because the
// entry does not carry it, and it decides the tone, the confirmation count to read and the list
// that a tap opens.
RankedSummaryRow summaryRow(MarketConfirmationState &state, const ConfirmationSummaryEntry &entry,
                            const QString &side)
{
    const QColor tone = sideColor(side);
    const QJsonObject &reading = entry.strongest;
    const QJsonValue timeframe = reading.value(u"timeframe"_s);
    const bool hasTimeframe = !timeframe.isUndefined() && !timeframe.isNull();
    RankedSummaryRow row;
    row.name = entry.symbol;
    if (hasTimeframe)
        row.subtitle = rowValueText(timeframe);
    row.showChartButton = true;
    // Copied from the subtitle, so both stay empty when the reading has no timeframe.
    row.timeframe = row.subtitle;
    const QString status = rowValueText(reading.value(u"status"_s));
    // A function that makes the chip, not the chip itself; it holds its own copy of the status and
    // so does not depend on the entry.
    row.badges = {[status] { return statusChip(status); }};
    const double score = parseDoubleOrZero(reading.value(u"confluence_score"_s).toVariant());
    // Reads only the count for this side. The opposing figure below is a different measure: it
    // counts readings of the symbol, not confirmations within the strongest one.
    const QString confirmations = QString::number(parseIntOrZero(
        reading.value(side == u"BULLISH" ? u"bullish_confirmations"_s : u"bearish_confirmations"_s).toVariant()));
    // The score is rounded to a whole number, so 72.6 shows as "73/100". The opposing figure turns
    // orange from 1 upwards.
    row.metrics = {{confirmationText::confluenceScore(), QString::number(std::round(score), 'f', 0) + u"/100"_s, tone},
                   {confirmationText::confirmations(), confirmations, tone},
                   {confirmationText::opposing(), QString::number(entry.opposing),
                    entry.opposing >= 1 ? QColor(0xFF, 0x98, 0x00) : appliedTheme().onSurfaceVariant}};
    row.highlight = RankedSummaryMetric{confirmationText::timeframes(), entry.timeframes.join(u" · "_s),
                                        appliedTheme().onSurface};
    // The state is a member of the panel and is destroyed before the panel's child widgets, so a
    // row can briefly outlive it. The guard turns a late tap into nothing.
    QPointer<MarketConfirmationState> guard(&state);
    row.onTap = [guard, entry, side] {
        if (guard)
            guard->openSummaryCandidates(entry, side);
    };
    return row;
}
} // namespace

// Takes only the session from the services; preferences and activity are shared instances. The
// other constructor accepts all three from the caller, so a panel can be made with different ones.
MarketConfirmationPanel::MarketConfirmationPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : MarketConfirmationPanel(MarketConfirmationState::Inputs{.session = &services.session,
                                                              .preferences = &PreferencesStore::shared(),
                                                              .activity = &ActivityTracker::instance()},
                              inputs, parent)
{
}

MarketConfirmationPanel::MarketConfirmationPanel(MarketConfirmationState::Inputs stateInputs,
                                                 const PanelHostInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_state(std::make_unique<MarketConfirmationState>(std::move(stateInputs), inputs))
{
    setObjectName(u"market-confirmation-panel"_s);
    // Comes after the state is made, because the layout depends on embedded(), and before the
    // connection, because render() uses the widgets created here.
    build();
    connect(m_state.get(), &MarketConfirmationState::changed, this, &MarketConfirmationPanel::render);
    // The layout goes by the width of the window, which can change while this widget keeps its
    // size. Only crossing the breakpoint causes a redraw.
    new WindowSizeWatch(this, [this] {
        if (compact() != m_compact)
            render();
    });
    // build() leaves most labels and icons blank; this pass fills them in.
    render();
}

// Closes the state while the panel and its widgets are still whole, before the members and then
// the children are destroyed.
MarketConfirmationPanel::~MarketConfirmationPanel()
{
    m_state->close();
}

// A window 599 wide is compact and one of 600 is not. The panel's own width plays no part.
bool MarketConfirmationPanel::compact() const
{
    return windowLayoutSize(this).width() < 600;
}

// Must differ between compact and wide, because render() passes the compact flag to the list only
// when this key changes.
QString MarketConfirmationPanel::styleKey() const
{
    return evidencePanelStyleKey(compact());
}

// Creates each widget once, from top to bottom. Wording and themed icons are left to render(), so
// that a change of language or theme needs no rebuilding.
void MarketConfirmationPanel::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const bool embedded = m_state->embedded();
    outer->setContentsMargins(embedded ? QMargins(kInset, kInset, kInset, kInset) : QMargins());
    MarketConfirmationState *state = m_state.get();
    // An embedded panel gets margins but no header, which is why render() tests m_header before
    // using it.
    if (!embedded) {
        ConfirmationHeaderActions actions{.toggleLegend = [state] { state->toggleConfirmationLegend(); },
                                          .refresh = [state] { state->loadMarketConfirmation(); }};
        // Whether the action is offered is settled here, once, by whether the host gave a
        // callback.
        if (m_inputs.onOpenFullScreen)
            actions.openFullScreen = [state] {
                // The callback is fetched at the click, not captured, because setHostInputs() can
                // replace it. The current filter goes along, so the opened view can start from the
                // same selection.
                if (const auto &open = state->hostInputs().onOpenFullScreen)
                    open(PanelStartState(state->currentFilter()));
            };
        m_header = new ConfirmationHeader(std::move(actions), this);
        outer->addWidget(m_header);
        outer->addSpacing(kHeaderGap);
    }
    QPointer<MarketConfirmationPanel> self(this);
    // Nobody awaits the task; the coroutine runs from the call and goes on after the local handle
    // is gone.
    m_controls = new ConfirmationControls(*state, [self] {
        if (self)
            QCoro::Task<> sheet = self->openConfirmationFilterSheet();
    }, this);
    outer->addWidget(m_controls);
    m_status = new PanelStatusBar(this);
    m_status->setObjectName(u"market-confirmation-status"_s);
    m_status->setOuterSpacing(QMargins(0, 6, 0, 6));
    m_status->setLegendScrolls(true);
    outer->addWidget(m_status);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setObjectName(u"market-confirmation-divider"_s);
    outer->addWidget(divider);

    // Holds five pages: spinner, error, summary, candidates and the empty text. They are selected
    // by pointer, so the order of adding them has no meaning.
    m_content = new QStackedWidget(this);
    m_content->setObjectName(u"market-confirmation-content"_s);
    auto *spinner = new BusyIndicator(28, 3);
    spinner->setObjectName(u"market-confirmation-spinner"_s);
    m_spinnerPage = centred(spinner);
    m_content->addWidget(m_spinnerPage);

    auto *error = new QWidget();
    auto *errorColumn = new QVBoxLayout(error);
    errorColumn->setSpacing(8);
    auto *cloud = new QLabel(error);
    // render() finds this label by its object name to set the icon, so the two strings must match.
    // The note icon below works the same way.
    cloud->setObjectName(u"market-confirmation-error-icon"_s);
    cloud->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(cloud, 0, Qt::AlignHCenter);
    m_errorText = new QLabel(error);
    m_errorText->setObjectName(u"market-confirmation-error"_s);
    // Failure text is shown literally, even if it contains something that looks like markup.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    m_retry = new QPushButton(error);
    m_retry->setObjectName(u"market-confirmation-retry"_s);
    connect(m_retry, &QPushButton::clicked, this, [state] { state->loadMarketConfirmation(); });
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_errorPage = centred(error);
    m_content->addWidget(m_errorPage);

    m_summary = new RankedSummary({.id = u"market-confirmation"_s});
    m_content->addWidget(m_summary);
    m_list = new ConfirmationCandidatesList();
    m_content->addWidget(m_list);
    m_empty = new QLabel();
    m_empty->setObjectName(u"market-confirmation-empty"_s);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("role", u"muted"_s);
    m_content->addWidget(m_empty);
    // The stretch gives the pages all the spare height and keeps the note at the bottom edge.
    outer->addWidget(m_content, 1);

    auto *noteRow = new QHBoxLayout();
    noteRow->setContentsMargins(0, 8, 0, 0);
    noteRow->setSpacing(6);
    auto *info = new QLabel(this);
    info->setObjectName(u"market-confirmation-note-icon"_s);
    noteRow->addWidget(info, 0, Qt::AlignTop);
    m_note = new QLabel(this);
    m_note->setObjectName(u"market-confirmation-note"_s);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setProperty("role", u"muted"_s);
    noteRow->addWidget(m_note, 1);
    outer->addLayout(noteRow);
}

// Rebuilds the summary only if something it is made from has changed, since render() comes here on
// every state change while this view is open.
void MarketConfirmationPanel::renderSummary()
{
    const MarketConfirmationFields &f = m_state->fields();
    const int limit = summaryTopLimit(f.response);
    // Everything the spec depends on has to be part of this key, or a change to it will not
    // appear. The rows are represented by their address and count. With 40 rows, the BULLISH side,
    // a minimum of 3 and a limit of 10, the middle part reads "|40|BULLISH|3|10|".
    const QString key = QString::number(quintptr(m_state->rows().constData())) + u'|'
                        + QString::number(m_state->rows().size()) + u'|' + f.summarySide + u'|'
                        + QString::number(f.minConfirmations) + u'|' + QString::number(limit) + u'|' + m_styleKey;
    if (key == m_summaryKey)
        return;
    m_summaryKey = key;
    MarketConfirmationState *state = m_state.get();
    RankedSummarySpec spec{.id = u"market-confirmation"_s, .side = f.summarySide};
    spec.onSideChanged = [state](const QString &side) { state->setSummarySide(side); };
    // Both sides are ranked whichever is selected, because the spec carries the two lists
    // together. A fully tied symbol is in both.
    for (const ConfirmationSummaryEntry &entry : rankConfirmationSummary(m_state->rows(), u"BULLISH"_s, limit))
        spec.bullish.append(summaryRow(*state, entry, u"BULLISH"_s));
    for (const ConfirmationSummaryEntry &entry : rankConfirmationSummary(m_state->rows(), u"BEARISH"_s, limit))
        spec.bearish.append(summaryRow(*state, entry, u"BEARISH"_s));
    const AppLocalizations &language = AppLocalizations::current();
    spec.bullishLabel = [&language](int count) { return language.topBullishTitle(count); };
    spec.bearishLabel = [&language](int count) { return language.topBearishTitle(count); };
    spec.description = confirmationText::summaryAbout(f.minConfirmations);
    spec.emptyText = confirmationText::summaryEmpty();
    m_summary->setSpec(std::move(spec));
}

// Can run at any time after build(). It updates the frame first and then settles on exactly one
// page: spinner, error, summary, or candidates with their empty text. The tests run in that order,
// so a retry that is loading shows the spinner even if the earlier error is still set.
void MarketConfirmationPanel::render()
{
    const MarketConfirmationFields &f = m_state->fields();
    const QString style = styleKey();
    // Compared before the member is overwritten on the next line; afterwards the difference would
    // be lost.
    const bool restyled = style != m_styleKey;
    m_styleKey = style;
    m_compact = compact();
    if (m_header)
        m_header->setState(f.showLegend, f.loading);
    m_controls->setModel(confirmationControlsModel(*m_state, !m_compact, style));
    // These texts, icons and colours are fixed at the moment they are set, so they need doing
    // again only when the style key changes.
    if (restyled) {
        m_status->setLegend(confirmationLegend());
        m_retry->setText(confirmationText::retry());
        m_retry->setIcon(glyphIcon(Glyph::Refresh, appliedTheme().primary));
        m_empty->setText(confirmationText::emptyList());
        m_note->setText(confirmationText::decisionSupportNote());
        findChild<QLabel *>(u"market-confirmation-note-icon"_s)
            ->setPixmap(confirmationIcon(ConfirmationIcon::Info, appliedTheme().onSurfaceVariant, 16).pixmap(16, 16));
        findChild<QLabel *>(u"market-confirmation-error-icon"_s)
            ->setPixmap(confirmationIcon(ConfirmationIcon::CloudOff, appliedTheme().onSurfaceVariant, 40).pixmap(40, 40));
        m_list->setCompact(m_compact);
        // What the panel stands on: the window in full screen and on its page, the framed card on the dashboard.
        m_list->setBackdrop(m_state->embedded() ? appliedTheme().surface : appliedTheme().surfaceContainerLow);
        m_list->restyle();
    }
    m_status->setShowLegend(f.showLegend);
    m_status->setRefreshing(f.refreshing);
    // Without a response this is a JSON null, which the test below turns into "no time known",
    // just as it does for a missing field.
    const QJsonValue updated = f.response ? f.response->value(u"last_updated"_s) : QJsonValue();
    m_status->setLastRefreshed(updated.isUndefined() || updated.isNull() ? std::nullopt
                                                                          : std::optional(rowValueText(updated)));

    // The placeholder stands in for either view until there is data.
    if (f.loading && !f.response) {
        m_content->setCurrentWidget(m_spinnerPage);
        return;
    }
    // An error takes over the page only while there is no data. After a failed reload the earlier
    // response stays on view.
    if (f.loadError && !f.response) {
        // The failure object is preferred when there is one; otherwise the error value itself is
        // put into words.
        m_errorText->setText(f.loadFailure ? localizeApiError(AppLocalizations::current(), f.loadFailure)
                                           : localizeApiError(AppLocalizations::current(), QVariant(*f.loadError)));
        m_content->setCurrentWidget(m_errorPage);
        return;
    }
    if (f.view == MarketConfirmationView::summary) {
        // Brought up to date before the page is switched, so old rows do not show first.
        renderSummary();
        m_content->setCurrentWidget(m_summary);
        return;
    }
    const QList<int> &order = m_state->visibleRows();
    // Addresses and size stand for the content here: lists that still share the same buffers are
    // taken as unchanged and the cards are kept. The remembered addresses are only compared, not
    // read through.
    if (m_state->rows().constData() != m_listRows || order.constData() != m_listOrder || order.size() != m_listSize) {
        m_listRows = m_state->rows().constData();
        m_listOrder = order.constData();
        m_listSize = order.size();
        m_list->setRows(m_state->rows(), order);
    }
    // The cast gives both branches one common type, as the two widgets have different classes.
    m_content->setCurrentWidget(order.isEmpty() ? static_cast<QWidget *>(m_empty) : m_list);
}

// The inputs are stored here and in the state, and the panel is redrawn at once. The choice made
// in build() about offering full screen is not repeated.
void MarketConfirmationPanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs = inputs;
    m_state->setHostInputs(inputs);
    render();
}

// Does not render by itself; a redraw follows when the state signals a change.
void MarketConfirmationPanel::setReloadCounter(int counter)
{
    m_inputs.reloadCounter = counter;
    m_state->setReloadCounter(counter);
}

// Shows the filters as a sheet and waits for it to close. Without a current navigator there is
// nowhere to show it, and the call ends quietly.
QCoro::Task<> MarketConfirmationPanel::openConfirmationFilterSheet()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    MarketConfirmationState *state = m_state.get();
    QPointer<MarketConfirmationPanel> self(this);
    QDialog *sheet = buildConfirmationFilterSheet(
        state->pendingFilter(), listedConfirmationSymbols(state->rows(), state->fields().selectedSymbol),
        [self, state](const PendingConfirmationFilter &pending) {
            // The sheet may still be open after the panel is gone. The state lives no longer than
            // the panel, so the plain state pointer may be used only after this test.
            if (self)
                state->applyPendingFilter(pending);
        });
    // Nothing of the panel is used after the wait, so it may be destroyed in the meantime.
    co_await navigator->showSheet(sheet);
}

// Show events come each time the panel reappears, but only the first one starts the state. A panel
// that is built and not shown does not start it.
void MarketConfirmationPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set before start(), so that another show event during that call cannot start it twice.
    m_started = true;
    m_state->start();
}

// A change of theme or language may send several events. The first render() stores the new style
// key, and later events then find nothing to do.
void MarketConfirmationPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) && m_styleKey != styleKey())
        render();
}

// Works alongside the window watch: whichever notices the change first updates m_compact through
// render(), and the other then sees no difference. A window going from 640 to 620 redraws nothing
// here; from 620 to 590 it does.
void MarketConfirmationPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (compact() != m_compact)
        render();
}

} // namespace vantorel
