/*
 * Shows the strategy signals as a loading ring, an error view or a content view with controls,
 * status line, banner and cards. The constructor builds all three views once, and each changed()
 * from the controller then runs render(), which picks the visible view and refreshes its parts.
 * Cards are costlier, so rebuildCards() runs only when the controller's revision differs from the
 * one last shown, and it reuses cards whose signal is still listed. A style key made of theme,
 * market colours and language forces texts, icons and cards to be renewed when any of these
 * changes. User actions go back to the controller, whose next changed() closes the circle.
 */
#include "panels/trends/strategic/strategic_opportunity_panel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dashboard/panel_kit/panel_status_bar.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "panels/evidence/evidence_values.h"
#include "panels/scanner/legend_dot_row.h"
#include "panels/trends/strategic/opportunity_card.h"
#include "panels/trends/strategic/opportunity_card_rules.h"
#include "panels/trends/strategic/opportunity_controls.h"
#include "panels/trends/strategic/strategic_colors.h"
#include "panels/trends/strategic/strategic_icons.h"
#include "panels/trends/strategic/strategic_texts.h"
#include "foundation/widgets/wrap_row_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kFullScreenInset = 12;
constexpr int kCardGap = 10;

QLabel *mutedText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps Qt from reading markup into a label's content.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("role", u"muted"_s); // the theme's muted text, in either theme
    return label;
}

// The full-width strip that leads to the MEGA tab.
class MegaBanner final : public QAbstractButton
{
public:
    explicit MegaBanner(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"strategy-mega-banner"_s);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The fixed vertical policy makes this hint the strip's height: a font 18 pixels high gives
    // 38, raised to 40, while one of 24 gives 44.
    QSize sizeHint() const override { return {200, std::max(40, fontMetrics().height() + 20)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor purple = deepPurpleAccent();
        painter.setPen(hasFocus() ? QPen(purple, 2) : Qt::NoPen);
        painter.setBrush(withAlpha(QColor(0x67, 0x3A, 0xB7), 0.10));
        // The focus pen is 2 wide and centred on the outline, so the one-pixel inset keeps its
        // outer half inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        const int icon = 20;
        // Centres the icons vertically: a height of 40 leaves (40 - 20) / 2 = 10 above them.
        const int top = (height() - icon) / 2;
        painter.drawPixmap(12, top, strategicIconPixmap(StrategicIcon::Rocket, purple, icon, devicePixelRatioF()));
        painter.drawPixmap(width() - 12 - icon, top,
                           strategicIconPixmap(StrategicIcon::ChevronRight, purple, icon, devicePixelRatioF()));
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(appliedTheme().onSurface);
        // Each side gives up 12 + 20 + 10 = 42 pixels to margin, icon and gap, so a strip 300 wide
        // has 216 left for text. Longer text is elided, measured with the same bold font that
        // draws it.
        const QRect textBox = rect().adjusted(12 + icon + 10, 0, -(12 + icon + 10), 0);
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(bold).elidedText(text(), Qt::ElideRight, textBox.width()));
    }
};

// Joins everything that colours and texts depend on into one string, so a single comparison tells
// whether what is on screen is out of date. A new setting that affects the look of the cards has
// to be added here, or render() will keep the old ones.
QString styleKeyNow()
{
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice())) + u'-'
           + appLanguageLocaleName(currentAppLanguage());
}
} // namespace

StrategicOpportunityHost StrategicOpportunityPanel::hostOf(const PanelHostInputs &inputs)
{
    StrategicOpportunityHost host;
    host.reloadCounter = inputs.reloadCounter;
    host.onRefreshingChanged = inputs.onRefreshingChanged;
    // Inputs without a filter start from a default-constructed one. Only the controller's
    // constructor reads this field.
    host.filter = inputs.strategyFilter.value_or(StrategySignalFilter());
    host.onFilterChanged = inputs.onStrategyFilterChanged;
    host.guideFocus = inputs.guideFocus;
    // The full-screen host gives no legend flag: the panel keeps its own.
    if (!inputs.fullScreen)
        host.showLegend = inputs.showLegend;
    host.onToggleLegend = inputs.onToggleLegend;
    return host;
}

