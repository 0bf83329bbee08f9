/*
 * Shows the market forecast list and keeps it in step with a MarketForecastState that it creates.
 * Buttons and selectors change that state or ask it to load; its changed signal leads to render,
 * which derives one ForecastPage and hands it to the filters, the cards and the pagination. Those
 * three keep a text key from their last build and return early when it is unchanged, so render may
 * run often. Cards wait in m_pendingCards until buildDueCards makes them. The widgets must exist
 * before the signals are connected, because render and buildDueCards use them unchecked.
 */
#include "panels/forecast/market_forecast_panel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "panels/forecast/forecast_label_access.h"
#include "alerts/panel_visibility.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/app_services.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/forecast/forecast_card_view.h"
#include "panels/forecast/forecast_filter_bar.h"
#include "panels/forecast/forecast_page.h"
#include "panels/forecast/forecast_texts.h"
#include "panels/forecast/forecast_widgets.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kInset = 12;
// Top inset of the full-screen list when the window is wider than it is tall.
constexpr int kFullScreenTop = 52;
// Window width from which the tabs carry their names beside the icons.
constexpr int kTabNamesWidth = 600;

// A hidden label; render decides when it shows. Plain text keeps characters such as "<" in a
// message from being read as markup.
QLabel *statusText(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

// Deleting a layout item does not delete its widget, so the widget is dealt with first. It goes
// through deleteLater because the click being handled may come from a widget in this very layout,
// such as a page button; that widget must outlive its own signal.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}
} // namespace

// Leaves the visible input unset, so the other constructor fills in the panel's own visibility
// test.
MarketForecastPanel::MarketForecastPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : MarketForecastPanel(MarketForecastState::Inputs{.session = &services.session,
                                                      .activity = &ActivityTracker::instance()},
                          inputs, parent)
{
}

// The order matters: the state first, since build captures its pointer; then the widgets; then the
// connections; and last the initial view, whose effects may already need all of these.
MarketForecastPanel::MarketForecastPanel(MarketForecastState::Inputs stateInputs, const PanelHostInputs &inputs,
                                         QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
{
    setObjectName(u"market-forecast-panel"_s);
    // A caller may bring its own test. The default asks about this panel, so it must not be called
    // once the panel is gone.
    if (!stateInputs.visible)
        stateInputs.visible = [this] { return panelVisibilityOf(this); };
    m_state = std::make_unique<MarketForecastState>(std::move(stateInputs));
    build();
    connect(m_state.get(), &MarketForecastState::changed, this, &MarketForecastPanel::render);
    connect(m_state.get(), &MarketForecastState::scrollToTop, this, [this] { m_list->verticalScrollBar()->setValue(0); });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &MarketForecastPanel::buildDueCards);
    // The range changes without any scrolling when cards are laid out or removed, and that too can
    // bring waiting cards within reach.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, &MarketForecastPanel::buildDueCards);
    // The start state can hold something other than a forecast view; get_if then gives null and
    // the default record is used.
    const auto *start = std::get_if<ForecastViewState>(&inputs.startState);
    m_state->initForecastPanel(start ? *start : kDefaultForecastViewState, inputs.reloadCounter);
    // Called outright, so the first picture does not depend on the state having sent a signal
    // during its start.
    render();
}

// Runs while the panel's members and child widgets still exist; QWidget deletes the children after
// this body.
MarketForecastPanel::~MarketForecastPanel()
{
    m_state->disposeForecastPanel();
}

// Takes over the callback, the height and the counter. Whether the panel is full screen, and its
// start state, are settled at construction and are not read from later inputs.
void MarketForecastPanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs.onOpenFullScreen = inputs.onOpenFullScreen;
    m_inputs.panelHeight = inputs.panelHeight;
    if (m_inputs.panelHeight)
        setFixedHeight(int(*m_inputs.panelHeight));
    m_state->onForecastInputsChanged(inputs.reloadCounter);
}

