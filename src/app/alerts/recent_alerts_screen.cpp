/*
 * Builds the recent alerts page and redraws it from its controller. The constructor lays out a
 * title bar with a refresh button, the coin and window choosers, a body that shows one of three
 * pages, and a paging bar. Clicks go to the controller, which changes its state and emits
 * changed(); render() then reads that state back into the widgets. Nothing is fetched until
 * start() is called, and until then the busy page shows, because the controller begins in its
 * loading state.
 */
#include "alerts/recent_alerts_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/alert_links.h"
#include "alerts/alert_list_row.h"
#include "alerts/alert_sound_icons.h"
#include "alerts/recent_alerts_controller.h"
#include "foundation/app_services.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/keyed_slot.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString t(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return AppLocalizations::current().pick(en, ms, zh, zhHant);
}

// A value other than 360 or 1440 gets the 30 minute label, matching the fallback of the
// controller's windowOf().
QString windowLabel(int minutes)
{
    if (minutes == 360)
        return t(u"6 hours", u"6 jam", u"6 小时", u"6 小時");
    if (minutes == 1440)
        return t(u"24 hours", u"24 jam", u"24 小时", u"24 小時");
    return t(u"30 min", u"30 minit", u"30 分钟", u"30 分鐘");
}

// Without the dashboard's quick pick (tests, or before it is installed) a plain drop-down.
QWidget *plainSymbolChooser(const QString &key, const QString &allLabel, const QStringList &symbols,
                            const QString &current, std::function<void(QString)> onChosen)
{
    auto *box = new QComboBox();
    box->setObjectName(key);
    // The item data carries the fixed word "ALL" while the label is translated, so the controller
    // gets the same value in each language.
    box->addItem(allLabel, u"ALL"_s);
    for (const QString &symbol : symbols)
        box->addItem(symbol, symbol);
    // findData() gives -1 for a value that is not listed; max() turns that into row 0, the "all"
    // entry.
    box->setCurrentIndex(std::max(0, box->findData(current)));
    // activated fires on a user's choice only, so setting the index in code does not call back
    // into the controller.
    QObject::connect(box, &QComboBox::activated, box, [box, onChosen](int index) { onChosen(box->itemData(index).toString()); });
    return box;
}
} // namespace