// The application's constructor fills in the real services and delegates to the other one. The
// table callback keeps a reference to the AppServices, which must therefore outlive the panel; the
// empty pickCoin makes the controller use the process-wide linked coin.
StrategicOpportunityPanel::StrategicOpportunityPanel(AppServices &services, const PanelHostInputs &inputs,
                                                     QWidget *parent)
    : StrategicOpportunityPanel(
          Services{.controller = {.session = &services.session, .api = ApiClient(), .pickCoin = {}},
                   .openTable =
                       [&services](const DataTableRequest &request) {
                           // The navigator and the table factory are looked up at the click, and
                           // the request is dropped quietly if either is absent.
                           Navigator *navigator = Navigator::current();
                           if (!navigator || !tableViews().dataTable)
                               return;
                           // The request is copied into the page builder, so the builder does not
                           // depend on the caller's object.
                           navigator->push([&services, request] { return tableViews().dataTable(services, request); });
                       }},
          inputs, parent)
{
}

// The controller has to exist before build(), which binds the controls and buttons to it. The
// widgets and the connection in turn have to be ready before start(), because start() emits
// changed() synchronously and render() dereferences them.
StrategicOpportunityPanel::StrategicOpportunityPanel(Services services, const PanelHostInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_inputs(inputs)
    , m_controller(std::make_unique<StrategicOpportunityController>(m_services.controller, hostOf(inputs)))
{
    setObjectName(u"strategy-signals-panel"_s);
    build();
    connect(m_controller.get(), &StrategicOpportunityController::changed, this, &StrategicOpportunityPanel::render);
    m_controller->start();
    render();
}

StrategicOpportunityPanel::~StrategicOpportunityPanel()
{
    // Closing comes first, so that an answer or after-frame callback still pending finds the
    // controller silenced and no longer calls the host.
    m_controller->close();
}

// Creates the three sibling views and leaves their visibility to render(). Most texts are also
// left empty here, since render() sets them in the current language.
void StrategicOpportunityPanel::build()
{
    auto *column = new QVBoxLayout(this);
    // The inset is read once: later host inputs with another fullScreen value do not move the
    // margins.
    const int inset = m_inputs.fullScreen ? kFullScreenInset : 0;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);

    m_loading = new QWidget(this);
    auto *ring = new QVBoxLayout(m_loading);
    ring->addStretch(1);
    auto *busy = new BusyIndicator(32, 3, m_loading);
    busy->setObjectName(u"strategy-signals-loading"_s);
    ring->addWidget(busy, 0, Qt::AlignCenter);
    ring->addStretch(1);
    column->addWidget(m_loading, 1);

    m_error = new QWidget(this);
    m_error->setObjectName(u"strategy-signals-error"_s);
    auto *error = new QVBoxLayout(m_error);
    error->addStretch(1);
    m_errorIcon = strategicIconLabel(StrategicIcon::CloudOff, appliedTheme().onSurfaceVariant, 40, m_error);
    error->addWidget(m_errorIcon, 0, Qt::AlignCenter);
    auto *errorText = mutedText(m_error);
    errorText->setObjectName(u"strategy-signals-error-text"_s);
    error->addWidget(errorText);
    auto *retry = new QPushButton(m_error);
    retry->setObjectName(u"strategy-signals-retry"_s);
    error->addWidget(retry, 0, Qt::AlignCenter);
    error->addStretch(1);
    StrategicOpportunityController *controller = m_controller.get();
    // A retry turns loading on while there is still no response, so render() swaps the error view
    // for the ring until the answer arrives.
    connect(retry, &QPushButton::clicked, this, [controller] { QCoro::Task<> load = controller->loadStrategySignals(); });
    column->addWidget(m_error, 1);

    m_content = new QWidget(this);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    m_controls = new OpportunityControls(*m_controller, m_content);
    content->addWidget(m_controls);
    m_status = new PanelStatusBar(m_content);
    m_status->setObjectName(u"strategy-signals-status"_s);
    m_status->setRefreshing(false);
    // Six entries do not fit a narrow bar: they wrap (WrapRowLayout) rather than scroll.
    m_status->setLegendScrolls(false);
    content->addWidget(m_status);
    auto *banner = new MegaBanner(m_content);
    connect(banner, &QAbstractButton::clicked, this,
            [controller] { controller->chooseCategory(StrategySignalCategory::mega); });
    // The member is a plain QWidget because MegaBanner is local to this file; render() casts it
    // back to a button to set its text.
    m_banner = banner;
    content->addWidget(m_banner);
    auto *divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setObjectName(u"strategy-signals-divider"_s);
    content->addWidget(divider);

    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(u"strategy-signals-cards"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_column = new QWidget();
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 4);
    m_columnLayout->setSpacing(kCardGap);
    m_empty = new QWidget(m_column);
    m_empty->setObjectName(u"strategy-signals-empty"_s);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(16, 32, 16, 32);
    m_emptyIcon = strategicIconLabel(StrategicIcon::Radar, appliedTheme().onSurfaceVariant, 40, m_empty);
    empty->addWidget(m_emptyIcon, 0, Qt::AlignCenter);
    m_emptyText = mutedText(m_empty);
    m_emptyText->setObjectName(u"strategy-signals-empty-text"_s);
    empty->addWidget(m_emptyText);
    m_columnLayout->addWidget(m_empty);
    // The stretch stays last and takes the spare height, so a few cards sit at the top instead of
    // spreading out.
    m_columnLayout->addStretch(1);
    // QScrollArea wants the widget's layout in place before this call, hence the order.
    m_scroll->setWidget(m_column);
    // The cards stand on the panel's own background.
    m_scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which switches the widget's background filling on.
    m_column->setAutoFillBackground(false);
    m_scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    content->addWidget(m_scroll, 1);
    column->addWidget(m_content, 1);
}

