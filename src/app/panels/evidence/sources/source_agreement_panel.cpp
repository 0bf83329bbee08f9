/*
 * Builds its widget tree once and then keeps it in step with SourceAgreementState, whose changed
 * signal runs render(). Each pass of render() compares text keys for the controls, the legend and
 * the list with those of the previous pass and rebuilds just the parts whose key moved, then picks
 * the page to show: spinner, retry, empty text or cards. User input goes the other way, from the
 * controls' lambdas into the state, and reaches the widgets through the next render(). The state
 * must exist before build(), because those lambdas capture its raw pointer. It is started on the
 * first show, not in the constructor.
 */
#include "panels/evidence/sources/source_agreement_panel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dashboard/hosting/panel_height.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/app_services.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/dropdown_definition.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/pulse/evidence_panel_header.h"
#include "panels/evidence/sources/source_agreement_list.h"
#include "panels/evidence/sources/source_agreement_rules.h"
#include "panels/evidence/sources/source_agreement_texts.h"
#include "panels/evidence/window_choices.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
constexpr int kInset = 12;
constexpr int kReserve = 58;

const AppLocalizations &language() { return AppLocalizations::current(); }

// Equal stretches above and below take up the spare height, so the child keeps its own height in
// the middle. The page has no parent here; the stacked widget it is added to becomes its owner.
QWidget *centred(QWidget *child)
{
    auto *page = new QWidget();
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// Gives 0 without a response, so the legend can be built before the first answer arrives.
int countOf(const std::optional<QJsonObject> &response, const QString &key)
{
    return response ? int(asIntOrZero(response->value(key).toVariant())) : 0;
}
} // namespace

// Delegates to the constructor below with the session of the given services and the shared
// preferences. That one takes both from its caller, so the panel can run on a state with other
// inputs. The session is passed by address, not copied.
SourceAgreementPanel::SourceAgreementPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : SourceAgreementPanel(
          SourceAgreementState::Inputs{.session = &services.session, .preferences = &PreferencesStore::shared()}, inputs,
          parent)
{
}

