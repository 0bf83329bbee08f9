/*
 * Shows one server table at a time with search, sorting, paging and drill-down, as a page of its
 * own or embedded in another view. User actions change the query members (table, sort, search,
 * page) and call loadTableData(), which sends them, stores the answer and calls render(). The
 * render methods only read those members and send no request, so they can run on any change of
 * state, language or size. A drill-down goes to the navigator as a page or, when embedded, into
 * m_stack over the browser.
 */
#include "admin/data_table_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/compact_input_decoration.h"
#include "admin/record_details_view.h"
#include "admin/table_requests.h"
#include "admin/table_rules.h"
#include "admin/table_texts.h"
#include "foundation/widgets/compact_selector.h"
#include "dashboard/tables/table_cell_delegate.h"
#include "dashboard/tables/table_label_lookup.h"
#include "dashboard/tables/table_rows_model.h"
#include "foundation/app_services.h"
#include "foundation/debug_log.h"
#include "foundation/navigation/back_action.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Shared by the busy page, the empty text and the grid, so that each of them keeps the same least
// height.
constexpr int kEmptyAreaHeight = 240;
constexpr int kWideSearchRow = 420;

QToolButton *iconButton(const QString &key, Glyph glyph, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(key);
    button->setIcon(glyphIcon(glyph, appliedTheme().onSurfaceVariant));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    return button;
}

QString failureLine(const QString &prefix, const std::exception &error)
{
    return prefix + u": "_s + localizeApiError(AppLocalizations::current(), error);
}
} // namespace

// The later initialisers read m_request because the parameter has been moved from, so m_request
// must be declared before the members filled from it.
DataTableView::DataTableView(AppServices &services, DataTableRequest request, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_request(std::move(request))
    , m_table(m_request.table)
    , m_title(m_request.title)
    , m_searchColumn(m_request.searchColumn)
    , m_status(m_request.status)
    , m_date(m_request.date)
{
    setObjectName(m_request.embedded ? u"embedded-data-table-view"_s : u"data-table-view"_s);
    // Needed before the first render and request, since both read the sort column and direction.
    applyDefaultSort();
    buildFrame();
    if (m_request.embedded && m_request.onBack)
        setBackAction(this, m_request.onBack);
    // Filling the field sends nothing, as only Enter and the buttons are connected to a load; the
    // deferred first load picks the text up.
    m_searchField->setText(m_request.searchValue.value_or(QString()));
    render();
    // After the first frame, while still shown: the list and the page side by side.
    QPointer self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Runs to its first wait and returns, so the page request below does not wait for the
        // list. Without a table the list load picks one and loads its rows itself.
        self->loadTableList();
        if (!self->m_table.isEmpty())
            self->loadTableData();
    });
}

DataTableView::~DataTableView() = default;

void DataTableView::applyDefaultSort()
{
    // Depends on m_table, so it must be called after the table is set, as the constructor and
    // changeTable() do.
    const TableSort sort = defaultTableSort(m_table);
    m_sortColumn = sort.column;
    m_sortDirection = sort.direction;
}

