/*
 * Builds the Users screen as a thin view over its controller: the search field, the dropdowns, the
 * refresh actions and the card buttons call the controller, and its changed signal leads back to
 * render, which copies the state into the widgets. Widgets are created without words; retranslate
 * fills in texts and icons and ends with a render, so it has to run after build. The filter boxes,
 * captions and dropdowns are kept in lists that share one index with filterSpecs. Questions and
 * failures travel the other way, through two callbacks handed to the controller before its first
 * load.
 */
#include "admin/users_admin_screen.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/device_risk_screen.h"
#include "admin/macd_settings_menu_page.h"
#include "admin/user_audit_log_screen.h"
#include "admin/user_card_list.h"
#include "admin/user_card_values.h"
#include "admin/users_admin_controller.h"
#include "admin/users_admin_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_values.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/api_error_snack.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/modal_dialog.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kDropdownWidth = 200;
// Compared with the width of the whole window: 639 stacks the dropdowns, 640 puts them side by
// side.
constexpr int kNarrowWindow = 640;

// One dropdown. Its position in filterSpecs is also its index in filterBoxes, filterCaptions and
// filterCombos and its column in the wide layout, so the order may change only for all of them
// together, which building from this list ensures.
struct FilterSpec
{
    UserFilter filter;
    QString key;
    // Stored as item data and handed to the controller as they are; the visible words are looked
    // up from them by choiceText, which shows a value without an entry in its table unchanged.
    QStringList values;
};

// Built on the first call and shared from then on, so build, retranslate and render walk the same
// entries in the same order.
const QList<FilterSpec> &filterSpecs()
{
    static const QList<FilterSpec> specs{
        {UserFilter::Role, u"users-admin-role-filter"_s, {u"all"_s, u"admin"_s, u"subadmin"_s, u"user"_s}},
        {UserFilter::Participation, u"users-admin-participation-filter"_s,
         {u"all"_s, u"vip"_s, u"free"_s, u"standard"_s}},
        {UserFilter::AccountStatus, u"users-admin-status-filter"_s, {u"all"_s, u"active"_s, u"inactive"_s, u"pending"_s}},
    };
    return specs;
}

// AccountStatus leaves the switch for the last return, which gives the function a result on every
// path; without a default label the compiler can still point out a filter added later.
QString filterLabel(const AppLocalizations &l, UserFilter filter)
{
    switch (filter) {
    case UserFilter::Role: return usersAdminText::roleLabel(l);
    case UserFilter::Participation: return usersAdminText::participationLabel(l);
    case UserFilter::AccountStatus: break;
    }
    return usersAdminText::accountStatusLabel(l);
}

// Asks through the modal dialog; true only for its confirm button.
QCoro::Task<bool> askUser(UserConfirmation question)
{
    auto *text = new QLabel(question.text);
    text->setObjectName(question.key + u"_text"_s);
    // The question may contain a user's email address; as plain text, any markup characters in it
    // are shown and not interpreted.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ModalDialog parts{.key = question.key,
                      .title = question.title,
                      .body = text,
                      .mainAction = question.confirmLabel,
                      .dismissAction = question.cancelLabel};
    QCoro::Task<int> showing = showModalDialog(std::move(parts));
    const int answer = co_await std::move(showing);
    // Any other result than Accepted counts as a no, so the change is not confirmed.
    co_return answer == QDialog::Accepted;
}
} // namespace

// Plain pointers that do not own: deleting Parts leaves the widgets alone, and Qt's parent-child
// tree removes the controller with the screen. The services are borrowed and have to outlive the
// screen.
struct UsersAdminScreen::Parts
{
    AppServices *services = nullptr;
    UsersAdminController *controller = nullptr;
    ScreenTitleBar *titleBar = nullptr;
    QToolButton *refresh = nullptr;
    QLineEdit *search = nullptr;
    QAction *searchIcon = nullptr;
    QToolButton *clear = nullptr;
    QWidget *filters = nullptr;
    QGridLayout *filterGrid = nullptr;
    QList<QWidget *> filterBoxes;
    QList<QLabel *> filterCaptions;
    QList<QComboBox *> filterCombos;
    ListBody *body = nullptr;
    UserCardList *list = nullptr;
    // The arrangement last applied; it means something only once placed is true.
    bool narrow = false;
    // Lets the first placeFilters through even when the window is wide and narrow already holds
    // the matching false.
    bool placed = false;
};

