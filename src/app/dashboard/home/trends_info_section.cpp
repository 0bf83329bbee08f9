/*
 * Builds a dashboard section with a table picker and, for staff, a second tab showing open trades.
 * The section redraws when the page state reports a change: it settles the view, adds or removes
 * the tab bar to match the staff flag, and gives the keyed slot a builder for the matching card.
 * Choices travel back through the page state, either as a newly selected view or as a detail page
 * whose builders make a table or a record. The trades table listens to that same page state and to
 * its rows and loading notifiers, and switches between busy, empty and filled pages.
 */
#include "dashboard/home/trends_info_section.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/widgets/compact_selector.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_sections.h"
#include "dashboard/hosting/framed_panel_card.h"
#include "dashboard/home/open_trades_layout.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/tables/table_cell_delegate.h"
#include "dashboard/tables/table_label_lookup.h"
#include "dashboard/tables/table_rows_model.h"
#include "dashboard/tables/table_views.h"
#include "dashboard/hosting/workspace_tabs.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString trendsInfoTitle()
{
    return pickText(u"Zavuzo Vero", u"Maklumat Trend", u"趋势信息", u"趨勢資訊");
}

QString openTradesTitle()
{
    return pickText(u"Open Trades (Simulated)", u"Dagangan Terbuka (Simulasi)", u"未平仓交易（模拟）",
                    u"未平倉交易（模擬）");
}

QString selectAnalysisView()
{
    return pickText(u"Select Analysis View", u"Pilih Paparan Analisis", u"选择分析视图", u"選擇分析檢視");
}

QString noOpenTrades()
{
    return pickText(u"No open trades found", u"Tiada dagangan terbuka ditemui", u"未找到未平仓交易",
                    u"找不到未平倉交易");
}

// A card header as the workspace cards have it: the title on one line, then the guide.
QWidget *cardHeader(const QString &titleText, const QString &guideId, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 0, 0);
    auto *title = new QLabel(titleText, row);
    title->setObjectName(u"trends-info-title"_s);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    // Ignored drops the text's width from the size hint, so a long title cannot force the card
    // wider. The stretch of 1 below then gives the title whatever width the guide button leaves.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(title, 1);
    layout->addWidget(new PanelGuideButton(guideId, titleText, std::nullopt, row));
    return row;
}

QFrame *elevatedCard(QWidget *parent, const QString &key)
{
    auto *card = new QFrame(parent);
    card->setObjectName(key);
    // The key is both the object name and the id in the selector, so the background and radius
    // reach this frame but not the frames and labels inside it.
    card->setStyleSheet(u"QFrame#%1 { background: %2; border-radius: 12px; }"_s.arg(
        key, appliedTheme().surfaceContainerLow.name()));
    return card;
}
} // namespace