void DataTableView::buildFrame()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The browser is the lasting page of this stack; openDrillDown() adds a detail view beside it
    // and shows that instead.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);
    m_browser = new QWidget(m_stack);
    m_stack->addWidget(m_browser);
    auto *column = new QVBoxLayout(m_browser);
    column->setContentsMargins(m_request.embedded ? 0 : 12, 0, m_request.embedded ? 0 : 12, 8);
    column->setSpacing(8);

    m_header = new KeyedSlot(m_browser);
    column->addWidget(m_header);

    m_searchRow = new QWidget(m_browser);
    auto *searchGrid = new QGridLayout(m_searchRow);
    searchGrid->setContentsMargins(0, 0, 0, 0);
    m_searchColumnSlot = new KeyedSlot(m_searchRow);
    m_searchField = new QLineEdit(m_searchRow);
    m_searchField->setObjectName(u"trends-search-input"_s);
    applyCompactInputDecoration(m_searchField, std::nullopt, tableText::searchCriteria());
    m_searchButton = iconButton(u"trends-search-button"_s, Glyph::Search, tableText::search(), m_searchRow);
    m_clearButton = iconButton(u"trends-search-clear"_s, Glyph::Close, tableText::clear(), m_searchRow);
    column->addWidget(m_searchRow);
    connect(m_searchButton, &QToolButton::clicked, this, &DataTableView::runTableSearch);
    connect(m_clearButton, &QToolButton::clicked, this, &DataTableView::clearTableSearch);
    // Enter searches the page shown; the button starts over from page 1.
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { loadTableData(); });

    m_refreshBar = new QProgressBar(m_browser);
    m_refreshBar->setObjectName(u"trends-table-refreshing"_s);
    // An empty range makes Qt show a moving bar without a percentage, as the length of a request
    // is not known.
    m_refreshBar->setRange(0, 0);
    m_refreshBar->setFixedHeight(2);
    m_refreshBar->setTextVisible(false);
    column->addWidget(m_refreshBar);

    m_gridStack = new QStackedWidget(m_browser);
    auto *busy = new QWidget(m_gridStack);
    busy->setMinimumHeight(kEmptyAreaHeight);
    auto *busyLayout = new QVBoxLayout(busy);
    busyLayout->addWidget(new BusyIndicator(28, 3, busy), 0, Qt::AlignCenter);
    m_empty = new QLabel(m_gridStack);
    m_empty->setObjectName(u"trends-table-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(kEmptyAreaHeight);
    m_grid = new QTableView(m_gridStack);
    m_grid->setObjectName(u"trends-table"_s);
    m_model = new TableRowsModel(m_grid);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TableCellDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setStyleSheet(tableHeaderStyleSheet());
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(kEmptyAreaHeight);
    // Full strength at first; renderGrid() lowers it to dim the old rows during a refresh.
    m_grid->setGraphicsEffect(new QGraphicsOpacityEffect(m_grid));
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Section numbers count the columns the model shows, not those of the answer, so the name
        // is taken from the model.
        if (section >= 0 && section < m_model->columns().size())
            sortByColumn(m_model->columns().at(section));
    });
    connect(m_grid, &QTableView::clicked, this, &DataTableView::onCellClicked);
    // Enter on the keyboard's cell does what a tap does.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *open = new QShortcut(key, m_grid);
        // Limits the key to focus on the grid itself, so Enter in the search field does not also
        // open a cell.
        open->setContext(Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, [this] {
            if (m_grid->currentIndex().isValid())
                onCellClicked(m_grid->currentIndex());
        });
    }
    connect(m_grid, &QTableView::doubleClicked, this, &DataTableView::onCellDoubleClicked);
    // The order of adding fixes the indexes renderGrid() uses as plain numbers: 0 busy, 1 empty, 2
    // grid.
    m_gridStack->addWidget(busy);
    m_gridStack->addWidget(m_empty);
    m_gridStack->addWidget(m_grid);
    column->addWidget(m_gridStack, 1);

    auto *footer = new QHBoxLayout();
    m_totalLabel = new QLabel(m_browser);
    m_totalLabel->setObjectName(u"trends-table-total"_s);
    m_previous = iconButton(u"trends-table-previous"_s, Glyph::KeyboardDoubleArrowLeft, tableText::previousPage(),
                            m_browser);
    m_pageLabel = new QLabel(m_browser);
    m_pageLabel->setObjectName(u"trends-table-page"_s);
    m_next = iconButton(u"trends-table-next"_s, Glyph::KeyboardDoubleArrowRight, tableText::nextPage(), m_browser);
    footer->addWidget(m_totalLabel);
    footer->addStretch(1);
    footer->addWidget(m_previous);
    footer->addWidget(m_pageLabel);
    footer->addWidget(m_next);
    column->addLayout(footer);
    connect(m_previous, &QToolButton::clicked, this, &DataTableView::previousPage);
    connect(m_next, &QToolButton::clicked, this, &DataTableView::nextPage);

    // The grid's pull to refresh, as a key.
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    // Works with the focus on the view or any widget inside it, and reloads the page shown without
    // going back to page 1.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] { loadTableData(); });
}