// Builds a fresh row with the colours and words of the moment. Nothing in it updates itself, so
// render() replaces the whole row after a style change. The row has no parent until it is given to
// the status bar.
QWidget *StrategicOpportunityPanel::buildLegend() const
{
    auto *row = new QWidget();
    row->setObjectName(u"strategy-signals-legend"_s);
    auto *line = new WrapRowLayout(row, 12, 4);
    line->addWidget(legendDotRow(sideColor(u"BULLISH"_s), strategicText::bullish()));
    line->addWidget(legendDotRow(sideColor(u"BEARISH"_s), strategicText::bearish()));
    line->addWidget(legendDotRow(sideColor(u"NEUTRAL"_s), strategicText::mixed()));
    line->addWidget(legendDotRow(confirmedSetupColor(), strategicText::confirmedSetup()));
    line->addWidget(legendDotRow(strategicCategoryColor(StrategySignalCategory::mega),
                                 strategicText::categoryLabel(StrategySignalCategory::mega)));
    line->addWidget(legendDotRow(strategicCategoryColor(StrategySignalCategory::upcoming),
                                 strategicText::categoryLabel(StrategySignalCategory::upcoming)));
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return row;
}

void StrategicOpportunityPanel::render()
{
    const StrategicOpportunityController &c = *m_controller;
    // The ring appears only while there is no response at all. During a refresh the old content
    // stays up, and a refresh that fails also leaves it there, because the error view too needs an
    // empty response. With no load running, no error and no response, as after a missing token,
    // the content view is shown.
    const bool firstLoad = c.loading() && !c.response();
    const bool failed = !firstLoad && c.error() && !c.response();
    m_loading->setVisible(firstLoad);
    m_error->setVisible(failed);
    m_content->setVisible(!firstLoad && !failed);
    const QString style = styleKeyNow();
    // m_styleKey starts empty and a real key never is, so the first render counts as restyled.
    const bool restyled = style != m_styleKey;
    m_styleKey = style;
    if (restyled) {
        const QColor muted = appliedTheme().onSurfaceVariant;
        m_errorIcon->setPixmap(strategicIconPixmap(StrategicIcon::CloudOff, muted, 40, devicePixelRatioF()));
        m_emptyIcon->setPixmap(strategicIconPixmap(StrategicIcon::Radar, muted, 40, devicePixelRatioF()));
    }
    if (failed) {
        // Set on each failed render, so these texts follow the language without relying on the
        // restyled flag.
        m_error->findChild<QLabel *>(u"strategy-signals-error-text"_s)->setText(strategicText::unableToLoad());
        auto *retry = m_error->findChild<QPushButton *>(u"strategy-signals-retry"_s);
        retry->setText(strategicText::refresh());
        retry->setIcon(strategicIcon(StrategicIcon::Refresh, appliedTheme().primary));
    }
    // The hidden content view is not refreshed. Its revision is left unrecorded, so the cards are
    // still built once the content appears.
    if (firstLoad || failed)
        return;

    const StrategySignalsDerived &derived = c.derived();
    m_controls->render();
    // The first render usually happens under the ring and uses up the restyled flag there. The
    // empty m_legendKey makes sure the legend is still built when the content first shows.
    if (restyled || m_legendKey.isEmpty()) {
        m_legendKey = style;
        m_status->setLegend(buildLegend());
    }
    m_status->setShowLegend(c.legendVisible());
    m_status->setLastRefreshed(derived.hasLastUpdated ? std::optional(derived.lastUpdated) : std::nullopt);
    // The tab counts are indexed by the enum's integer value, so the order of the categories
    // matters here.
    const int megaCount = derived.tabCounts[int(StrategySignalCategory::mega)];
    // The banner shows only on the upcoming tab and only with one or more mega signals; a count of
    // 0 hides it.
    const bool banner = c.filter().category == StrategySignalCategory::upcoming && megaCount >= 1;
    m_banner->setVisible(banner);
    if (banner)
        static_cast<QAbstractButton *>(m_banner)->setText(strategicText::megaBanner(megaCount));

    if (restyled) {
        // Texts and colours of every card follow the language and theme.
        qDeleteAll(m_cards);
        m_cards.clear();
        m_order.clear();
        m_shownRevision = -1;
    }
    // Changes of loading, error or legend also emit changed() but leave the revision alone, so
    // they cost no card work.
    if (c.revision() != m_shownRevision) {
        m_shownRevision = c.revision();
        rebuildCards();
    }
}

