/*
 * Shows the shadow books, or the trades of one book, as a filtered, sorted and paged table inside
 * a dashboard section or a full-screen host. The widgets are built once, and render() then sets
 * them from the controller's state. Clicks on the header, the pager, the table and the retry
 * buttons go to the controller, whose changed signal leads back to render(). The controller must
 * exist before build(), since the buttons and the filter bar are bound to it. A stack switches
 * between loading, retry and body, and a second stack inside the body switches between the table
 * and a text for an empty list.
 */
#include "panels/macd/shadow/macd_shadow_books_panel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "dashboard/hosting/panel_height.h"
#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/compact_selector.h"
#include "foundation/widgets/dropdown_definition.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/macd/shadow/shadow_dialogs.h"
#include "panels/macd/shadow/shadow_filter_bar.h"
#include "panels/macd/shadow/shadow_table_delegate.h"
#include "panels/macd/shadow/shadow_table_model.h"
#include "panels/macd/shadow/shadow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The two minimum heights feed fitPanelHeight() in render(); compact() decides which of them
// applies.
constexpr int kCompactMinimum = 520;
constexpr int kMinimum = 480;
constexpr int kReserve = 58;
// Exclusive bound: a window 599 wide is compact, one 600 wide is not.
constexpr int kCompactWidth = 600;
// Top margin of the full-screen host, used only while the window is wider than tall.
constexpr int kFullScreenTop = 40;

// The key becomes the object name, by which the button can be found. The parent given here is only
// the first owner; a layout may move the button later.
QPushButton *textButton(const QString &key, Glyph glyph, const QString &text, int iconSize, QWidget *parent)
{
    auto *button = new QPushButton(glyphIcon(glyph, appliedTheme().primary), text, parent);
    button->setObjectName(key);
    button->setFlat(true);
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}
} // namespace

// The controller receives a pointer into services, so the AppServices object has to outlive this
// panel.
MacdShadowBooksPanel::MacdShadowBooksPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : MacdShadowBooksPanel(ShadowBooksController::Services{.session = &services.session,
                                                           .preferences = &PreferencesStore::shared()},
                           inputs, parent)
{
}

MacdShadowBooksPanel::MacdShadowBooksPanel(ShadowBooksController::Services services, const PanelHostInputs &inputs,
                                           QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
{
    setObjectName(u"macd-shadow-books-panel"_s);
    // Created before build(), because buildHeader(), buildPager() and the filter bar take its
    // address or a reference to it.
    m_controller = std::make_unique<ShadowBooksController>(std::move(services));
    build();
    // Connected before start(), so that a change signalled during the start already reaches
    // render().
    connect(m_controller.get(), &ShadowBooksController::changed, this, &MacdShadowBooksPanel::render);
    connect(m_controller.get(), &ShadowBooksController::scrollToStart, this,
            [this] { m_table->horizontalScrollBar()->setValue(0); });
    connect(m_controller.get(), &ShadowBooksController::message, this, [](const QString &text) {
        Messenger::tellCurrent(text);
    });
    // Both the compact layout and the card height depend on the window, so a new window size needs
    // a full render() even when no data changed.
    new WindowSizeWatch(this, [this] { render(); });
    // get_if() gives null when the start state holds another type or none; the controller then
    // starts without a saved view.
    const auto *start = std::get_if<ShadowBooksViewState>(&inputs.startState);
    m_controller->start(start ? std::optional(*start) : std::nullopt, inputs.reloadCounter);
    // Paints the first state whether or not start() signalled a change.
    render();
}

// m_controller is destroyed after this body but before ~QWidget deletes the child widgets. A child
// such as the filter bar must therefore not use the controller in its own destructor.
MacdShadowBooksPanel::~MacdShadowBooksPanel()
{
    m_controller->dispose();
}

bool MacdShadowBooksPanel::compact() const
{
    // Measures the window and not the panel, so a narrow panel in a wide window still gets the
    // wide layout.
    return windowLayoutSize(this).width() < kCompactWidth;
}

// Called only outside full screen. In the full-screen host m_fullScreen, m_refresh and
// m_headerBusy therefore stay null, and code that uses them has to check first.
QWidget *MacdShadowBooksPanel::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(u"macd-shadow-header"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 0);
    row->setSpacing(4);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *title = new LineClampLabel(2, header);
    title->setObjectName(u"macd-shadow-title"_s);
    title->setFullText(shadowText::title());
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    texts->addWidget(title);
    auto *subtitle = new LineClampLabel(2, header);
    subtitle->setObjectName(u"macd-shadow-subtitle"_s);
    subtitle->setFullText(shadowText::subtitle());
    subtitle->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().onSurfaceVariant.name()));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    row->addWidget(new PanelGuideButton(u"macd-shadow-books"_s, shadowText::title(), std::nullopt, header), 0,
                   Qt::AlignTop);
    // Decided once, at construction: setHostInputs() can replace the callback later but does not
    // add or remove the button.
    if (m_inputs.onOpenFullScreen) {
        m_fullScreen = new PanelIconButton(u"macd-shadow-open-full-screen"_s, Glyph::Fullscreen,
                                           &shadowText::openFullScreen, header);
        connect(m_fullScreen, &QToolButton::clicked, this, &MacdShadowBooksPanel::openFullScreen);
        row->addWidget(m_fullScreen, 0, Qt::AlignTop);
    }
    m_refresh = new PanelIconButton(u"macd-shadow-refresh"_s, Glyph::Refresh, &shadowText::refresh, header);
    ShadowBooksController *c = m_controller.get();
    // QCoro starts the coroutine at the call, and the load runs on after the local Task is dropped
    // at the end of the lambda.
    connect(m_refresh, &QToolButton::clicked, this, [c] { QCoro::Task<> load = c->loadMacdShadowBooks(); });
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    m_headerBusy = new BusyIndicator(18, 2, header);
    m_headerBusy->setObjectName(u"macd-shadow-loading"_s);
    row->addWidget(m_headerBusy, 0, Qt::AlignTop);
    return header;
}