QStringList DataTableView::visibleColumns() const
{
    // Worked out anew on each call from the columns of the last answer, the table and the roles of
    // the session. It is empty until an answer has named columns.
    return visibleTableColumns(m_columns, m_table, m_services.session.isAdmin(), m_services.session.isSubadmin());
}

bool DataTableView::showsSync() const
{
    return m_services.session.isAdmin() && m_table == u"scanner_summary"_s;
}

void DataTableView::render()
{
    renderHeader();
    renderSearchRow();
    renderGrid();
    renderFooter();
}

void DataTableView::renderHeader()
{
    const QString shownTitle = m_title.isEmpty() ? tableText::selectTable() : m_title;
    // Joins the table, title, number of tables, sync flag and locale, so that a change in one of
    // these gives the header another key.
    QString key = u"header|"_s + m_table + u'|' + shownTitle + u'|' + QString::number(m_tables.size()) + u'|'
                  + (showsSync() ? u"sync"_s : QString()) + u'|' + AppLocalizations::current().localeName();
    m_header->setContent(key, [this, shownTitle] {
        auto *row = new QWidget();
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        // A page of its own steps through the navigator. An embedded view has no home button, and
        // a back button only if its host gave an action for it.
        if (!m_request.embedded) {
            QToolButton *home = iconButton(u"trends-table-home"_s, Glyph::Home, tableText::home(), row);
            connect(home, &QToolButton::clicked, this, [] {
                if (Navigator *navigator = Navigator::current())
                    navigator->popToFirst();
            });
            QToolButton *back = iconButton(u"trends-table-back"_s, Glyph::ArrowBack, tableText::back(), row);
            connect(back, &QToolButton::clicked, this, [] {
                // The first page of the navigator is not popped from here; at depth 1 the button
                // does nothing.
                if (Navigator *navigator = Navigator::current(); navigator && navigator->depth() > 1)
                    navigator->pop();
            });
            layout->addWidget(home);
            layout->addWidget(back);
        } else if (m_request.onBack) {
            QToolButton *back = iconButton(u"embedded-trends-back"_s, Glyph::ArrowBack, tableText::back(), row);
            connect(back, &QToolButton::clicked, this, [action = m_request.onBack] { action(); });
            layout->addWidget(back);
        }
        QWidget *selector = nullptr;
        // Until the table list has arrived, and if its request failed, there is nothing to choose
        // from, so the title is a plain label in place of the selector.
        if (m_tables.isEmpty()) {
            auto *title = new QLabel(shownTitle, row);
            title->setObjectName(u"trends-table-title"_s);
            title->setTextFormat(Qt::PlainText);
            QFont font = title->font();
            font.setBold(true);
            title->setFont(font);
            selector = title;
        } else {
            DropdownDefinition definition;
            for (const QJsonValue &entry : m_tables) {
                const QJsonObject table = entry.toObject();
                const QString id = table.value(u"id"_s).toString();
                // The id is the value handed to changeTable(); the text beside it is the column
                // label or the server's name, and the id again if neither gives one.
                definition.options.append(
                    {id, columnLabelOrDefault(AppLocalizations::current(), id, table.value(u"name"_s).toString())
                             .value_or(id)});
            }
            // Without a table no option is marked as current and the placeholder carries the
            // title.
            if (!m_table.isEmpty())
                definition.current = m_table;
            definition.placeholder = shownTitle;
            definition.onChanged = [this](const QVariant &value) { changeTable(value.toString()); };
            definition.key = (m_request.embedded ? u"embedded-trends-table:"_s : u"trends-table:"_s) + m_table;
            selector = new CompactSelector(std::move(definition), 72, 240, shownTitle, row);
        }
        layout->addWidget(selector, 1, Qt::AlignLeft);
        if (showsSync()) {
            QToolButton *sync = iconButton(u"trends-table-sync"_s, Glyph::Refresh, tableText::syncTrendSummary(), row);
            connect(sync, &QToolButton::clicked, this, [this] { syncTrendSummary(); });
            layout->addWidget(sync);
        }
        if (m_request.embedded && m_request.onOpenFullScreen) {
            QToolButton *full =
                iconButton(u"embedded-trends-open-full"_s, Glyph::Fullscreen, tableText::openFullScreen(), row);
            connect(full, &QToolButton::clicked, this, [action = m_request.onOpenFullScreen] { action(); });
            layout->addWidget(full);
        }
        return row;
    });
}