void MarketForecastPanel::setReloadCounter(int counter)
{
    m_state->onForecastInputsChanged(counter);
}

// Gives null for a number without a button, such as 3.
QAbstractButton *MarketForecastPanel::tabButton(int tab) const
{
    return m_tabButtons.value(tab);
}

// Makes the fixed skeleton once; render later fills and shows its parts. The header and the
// pagination lie outside the scroll area, so they stay in place while the list moves.
void MarketForecastPanel::build()
{
    if (m_inputs.panelHeight)
        setFixedHeight(int(*m_inputs.panelHeight));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // One widget around everything lets render hide the whole content in a single step while the
    // panel itself stays.
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    MarketForecastState *state = m_state.get();
    // A full-screen panel gets no header, so m_title, m_header and the two buttons are not made.
    // Code that uses them has to test for that first, as render does with m_title.
    if (!m_inputs.fullScreen) {
        m_header = new QWidget(m_content);
        m_header->setObjectName(u"forecast-header"_s);
        auto *row = new QHBoxLayout(m_header);
        row->setContentsMargins(kInset, 8, kInset, 0);
        row->setSpacing(4);
        m_title = new LineClampLabel(2, m_header);
        m_title->setObjectName(u"forecast-title"_s);
        QFont bold = m_title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        m_title->setFont(bold);
        row->addWidget(m_title, 1);
        m_fullScreen = new PanelIconButton(u"forecast-open-full-screen"_s, Glyph::Fullscreen,
                                           &forecastText::openFullScreen, m_header);
        connect(m_fullScreen, &QToolButton::clicked, this, &MarketForecastPanel::openForecastFullScreen);
        row->addWidget(m_fullScreen, 0, Qt::AlignTop);
        m_refresh = new PanelIconButton(u"forecast-refresh"_s, Glyph::Refresh, &forecastText::refresh, m_header);
        connect(m_refresh, &QToolButton::clicked, this, [state] {
            // A second press during a load is ignored. The handler starts the load and returns
            // without waiting for it.
            if (!state->loading())
                QCoro::Task<> load = state->loadMarketForecast();
        });
        row->addWidget(m_refresh, 0, Qt::AlignTop);
        column->addWidget(m_header);
    }

    m_list = new QScrollArea(m_content);
    m_list->setObjectName(u"market-forecast:vertical-scroll"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    // The inner widget takes the viewport's width, so texts wrap instead of widening the list. A
    // table too wide for it scrolls its own value columns.
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(m_list);
    inner->setObjectName(u"forecast-list"_s);
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(kInset, kInset, kInset, kInset);
    m_body->setSpacing(0);
    m_body->addWidget(new ForecastNotice(forecastText::experimentalNotice(), false, inner));

    m_body->addWidget(buildForecastHowToRead(inner));
    m_body->addSpacing(8);

    m_tabs = makeTabs();
    m_tabs->setParent(inner);
    m_body->addWidget(m_tabs);
    m_body->addSpacing(8);
    // Gets its layout here and its contents in renderFilters, which relies on that layout being
    // present.
    m_filters = new QWidget(inner);
    m_filters->setObjectName(u"forecast-filters"_s);
    (new CenteredFlowLayout(m_filters, 12, 8))->setRowsCentred(false);
    m_body->addWidget(m_filters);
    m_tradeNotice = new ForecastNotice(forecastText::tradeRiskNotice(), true, inner);
    m_tradeNotice->setObjectName(u"forecast-trade-risk-notice"_s);
    m_body->addWidget(m_tradeNotice);

    m_progress = new QProgressBar(inner);
    m_progress->setObjectName(u"forecast-loading"_s);
    // Minimum and maximum both 0 make Qt show a busy bar without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    m_body->addWidget(m_progress);
    m_failed = statusText(u"forecast-failed"_s, inner);
    m_body->addWidget(m_failed);
    m_noMatch = statusText(u"forecast-no-match"_s, inner);
    m_body->addWidget(m_noMatch);
    m_status = statusText(u"forecast-status"_s, inner);
    m_body->addWidget(m_status);
    m_body->addSpacing(8);
    m_cards = new QWidget(inner);
    m_cards->setObjectName(u"forecast-cards"_s);
    auto *cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    m_body->addWidget(m_cards);
    // Takes up the spare height, so a few cards stay at the top and are not spread out.
    m_body->addStretch(1);
    m_list->setWidget(inner);
    column->addWidget(m_list, 1);

    m_pagination = new QWidget(m_content);
    m_pagination->setObjectName(u"forecast-pagination"_s);
    new QHBoxLayout(m_pagination);
    column->addWidget(m_pagination);

    // Runs on a change of the window's size, which the panel's own resizeEvent need not see.
    m_watch = new WindowSizeWatch(this, [this] {
        fitTabs();
        // The full-screen top inset follows the window's shape.
        if (m_inputs.fullScreen) {
            const QSizeF screen = windowLayoutSize(this);
            m_body->setContentsMargins(kInset, screen.width() > screen.height() ? kFullScreenTop : kInset, kInset,
                                       kInset);
        }
    });
    // Sets the first inset without waiting for the watch. A window of 1280 × 720 gets 52 at the
    // top, one of 720 × 1280 gets 12.
    if (m_inputs.fullScreen) {
        const QSizeF screen = windowLayoutSize(this);
        m_body->setContentsMargins(kInset, screen.width() > screen.height() ? kFullScreenTop : kInset, kInset, kInset);
    }
}

// Makes a caption button with an empty, hidden body below it. The body's layout doubles as the
// mark that its lines were made, so nothing else should give it one.
QWidget *MarketForecastPanel::buildForecastHowToRead(QWidget *parent)
{
    auto *tile = new QWidget(parent);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_howToRead = new QToolButton(tile);
    m_howToRead->setObjectName(u"forecast-how-to-read"_s);
    m_howToRead->setCheckable(true);
    m_howToRead->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_howToRead->setArrowType(Qt::RightArrow);
    m_howToRead->setAutoRaise(true);
    m_howToRead->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_howToRead->setText(forecastText::howToRead() + u"\n"_s + forecastText::howToReadSubtitle());
    column->addWidget(m_howToRead);
    m_howToReadBody = new QWidget(tile);
    m_howToReadBody->setObjectName(u"forecast-how-to-read:expanded"_s);
    m_howToReadBody->hide();
    column->addWidget(m_howToReadBody);
    connect(m_howToRead, &QToolButton::toggled, this, [this](bool open) {
        m_howToRead->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        // Built only while open.
        if (open && !m_howToReadBody->layout()) {
            // Reached at the first opening; later ones just show and hide the same labels.
            auto *lines = new QVBoxLayout(m_howToReadBody);
            lines->setContentsMargins(8, 0, 0, 0);
            lines->setSpacing(6);
            for (const QString &bullet : forecastText::howToReadBullets()) {
                auto *line = new QLabel(u"•  "_s + bullet, m_howToReadBody);
                line->setTextFormat(Qt::PlainText);
                line->setWordWrap(true);
                lines->addWidget(line);
            }
        }
        m_howToReadBody->setVisible(open);
    });
    return tile;
}

// Hands over a snapshot of tab, filters and pages, so the full-screen copy opens where this panel
// stands and then goes its own way. Does nothing when the host gave no callback.
void MarketForecastPanel::openForecastFullScreen()
{
    if (m_inputs.onOpenFullScreen)
        m_inputs.onOpenFullScreen(PanelStartState(m_state->snapshotForecastView()));
}

// Returns the tab strip without a parent; build gives it one straight away. Buttons are appended
// in tab order, because render, fitTabs and tabButton use the position in m_tabButtons as the tab
// number.
QWidget *MarketForecastPanel::makeTabs()
{
    auto *box = new QWidget();
    box->setObjectName(u"forecast-tabs"_s);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const std::array<Glyph, 3> icons{Glyph::OnlinePrediction, Glyph::ShieldOutlined, Glyph::FactCheckOutlined};
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    MarketForecastState *state = m_state.get();
    for (int tab = 0; tab < 3; ++tab) {
        auto *segment = new QToolButton(box);
        segment->setObjectName(u"forecast-tab:"_s + QString::number(tab));
        segment->setCheckable(true);
        // Both properties are set before the style sheet goes on the box, since Qt does not
        // restyle a widget by itself when a dynamic property changes later.
        segment->setProperty("segmented", true);
        segment->setProperty("segmentEdge", tab == 0 ? u"first"_s : tab == 2 ? u"last"_s : u"middle"_s);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        segment->setIcon(glyphIcon(icons[tab], appliedTheme().onSurface));
        group->addButton(segment, tab);
        // Listens to clicked and not toggled: render checks the buttons from code, which would
        // send toggled and feed the change back into the state.
        connect(segment, &QToolButton::clicked, this, [state, tab] {
            state->applyForecastFilterChange([tab](ForecastViewState &view) { view.tab = tab; }, false);
        });
        row->addWidget(segment);
        m_tabButtons.append(segment);
    }
    row->addStretch(1);
    box->setStyleSheet(segmentedButtonSheet(10, 30));
    return box;
}

// A window 600 wide shows icon and name, one 599 wide the icon alone. The tooltip is set in both
// cases, so the name can still be found.
void MarketForecastPanel::fitTabs()
{
    const QStringList names{forecastText::forecastTab(), forecastText::tradeRiskTab(), forecastText::validationTab()};
    m_tabsShowNames = windowLayoutSize(this).width() >= kTabNamesWidth;
    for (int tab = 0; tab < m_tabButtons.size(); ++tab) {
        m_tabButtons[tab]->setToolTip(names[tab]);
        m_tabButtons[tab]->setText(m_tabsShowNames ? names[tab] : QString());
        m_tabButtons[tab]->setToolButtonStyle(m_tabsShowNames ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
}

void MarketForecastPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A taller viewport can bring waiting cards into reach without any scrolling.
    buildDueCards();
}

void MarketForecastPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The filter and pagination keys hold the language but no colours, so a change of palette
    // alone would leave those widgets as they were. Clearing the keys makes the next render build
    // everything anew.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        m_guideKey.clear();
        m_filtersKey.clear();
        m_cardsKey.clear();
        m_paginationKey.clear();
        render();
    }
}