UsersAdminScreen::UsersAdminScreen(AppServices &services, const QString &initialSearch, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Parts>())
{
    d->services = &services;
    d->controller = new UsersAdminController(services.session, initialSearch, this);
    // Both callbacks are set before the first load, so a failure in that load already has
    // somewhere to go. The sink may capture this because the controller is a child of the screen.
    d->controller->setConfirm([](UserConfirmation question) { return askUser(std::move(question)); });
    d->controller->setFailureSink([this](const QString &prefix, const std::exception &error) {
        showErrorSnack(this, prefix, error);
    });
    build();
    connect(d->controller, &UsersAdminController::changed, this, &UsersAdminScreen::render);
    connect(d->controller, &UsersAdminController::messageRequested, this,
            [](const QString &text) { Messenger::tellCurrent(text); });
    connect(&services.locale, &LocaleSettings::changed, this, &UsersAdminScreen::retranslate);
    // Gives the still wordless widgets their texts and performs the first render, showing the
    // controller's starting state before the load begins.
    retranslate();
    // Not awaited, so the constructor returns without the answer; the rows arrive later through
    // changed.
    d->controller->loadUsers();
}

UsersAdminScreen::~UsersAdminScreen()
{
    // Stops a search wait that is still running. The controller can be used here because Parts is
    // released after this body, and child objects are deleted later still, in the base destructor.
    d->controller->searchDelay().cancel();
}

UsersAdminController &UsersAdminScreen::controller() const
{
    return *d->controller;
}

UserCardList &UsersAdminScreen::list() const
{
    return *d->list;
}

