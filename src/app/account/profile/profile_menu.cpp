/*
 * Shows the account rows and connects each to a screen or a flow. The screen rows push onto the
 * Navigator and are then done. The two flow rows start coroutines that share a pattern: let the
 * controller look the account up, show the fitting dialog, wait until it closes, then call
 * endFlow(). The controller's messages are passed to the Messenger from here, so the dialogs need
 * not show them.
 */
#include "account/profile/profile_menu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/browser_sign_in/browser_sign_in_system_window.h"
#include "account/profile/account_deletion_dialog.h"
#include "account/profile/linked_accounts_screen.h"
#include "account/profile/my_profile_screen.h"
#include "account/profile/password_change_dialog.h"
#include "account/profile/profile_menu_controller.h"
#include "account/profile/profile_menu_texts.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/tinted_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Takes over the screen in both branches: callers create it without a parent, so with no navigator
// to receive it, it would leak unless deleted here.
void pushScreen(QWidget *screen)
{
    if (Navigator *navigator = Navigator::current())
        navigator->push(screen);
    else
        delete screen;
}

void openMyProfile(AppServices &services)
{
    pushScreen(new MyProfileScreen(services));
}

// The information dialog of an account without a password.
QDialog *noPasswordDialog(const AppLocalizations &l10n)
{
    // Created without a parent; changePasswordFlow() hands it straight to showDialog().
    auto *dialog = new QDialog();
    dialog->setObjectName(u"change-password-no-password-dialog"_s);
    dialog->setWindowTitle(profileMenuText::changePassword(l10n));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QLabel(profileMenuText::noPasswordYet(l10n), dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    // The accept role is what makes the button box emit accepted, which closes the dialog through
    // the connection below.
    QPushButton *ok = buttons->addButton(profileMenuText::ok(l10n), QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"change-password-no-password-ok"_s);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return dialog;
}
} // namespace

// The leave callback captures the services and not this menu, because a deletion can finish after
// the menu has been destroyed and still has to open the sign-in. The services must therefore
// outlive any running deletion.
ProfileMenu::ProfileMenu(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new ProfileMenuController(services.session, std::make_shared<SystemBrowserSignInWindow>(),
                                             [&services] { openSignIn(services); }, this))
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"profile_menu"_s);
    m_frame->body()->setSpacing(2);
    // The flows' messages take the place of the bar on show.
    connect(m_controller, &ProfileMenuController::messageRequested, this, [](const QString &text) {
        // Without a current messenger the text is dropped.
        if (Messenger *messenger = Messenger::current()) {
            messenger->hideCurrent();
            messenger->tell(text);
        }
    });
    build();
}

ProfileMenu::~ProfileMenu() = default;

// Rows appear in the order of the calls. The caller sets the text and the click on the returned
// button, which the frame's column owns.
QPushButton *ProfileMenu::addRow(const QString &key, const QIcon &icon, bool chevron)
{
    auto *row = new QPushButton(m_frame->page()->column());
    row->setObjectName(key);
    row->setIcon(icon);
    row->setIconSize(QSize(22, 22));
    row->setMinimumHeight(48);
    row->setCursor(Qt::PointingHandCursor);
    // build() appends to this style sheet for the Delete Account row, so a change here reaches
    // that row too.
    row->setStyleSheet(u"QPushButton { text-align: left; border: none; background: transparent; padding: 8px 12px; }"_s);
    if (chevron) {
        auto *arrow = new QLabel(u"›"_s, row);
        arrow->setProperty("role", u"muted"_s);
        auto *inner = new QHBoxLayout(row);
        inner->setContentsMargins(0, 0, 12, 0);
        // The button draws its own icon and text; this layout lies over it and holds just the
        // arrow, which the stretch pushes to the right edge.
        inner->addStretch(1);
        inner->addWidget(arrow);
    }
    m_frame->body()->addWidget(row);
    return row;
}