// Brings the widgets in line with the state and can be called at any time after build. Without a
// token it hides the content and goes no further.
void MarketForecastPanel::render()
{
    const bool signedIn = m_state->hasToken();
    m_content->setVisible(signedIn);
    if (!signedIn)
        return;
    const ForecastViewState &view = m_state->view();
    const bool staff = m_state->staff();
    // Staff choose among three tabs; for others it is tab 0 whatever the view says. The clamp
    // keeps the number usable as an index into arrays of three: a stored 5 becomes 2 for staff.
    const int tab = staff ? std::clamp(view.tab, 0, 2) : 0;
    static const std::array<QString, 3> sections{u"forecast"_s, u"tradeRisk"_s, u"validation"_s};
    if (m_title) {
        m_title->setFullText(forecastText::title());
        // The guide follows the audience and, for staff, the tab.
        const QString guideId = staff ? u"market-forecast"_s : u"market-forecast-summary"_s;
        // For staff on tab 1 this reads "market-forecast|tradeRisk|" followed by the locale name.
        // For others the middle part is empty, so a stored tab does not cause a new button.
        const QString guideKey = guideId + u'|' + (staff ? sections[tab] : QString()) + u'|'
                                 + AppLocalizations::current().localeName();
        if (guideKey != m_guideKey) {
            m_guideKey = guideKey;
            // Deleting a widget also takes it out of its layout, so the new button finds position
            // 1, right after the title, free again.
            delete m_guide;
            m_guide = new PanelGuideButton(guideId, forecastText::title(),
                                           staff ? std::optional<QString>(sections[tab]) : std::nullopt, m_header);
            static_cast<QHBoxLayout *>(m_header->layout())->insertWidget(1, m_guide, 0, Qt::AlignTop);
        }
        m_fullScreen->setVisible(static_cast<bool>(m_inputs.onOpenFullScreen));
        m_refresh->setEnabled(!m_state->loading());
    }
    m_tabs->setVisible(staff);
    // Qt ignores unchecking the checked button of an exclusive group. Going from tab 0 to 2, the
    // call for button 0 has no effect; checking button 2 is what releases it.
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(i == tab);
    fitTabs();
    m_tradeNotice->setVisible(staff && tab == 1);

    // Worked out once and passed on, so filters, cards and pagination describe the same page.
    const ForecastPage page = forecastPageOf(*m_state, AppLocalizations::current());
    m_progress->setVisible(m_state->loading());
    // An earlier failure is kept off the screen while a new load runs, so the message and the busy
    // bar do not show together.
    m_failed->setVisible(!m_state->loading() && m_state->failed());
    m_failed->setText(forecastText::unableToRefresh());
    m_failed->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().error.name()));
    m_noMatch->setVisible(page.showsNoMatch);
    m_noMatch->setText(forecastText::noMatch());
    m_status->setVisible(page.statusLabel.has_value());
    m_status->setText(page.statusLabel.value_or(QString()));
    renderFilters(page);
    renderCards(page);
    buildForecastPagination(page);
}