void DataTableView::renderSearchRow()
{
    const QStringList visible = visibleColumns();
    m_searchColumnSlot->setVisible(!visible.isEmpty());
    if (!visible.isEmpty()) {
        // A search column that is not visible leaves the first visible one on show. m_searchColumn
        // itself stays as it is here and is corrected by loadTableData() when an answer arrives.
        const QString shown = m_searchColumn && visible.contains(*m_searchColumn) ? *m_searchColumn : visible.first();
        const QString key = u"search|"_s + shown + u'|' + visible.join(u',') + u'|'
                            + AppLocalizations::current().localeName();
        m_searchColumnSlot->setContent(key, [this, visible, shown] {
            DropdownDefinition definition;
            for (const QString &column : visible)
                definition.options.append({column, columnLabel(AppLocalizations::current(), column)});
            definition.current = shown;
            definition.onChanged = [this](const QVariant &value) { setSearchColumn(value.toString()); };
            definition.key = u"trends-search-field:"_s + shown;
            return new CompactSelector(std::move(definition), 72, 132, tableText::searchCriteria());
        });
    }
    // One row from 420 wide; narrower, the buttons go right-aligned below the field.
    const bool narrow = width() > 0 && width() < kWideSearchRow;
    // This also runs on each resize, so the grid is laid out only the first time or when the width
    // crosses the limit: 430 to 425 changes nothing, 420 to 419 does.
    if (narrow == m_narrowSearch && m_searchRow->layout()->count() > 0)
        return;
    m_narrowSearch = narrow;
    auto *grid = static_cast<QGridLayout *>(m_searchRow->layout());
    // removeWidget() takes the widgets out of the layout without deleting them, so they can be
    // placed anew and the typed text survives.
    for (QWidget *widget : {static_cast<QWidget *>(m_searchColumnSlot), static_cast<QWidget *>(m_searchField),
                            static_cast<QWidget *>(m_searchButton), static_cast<QWidget *>(m_clearButton)})
        grid->removeWidget(widget);
    grid->addWidget(m_searchColumnSlot, 0, 0);
    grid->addWidget(m_searchField, 0, 1);
    if (narrow) {
        grid->addWidget(m_searchButton, 1, 2);
        grid->addWidget(m_clearButton, 1, 3);
    } else {
        grid->addWidget(m_searchButton, 0, 2);
        grid->addWidget(m_clearButton, 0, 3);
    }
    grid->setColumnStretch(1, 1);
}

