/*
 * Builds the coins page once, then redraws it from MyCoinsController whenever that emits
 * changed(). Clicks, and Return in the search field, go to the controller, which updates its state
 * or loads and then emits again. Icons, tooltips and fixed texts are set in retranslate(), which
 * runs at start and on a language or palette change and ends in render(). The two dialogs are
 * coroutines that wait for the Navigator, and after a wait they check that the screen still exists
 * before using it again.
 */
#include "settings/my_coins_screen.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/screen_title_bar.h"
#include "l10n/app_localizations.h"
#include "settings/add_coin_controller.h"
#include "settings/add_coin_dialog.h"
#include "settings/coin_icons.h"
#include "settings/my_coins_controller.h"
#include "settings/my_coins_table.h"
#include "settings/my_coins_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Gives the button its object name and shared look only; icon and tooltip depend on language and
// palette and are set in retranslate().
QToolButton *iconButton(const QString &key, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    return button;
}

// Indexes into the list stack. The order must match the order in which build() adds the pages,
// since render() switches by these numbers.
enum ListPage { Progress, Empty, Table };
} // namespace

// The widgets and controllers are raw pointers because their Qt parents own them. The dialog is a
// QPointer, which turns null when the dialog is deleted, so a null value means that another one
// may be opened.
struct MyCoinsScreen::Parts
{
    MyCoinsController *controller = nullptr;
    AddCoinController *addCoin = nullptr;
    QPointer<AddCoinDialog> dialog;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *deleteSelected = nullptr;
    QToolButton *add = nullptr;
    QLineEdit *search = nullptr;
    QToolButton *searchButton = nullptr;
    QToolButton *clear = nullptr;
    QPushButton *selectAll = nullptr;
    QStackedWidget *list = nullptr;
    QLabel *empty = nullptr;
    MyCoinsTable *table = nullptr;
    QLabel *total = nullptr;
    QToolButton *previous = nullptr;
    QLabel *page = nullptr;
    QToolButton *next = nullptr;
};

MyCoinsScreen::MyCoinsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->controller = new MyCoinsController(services.session, this);
    d->addCoin = new AddCoinController(services.session, *d->controller, d->controller);
    build();
    connect(d->controller, &MyCoinsController::changed, this, &MyCoinsScreen::render);
    connect(d->controller, &MyCoinsController::messageRequested, this, [](const QString &text) {
        Messenger::tellCurrent(text);
    });
    connect(d->addCoin, &AddCoinController::messageRequested, this, [](const QString &text) {
        Messenger::tellCurrent(text);
    });
    connect(d->addCoin, &AddCoinController::added, this, [this] {
        if (d->dialog)
            d->dialog->accept();
    });
    connect(&services.locale, &LocaleSettings::changed, this, &MyCoinsScreen::retranslate);
    retranslate();
    // Comes last because loadCoins() emits changed() before its first await, and render() then
    // uses the widgets without null checks.
    d->controller->loadCoins();
}

// Closes an open Add Coin dialog while the controller it was built on still exists; the child
// objects are deleted later, in the base class destructor.
MyCoinsScreen::~MyCoinsScreen()
{
    if (d->dialog)
        d->dialog->reject();
}

MyCoinsController &MyCoinsScreen::controller() const
{
    return *d->controller;
}

AddCoinController &MyCoinsScreen::addCoinController() const
{
    return *d->addCoin;
}