SourceAgreementPanel::SourceAgreementPanel(SourceAgreementState::Inputs stateInputs, const PanelHostInputs &inputs,
                                           QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_state(std::make_unique<SourceAgreementState>(std::move(stateInputs), inputs))
{
    // The order matters from here on: build() creates the widgets that render() dereferences
    // unchecked, and the last call fills them before the first show.
    setObjectName(u"source-agreement-panel"_s);
    build();
    connect(m_state.get(), &SourceAgreementState::changed, this, &SourceAgreementPanel::render);
    new WindowSizeWatch(this, [this] {
        // Crossing the compact limit needs a full pass, since the style key and the row layout
        // depend on it. The height is fitted on every call because it also depends on the exact
        // window width.
        if (compact() != m_compact)
            render();
        fitCard();
    });
    render();
}

SourceAgreementPanel::~SourceAgreementPanel()
{
    // Closing comes first, while the state is still whole. Members are destroyed before the
    // QWidget base deletes the child widgets, so nothing in the children's destruction may run a
    // lambda that holds the raw state pointer.
    m_state->close();
}

bool SourceAgreementPanel::compact() const
{
    // Measures the window and not this panel, so a narrow panel in a wide window is not compact.
    // 599 is compact, 600 is not.
    return windowLayoutSize(this).width() < 600;
}

// This text leads the keys of the controls, the legend and the list, so a change in it rebuilds
// all three.
QString SourceAgreementPanel::styleKey() const
{
    return evidencePanelStyleKey(compact());
}

// Runs once. Embedded mode leaves out the header, the card role and the trailing stretch, and lets
// the card fill the space. Texts that depend on the language are not set here for the retry button
// and the empty label; render() sets them whenever the style key changes.
void SourceAgreementPanel::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    SourceAgreementState *state = m_state.get();
    const bool embedded = m_state->embedded();
    if (!embedded) {
        // The texts are passed as functions that read the current language when called, so the
        // header can ask again after a language switch.
        EvidencePanelHeaderSpec spec{.key = u"source-agreement"_s,
                                     .guideId = u"source-agreement"_s,
                                     .title = [] { return sourceText::title(language()); },
                                     .description = [] { return sourceText::description(language()); },
                                     .fullScreenTip = [] { return sourceText::openFullScreen(language()); },
                                     .refreshTip = [] { return sourceText::refresh(language()); },
                                     .toggleLegend = [state] { state->toggleSourceAgreementLegend(); },
                                     .refresh = [state] { QCoro::Task<> load = state->loadSourceAgreement(); }};
        // Whether the header gets this action is settled here, once. The callback itself is looked
        // up in the state at each click, so one replaced through setHostInputs() is the one that
        // runs, and one since removed makes the click do nothing.
        if (m_inputs.onOpenFullScreen)
            spec.openFullScreen = [state] {
                if (const auto &open = state->hostInputs().onOpenFullScreen)
                    open(PanelStartState());
            };
        m_header = new EvidencePanelHeader(std::move(spec), this);
        outer->addWidget(m_header);
        outer->addSpacing(8);
    }
    m_card = new QFrame(this);
    m_card->setObjectName(u"source-agreement-card"_s);
    if (!embedded)
        m_card->setProperty("role", u"card"_s);
    auto *body = new QVBoxLayout(m_card);
    body->setContentsMargins(embedded ? QMargins(kInset, kInset, kInset, kInset) : QMargins(kInset, kInset, kInset, kInset));
    body->setSpacing(6);
    m_controls = new CollapsibleControls(m_card);
    m_controls->setObjectName(u"source-agreement-controls"_s);
    // The same number as in compact(); change the two together.
    m_controls->setBreakpoint(600);
    body->addWidget(m_controls);
    m_status = new PanelStatusBar(m_card);
    m_status->setObjectName(u"source-agreement-status"_s);
    body->addWidget(m_status);
    auto *divider = new QFrame(m_card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    body->addWidget(divider);

    m_content = new QStackedWidget(m_card);
    m_content->setObjectName(u"source-agreement-content"_s);
    auto *spinner = new BusyIndicator(28, 3);
    spinner->setObjectName(u"source-agreement-spinner"_s);
    // The wrapping page is kept as well as its child, because the stacked widget can switch only
    // to widgets added to it directly.
    m_spinnerPage = centred(spinner);
    m_content->addWidget(m_spinnerPage);
    m_retry = new QPushButton();
    m_retry->setObjectName(u"source-agreement-retry"_s);
    m_retry->setFlat(true);
    // A QCoro task starts running when it is called and goes on after its Task object is
    // destroyed, so letting the local go out of scope does not cancel the load.
    connect(m_retry, &QPushButton::clicked, this, [state] { QCoro::Task<> load = state->loadSourceAgreement(); });
    m_retryPage = centred(m_retry);
    m_content->addWidget(m_retryPage);
    m_empty = new QLabel();
    m_empty->setObjectName(u"source-agreement-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setProperty("role", u"muted"_s);
    m_content->addWidget(m_empty);
    m_list = new SourceAgreementList();
    m_content->addWidget(m_list);
    body->addWidget(m_content, 1);
    // Embedded, the card stretches with the layout. Otherwise fitCard() fixes its height and the
    // stretch below takes what is left.
    outer->addWidget(m_card, embedded ? 1 : 0);
    if (!embedded)
        outer->addStretch(1);
}

// Does nothing when embedded, where the layout sets the height. Otherwise it reads m_compact as
// left by the last render(), so render() must update that field before calling this.
void SourceAgreementPanel::fitCard()
{
    if (m_state->embedded())
        return;
    // A host that gives no height is passed on as nullopt, which stays distinct from a height of
    // 0. A fractional height loses its fraction.
    const std::optional<int> available = m_inputs.panelHeight ? std::optional(int(*m_inputs.panelHeight)) : std::nullopt;
    m_card->setFixedHeight(
        fitPanelHeight(m_compact ? 430 : 390, available, kReserve, int(windowLayoutSize(this).width())));
}

// Makes a new, parentless widget from the current response and theme; render() hands it to the
// status bar. Colours and counts are fixed at this point, so a new theme or response needs a new
// legend.
QWidget *SourceAgreementPanel::buildLegend()
{
    const SourceAgreementFields &f = m_state->fields();
    const AppLocalizations &l = language();
    const MarketColors colors;
    auto *legend = new QWidget();
    legend->setObjectName(u"source-agreement-legend"_s);
    auto *row = new WrapRowLayout(legend, 10, 4);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(legendDot(contradictionColor(), sourceText::legendConflicts(l) + u' '
                                                       + QString::number(countOf(f.response, u"conflicts"_s)), legend));
    row->addWidget(legendDot(colors.risingColor(QColor(76, 175, 80), QColor(244, 67, 54)),
                             sourceText::legendAligned(l) + u' ' + QString::number(countOf(f.response, u"aligned"_s)),
                             legend));
    row->addWidget(legendDot(appliedTheme().outlineVariant,
                             sourceText::legendQuiet(l) + u' ' + QString::number(countOf(f.response, u"quiet"_s)), legend));
    return legend;
}

// Runs when the controls call the builder given to setContent(), and reads the state's fields at
// that time. Choices the response does not offer fall back to default lists, so the selectors have
// something to show even before an answer.
QWidget *SourceAgreementPanel::buildControlRow()
{
    const SourceAgreementFields &f = m_state->fields();
    const AppLocalizations &l = language();
    SourceAgreementState *state = m_state.get();
    const QStringList coins = sourceAgreementSymbolChoices(m_state->rows(), f.selectedSymbol);
    const QList<int> windows = sourceAgreementWindowChoices(f.response);
    const QStringList sorts = sourceAgreementSortChoices(f.response);

    auto *row = new QWidget();
    row->setObjectName(u"source-agreement-inline-controls"_s);
    auto *line = new WrapRowLayout(row, 8, 6);
    line->setContentsMargins(0, 0, 0, 0);
    auto *coin = new QuickPickSelector({.id = u"symbol"_s,
                                        .value = f.selectedSymbol,
                                        .options = buildQuickPickOptions(coins, sourceText::everyCoin(l)),
                                        .onChanged = [state](const QString &value) { state->onSourceAgreementSymbolChanged(value); },
                                        .label = sourceText::coinSelector(l),
                                        .followsLinkedCoin = true},
                                       row);
    // The object name carries the selected coin, as in "multi-source-symbol:BTC/USDT", so it
    // differs after each change of coin.
    coin->setObjectName(u"multi-source-symbol:"_s + f.selectedSymbol);
    line->addWidget(coin);

    DropdownDefinition sort;
    for (const QString &code : sorts)
        sort.options.append({.value = code, .label = sourceText::sortLabel(l, code)});
    // Shows the first offered sort when the state's own is not offered: with "symbol" in the state
    // and only "conflicts" and "agreement" offered, it shows "conflicts". The key below still
    // carries the state's value.
    sort.current = shownSourceAgreementSort(f.sort, sorts);
    sort.key = u"multi-source-sort:"_s + f.sort;
    sort.onChanged = [state](const QVariant &value) { state->onSourceAgreementSortChanged(value.toString()); };
    line->addWidget(new CompactSelector(sort, 72, 150, sourceText::sortSelector(l), row));

    auto *segments = new QWidget(row);
    segments->setObjectName(u"multi-source-window"_s);
    segments->setAccessibleName(sourceText::windowSelector(l));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    const int selected = shownSourceAgreementWindow(f.windowHours, windows);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const int hours = windows[i];
        auto *segment = new QToolButton(segments);
        segment->setObjectName(u"multi-source-window:"_s + QString::number(hours));
        segment->setText(QString::number(hours) + u'h');
        segment->setCheckable(true);
        segment->setChecked(hours == selected);
        segment->setProperty(kSegmentedProperty, true);
        // Tells the style sheet which corners a segment owns by its place in the row: 1, 6 and 24
        // hours become first, middle and last, while a single window is "only".
        segment->setProperty("segmentEdge", windows.size() == 1          ? u"only"_s
                                            : i == 0                    ? u"first"_s
                                            : i == windows.size() - 1   ? u"last"_s
                                                                        : u"middle"_s);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setCursor(Qt::PointingHandCursor);
        // Qt has already toggled the button when clicked arrives, so the first line undoes that.
        // With 6 selected, a click on 24 leaves 6 checked until the state accepts the change and a
        // new row is built. The button must not be touched after the state call, since that call
        // can lead to the row being replaced.
        QObject::connect(segment, &QToolButton::clicked, segment, [segment, hours, selected, state] {
            segment->setChecked(hours == selected); // the state decides what stays selected
            state->onSourceAgreementWindowChanged(hours);
        });
        segmentRow->addWidget(segment);
    }
    // Applied after the properties are set, because Qt does not re-evaluate a style sheet when a
    // dynamic property changes later.
    segments->setStyleSheet(segmentedButtonSheet(10, 30));
    line->addWidget(segments);
    return row;
}

// Skips the rebuild while nothing the controls display has changed. Loading, or a new response
// with the same choices, therefore leaves the existing selectors in place.
void SourceAgreementPanel::renderControls()
{
    const SourceAgreementFields &f = m_state->fields();
    const QList<int> windows = sourceAgreementWindowChoices(f.response);
    const QStringList sorts = sourceAgreementSortChoices(f.response);
    const QStringList coins = sourceAgreementSymbolChoices(m_state->rows(), f.selectedSymbol);
    QStringList windowTexts;
    for (int hours : windows)
        windowTexts.append(QString::number(hours));
    // Whatever the controls show has to be part of this key, or it would go stale. An example
    // after the style part:
    // BTC/USDT|conflicts|6|1,6,24|conflicts,agreement,symbol|BTC/USDT,ETH/USDT.
    const QString key = QStringList{m_styleKey, f.selectedSymbol, f.sort, QString::number(f.windowHours),
                                    windowTexts.join(u','), sorts.join(u','), coins.join(u',')}
                            .join(u'|');
    if (key == m_controlsKey)
        return;
    m_controlsKey = key;
    const AppLocalizations &l = language();
    SourceAgreementState *state = m_state.get();
    m_controls->setTitle(sourceText::controlsTitle(l));
    m_controls->setSummary(sourceAgreementSummaryLine(l, f.selectedSymbol, f.sort, f.windowHours));
    m_controls->setQuickPicks(
        {QuickPickSpec{.id = u"symbol"_s,
                       .value = f.selectedSymbol,
                       .options = buildQuickPickOptions(coins, sourceText::everyCoin(l)),
                       .onChanged = [state](const QString &value) { state->onSourceAgreementSymbolChanged(value); },
                       .label = sourceText::coinSelector(l),
                       .followsLinkedCoin = true},
         QuickPickSpec{.id = u"window"_s,
                       .value = QString::number(shownSourceAgreementWindow(f.windowHours, windows)),
                       .options = windowChoices(windows),
                       .onChanged = [state](const QString &value) {
                           // Quick picks carry text, so "6" is turned back into 6. Text that is
                           // not a number is dropped, since toInt() would otherwise pass a window
                           // of 0 to the state.
                           bool ok = false;
                           const int hours = value.toInt(&ok);
                           if (ok)
                               state->onSourceAgreementWindowChanged(hours);
                       },
                       .label = sourceText::windowSelector(l)}});
    // A builder is passed instead of a finished row, so each row made from it reflects the fields
    // of that moment.
    m_controls->setContent([this] { return buildControlRow(); });
}

// Safe to call at any time after build(): unchanged parts are recognised by their keys and left
// alone. The shared parts are updated first because the page choice at the end returns early.
void SourceAgreementPanel::render()
{
    const SourceAgreementFields &f = m_state->fields();
    const QString style = styleKey();
    // Must be worked out before m_styleKey is overwritten. The field starts out empty, so the
    // first pass counts as a change and gives the retry button and empty label their first texts.
    const bool restyled = style != m_styleKey;
    m_styleKey = style;
    m_compact = compact();
    if (m_header)
        m_header->setState(f.showLegend, f.loading);
    fitCard();
    renderControls();
    // The counts change only with the response and the colours only with the style, so these two
    // are enough. Showing or hiding the legend is a separate switch and does not rebuild it.
    const QString legendKey = m_styleKey + u'|' + QString::number(m_state->responseGeneration());
    if (legendKey != m_legendKey) {
        m_legendKey = legendKey;
        m_status->setLegend(buildLegend());
    }
    m_status->setShowLegend(f.showLegend);
    // Reports a refresh only when there is an earlier answer to keep on screen; a first load has
    // the spinner page instead.
    m_status->setRefreshing(f.loading && f.response.has_value());
    const QJsonValue updated = f.response ? f.response->value(u"last_updated"_s) : QJsonValue();
    const QString updatedText = updated.isString() ? updated.toString() : updated.toVariant().toString();
    // Both tests are needed: without a response the value is null, while a response that lacks the
    // field gives undefined. Either one clears the time.
    m_status->setLastRefreshed(updated.isUndefined() || updated.isNull() ? std::nullopt : std::optional(updatedText));
    if (restyled) {
        m_retry->setText(sourceText::retry(language()));
        m_retry->setIcon(glyphIcon(Glyph::Refresh, appliedTheme().primary));
        m_empty->setText(sourceText::emptyList(language()));
        m_list->setBackdrop(m_state->embedded() ? appliedTheme().surface : appliedTheme().surfaceContainerLow);
    }

    // Spinner and retry page appear only while there is no response. Once one exists, a reload or
    // a failed reload falls through and the cards stay visible.
    if (f.loading && !f.response) {
        m_content->setCurrentWidget(m_spinnerPage);
        return;
    }
    if (f.loadError && !f.response) {
        m_content->setCurrentWidget(m_retryPage);
        return;
    }
    // These are indexes into the state's rows, so the list must be given both from the same
    // response.
    const QList<int> shown = sourceAgreementShownRows(m_state->rows(), f.selectedSymbol);
    if (shown.isEmpty()) {
        m_content->setCurrentWidget(m_empty);
        return;
    }
    // Sort and window are not in this key, so changing them refills the cards only once the
    // response generation moves on. The early returns above leave the key alone, so coming back
    // from another page with the same data keeps the existing cards.
    const QString listKey = m_styleKey + u'|' + QString::number(m_state->responseGeneration()) + u'|' + f.selectedSymbol;
    if (listKey != m_listKey) {
        m_listKey = listKey;
        // The cards are deleted after m_state, so their callback holds a guarded pointer that
        // turns null with the state.
        QPointer<SourceAgreementState> guard(m_state.get());
        m_list->setRows(m_state->rows(), shown, evidenceSourceKeys(f.response), m_compact, [guard](const QString &symbol) {
            if (guard)
                guard->openInTrendLanes(symbol);
        });
    }
    m_content->setCurrentWidget(m_list);
}

// Both copies are needed: fitCard() reads the panel's, the full-screen action the state's. The
// height is fitted last, once both are current.
void SourceAgreementPanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs = inputs;
    m_state->setHostInputs(inputs);
    fitCard();
}

void SourceAgreementPanel::setReloadCounter(int counter)
{
    m_inputs.reloadCounter = counter;
    m_state->setReloadCounter(counter);
}

void SourceAgreementPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set before start(), so a show event that arrives during that call cannot start the state
    // again. Hiding and showing the panel later does not restart it.
    m_started = true;
    m_state->start();
}

void SourceAgreementPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Palette events can arrive without a change that matters here; comparing the style keys keeps
    // those from causing a pass.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) && m_styleKey != styleKey())
        render();
}

void SourceAgreementPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Covers the same limit as the window watch. Whichever runs first updates m_compact, so the
    // other finds no difference and one crossing gives one full pass.
    if (compact() != m_compact)
        render();
}

} // namespace vantorel