void DataTableView::renderGrid()
{
    m_refreshBar->setVisible(m_refreshing);
    // A refresh dims the rows to 0.45 and leaves them readable; each later render without a
    // refresh sets them back to 1.0.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_grid->graphicsEffect()))
        effect->setOpacity(m_refreshing ? 0.45 : 1.0);
    // Tested before the rows: a first load has none yet and would otherwise be shown as an empty
    // result.
    if (m_loading) {
        m_gridStack->setCurrentIndex(0);
        return;
    }
    if (m_rows.isEmpty()) {
        m_empty->setText(tableText::noRecordsFound());
        m_gridStack->setCurrentIndex(1);
        return;
    }
    const QStringList columns = visibleColumns();
    // Content is set only if the rows, columns or table differ, so the render at the start of a
    // refresh does not rebuild the model for the same rows.
    if (m_model->rows() != m_rows || m_model->columns() != columns || m_model->table() != m_table)
        m_model->setContent(m_table, columns, m_rows);
    m_model->setDarkTheme(appliedTheme().mode == ThemeMode::Dark);
    m_grid->resizeColumnsToContents();
    for (int i = 0; i < columns.size(); ++i) {
        // Comes after sizing to the contents, which would let a long text take up the view: 1200
        // wide becomes 800, while 300 stays 300.
        if (columns.at(i) == u"details"_s)
            m_grid->setColumnWidth(i, std::min(m_grid->columnWidth(i), 800));
    }
    QHeaderView *header = m_grid->horizontalHeader();
    // -1 when the sort column is not among the visible ones; the rows are still sorted by it, but
    // no header can carry the arrow, so it is hidden.
    const int sortSection = int(columns.indexOf(m_sortColumn));
    header->setSortIndicatorShown(sortSection >= 0);
    if (sortSection >= 0)
        header->setSortIndicator(sortSection, m_sortDirection == u"asc" ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_gridStack->setCurrentIndex(2);
}

void DataTableView::renderFooter()
{
    // The plus marks a count that is only a lower limit: 500 shows as "500+" when the answer says
    // its total is not exact.
    m_totalLabel->setText(tableText::total() + u": "_s + QString::number(m_total) + (m_totalExact ? u""_s : u"+"_s));
    m_pageLabel->setText(tableText::pagePrefix() + QString::number(m_page));
    m_previous->setEnabled(m_page > 1);
    m_next->setEnabled(m_hasMore);
}

QCoro::Task<> DataTableView::loadTableList()
{
    QPointer self(this);
    const std::optional<QString> token = m_services.session.token();
    // Without a session token the list is not asked for and the header keeps its plain title.
    if (!token)
        co_return;
    try {
        QCoro::Task<QJsonArray> request = fetchTables(m_api, *token);
        const QJsonArray tables = co_await request;
        if (!self)
            co_return;
        m_tables = tables;
        // The request named no table, so the first of the list is taken and its rows are loaded
        // from here; the constructor has skipped that load. With a table already set only the
        // selector is new.
        if (m_table.isEmpty() && !tables.isEmpty()) {
            const QJsonObject first = tables.first().toObject();
            m_table = first.value(u"id"_s).toString();
            m_title = columnLabelOrDefault(AppLocalizations::current(), m_table, first.value(u"name"_s).toString())
                          .value_or(m_table);
            render();
            co_await loadTableData();
            co_return;
        }
        render();
    } catch (const std::exception &error) {
        // Logged without a message to the user, as the table itself can be shown without the list.
        debugLog(u"Error fetching tables: "_s + failureText(error));
    }
}

QCoro::Task<> DataTableView::loadTableData()
{
    QPointer self(this);
    if (m_table.isEmpty())
        co_return;
    // Numbers this load. Each later call raises the counter, so an answer that arrives out of turn
    // can be recognised and dropped.
    const int number = ++m_requestCounter;
    // Rows on show are dimmed and kept; without rows the busy page is shown. changeTable() sets
    // m_loading beforehand and so skips this choice, or the rows of the former table would stay
    // under the new title.
    if (!m_loading) {
        if (!m_rows.isEmpty())
            m_refreshing = true;
        else
            m_loading = true;
    }
    render();
    const SessionStore &session = m_services.session;
    // With a search column its own rules turn the typed text into values, which can depend on the
    // language. Before the first answer there may be no column, and the text is sent as the one
    // value.
    std::optional<QStringList> values;
    if (m_searchColumn)
        values = searchValuesForColumn(AppLocalizations::current(), m_table, *m_searchColumn, m_searchField->text());
    else
        values = QStringList{m_searchField->text()};
    TableDataOptions options{.page = m_page,
                             .sortColumn = m_sortColumn,
                             .sortDirection = m_sortDirection,
                             .searchField = m_searchColumn,
                             .searchValues = values,
                             .date = m_date};
    try {
        QCoro::Task<QJsonObject> request =
            fetchTableData(m_api, m_table, kPageSize, m_status, session.timezone(), session.token(), options);
        const QJsonObject answer = co_await request;
        // Checked right after the wait, before any member is touched: the view may be gone, or a
        // newer load may own the rows and both flags.
        if (!self || number != m_requestCounter)
            co_return;
        m_rows = answer.value(u"data"_s).toArray();
        m_total = qint64(answer.value(u"total"_s).toDouble(0));
        const QJsonValue more = answer.value(u"has_more"_s);
        // Without has_more the answer is worked out: were the page size 50 and the total 120, page
        // 2 gives 100 < 120 and there is more, page 3 gives 150 and there is not. The cast keeps
        // the product from overflowing int.
        m_hasMore = more.isBool() ? more.toBool() : qint64(m_page) * kPageSize < m_total;
        const QJsonValue exact = answer.value(u"total_exact"_s);
        // An answer that does not say so counts as exact, so no plus is shown.
        m_totalExact = exact.isBool() ? exact.toBool() : true;
        m_columns.clear();
        for (const QJsonValue &column : answer.value(u"columns"_s).toArray())
            m_columns.append(column.toVariant().toString());
        m_loading = false;
        m_refreshing = false;
        const QStringList visible = visibleColumns();
        // Needs the new columns and so comes after they are stored. A search column that is unset
        // or no longer visible becomes "symbol" where that is visible, else the first visible
        // column; the next request uses it.
        if (!visible.isEmpty() && (!m_searchColumn || !visible.contains(*m_searchColumn)))
            m_searchColumn = visible.contains(u"symbol"_s) ? u"symbol"_s : visible.first();
        render();
    } catch (const std::exception &error) {
        if (!self || number != m_requestCounter)
            co_return;
        // Both flags are cleared, or the busy page or the dimming would stay. The rows of the last
        // good answer remain, and the message tells why nothing changed.
        m_loading = false;
        m_refreshing = false;
        render();
        Messenger::tellCurrent(failureLine(tableText::errorFetchingData(), error));
    }
}

void DataTableView::changeTable(const QString &id)
{
    // Choosing the table already shown keeps its page, sort and search and sends no request.
    if (id.isEmpty() || id == m_table)
        return;
    m_table = id;
    QString name;
    for (const QJsonValue &entry : m_tables) {
        if (entry.toObject().value(u"id"_s).toString() == id)
            name = entry.toObject().value(u"name"_s).toString();
    }
    m_title = columnLabelOrDefault(AppLocalizations::current(), id, name.isEmpty() ? id : name).value_or(id);
    m_page = 1;
    // Reads the new m_table, so it must follow the assignment above.
    applyDefaultSort();
    // The search column, text, status and date were chosen for the former table and may not fit
    // the new one, so all four are dropped.
    m_searchColumn.reset();
    m_searchField->clear();
    m_status.reset();
    m_date.reset();
    // Set before the render so that the busy page covers the former table's rows at once.
    m_loading = true;
    render();
    loadTableData();
}

// The column is taken by value: the caller passes an element of the model's column list, which the
// answer may replace while this coroutine waits.
QCoro::Task<> DataTableView::sortByColumn(QString column)
{
    QPointer self(this);
    // A click on the current sort column turns the direction round; another column starts
    // ascending. Three clicks on a new column give asc, desc, asc.
    if (column == m_sortColumn)
        m_sortDirection = m_sortDirection == u"asc" ? u"desc"_s : u"asc"_s;
    else {
        m_sortColumn = column;
        m_sortDirection = u"asc"_s;
    }
    m_page = 1;
    co_await loadTableData();
    // Scrolls only when the grid is the page on show; after an empty result or during a newer
    // first load it is not.
    if (self && m_gridStack->currentWidget() == m_grid)
        m_grid->scrollToTop();
}

void DataTableView::runTableSearch()
{
    // The new search may have fewer pages than the old one, so the page reached so far says
    // nothing about it.
    m_page = 1;
    loadTableData();
}

// Drops the text, the status and the date, including those the request came with, but keeps the
// search column and the sort.
void DataTableView::clearTableSearch()
{
    m_searchField->clear();
    m_status.reset();
    m_date.reset();
    m_page = 1;
    loadTableData();
}

void DataTableView::previousPage()
{
    if (m_page <= 1)
        return;
    --m_page;
    loadTableData();
}

void DataTableView::nextPage()
{
    // Has no upper limit of its own; renderFooter() disables the button when the last answer had
    // no more rows.
    ++m_page;
    loadTableData();
}

void DataTableView::setSearchColumn(const QString &column)
{
    m_searchColumn = column;
    // Redraws the row and sends no request, so the new column takes effect with the next load.
    renderSearchRow();
}

QCoro::Task<> DataTableView::syncTrendSummary()
{
    QPointer self(this);
    const std::optional<QString> key = m_services.session.publicKey();
    // A missing and an empty key are treated alike: the user is told and no request goes out.
    if (!key || key->isEmpty()) {
        Messenger::tellCurrent(tableText::missingPublicKey());
        co_return;
    }
    try {
        QCoro::Task<> request = triggerTrendSummarySync(m_api, *key);
        co_await request;
        if (!self)
            co_return;
        Messenger::tellCurrent(tableText::syncTriggered());
        // Fetches the page again, with the same sort and search, once the server has accepted the
        // sync. That load reports its own errors, so the handler below is for the sync request.
        co_await loadTableData();
    } catch (const std::exception &error) {
        if (self)
            Messenger::tellCurrent(failureLine(tableText::error(), error));
    }
}

void DataTableView::copyCellText(const QString &text)
{
    QApplication::clipboard()->setText(text);
    Messenger::tellCurrent(tableText::copiedToClipboard());
}

void DataTableView::showCellDetailsDialog(const QString &text)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"trends-cell-details"_s);
    dialog->setWindowTitle(tableText::details());
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(tableText::details(), dialog);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    auto *body = new QPlainTextEdit(text, dialog);
    body->setObjectName(u"trends-cell-details-text"_s);
    body->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *copy = buttons->addButton(tableText::copy(), QDialogButtonBox::AcceptRole);
    copy->setObjectName(u"trends-cell-details-copy"_s);
    QPushButton *close = buttons->addButton(tableText::close(), QDialogButtonBox::RejectRole);
    close->setObjectName(u"trends-cell-details-close"_s);
    layout->addWidget(title);
    layout->addWidget(body, 1);
    layout->addWidget(buttons);
    QPointer self(this);
    // The lambda holds its own copy of the text, so a reload of the table while the dialog is open
    // does not change what is copied.
    connect(copy, &QPushButton::clicked, dialog, [self, dialog, text] {
        dialog->accept();
        if (self)
            self->copyCellText(text);
    });
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // open() returns at once and nothing here waits for the dialog, so it must delete itself when
    // closed; otherwise each one would stay until the view goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(480, 320);
    dialog->open();
}