TrendsInfoSection::TrendsInfoSection(DashboardPageState &state, AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services)
{
    setObjectName(u"dashboard-workspace-trends_info"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_view = new KeyedSlot(this);
    column->addWidget(m_view);
    connect(&m_state, &DashboardPageState::changed, this, &TrendsInfoSection::render);
    // The signal only tells of later changes, so the first view has to be drawn by hand.
    render();
}

void TrendsInfoSection::render()
{
    const DashboardState &state = m_state.state();
    const bool staff = m_state.canSeeInternalTools();
    // Without staff rights the view is always records, even when the state still holds
    // open_trades. For staff, a value other than open_trades also ends up as records.
    const QString view = staff && state.trendsInfoView == u"open_trades" ? u"open_trades"_s : u"records"_s;
    const QList<WorkspaceView> views{{u"records"_s, Glyph::TableChartOutlined, trendsInfoTitle()},
                                     {u"open_trades"_s, Glyph::AdminPanelSettingsOutlined, openTradesTitle()}};
    if (staff && !m_tabs) {
        // The tab callback holds the page state weakly, so a tab chosen after the state is gone
        // does nothing.
        QPointer<DashboardPageState> pageState(&m_state);
        m_tabs = new WorkspaceTabs(u"trends-info-workspace-tabs"_s, views, view,
                                   [pageState](const QString &chosen) {
                                       if (pageState)
                                           pageState->selectTrendsInfoView(chosen);
                                   },
                                   this);
        // Index 0 puts the bar above the slot that the constructor added first. The cast relies on
        // the constructor having installed a QVBoxLayout.
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_tabs);
    } else if (!staff && m_tabs) {
        // Deletion waits for the event loop, because this render may have been reached from a
        // click on the bar itself. The pointer is cleared at once since QPointer would stay set
        // until the real deletion, and the test below would still update the outgoing bar.
        m_tabs->deleteLater();
        m_tabs = nullptr;
    }
    // Runs on each render, also right after creation, so the bar gets freshly looked up titles and
    // the current view.
    if (m_tabs)
        m_tabs->setViews(views, view);
    QString key = view;
    // The records key is made of what that card reads while it is built: the loading flag, the
    // number of tables and the language. Loading with no tables gives "records|1|0|" and then the
    // locale name. The open trades key stays the bare view name, because that table follows its
    // rows by itself.
    if (view == u"records"_s)
        key += u'|' + QString::number(state.tablesLoading) + u'|' + QString::number(state.tables.size()) + u'|'
               + AppLocalizations::current().localeName();
    m_view->setContent(key, [this, view] {
        return view == u"open_trades"_s ? buildOpenTradesCard() : buildTrendsInfoCard();
    });
}