// Returns the pager without a parent; build() places it in the body. The rows-per-page holder
// stays empty here, and render() puts the selector into it.
QWidget *MacdShadowBooksPanel::buildPager()
{
    auto *pager = new QWidget();
    pager->setObjectName(u"macd-shadow-pager"_s);
    auto *row = new QHBoxLayout(pager);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    m_rowsLabel = new QLabel(shadowText::rowsPerPage(), pager);
    m_rowsLabel->setToolTip(shadowText::rowsPerPage());
    row->addWidget(m_rowsLabel);
    auto *rowsHolder = new QWidget(pager);
    // render() looks this holder up by its object name and adds to its layout, so the name has to
    // match there and the layout has to exist.
    rowsHolder->setObjectName(u"macd-shadow-rows-per-page-holder"_s);
    (new QHBoxLayout(rowsHolder))->setContentsMargins(0, 0, 0, 0);
    row->addWidget(rowsHolder);
    row->addStretch(1);
    m_range = new QLabel(pager);
    m_range->setObjectName(u"macd-shadow-page-range"_s);
    row->addWidget(m_range);
    ShadowBooksController *c = m_controller.get();
    m_previous = new PanelIconButton(u"macd-shadow-page-previous"_s, Glyph::ChevronLeft, &shadowText::previousPage,
                                     pager, 20);
    // The page is worked out again at each click, from the same row count that renderTable() uses,
    // so the step starts from the page on screen. There is no bounds check here: renderTable()
    // disables the button when there is no page on that side.
    connect(m_previous, &QToolButton::clicked, this, [c] {
        const ShadowPage page = c->page(int(c->visibleRows().size()));
        c->setPageIndex(page.shownPage - 1);
    });
    row->addWidget(m_previous);
    m_next = new PanelIconButton(u"macd-shadow-page-next"_s, Glyph::ChevronRight, &shadowText::nextPage, pager, 20);
    connect(m_next, &QToolButton::clicked, this, [c] {
        const ShadowPage page = c->page(int(c->visibleRows().size()));
        c->setPageIndex(page.shownPage + 1);
    });
    row->addWidget(m_next);
    return pager;
}