void DataTableView::onCellClicked(const QModelIndex &index)
{
    const QString column = index.data(TableRowsModel::ColumnKeyRole).toString();
    // A symbol opens at once, as it has no double-tap action to wait for; cells other than symbol
    // and details do nothing.
    if (column == u"symbol"_s) {
        openSymbolCell(index.row());
        return;
    }
    if (column != u"details"_s)
        return;
    // A double tap copies instead: the dialog waits until a second tap can no longer come.
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text is read before the wait, since a reload could replace the row by the time the timer
    // fires. The timer's name lets onCellDoubleClicked() find it.
    auto *pending = new QTimer(this);
    pending->setObjectName(u"trends-details-tap"_s);
    pending->setSingleShot(true);
    connect(pending, &QTimer::timeout, this, [this, text, pending] {
        pending->deleteLater();
        showCellDetailsDialog(text);
    });
    pending->start(QApplication::doubleClickInterval());
}

void DataTableView::onCellDoubleClicked(const QModelIndex &index)
{
    if (index.data(TableRowsModel::ColumnKeyRole).toString() != u"details"_s)
        return;
    // The first click of the pair has started such a timer. Stopping it keeps the dialog shut, and
    // it must be deleted here because its own handler, which would do that, no longer runs.
    for (QTimer *pending : findChildren<QTimer *>(u"trends-details-tap"_s, Qt::FindDirectChildrenOnly)) {
        pending->stop();
        pending->deleteLater();
    }
    copyCellText(index.data(Qt::DisplayRole).toString());
}