void UsersAdminScreen::build()
{
    setObjectName(u"users_admin_screen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->titleBar = new ScreenTitleBar(this, this);
    d->refresh = d->titleBar->addRefreshButton(u"users-admin-refresh"_s, [this] { d->controller->loadUsers(); });
    layout->addWidget(d->titleBar);

    auto *filterBar = new QWidget(this);
    auto *filterColumn = new QVBoxLayout(filterBar);
    filterColumn->setContentsMargins(16, 8, 16, 12);
    filterColumn->setSpacing(10);
    d->search = new QLineEdit(filterBar);
    d->search->setObjectName(u"users-admin-search"_s);
    d->search->setText(d->controller->searchText());
    // Starts with an empty icon; retranslate draws the real one in the colour of the applied
    // theme.
    d->searchIcon = d->search->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Listening starts after the first text is in, so opening the screen starts no wait.
    connect(d->search, &QLineEdit::textChanged, d->controller, &UsersAdminController::onUserSearchChanged);
    connect(d->search, &QLineEdit::returnPressed, d->controller, &UsersAdminController::submitUserSearch);
    // Created under the search field, but adding searchRow to filterColumn makes filterBar its
    // parent, so the button stands beside the field and not inside it.
    d->clear = new QToolButton(d->search);
    d->clear->setObjectName(u"users-admin-clear-filters"_s);
    d->clear->setAutoRaise(true);
    d->clear->setCursor(Qt::PointingHandCursor);
    d->clear->setIconSize(QSize(18, 18));
    connect(d->clear, &QToolButton::clicked, d->controller, &UsersAdminController::clearUserFilters);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(4);
    searchRow->addWidget(d->search, 1);
    searchRow->addWidget(d->clear);
    filterColumn->addLayout(searchRow);

    d->filters = new QWidget(filterBar);
    d->filterGrid = new QGridLayout(d->filters);
    d->filterGrid->setContentsMargins(0, 0, 0, 0);
    d->filterGrid->setHorizontalSpacing(12);
    d->filterGrid->setVerticalSpacing(8);
    for (const FilterSpec &spec : filterSpecs()) {
        auto *box = new QWidget(d->filters);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        boxColumn->setSpacing(4);
        auto *caption = new QLabel(box);
        caption->setProperty("role", u"muted"_s);
        auto *combo = new QComboBox(box);
        combo->setObjectName(spec.key);
        caption->setBuddy(combo);
        // The items get data but no text. The selection is found by data, so a change of language
        // can rewrite the texts without touching the choice.
        for (const QString &value : spec.values)
            combo->addItem(QString(), value);
        const UserFilter filter = spec.filter;
        // activated fires when the user picks an item, not when setCurrentIndex is called, so
        // render can move the selection without starting a load.
        connect(combo, &QComboBox::activated, this, [this, combo, filter](int index) {
            const QVariant value = combo->itemData(index);
            // An item without data becomes nullopt, which the controller takes as no choice and
            // keeps its stored value.
            d->controller->setUserFilter(filter, value.isValid() ? std::optional(value.toString()) : std::nullopt);
        });
        boxColumn->addWidget(caption);
        boxColumn->addWidget(combo);
        d->filterBoxes.append(box);
        d->filterCaptions.append(caption);
        d->filterCombos.append(combo);
    }
    // Sits in the column after the boxes, column 3 for three filters, and holds it open as the
    // space to their right. placeFilters removes only the boxes, so this item stays.
    d->filterGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                           int(d->filterBoxes.size()));
    filterColumn->addWidget(d->filters);
    layout->addWidget(filterBar);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("role", u"divider"_s);
    layout->addWidget(divider);

    // The buttons of all cards come back through this one callback with the user object they
    // belong to.
    d->list = new UserCardList([this](UserCardAction action, const QJsonObject &user) { onCardAction(action, user); });
    d->body = new ListBody(u"users-admin-body"_s, d->list, this);
    d->body->setOnRefresh(this, [this] { d->controller->loadUsers(); }, true);
    layout->addWidget(d->body, 1);
    // The boxes are in no grid cell until this first call; later calls come from resizeEvent.
    placeFilters();
}

// Runs once from the constructor and again when the locale settings change. The icons are renewed
// here too, since their colour is read from the theme at the moment they are drawn.
void UsersAdminScreen::retranslate()
{
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    d->titleBar->setTitle(usersAdminText::title(l));
    d->refresh->setToolTip(usersAdminText::refresh(l));
    d->search->setPlaceholderText(usersAdminText::searchHint(l));
    d->searchIcon->setIcon(glyphIcon(Glyph::Search, theme.onSurfaceVariant));
    d->clear->setIcon(glyphIcon(Glyph::FilterAltOff, theme.onSurfaceVariant));
    d->clear->setToolTip(usersAdminText::clearFilters(l));
    d->clear->setAccessibleName(usersAdminText::clearFilters(l));
    for (qsizetype i = 0; i < filterSpecs().size(); ++i) {
        d->filterCaptions[i]->setText(filterLabel(l, filterSpecs()[i].filter));
        QComboBox *combo = d->filterCombos[i];
        for (int item = 0; item < combo->count(); ++item)
            combo->setItemText(item, usersAdminText::choiceText(l, combo->itemData(item).toString()));
    }
    d->body->setEmptyText(usersAdminText::noUsers(l));
    // render leaves the list alone while a load is running, so the cards are rebuilt here to show
    // the new language in that case as well.
    d->list->rebuildCards();
    render();
}