void MacdShadowBooksPanel::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *content = new QWidget();
    auto *panel = new QVBoxLayout(content);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    m_frame = new DashboardSectionFrame(content, this);
    outer->addWidget(m_frame);
    // The full-screen host gets neither the header nor the gap below it.
    if (!m_inputs.fullScreen) {
        panel->addWidget(buildHeader());
        panel->addSpacing(8);
    }
    m_card = new QFrame(content);
    m_card->setObjectName(u"macd-shadow-card"_s);
    if (!m_inputs.fullScreen)
        m_card->setProperty("role", u"card"_s);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_filters = new ShadowFilterBar(*m_controller, m_inputs.fullScreen, m_card);
    auto *filterBox = new QWidget(m_card);
    auto *filterRow = new QVBoxLayout(filterBox);
    filterRow->setContentsMargins(10, 10, 10, 4);
    filterRow->addWidget(m_filters);
    column->addWidget(filterBox);
    m_status = new PanelStatusBar(m_card);
    m_status->setObjectName(u"macd-shadow-status"_s);
    column->addWidget(m_status);
    auto *divider = new QFrame(m_card);
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("role", u"divider"_s);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    // The lambdas below keep this raw pointer. That holds because m_controller is set once in the
    // constructor and never replaced.
    ShadowBooksController *c = m_controller.get();
    // The order of the addWidget() calls is fixed by the Page enum: loading is index 0 and retry
    // is index 1. The body is index 2 and stands for both Table and Empty.
    m_pages = new QStackedWidget(m_card);
    auto *loading = new QWidget();
    (new QVBoxLayout(loading))->addWidget(new BusyIndicator(28, 3, loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    auto *retry = new QWidget();
    QPushButton *retryButton = textButton(u"macd-shadow-retry"_s, Glyph::Refresh, shadowText::retry(), 18, retry);
    connect(retryButton, &QPushButton::clicked, this, [c] { QCoro::Task<> load = c->loadMacdShadowBooks(); });
    (new QVBoxLayout(retry))->addWidget(retryButton, 0, Qt::AlignCenter);
    m_pages->addWidget(retry);

    auto *body = new QWidget();
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 4, 0, 0);
    bodyColumn->setSpacing(2);
    QPushButton *live = textButton(u"macd-live-book-settings"_s, Glyph::Settings, shadowText::liveBook(), 18, body);
    connect(live, &QPushButton::clicked, this, [c] { openLiveBookDialog(*c); });
    m_liveBook = live;
    bodyColumn->addWidget(live, 0, Qt::AlignLeft);
    // Second retry button, inside the body: it is for a load that failed while older books are
    // still on screen, where the retry page is not shown.
    QPushButton *small = textButton(u"macd-shadow-retry-small"_s, Glyph::Refresh, shadowText::retry(), 16, body);
    connect(small, &QPushButton::clicked, this, [c] { QCoro::Task<> load = c->loadMacdShadowBooks(); });
    m_smallRetry = small;
    bodyColumn->addWidget(small, 0, Qt::AlignLeft);

    auto *tableStack = new QStackedWidget(body);
    m_model = new ShadowTableModel(this);
    m_table = new QTableView(tableStack);
    m_table->setObjectName(u"macd-shadow-books-table"_s);
    m_table->setModel(m_model);
    // The row numbers count within the page on screen, because the model holds only that page.
    // They are resolved through m_model and not through the controller's full list.
    m_table->setItemDelegate(new ShadowTableDelegate(
        {.openBook = [this](int row) {
             if (const ShadowRow *shown = m_model->rowAt(row))
                 m_controller->showBookTrades(shown->data.value(u"book_key"_s).toString());
         },
         .openDetails = [this](int row) {
             if (const ShadowRow *shown = m_model->rowAt(row))
                 openShadowBookDetails(*m_controller, shown->data);
         }},
        m_table));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    // Row heights follow the wrapped text, so long cells grow downwards instead of being cut.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Clickable sections make the header emit sectionClicked. Sorting is done by the controller
    // through onHeaderClicked(), not by the view, so setSortingEnabled() stays off.
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &MacdShadowBooksPanel::onHeaderClicked);
    // Keyboard: Enter on a Book cell opens its trades, on Details its dialog.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) {
        const ShadowRow *shown = m_model->rowAt(index.row());
        // The Book and Details columns are meant for the books view, so Enter does nothing while
        // trades are shown.
        if (!shown || m_model->trades())
            return;
        if (index.column() == ShadowTableModel::Book)
            m_controller->showBookTrades(shown->data.value(u"book_key"_s).toString());
        else if (index.column() == ShadowTableModel::Details)
            openShadowBookDetails(*m_controller, shown->data);
    });
    tableStack->addWidget(m_table);
    m_empty = new QLabel(tableStack);
    m_empty->setObjectName(u"macd-shadow-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setMargin(16);
    tableStack->addWidget(m_empty);
    bodyColumn->addWidget(tableStack, 1);
    m_pager = buildPager();
    // The pager came without a parent; from here on the body owns it.
    m_pager->setParent(body);
    bodyColumn->addWidget(m_pager);
    m_pages->addWidget(body);
    column->addWidget(m_pages, 1);
    // In full screen the card takes all the height. In the section it gets no stretch, because
    // render() gives it a fixed height.
    panel->addWidget(m_card, m_inputs.fullScreen ? 1 : 0);
    // The card keeps its fitted height; the section's spare room stays below it.
    if (!m_inputs.fullScreen)
        panel->addStretch(1);
}

// The header only forward declares PanelIconButton, so the conversion to QAbstractButton has to be
// compiled here.
QAbstractButton *MacdShadowBooksPanel::previousPage() const
{
    return m_previous;
}