void DataTableView::openSymbolCell(int row)
{
    // The index comes from the model, while the record is read from m_rows, so the row is checked
    // against that list.
    if (row < 0 || row >= m_rows.size())
        return;
    const QJsonObject record = m_rows.at(row).toObject();
    // The factories below hold this reference, not the view: a full-screen page may be asked for
    // from the drill-down later on.
    AppServices &services = m_services;
    const QString text = tableCellText(AppLocalizations::current(), m_table, u"symbol"_s, record.value(u"symbol"_s));
    // A row of the summary leads to the table of its signals, searched by the same symbol text as
    // the cell shows; rows of other tables open one record.
    if (m_table == u"scanner_summary"_s) {
        const auto make = [&services, text](bool embedded, std::function<void()> back, std::function<void()> full) {
            return new DataTableView(services, DataTableRequest{.table = u"scanner_signals"_s,
                                                                .title = tableText::scannerSignals(),
                                                                .searchColumn = u"symbol"_s,
                                                                .searchValue = text,
                                                                .embedded = embedded,
                                                                .onBack = std::move(back),
                                                                .onOpenFullScreen = std::move(full)});
        };
        openDrillDown([make](std::function<void()> back, std::function<void()> full) -> QWidget * {
                          return make(true, std::move(back), std::move(full));
                      },
                      [make]() -> QWidget * { return make(false, {}, {}); });
        return;
    }
    const QJsonValue idValue = record.value(u"id"_s);
    // The id may be a number or a text, and both become text. A record whose id is missing, null
    // or empty is asked for by its symbol: {"id": null, "symbol": "ABC"} gives "ABC".
    QString id = idValue.isUndefined() || idValue.isNull() ? QString() : idValue.toVariant().toString();
    if (id.isEmpty())
        id = record.value(u"symbol"_s).toVariant().toString();
    // Copied because m_table may have changed by the time the full-screen page is made.
    const QString table = m_table;
    const auto make = [&services, table, id](bool embedded, std::function<void()> back, std::function<void()> full) {
        return new RecordDetailsView(services, RecordDetailsRequest{.table = table,
                                                                    .recordId = id,
                                                                    .embedded = embedded,
                                                                    .onBack = std::move(back),
                                                                    .onOpenFullScreen = std::move(full)});
    };
    openDrillDown([make](std::function<void()> back, std::function<void()> full) -> QWidget * {
                      return make(true, std::move(back), std::move(full));
                  },
                  [make]() -> QWidget * { return make(false, {}, {}); });
}