void ProfileMenu::build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_frame->setTitle(l10n.pick(u"Profiles", u"Profil", u"个人资料", u"個人資料"));
    const QColor iconColor = accountIconColor();

    QPushButton *profile = addRow(u"profiles-my-profile"_s, accountIcon(AccountIcon::Person, iconColor), true);
    profile->setText(l10n.pick(u"My Profile", u"Profil Saya", u"我的资料", u"我的資料"));
    connect(profile, &QPushButton::clicked, this, [this] { openMyProfile(m_services); });

    QPushButton *password = addRow(u"profiles-change-password"_s, accountIcon(AccountIcon::Lock, iconColor), true);
    password->setText(profileMenuText::changePassword(l10n));
    connect(password, &QPushButton::clicked, this, [this] { changePasswordFlow(); });

    QPushButton *linked =
        addRow(u"profiles-linked-accounts"_s, accountIcon(AccountIcon::Link, iconColor), true);
    linked->setText(l10n.pick(u"Linked accounts", u"Akaun dipautkan", u"已关联账户", u"已連結帳戶"));
    connect(linked, &QPushButton::clicked, this, [this] { pushScreen(new LinkedAccountsScreen(m_services)); });

    QPushButton *sounds = addRow(u"profiles-alert-sounds"_s, accountIcon(AccountIcon::Volume, iconColor), true);
    sounds->setText(l10n.pick(u"Alert Sounds", u"Bunyi Amaran", u"提醒声音", u"提醒聲音"));
    connect(sounds, &QPushButton::clicked, this, [this] { pushScreenRoute(screen_route::kAlertSounds, m_services); });

    QPushButton *macd =
        addRow(u"profiles-macd-profile-settings"_s, accountIcon(AccountIcon::ChartLine, iconColor), true);
    macd->setText(l10n.pick(u"MACD Profile Settings", u"Tetapan Profil MACD", u"MACD 配置设置", u"MACD 設定檔設定"));
    connect(macd, &QPushButton::clicked, this, [this] { pushScreenRoute(screen_route::kMacdProfileSettings, m_services); });

    auto *divider = new QFrame(m_frame->page()->column());
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setProperty("role", u"divider"_s);
    m_frame->body()->addWidget(divider);

    const QColor danger = appliedTheme().error;
    QPushButton *remove = addRow(u"profiles-delete-account"_s, accountIcon(AccountIcon::DeleteForever, danger), false);
    remove->setText(profileMenuText::deleteAccount(l10n));
    // Appended rather than set, since a new style sheet would lose the alignment and padding from
    // addRow(). arg() binds to the literal alone: for a pure red the added rule reads "QPushButton
    // { color: #ff0000; }".
    remove->setStyleSheet(remove->styleSheet() + u"QPushButton { color: %1; }"_s.arg(danger.name()));
    connect(remove, &QPushButton::clicked, this, [this] { deleteAccountFlow(); });
}

QCoro::Task<> ProfileMenu::changePasswordFlow()
{
    // The menu can be destroyed while the coroutine waits, so self is tested after each wait
    // before a member is touched.
    QPointer self(this);
    const AppLocalizations &l10n = AppLocalizations::current();
    const std::optional<bool> hasPassword = co_await m_controller->startPasswordChange();
    // None means the flow did not start or was ended meanwhile. Returning without endFlow()
    // matters: a second click while the look-up runs gets none as well, and ending here would
    // cancel the first click's flow.
    if (!self || !hasPassword)
        co_return;
    if (Navigator *navigator = Navigator::current()) {
        // The value decides the dialog: true opens the form, false the information text, which
        // sends no request and so needs no controller.
        if (*hasPassword)
            co_await navigator->showDialog(new PasswordChangeDialog(*m_controller));
        else
            co_await navigator->showDialog(noPasswordDialog(l10n));
    }
    // Reached without a navigator too, so a started flow does not keep its token.
    if (self)
        m_controller->endFlow();
}

// Opens the same dialog for either kind of confirmation, since the mode is kept in the controller.
// Both ways out before the dialog skip endFlow(), as in changePasswordFlow().
QCoro::Task<> ProfileMenu::deleteAccountFlow()
{
    QPointer self(this);
    const bool started = co_await m_controller->startAccountDeletion();
    if (!self || !started)
        co_return;
    if (Navigator *navigator = Navigator::current())
        co_await navigator->showDialog(new AccountDeletionDialog(*m_controller));
    // A successful deletion replaces the screens, which can destroy this menu before the wait is
    // over.
    if (self)
        m_controller->endFlow();
}

} // namespace vantorel