// Matches the visible signals to existing cards, creates those lacking, deletes the leftovers and
// then puts the rest in order. The order of derived.visible is the order on screen.
void StrategicOpportunityPanel::rebuildCards()
{
    const StrategicOpportunityController &c = *m_controller;
    const StrategySignalsDerived &derived = c.derived();
    const StrategySignalCategory category = c.filter().category;
    QHash<QString, OpportunityCard *> kept;
    QHash<QString, int> seen;
    QList<OpportunityCard *> order;
    // Painting is held back until the end, so the half-changed column is not drawn.
    m_column->setUpdatesEnabled(false);
    StrategicOpportunityController *controller = m_controller.get();
    for (const StrategySignal &signal : derived.visible) {
        const QString key = strategyCardKey(category, signal.raw);
        // Signals may share a key, so the occurrence is added: two with key "K" get the slots
        // "K#0" and "K#1", each with its own card.
        const QString slot = key + u'#' + QString::number(seen[key]++);
        // Taking the card out of m_cards means that whatever remains after the loop belongs to no
        // visible signal.
        OpportunityCard *card = m_cards.take(slot);
        if (!card) {
            card = new OpportunityCard({.toggle = [controller](const QString &k) { controller->toggleExpanded(k); },
                                        .openSymbol = [this](const QString &display) { openSymbol(display); }},
                                       m_column);
            ++m_cardsMade;
        }
        // Reused cards get the new signal as well. Expansion is looked up by key, not by slot, so
        // signals sharing a key open and close together.
        card->setSignal(signal, category, c.expandedKeys().contains(key));
        kept.insert(slot, card);
        order.append(card);
    }
    qDeleteAll(m_cards);
    m_cards = kept;
    // When the same cards stand in the same order, the layout is left alone.
    if (order != m_order) {
        for (OpportunityCard *card : std::as_const(m_order))
            m_columnLayout->removeWidget(card);
        for (int i = 0; i < order.size(); ++i)
            m_columnLayout->insertWidget(i, order[i]);
        m_order = order;
    }
    // A widget created under a parent that is already visible starts hidden; for cards already
    // shown this does nothing.
    for (OpportunityCard *card : std::as_const(m_order))
        card->show();
    const bool none = m_order.isEmpty();
    m_empty->setVisible(none);
    // The text is chosen only while no card is shown. A language change renews it too, since a
    // restyle forces this method to run.
    if (none)
        m_emptyText->setText(derived.selectedEmpty ? strategicText::noFreshSignals() : strategicText::noMatches());
    m_column->setUpdatesEnabled(true);
}

QList<OpportunityCard *> StrategicOpportunityPanel::cards() const
{
    return m_order;
}

void StrategicOpportunityPanel::openSymbol(const QString &display)
{
    // A blank name is ignored, as it would open the table with no symbol to search for.
    if (!m_services.openTable || display.isEmpty())
        return;
    m_services.openTable(DataTableRequest{.table = u"scanner_signals"_s,
                                          .title = strategicText::scannerSignalsTitle(),
                                          .searchColumn = u"symbol"_s,
                                          .searchValue = display});
}

void StrategicOpportunityPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    // Several such events can arrive for one change. The key comparison lets only a real change
    // through, and render() stores the new key, so repeats end here.
    if ((type == QEvent::PaletteChange || type == QEvent::LanguageChange) && m_styleKey != styleKeyNow())
        render();
}

void StrategicOpportunityPanel::setHostInputs(const PanelHostInputs &inputs)
{
    // The inputs are kept because setReloadCounter() rebuilds the host record from them. A filter
    // inside them does not replace the user's current choice.
    m_inputs = inputs;
    m_controller->setHost(hostOf(inputs));
}

void StrategicOpportunityPanel::setReloadCounter(int counter)
{
    // Changing only the counter keeps the callbacks and legend flag given earlier; the controller
    // reloads if the number differs from the last one.
    m_inputs.reloadCounter = counter;
    m_controller->setHost(hostOf(m_inputs));
}

} // namespace vantorel