QAbstractButton *MacdShadowBooksPanel::nextPage() const
{
    return m_next;
}

QAbstractButton *MacdShadowBooksPanel::liveBookButton() const
{
    // The member is declared as a plain QWidget; the cast gives back the push button that build()
    // stored in it.
    return qobject_cast<QAbstractButton *>(m_liveBook);
}

MacdShadowBooksPanel::Page MacdShadowBooksPanel::page() const
{
    // Indexes 0 and 1 have the same numbers as Loading and Retry, so they convert directly.
    if (m_pages->currentIndex() < 2)
        return Page(m_pages->currentIndex());
    // isVisibleTo() asks whether a widget would show if m_pages did, so the answer is also right
    // before the panel is on screen.
    return m_empty->isVisibleTo(m_pages) && !m_table->isVisibleTo(m_pages) ? Page::Empty : Page::Table;
}

// Gives the text render() set last. It is not cleared when rows return, so check page() for Empty
// first.
QString MacdShadowBooksPanel::emptyText() const
{
    return m_empty->text();
}

void MacdShadowBooksPanel::onHeaderClicked(int column)
{
    // With its sort indicator shown, the header moves the arrow to the clicked column by itself.
    // render() puts the arrow back on the column that is really sorted.
    if (!m_model->isSortable(column)) {
        render();
        return;
    }
    const ShadowBooksViewState &v = m_controller->view();
    // Books and trades each keep their own column and direction. With books sorted ascending by
    // column 2, a click on 2 turns to descending, while a click on 3 sorts ascending by 3.
    const int current = v.viewFlag ? v.tradesSortColumn : v.booksSortColumn;
    const bool ascending = v.viewFlag ? v.tradesSortAscending : v.booksSortAscending;
    // A new column sorts ascending first; the same column turns the direction.
    m_controller->sortShadowTable(column, column == current ? !ascending : true);
}

void MacdShadowBooksPanel::openFullScreen()
{
    // Checked again although the button exists only with a callback, since setHostInputs() may
    // have replaced it with an empty one. The snapshot lets the new host start from the current
    // view.
    if (m_inputs.onOpenFullScreen)
        m_inputs.onOpenFullScreen(PanelStartState(m_controller->snapshot()));
}

// Cuts the current page out of the filtered rows and brings columns, sort arrow and pager in line
// with it. An empty list is allowed and still refreshes the model and the range text.
void MacdShadowBooksPanel::renderTable(const QList<const ShadowRow *> &visible)
{
    const ShadowBooksViewState &v = m_controller->view();
    const ShadowPage page = m_controller->page(int(visible.size()));
    // mid() stops at the end of the list: with an offset of 20 and 10 rows per page, 23 rows give
    // a last page of 3.
    const QList<const ShadowRow *> rows = visible.mid(page.offset, page.pageRows);
    // Has to be read before setRows() hands the new flag to the model; afterwards the two would no
    // longer differ.
    const bool viewChanged = m_model->trades() != v.viewFlag;
    m_model->setRows(rows, v.viewFlag);
    m_table->setObjectName(v.viewFlag ? u"macd-shadow-trades-table"_s : u"macd-shadow-books-table"_s);
    QHeaderView *header = m_table->horizontalHeader();
    // The order matters: the call for all sections comes first, then the book column is set to
    // Fixed, and only then is it resized. A later call for all sections would undo the fixed
    // width.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(m_model->trades() ? int(ShadowTableModel::TradeBook) : int(ShadowTableModel::Book),
                                 QHeaderView::Fixed);
    header->resizeSection(m_model->trades() ? int(ShadowTableModel::TradeBook) : int(ShadowTableModel::Book),
                          ShadowTableDelegate::kBookWidth);
    header->setSortIndicator(v.viewFlag ? v.tradesSortColumn : v.booksSortColumn,
                             (v.viewFlag ? v.tradesSortAscending : v.booksSortAscending) ? Qt::AscendingOrder
                                                                                         : Qt::DescendingOrder);
    header->setStretchLastSection(!v.viewFlag);
    // The two views have different columns, so an old scroll offset means nothing after a switch.
    // Sorting or turning a page keeps the offset.
    if (viewChanged)
        m_table->horizontalScrollBar()->setValue(0);
    m_range->setText(shadowText::pageRange(page.first, page.last, page.count));
    m_previous->setEnabled(page.hasPrevious());
    m_next->setEnabled(page.hasNext());
}