// Returns a widget without a parent, for the caller to place. While the tables are loading the
// card holds just its icon; the selector comes with a later build, which the loading flag in
// render's key tells apart from this one.
QWidget *TrendsInfoSection::buildTrendsInfoCard()
{
    const DashboardState &state = m_state.state();
    auto *box = new QWidget();
    box->setObjectName(u"trends-info-card"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(cardHeader(trendsInfoTitle(), u"trends-info"_s, box));
    QFrame *card = elevatedCard(box, u"trends-info-selector-card"_s);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    auto *icon = new QLabel(card);
    icon->setPixmap(glyphIcon(Glyph::TableChartOutlined, QColor(0x00, 0xBC, 0xD4)).pixmap(22, 22));
    row->addWidget(icon);
    if (!state.tablesLoading) {
        DropdownDefinition definition;
        for (const QJsonValue &entry : state.tables) {
            const QJsonObject table = entry.toObject();
            const QString id = table.value(u"id"_s).toString();
            // The option's value is the table's id, which openTrendsInfoTable later searches for.
            // Its label comes from the lookup with the table's own name as the default, and falls
            // back to the id when the lookup yields nothing.
            definition.options.append(
                {id, columnLabelOrDefault(AppLocalizations::current(), id, table.value(u"name"_s).toString())
                         .value_or(id)});
        }
        definition.placeholder = selectAnalysisView();
        QPointer<TrendsInfoSection> self(this);
        definition.onChanged = [self](const QVariant &value) {
            if (self)
                self->openTrendsInfoTable(value.toString());
        };
        definition.key = u"trends-info-table-selector"_s;
        row->addWidget(new CompactSelector(std::move(definition), 72, 240, selectAnalysisView(), card));
    }
    row->addStretch(1);
    column->addWidget(card);
    return box;
}

// The table is made first, without a parent. If a card factory is set, it receives the table
// together with the loading flag and a refresh callback, and its result is returned; otherwise the
// bare table is. The callbacks check their QPointer first, so a click or refresh after the section
// or page state is gone has no effect.
QWidget *TrendsInfoSection::buildOpenTradesCard()
{
    QPointer<TrendsInfoSection> self(this);
    auto *table = new OpenTradesTable(m_state, [self](const QJsonObject &row) {
        if (self)
            self->openTradeRecordDetails(row);
    });
    QPointer<DashboardPageState> pageState(&m_state);
    const auto refresh = [pageState] {
        if (pageState)
            pageState->loadOpenTrades();
    };
    if (const auto &make = tableViews().openTradesCard)
        return make(m_state.openTradesLoading(), refresh, table);
    return table;
}

// Looks the id up in the current list, where the first match wins if an id occurs twice. An
// unknown id, or no table builder being set, returns before showDetailPage, so whatever is on show
// stays.
void TrendsInfoSection::openTrendsInfoTable(const QString &id)
{
    const DashboardState &state = m_state.state();
    QJsonObject found;
    bool known = false;
    for (const QJsonValue &entry : state.tables) {
        if (entry.toObject().value(u"id"_s).toString() == id) {
            found = entry.toObject();
            known = true;
            break;
        }
    }
    if (!known || !tableViews().dataTable)
        return;
    const QString name = found.value(u"name"_s).toString();
    // An empty name is replaced by the id before the lookup, and the id is used again if the
    // lookup gives no label, so a table without a name is still titled.
    const QString title =
        columnLabelOrDefault(AppLocalizations::current(), id, name.isEmpty() ? id : name).value_or(id);
    // The builders are called later, when this section may already have been replaced. They
    // therefore copy the id and title and refer to the services object itself instead of capturing
    // this, which means the services must outlive the page.
    AppServices &services = m_services;
    InlineDetailPage page;
    page.inlineBuilder = [&services, id, title](std::function<void()> onClose, std::function<void()> onOpenFullPage) {
        return tableViews().dataTable(services, DataTableRequest{.table = id,
                                                                 .title = title,
                                                                 .embedded = true,
                                                                 .onBack = std::move(onClose),
                                                                 .onOpenFullScreen = std::move(onOpenFullPage)});
    };
    // The full page gets no close or full-screen callbacks and leaves embedded at its default,
    // unlike the inline form above.
    page.fullPageBuilder = [&services, id, title] {
        return tableViews().dataTable(services, DataTableRequest{.table = id, .title = title});
    };
    m_state.showDetailPage(std::move(page));
}

void TrendsInfoSection::openTradeRecordDetails(const QJsonObject &row)
{
    if (!tableViews().recordDetails)
        return;
    const QJsonValue id = row.value(u"id"_s);
    // The id may be a JSON string or number, and going through QVariant turns both into text: 42
    // becomes "42". A missing or null id gives an empty string, and the page is still opened with
    // it.
    const QString recordId = id.isUndefined() || id.isNull() ? QString() : id.toVariant().toString();
    AppServices &services = m_services;
    InlineDetailPage page;
    page.inlineBuilder = [&services, recordId](std::function<void()> onClose, std::function<void()> onOpenFullPage) {
        return tableViews().recordDetails(services, RecordDetailsRequest{.table = u"strategy_trades"_s,
                                                                         .recordId = recordId,
                                                                         .embedded = true,
                                                                         .onBack = std::move(onClose),
                                                                         .onOpenFullScreen = std::move(onOpenFullPage)});
    };
    page.fullPageBuilder = [&services, recordId] {
        return tableViews().recordDetails(services,
                                          RecordDetailsRequest{.table = u"strategy_trades"_s, .recordId = recordId});
    };
    m_state.showDetailPage(std::move(page));
}

OpenTradesTable::OpenTradesTable(DashboardPageState &state, std::function<void(const QJsonObject &)> openRecord,
                                 QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_openRecord(std::move(openRecord))
{
    setObjectName(u"open-trades-table"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    auto *busy = new QWidget(m_stack);
    auto *busyLayout = new QVBoxLayout(busy);
    busyLayout->addWidget(new BusyIndicator(28, 3, busy), 0, Qt::AlignCenter);
    QFrame *empty = elevatedCard(m_stack, u"open-trades-empty"_s);
    auto *emptyLayout = new QVBoxLayout(empty);
    auto *emptyText = new QLabel(noOpenTrades(), empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    QFrame *box = elevatedCard(m_stack, u"open-trades-box"_s);
    m_box = box;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    m_grid = new QTableView(box);
    m_grid->setObjectName(u"open-trades-grid"_s);
    // The grid is the parent of both model and delegate, because a Qt view does not take ownership
    // of either when it is set.
    m_model = new TableRowsModel(m_grid);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TableCellDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    // Must agree with the 42 per row in openTradesBoxHeight, or the box no longer fits its rows.
    m_grid->verticalHeader()->setDefaultSectionSize(42);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setStyleSheet(tableHeaderStyleSheet());
    boxLayout->addWidget(m_grid);
    // The order of these calls sets the page numbers that render and resizeEvent use: 0 is busy, 1
    // is empty and 2 is the box with the grid.
    m_stack->addWidget(busy);
    m_stack->addWidget(empty);
    m_stack->addWidget(box);
    QPointer<DashboardPageState> pageState(&m_state);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [pageState](int section) {
        // The header's section number indexes the same key list that the model receives as its
        // columns. The range check keeps at() within bounds, so the count constant has to match
        // the length of that list.
        if (pageState && section >= 0 && section < kOpenTradesColumnCount)
            pageState->sortOpenTrades(openTradesColumnKeys().at(section));
    });
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only cells that the model marks as links open a record; clicks on other cells are
        // ignored, as they are when no callback was given.
        if (index.data(TableRowsModel::LinkRole).toBool() && m_openRecord)
            m_openRecord(m_model->rowAt(index.row()));
    });
    // Rows and loading have notifiers of their own, while the sort column and direction are read
    // from the state behind the changed signal, so all three are needed to keep the table current.
    connect(m_state.openTrades().notifier(), &Notifier::changed, this, &OpenTradesTable::render);
    connect(m_state.openTradesLoading().notifier(), &Notifier::changed, this, &OpenTradesTable::render);
    connect(&m_state, &DashboardPageState::changed, this, &OpenTradesTable::render);
    render();
}

void OpenTradesTable::render()
{
    const QJsonArray &rows = m_state.openTrades().value();
    // The busy page shows only while there is nothing else to show. A reload with rows already
    // present keeps them on screen.
    if (m_state.openTradesLoading().value() && rows.isEmpty()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (rows.isEmpty()) {
        m_stack->setCurrentIndex(1);
        return;
    }
    // Compares by value, so a render caused by a new sort marker or theme does not refill the
    // model. The theme is passed on separately below because it is not part of the rows.
    if (m_model->rows() != rows)
        m_model->setContent(u"strategy_trades"_s, openTradesColumnKeys(), rows);
    m_model->setDarkTheme(appliedTheme().mode == ThemeMode::Dark);
    m_grid->resizeColumnsToContents();
    const DashboardState &state = m_state.state();
    // indexOf gives -1 when the sort column is not among those shown, and the header then has no
    // indicator.
    const int sortSection = int(openTradesColumnKeys().indexOf(state.openTradesSortColumn));
    QHeaderView *header = m_grid->horizontalHeader();
    const bool indicator = state.openTradesSorted && sortSection >= 0;
    header->setSortIndicatorShown(indicator);
    if (indicator)
        header->setSortIndicator(sortSection, state.openTradesSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_grid->setVerticalScrollBarPolicy(rows.size() > 6 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    const QWidget *top = window();
    // The size passed on as the screen is that of the window. Five rows in a window of 500 by 500
    // need 5 * 42 + 58 = 268, which is cut to half the height, 250.
    const QSize screen = top ? top->size() : size();
    m_box->setFixedHeight(openTradesBoxHeight(int(rows.size()), screen.width(), screen.height()));
    m_stack->setCurrentIndex(2);
}

// Only the box page depends on the window's size. On the busy and empty pages nothing is fitted
// here, as render sets the height before it switches to the box.
void OpenTradesTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_stack->currentIndex() == 2) {
        const QWidget *top = window();
        const QSize screen = top ? top->size() : size();
        m_box->setFixedHeight(
            openTradesBoxHeight(int(m_state.openTrades().value().size()), screen.width(), screen.height()));
    }
}

} // namespace vantorel