// Copies state into widgets and changes nothing in the controller, so it may run any number of
// times, in whatever state a load is.
void UsersAdminScreen::render()
{
    const UsersAdminController &state = *d->controller;
    // setText moves the cursor to the end of the field, so it is called only when the texts
    // differ.
    if (d->search->text() != state.searchText()) {
        // Without the blocker, textChanged would report this text to the controller as typing and
        // start a search wait.
        const QSignalBlocker quiet(d->search);
        d->search->setText(state.searchText());
    }
    d->clear->setVisible(state.hasActiveUserFilters());
    for (qsizetype i = 0; i < filterSpecs().size(); ++i) {
        QComboBox *combo = d->filterCombos[i];
        const int index = combo->findData(state.filter(filterSpecs()[i].filter));
        // findData gives -1 for a value the dropdown does not offer; the selection then stays as
        // it was.
        if (index >= 0 && index != combo->currentIndex()) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(index);
        }
    }
    // During a load the cards already on screen stay until the new state is ready.
    if (!state.isLoading())
        d->list->setUsers(state.users());
    // Only objects count as rows: an array such as [null, 5] is not empty but gives false, just
    // like [].
    bool hasRows = false;
    for (const QJsonValue &entry : state.users())
        hasRows = hasRows || entry.isObject();
    d->body->render(state.isLoading(), hasRows);
}

void UsersAdminScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFilters();
}

// Side by side at 200 pixels each, or one under another at the full width in a narrow window.
void UsersAdminScreen::placeFilters()
{
    // Measures the top-level window, not this widget, which may be narrower when the screen is
    // embedded.
    const bool narrow = window()->width() < kNarrowWindow;
    // Resizing from 900 to 700 changes nothing and ends here; going on to 600 crosses the limit
    // and rearranges the grid.
    if (d->placed && narrow == d->narrow)
        return;
    d->placed = true;
    d->narrow = narrow;
    // Takes the boxes out of their old cells before they get new ones; the widgets themselves live
    // on. On the first run there is nothing to take out.
    for (QWidget *box : std::as_const(d->filterBoxes))
        d->filterGrid->removeWidget(box);
    // With three filters the wide layout fills row 0, columns 0 to 2, with stretches 1, 1, 1, 0;
    // the narrow one fills column 0, rows 0 to 2, with stretches 1, 0, 0, 0.
    for (qsizetype i = 0; i < d->filterBoxes.size(); ++i) {
        QWidget *box = d->filterBoxes[i];
        if (narrow) {
            box->setMinimumWidth(0);
            // Lifts the 200 pixel limit that an earlier wide layout may have left on the box.
            box->setMaximumWidth(QWIDGETSIZE_MAX);
            d->filterGrid->addWidget(box, int(i), 0);
        } else {
            // At most 200 pixels, narrower when the window is only just wide enough.
            box->setMinimumWidth(0);
            box->setMaximumWidth(kDropdownWidth);
            d->filterGrid->addWidget(box, 0, int(i));
        }
    }
    // The dropdowns share the width up to their 200 pixels; the last column takes the rest.
    for (int column = 0; column <= int(d->filterBoxes.size()); ++column)
        d->filterGrid->setColumnStretch(column, narrow ? int(column == 0) : int(column < d->filterBoxes.size()));
}

// The sub-screens are opened from here and need both an integer id and a current navigator; if
// either is missing, the press does nothing. The account changes receive the whole user object and
// run on without being awaited, reporting through the controller's signals and the failure sink.
void UsersAdminScreen::onCardAction(UserCardAction action, const QJsonObject &user)
{
    const std::optional<qint64> id = adminUserId(user);
    // Falls back to an empty string, so a missing email does not keep a sub-screen from opening.
    const QString email = jsonTextForm(user.value(u"email"_s)).value_or(QString());
    switch (action) {
    case UserCardAction::DeviceRisk:
        if (Navigator *navigator = Navigator::current(); navigator && id)
            navigator->push(new DeviceRiskScreen(*d->services, *id, email));
        return;
    case UserCardAction::AuditLog:
        if (Navigator *navigator = Navigator::current(); navigator && id)
            navigator->push(new UserAuditLogScreen(*d->services, *id, email));
        return;
    case UserCardAction::ResetAuthenticator: d->controller->confirmResetAuthenticator(user); return;
    case UserCardAction::Premium: d->controller->toggleUserPremium(user); return;
    case UserCardAction::Subadmin: d->controller->toggleUserSubadmin(user); return;
    case UserCardAction::Activation: d->controller->toggleUserActive(user); return;
    }
}

} // namespace vantorel