// Rebuilds the filter row when its key differs. A rebuild destroys the controls and with them
// keyboard focus, so a needless one would disturb the user. A value newly shown in a filter has to
// join the key, or its changes will not appear.
void MarketForecastPanel::renderFilters(const ForecastPage &page)
{
    const ForecastViewState &view = m_state->view();
    const bool staff = m_state->staff();
    const int tab = staff ? std::clamp(view.tab, 0, 2) : 0;
    QStringList offered;
    for (int h : m_state->offeredHorizons())
        offered.append(QString::number(h));
    QStringList books;
    // Key and label both go in, so a book that is merely renamed also refreshes the choices.
    for (const auto &[key, label] : page.bookLabels)
        books.append(key + u'=' + label);
    const QString key = QStringList{QString::number(tab), QString::number(staff), view.symbol, view.horizon,
                                    view.book, view.direction, view.minimumProbability, view.tradeDirection,
                                    view.tradeTimeframe, view.riskAvailability, view.validationMetric,
                                    view.readiness[tab], view.quality[tab], page.symbolChoices.join(u','),
                                    offered.join(u','), books.join(u','), page.timeframeChoices.join(u','),
                                    AppLocalizations::current().localeName()}
                            .join(u'|');
    if (key == m_filtersKey)
        return;
    // Stored before the controls are made, so a render set off while they are filled in does not
    // start the same work again.
    m_filtersKey = key;
    QLayout *flow = m_filters->layout();
    clearLayout(flow);
    fillForecastFilters(*flow, *m_state, page, m_filters);
    m_filters->updateGeometry();
}