RecentAlertsScreen::RecentAlertsScreen(AppServices &services, int initialWindowMinutes, QWidget *parent)
    : QWidget(parent)
    , m_controller(new RecentAlertsController(services.session, initialWindowMinutes, this))
{
    setObjectName(u"recent_alerts_screen"_s);
    const ThemeTokens &theme = appliedTheme();
    auto *frame = new ScreenFrame(this, 100000);
    frame->fillHeight();
    frame->setTitle(t(u"Recent Alerts", u"Amaran Terkini", u"最新提醒", u"最新提醒"));
    m_refresh = new QToolButton(frame->titleBar());
    m_refresh->setObjectName(u"recent-alerts-refresh"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(soundIcon(SoundIcon::Refresh, theme.onSurface));
    m_refresh->setToolTip(t(u"Refresh", u"Segar Semula", u"刷新", u"重新整理"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    // The button is placed by the layout only when the title bar uses a box layout; addWidget()
    // here needs that type.
    if (auto *bar = qobject_cast<QBoxLayout *>(frame->titleBar()->layout()))
        bar->addWidget(m_refresh);
    // The handle is dropped at once; the load goes on and reports through changed().
    connect(m_refresh, &QToolButton::clicked, this, [this] { QCoro::Task<> loading = m_controller->loadRecentAlerts(); });

    auto *controls = new QWidget(this);
    auto *flow = new QHBoxLayout(controls);
    flow->setContentsMargins(0, 0, 0, 0);
    m_symbolSlot = new KeyedSlot(controls);
    flow->addWidget(m_symbolSlot);
    auto *segments = new QWidget(controls);
    segments->setObjectName(u"recent-alerts-window"_s);
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    // The group is exclusive by default, so checking one segment unchecks the others.
    m_windows = new QButtonGroup(this);
    for (int minutes : RecentAlertsController::windows()) {
        auto *segment = new QPushButton(windowLabel(minutes), segments);
        segment->setObjectName(u"recent-alerts-window-"_s + QString::number(minutes));
        segment->setCheckable(true);
        // The minutes serve as the button's id: a click hands them straight to setWindow(), and
        // render() finds the segment by c.window().
        m_windows->addButton(segment, minutes);
        segmentRow->addWidget(segment);
    }
    // idClicked comes from clicks, not from setChecked(), so render() can mark a segment without
    // starting another load.
    connect(m_windows, &QButtonGroup::idClicked, this, [this](int minutes) { m_controller->setWindow(minutes); });
    // The chosen segment is filled; the others stay outlined.
    segments->setStyleSheet(u"QPushButton:checked { background-color: %1; color: %2; }"_s.arg(
        theme.primaryContainer.name(QColor::HexRgb), theme.onPrimaryContainer.name(QColor::HexRgb)));
    flow->addWidget(segments);
    flow->addStretch(1);
    frame->body()->addWidget(controls);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    frame->body()->addWidget(divider);

    auto *bodyHolder = new QWidget(this);
    // The order of adding fixes the indexes render() uses: 0 busy, 1 message, 2 rows. A page
    // inserted between them would shift these numbers.
    m_body = new QStackedLayout(bodyHolder);
    auto *loading = new QWidget(bodyHolder);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new BusyIndicator(28, 3, loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);
    m_message = new QLabel(bodyHolder);
    m_message->setObjectName(u"recent-alerts-message"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // Error texts are shown as they are; without this, QLabel could take markup in them for rich
    // text.
    m_message->setTextFormat(Qt::PlainText);
    m_body->addWidget(m_message);
    auto *scroll = new QScrollArea(bodyHolder);
    // Lets the rows widget follow the width of the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    scroll->setWidget(m_rows);
    m_body->addWidget(scroll);
    bodyHolder->setMinimumHeight(240);
    frame->body()->addWidget(bodyHolder, 1);

    auto *paging = new QFrame(this);
    paging->setObjectName(u"recent-alerts-pagination"_s);
    paging->setAutoFillBackground(true);
    QPalette tint = paging->palette();
    tint.setColor(QPalette::Window, theme.surfaceContainerLow);
    paging->setPalette(tint);
    auto *pagingRow = new QHBoxLayout(paging);
    m_count = new QLabel(paging);
    m_count->setObjectName(u"recent-alerts-count"_s);
    m_count->setMinimumWidth(40);
    // The label's size hint is ignored across, so a long count cannot push the paging buttons
    // aside; render() shortens the text to the width it gets.
    m_count->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pagingRow->addWidget(m_count, 1);
    m_previous = new QToolButton(paging);
    m_previous->setObjectName(u"recent-alerts-previous"_s);
    m_previous->setIcon(soundIcon(SoundIcon::ChevronLeft, theme.onSurface));
    m_previous->setAutoRaise(true);
    connect(m_previous, &QToolButton::clicked, this, [this] { m_controller->previousPage(); });
    pagingRow->addWidget(m_previous);
    m_page = new QLabel(paging);
    m_page->setObjectName(u"recent-alerts-page"_s);
    pagingRow->addWidget(m_page);
    m_next = new QToolButton(paging);
    m_next->setObjectName(u"recent-alerts-next"_s);
    m_next->setIcon(soundIcon(SoundIcon::ChevronRight, theme.onSurface));
    m_next->setAutoRaise(true);
    connect(m_next, &QToolButton::clicked, this, [this] { m_controller->nextPage(); });
    pagingRow->addWidget(m_next);
    frame->body()->addWidget(paging);

    connect(m_controller, &RecentAlertsController::changed, this, &RecentAlertsScreen::render);
    // The controller has not emitted anything yet, so the first state is drawn by hand.
    render();
}

RecentAlertsScreen::~RecentAlertsScreen() = default;

void RecentAlertsScreen::start()
{
    QCoro::Task<> loading = m_controller->loadRecentAlerts();
}

// Runs on each changed() and sets all changing parts from the controller's state, so handlers need
// not touch the widgets themselves.
void RecentAlertsScreen::render()
{
    const RecentAlertsController &c = *m_controller;
    // Refresh is off during a load and comes back on with the changed() that ends it.
    m_refresh->setEnabled(!c.isLoading());
    const QString shown = c.shownSymbol();
    const QStringList symbols = c.symbols();
    // Names the chooser after its choice, such as "recent-alerts-symbol:BTC". The slot's key adds
    // the coin list, giving "recent-alerts-symbol:BTC|BTC,ETH", so a change in either part is
    // noticed.
    const QString key = u"recent-alerts-symbol:"_s + shown;
    const QString allLabel = t(u"All", u"Semua", u"全部", u"全部");
    // A new list of coins or a new choice makes a new chooser.
    m_symbolSlot->setContent(key + u'|' + symbols.join(u','), [&]() -> QWidget * {
        // Captures only the screen, because the chooser keeps this callback after render() has
        // returned and its locals are gone.
        const auto chosen = [this](QString value) { m_controller->setSymbol(value); };
        const QString label = t(u"Symbol", u"Simbol", u"交易标的", u"交易標的");
        if (alertLinks().makeSymbolChooser)
            return alertLinks().makeSymbolChooser(key, label, allLabel, symbols, shown, chosen);
        return plainSymbolChooser(key, allLabel, symbols, shown, chosen);
    });
    if (QAbstractButton *segment = m_windows->button(c.window()))
        segment->setChecked(true);

    const QList<QJsonObject> rows = c.pageRows();
    // The order matters: a load under way hides old rows and messages, and an error hides rows
    // kept from an earlier load. Only a finished load without error may say that there is no
    // activity.
    if (c.isLoading()) {
        m_body->setCurrentIndex(0);
    } else if (c.error()) {
        m_message->setText(*c.error());
        m_body->setCurrentIndex(1);
    } else if (rows.isEmpty()) {
        m_message->setText(t(u"No recent alert activity.", u"Tiada aktiviti amaran terkini.", u"近期没有提醒活动。",
                             u"近期沒有提醒活動。"));
        m_body->setCurrentIndex(1);
    } else {
        // takeAt() hands over the layout item but does not delete its widget, so both are deleted.
        // The closing stretch has no widget, and deleting null does nothing.
        while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Lines go between rows only: 3 rows get 2 lines.
            if (i > 0) {
                auto *line = new QFrame(m_rows);
                line->setFrameShape(QFrame::HLine);
                m_rowsLayout->addWidget(line);
            }
            m_rowsLayout->addWidget(new AlertListRow(rows.at(i), true, m_rows));
        }
        // Takes the spare height, so a short page keeps its rows at the top. The loop above
        // removes it at the next redraw.
        m_rowsLayout->addStretch(1);
        m_body->setCurrentIndex(2);
    }
    const qsizetype total = c.filteredItems().size();
    const QString countText = t(u"Total", u"Jumlah", u"总计", u"總計") + u": "_s + QString::number(total);
    // Measured against the current width but never below 40, the label's minimum; the tooltip and
    // accessible name keep the full count.
    m_count->setText(m_count->fontMetrics().elidedText(countText, Qt::ElideRight, std::max(40, m_count->width())));
    m_count->setToolTip(countText);
    m_count->setAccessibleName(countText);
    m_page->setText(t(u"Page", u"Halaman", u"页", u"頁") + u' ' + QString::number(c.shownPage()));
    // The same bounds as in previousPage() and nextPage(): with 120 rows, page 1 turns off the
    // left button and page 3 the right one.
    m_previous->setEnabled(c.shownPage() >= 2);
    m_next->setEnabled(c.shownPage() < c.pages());
}

} // namespace vantorel