// Can be called at any time after build(), since it reads everything from the controller and the
// window. When there are no books yet, it returns early and leaves the body as it was.
void MacdShadowBooksPanel::render()
{
    ShadowBooksController &c = *m_controller;
    const ShadowBooksViewState &v = c.view();
    const bool isCompact = compact();
    // Exactly one of the two is visible, so no second load can be started from the header while
    // one runs. Without a header both are null.
    if (m_refresh) {
        m_refresh->setVisible(!c.loading());
        m_headerBusy->setVisible(c.loading());
    }
    if (!m_inputs.fullScreen) {
        const std::optional<int> available =
            m_inputs.panelHeight ? std::optional(int(*m_inputs.panelHeight)) : std::nullopt;
        m_card->setFixedHeight(fitPanelHeight(isCompact ? kCompactMinimum : kMinimum, available, kReserve,
                                              int(windowLayoutSize(this).width())));
    } else {
        // A window of 800 by 600 gets the top margin, one of 600 by 800 or a square one gets none.
        const QSizeF window = windowLayoutSize(this);
        layout()->setContentsMargins(0, window.width() > window.height() ? kFullScreenTop : 0, 0, 0);
    }
    m_filters->render();
    m_status->setOuterSpacing(QMargins(isCompact ? 8 : 12, 0, isCompact ? 8 : 12, 6));
    m_status->setShowLegend(false);
    m_status->setLastRefreshed(c.books() && c.books()->contains(u"last_updated"_s)
                                   ? std::optional(shadowValueText(c.books()->value(u"last_updated"_s)))
                                   : std::nullopt);

    // Only a first load shows the busy page. A reload keeps the present books on screen.
    if (c.loading() && !c.books()) {
        m_pages->setCurrentIndex(int(Page::Loading));
        return;
    }
    // A failure replaces the table only when there are no books to show; otherwise the body stays
    // and its small retry button appears.
    if (c.error() && !c.books()) {
        m_pages->setCurrentIndex(int(Page::Retry));
        return;
    }
    m_pages->setCurrentIndex(2);
    // Needs both a loaded live book and an admin; either one alone keeps the button hidden.
    m_liveBook->setVisible(c.liveBook().has_value() && c.isAdmin());
    m_smallRetry->setVisible(c.error().has_value());
    // The selector is built anew only when the value differs from the one it shows. The member
    // starts at -1, so the first pass that gets here builds it.
    if (m_shownRowsPerPage != v.rowsPerPage) {
        m_shownRowsPerPage = v.rowsPerPage;
        DropdownDefinition rows;
        for (int n : {10, 25, 50})
            rows.options.append({.value = n, .label = QString::number(n),
                                 .key = u"macd-shadow-rows-per-page-option-"_s + QString::number(n)});
        rows.current = v.rowsPerPage;
        rows.key = u"macd-shadow-rows-per-page"_s;
        ShadowBooksController *controller = &c;
        rows.onChanged = [controller](const QVariant &value) { controller->setRowsPerPage(value.toInt()); };
        QWidget *holder = m_pager->findChild<QWidget *>(u"macd-shadow-rows-per-page-holder"_s);
        delete m_rowsPerPage;
        m_rowsPerPage = new CompactSelector(rows, 56, 80, shadowText::rowsPerPage(), holder);
        holder->layout()->addWidget(m_rowsPerPage);
    }
    const QList<const ShadowRow *> visible = c.visibleRows();
    renderTable(visible);
    // The inner stack has no member of its own; it is reached as the parent that build() gave the
    // table.
    auto *stack = qobject_cast<QStackedWidget *>(m_table->parentWidget());
    if (visible.isEmpty()) {
        // No rows before filtering means there is nothing to show at all; otherwise the filters
        // have hidden every row.
        m_empty->setText(c.rowsOfView().isEmpty() ? shadowText::noTrades() : shadowText::noMatch());
        stack->setCurrentWidget(m_empty);
    } else {
        stack->setCurrentWidget(m_table);
    }
}

// Takes over only the inputs that may change during the panel's life. fullScreen and startState
// are read at construction and ignored here. The closing render() is needed because a new height
// does not pass through the controller.
void MacdShadowBooksPanel::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs.panelHeight = inputs.panelHeight;
    m_inputs.onOpenFullScreen = inputs.onOpenFullScreen;
    m_controller->setReloadCounter(inputs.reloadCounter);
    render();
}

void MacdShadowBooksPanel::setReloadCounter(int counter)
{
    // render() does not read the counter, so the repaint is left to the controller's changed
    // signal.
    m_controller->setReloadCounter(counter);
}

void MacdShadowBooksPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The rows are rebuilt before the repaint, so that render() already reads the new ones.
        m_controller->rebuildRows();
        render();
    }
}

} // namespace vantorel