// Compares a key of what the cards depend on and, when it differs, drops the old cards and queues
// the new page. Rows enter the key by horizon number alone, for example "BTC|30|60". Changed
// contents under the same horizons are noticed through responseGeneration, which therefore has to
// move with every new answer.
void MarketForecastPanel::renderCards(const ForecastPage &page)
{
    const ForecastViewState &view = m_state->view();
    const bool staff = m_state->staff();
    const int tab = staff ? std::clamp(view.tab, 0, 2) : 0;
    const QList<int> horizons = forecastCardHorizons(m_state->offeredHorizons(), view.horizon);
    // Cards are made again only for a new answer, a filter, the tab, the page or the words.
    QStringList parts{AppLocalizations::current().localeName(), QString::number(int(appliedTheme().mode)),
                      QString::number(m_state->responseGeneration()), QString::number(tab), QString::number(staff),
                      view.book, m_state->timeZoneName()};
    QStringList columns;
    for (int h : horizons)
        columns.append(QString::number(h));
    parts.append(columns.join(u','));
    for (const QString &symbol : page.pageSymbols) {
        const ForecastRowsByHorizon rows = page.matching.value(symbol);
        parts.append(symbol);
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
            parts.append(QString::number(it.key()));
    }
    const QString key = parts.join(u'|');
    if (key == m_cardsKey)
        return;
    m_cardsKey = key;
    clearLayout(m_cards->layout());
    // Cards still waiting from the previous page would otherwise be built in front of the new
    // ones.
    m_pendingCards.clear();
    // Queues plain row data and no widgets, so a long page costs little until its cards are due.
    for (const QString &symbol : page.pageSymbols)
        m_pendingCards.append(ForecastCardRows{.symbol = symbol,
                                               .horizons = horizons,
                                               .shown = page.matching.value(symbol),
                                               .all = page.all.value(symbol)});
    // Has to be set before the call below, which chooses by it between building everything and
    // building ahead of the view.
    m_cardsLazily = page.serverPaged;
    buildDueCards();
}