void DataTableView::openDrillDown(std::function<QWidget *(std::function<void()>, std::function<void()>)> embedded,
                                  std::function<QWidget *()> page)
{
    // A page of its own builds just the page form and pushes it. Without a navigator nothing is
    // built, so no view is left without an owner.
    if (!m_request.embedded) {
        if (Navigator *navigator = Navigator::current())
            navigator->push(page());
        return;
    }
    QPointer self(this);
    QWidget *view = embedded(
        [self] {
            // Back: the browser returns as it was, without a new request.
            if (!self || !self->m_drillDown)
                return;
            QWidget *old = self->m_drillDown;
            self->m_stack->setCurrentWidget(self->m_browser);
            self->m_stack->removeWidget(old);
            // The call can come from the back button inside this very view, so it may be deleted
            // only after that click has been handled.
            old->deleteLater();
        },
        [page] {
            // Makes a second, full-screen view for the navigator; the embedded one stays where it
            // is and is still there on return.
            if (Navigator *navigator = Navigator::current())
                navigator->push(page());
        });
    // A former drill-down is removed first, so that detail views do not pile up in the stack
    // behind the new one.
    if (m_drillDown) {
        m_stack->removeWidget(m_drillDown);
        m_drillDown->deleteLater();
    }
    m_drillDown = view;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
}

void DataTableView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The locale is part of the header and search keys, so a render is enough to give both their
    // new texts, and no request is sent.
    if (event->type() == QEvent::LanguageChange)
        render();
}

void DataTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the search row depends on the width; the rest is left to the layouts.
    renderSearchRow();
}

} // namespace vantorel