void MyCoinsScreen::build()
{
    setObjectName(u"my_coins_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 12, 0);
    bar->setSpacing(4);
    d->titleBar = new ScreenTitleBar(this, this);
    bar->addWidget(d->titleBar, 1);
    d->deleteSelected = iconButton(u"my_coins_delete_selected"_s, this);
    // selectedIds() returns a reference to the live list; confirmDeleteCoins() takes its parameter
    // by value, so later selection changes do not reach the ids being asked about.
    connect(d->deleteSelected, &QToolButton::clicked, this, [this] { confirmDeleteCoins(d->controller->selectedIds()); });
    d->add = iconButton(u"my_coins_add_button"_s, this);
    connect(d->add, &QToolButton::clicked, this, [this] { openAddCoinDialog(); });
    bar->addWidget(d->deleteSelected);
    bar->addWidget(d->add);
    layout->addLayout(bar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->setSpacing(8);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(4);
    d->search = new QLineEdit(this);
    d->search->setObjectName(u"my_coins_search_field"_s);
    d->search->setClearButtonEnabled(false);
    d->search->addAction(coinIcon(CoinIcon::Search, palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    // The text reaches the controller only on Return or a button press. Page turns and timed
    // reloads therefore keep using the last text searched for, not what is half typed in the
    // field.
    connect(d->search, &QLineEdit::returnPressed, this, [this] {
        d->controller->setSearchText(d->search->text());
        d->controller->runCoinSearch();
    });
    d->searchButton = iconButton(u"my_coins_search_button"_s, this);
    connect(d->searchButton, &QToolButton::clicked, this, [this] {
        d->controller->setSearchText(d->search->text());
        d->controller->runCoinSearch();
    });
    d->clear = iconButton(u"my_coins_clear_button"_s, this);
    connect(d->clear, &QToolButton::clicked, this, [this] {
        d->search->clear();
        d->controller->setSearchText(QString());
        d->controller->runCoinSearch();
    });
    searchRow->addWidget(d->search, 1);
    searchRow->addWidget(d->searchButton);
    searchRow->addWidget(d->clear);
    body->addLayout(searchRow);

    d->selectAll = new QPushButton(this);
    d->selectAll->setObjectName(u"my_coins_select_all"_s);
    d->selectAll->setFlat(true);
    connect(d->selectAll, &QPushButton::clicked, this, [this] { d->controller->toggleSelectAllCoins(); });
    body->addWidget(d->selectAll, 0, Qt::AlignLeft);

    d->list = new QStackedWidget(this);
    auto *progressPage = new QWidget(d->list);
    auto *progressLayout = new QVBoxLayout(progressPage);
    auto *progress = new BusyIndicator(32, 3, progressPage);
    progress->setObjectName(u"my_coins_progress"_s);
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    d->list->addWidget(progressPage);
    d->empty = new QLabel(d->list);
    d->empty->setObjectName(u"my_coins_empty"_s);
    d->empty->setAlignment(Qt::AlignCenter);
    d->list->addWidget(d->empty);
    // The table reports back through these callbacks. A row's own delete takes the same confirming
    // path as the toolbar button, but with that single id and regardless of the selection.
    MyCoinsTable::Actions actions;
    actions.onToggle = [this](qint64 id, bool on) { d->controller->setSelected(id, on); };
    actions.onDelete = [this](qint64 id) { confirmDeleteCoins({id}); };
    d->table = new MyCoinsTable(std::move(actions), d->list);
    d->list->addWidget(d->table);
    body->addWidget(d->list, 1);
    layout->addLayout(body, 1);

    auto *footer = new QFrame(this);
    footer->setObjectName(u"my_coins_footer"_s);
    auto *footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(16, 6, 12, 6);
    footerLine->setSpacing(4);
    d->total = new QLabel(footer);
    d->total->setObjectName(u"my_coins_total"_s);
    d->total->setMinimumWidth(40);
    // With the Ignored policy the label's text does not influence its width. Otherwise the
    // shortened text set by renderTotal() would change the size hint, and with it the width the
    // text was cut for.
    d->total->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    d->total->installEventFilter(this);
    footerLine->addWidget(d->total, 1);
    d->previous = iconButton(u"my_coins_previous_page"_s, footer);
    connect(d->previous, &QToolButton::clicked, this, [this] { d->controller->previousPage(); });
    d->page = new QLabel(footer);
    d->page->setObjectName(u"my_coins_page"_s);
    d->next = iconButton(u"my_coins_next_page"_s, footer);
    connect(d->next, &QToolButton::clicked, this, [this] { d->controller->nextPage(); });
    footerLine->addWidget(d->previous);
    footerLine->addWidget(d->page);
    footerLine->addWidget(d->next);
    layout->addWidget(footer);
}

// Also serves palette changes, since the icons are drawn in theme and palette colours. The closing
// render() is needed because the page number and the total contain translated words but are put
// together there.
void MyCoinsScreen::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const QColor text = palette().color(QPalette::WindowText);
    d->titleBar->setTitle(myCoinsText::title(l10n));
    d->deleteSelected->setToolTip(myCoinsText::deleteSelected(l10n));
    d->deleteSelected->setIcon(coinIcon(CoinIcon::Delete, appliedTheme().error));
    d->add->setToolTip(myCoinsText::addCoin(l10n));
    d->add->setIcon(coinIcon(CoinIcon::Add, text));
    d->search->setPlaceholderText(myCoinsText::searchHint(l10n));
    d->searchButton->setToolTip(myCoinsText::searchHint(l10n));
    d->searchButton->setIcon(coinIcon(CoinIcon::Search, text));
    d->clear->setToolTip(myCoinsText::clearSearch(l10n));
    d->clear->setIcon(coinIcon(CoinIcon::Clear, text));
    d->selectAll->setText(myCoinsText::selectAll(l10n));
    d->selectAll->setIcon(coinIcon(CoinIcon::SelectAll, palette().color(QPalette::Highlight)));
    d->empty->setText(myCoinsText::noCoins(l10n));
    d->previous->setToolTip(myCoinsText::previousPage(l10n));
    d->previous->setIcon(coinIcon(CoinIcon::ChevronLeft, text));
    d->next->setToolTip(myCoinsText::nextPage(l10n));
    d->next->setIcon(coinIcon(CoinIcon::ChevronRight, text));
    render();
}

void MyCoinsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A null title bar means that build() has not made the widgets yet, and retranslate() would
    // dereference them.
    if (event->type() == QEvent::PaletteChange && d->titleBar)
        retranslate();
}

// While loading, the progress page covers the table, but the total, the delete button and Select
// all still follow the state held so far, and the page number already shows the page being
// fetched. The table is filled only when it is about to be shown.
void MyCoinsScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const MyCoinsController &state = *d->controller;
    d->deleteSelected->setVisible(!state.selectedIds().isEmpty());
    d->selectAll->setVisible(!state.coins().isEmpty());
    if (state.isLoading())
        d->list->setCurrentIndex(Progress);
    else if (state.coins().isEmpty())
        d->list->setCurrentIndex(Empty);
    else {
        d->table->render(state.coins(), state.selectedIds());
        d->list->setCurrentIndex(Table);
    }
    renderTotal();
    d->previous->setEnabled(state.hasPreviousPage());
    d->page->setText(myCoinsText::page(l10n) + u' ' + QString::number(state.page()));
    d->next->setEnabled(state.hasNextPage());
}

// One line, cut with an ellipsis when the footer is narrow.
void MyCoinsScreen::renderTotal()
{
    const MyCoinsController &state = *d->controller;
    const QString total = myCoinsText::total(AppLocalizations::current()) + u": "_s + coinCountText(state.total())
                          + u" / "_s + coinCountText(state.coinLimit());
    // The floor of 40 matches the label's minimum width set in build(), so the text is never cut
    // for less space than that.
    d->total->setText(d->total->fontMetrics().elidedText(total, Qt::ElideRight, std::max(d->total->width(), 40)));
    d->total->setToolTip(total);
    d->total->setProperty("fullText", total);
}

bool MyCoinsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->total && event->type() == QEvent::Resize)
        renderTotal();
    return QWidget::eventFilter(watched, event);
}