// Counts cards already made; those in m_pendingCards are not included.
int MarketForecastPanel::builtCardCount() const
{
    return m_cards->layout()->count();
}

// Turns waiting rows into cards, as many as are due. It runs from rendering, scrolling, range
// changes and resizes, so it must cope with being called when nothing waits. The context is made
// afresh in each call, so a card built late takes its theme, filters and response data from the
// state at that moment.
void MarketForecastPanel::buildDueCards()
{
    auto *cards = static_cast<QVBoxLayout *>(m_cards->layout());
    const ForecastViewState &view = m_state->view();
    const QString zoneName = m_state->timeZoneName();
    // With no response yet this is an empty object, from which the lookups below yield an
    // undefined value and an empty object.
    const QJsonObject response = m_state->response().value_or(QJsonObject());
    const ForecastCardContext context{.theme = appliedTheme(),
                                      .l10n = AppLocalizations::current(),
                                      .zone = QTimeZone(zoneName.toUtf8()),
                                      .zoneName = zoneName,
                                      .view = m_state->staff() ? std::clamp(view.tab, 0, 2) : 0,
                                      .staff = m_state->staff(),
                                      .bookFilter = view.book,
                                      .filters = view,
                                      .validationWindowDays = response.value(u"validation_window_days"_s),
                                      .historicalResearch = response.value(u"historical_research"_s).toObject()};
    ForecastPageStore *store = &m_state->pageStore();
    // Takes from the front, so the cards keep the page's order even when they are built over
    // several calls.
    const auto build = [this, cards, &context, store] {
        // Made without a parent and handed over whole: a card built under a shown list would lay
        // each of its parts out as it is added.
        cards->addWidget(new ForecastCardView(m_pendingCards.takeFirst(), context, store, m_cards));
    };
    if (!m_cardsLazily) {
        while (!m_pendingCards.isEmpty())
            build();
        return;
    }
    // A server-paged page builds its cards as they come into view, one screen ahead. A card not
    // laid out yet counts with its size hint.
    const auto builtHeight = [cards] {
        // Sums the height and spacing of all built cards, which is the y, counted from the top of
        // m_cards, where the next one would start.
        int height = 0;
        for (int i = 0; i < cards->count(); ++i) {
            const QWidget *card = cards->itemAt(i)->widget();
            height += (card->isVisible() ? card->height() : card->sizeHint().height()) + cards->spacing();
        }
        return height;
    };
    // The bottom of the screen after the visible one. With the list at the top and a viewport of
    // 600 it is 1200. If m_cards starts at 300 and holds two cards of 400 spaced by 12, the next
    // would start at 300 + 824 = 1124 and is built; the one after it, at 1536, waits. The 1 covers
    // a viewport that has no height yet.
    const int due = m_list->verticalScrollBar()->value() + 2 * std::max(1, m_list->viewport()->height());
    // The first card is built wherever the list begins. The height is summed again in each round,
    // because every new card moves the next one down.
    while (!m_pendingCards.isEmpty() && (cards->count() == 0 || m_cards->y() + builtHeight() <= due))
        build();
}