// The d->dialog test is made twice. Loading the catalogue lets other clicks through, so two calls
// may wait at once; the first to return sets the pointer and the second gives up.
QCoro::Task<> MyCoinsScreen::openAddCoinDialog()
{
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator || d->dialog)
        co_return;
    AddCoinDialog *dialog = nullptr;
    if (d->controller->allowCustomCoin()) {
        dialog = new AddCoinDialog(*d->addCoin);
    } else {
        QCoro::Task<AddCoinController::Catalogue> loading = d->addCoin->loadCatalogue();
        AddCoinController::Catalogue catalogue = co_await std::move(loading);
        if (!self || d->dialog)
            co_return;
        dialog = new AddCoinDialog(*d->addCoin, std::move(catalogue));
    }
    // Stored before showing, so that the added handler and the destructor can reach the dialog
    // while it is open.
    d->dialog = dialog;
    QCoro::Task<int> showing = navigator->showDialog(dialog);
    co_await std::move(showing);
}

QCoro::Task<> MyCoinsScreen::confirmDeleteCoins(QList<qint64> ids)
{
    QPointer self(this);
    // Duplicates go before the question is worded: ids 4, 4 and 9 ask about two coins, and the
    // same two are sent for deletion.
    QList<qint64> unique;
    for (const qint64 id : std::as_const(ids)) {
        if (!unique.contains(id))
            unique.append(id);
    }
    Navigator *navigator = Navigator::current();
    if (unique.isEmpty() || !navigator)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *question = new QLabel(myCoinsText::deleteQuestion(l10n, int(unique.size())));
    question->setObjectName(u"my_coins_delete_question"_s);
    question->setWordWrap(true);
    QDialog *dialog = buildModalDialog(ModalDialog{.key = u"my_coins_delete_dialog"_s,
                                                   .title = myCoinsText::deleteCoin(l10n),
                                                   .body = question,
                                                   .mainAction = myCoinsText::deleteAction(l10n),
                                                   .dismissAction = myCoinsText::cancel(l10n)});
    // The button is looked up by the dialog key above plus _main, so renaming the key means
    // changing this too. If the lookup finds nothing, the dialog is shown with its normal button.
    if (auto *confirm = dialog->findChild<QPushButton *>(u"my_coins_delete_dialog_main"_s)) {
        confirm->setProperty("role", QVariant());
        confirm->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().error.name()));
    }
    QCoro::Task<int> asking = navigator->showDialog(dialog);
    const int answer = co_await std::move(asking);
    // The screen may have been closed while the question was open; any answer other than Accepted
    // deletes nothing.
    if (!self || answer != QDialog::Accepted)
        co_return;
    QCoro::Task<> deleting = d->controller->deleteSelectedCoins(unique);
    co_await std::move(deleting);
}

} // namespace vantorel