// Builds the bottom row anew when its key differs: the page size selector on the left, the range
// and the two arrows on the right.
void MarketForecastPanel::buildForecastPagination(const ForecastPage &page)
{
    const ForecastViewState &view = m_state->view();
    const QString key = QStringList{QString::number(page.first), QString::number(page.last),
                                    QString::number(page.total), QString::number(page.canGoBack),
                                    QString::number(page.canGoForward), QString::number(view.pageSize),
                                    AppLocalizations::current().localeName()}
                            .join(u'|');
    if (key == m_paginationKey)
        return;
    m_paginationKey = key;
    auto *row = static_cast<QHBoxLayout *>(m_pagination->layout());
    clearLayout(row);
    row->setContentsMargins(kInset, 4, kInset, 4);
    row->setSpacing(6);
    MarketForecastState *state = m_state.get();
    auto *rowsLabel = new QLabel(forecastText::rowsPerPage(), m_pagination);
    rowsLabel->setToolTip(forecastText::rowsPerPage());
    row->addWidget(rowsLabel);
    DropdownDefinition sizes;
    for (int size : {10, 25, 50})
        sizes.options.append({.value = size, .label = QString::number(size)});
    sizes.current = view.pageSize;
    sizes.key = u"forecast-page-size"_s;
    sizes.onChanged = [state](const QVariant &value) {
        // A value that is no positive number, such as an empty QVariant, reads as 0 and becomes
        // 10, the default size in ForecastViewState.
        const int size = value.toInt() > 0 ? value.toInt() : 10;
        state->applyForecastFilterChange([size](ForecastViewState &v) { v.pageSize = size; });
    };
    auto *sizeSelector = new CompactSelector(sizes, 56, 90, QString(), m_pagination);
    // The selector may have no dropdown, so the pointer is tested before the name is set on it.
    if (sizeSelector->dropdown())
        sizeSelector->dropdown()->setObjectName(u"forecast-page-size"_s);
    row->addWidget(sizeSelector);
    row->addStretch(1);
    auto *summary = new QLabel(forecastText::pageRange(page.first, page.last, page.total), m_pagination);
    summary->setObjectName(u"forecast-page-summary"_s);
    row->addWidget(summary);
    const int tab = m_state->staff() ? std::clamp(view.tab, 0, 2) : 0;
    const int current = page.currentPage;
    auto *previous = new PanelIconButton(u"forecast-previous-page"_s, Glyph::ChevronLeft, &forecastText::previousPage,
                                         m_pagination);
    // The handlers add or take one without checking bounds; canGoBack and canGoForward keep the
    // arrows disabled where there is no page to go to.
    previous->setEnabled(page.canGoBack);
    connect(previous, &QToolButton::clicked, this, [state, tab, current] {
        state->applyForecastFilterChange([tab, current](ForecastViewState &v) { v.pages[tab] = current - 1; }, false);
    });
    row->addWidget(previous);
    auto *next = new PanelIconButton(u"forecast-next-page"_s, Glyph::ChevronRight, &forecastText::nextPage, m_pagination);
    next->setEnabled(page.canGoForward);
    connect(next, &QToolButton::clicked, this, [state, tab, current] {
        state->applyForecastFilterChange([tab, current](ForecastViewState &v) { v.pages[tab] = current + 1; }, false);
    });
    row->addWidget(next);
}

} // namespace vantorel
