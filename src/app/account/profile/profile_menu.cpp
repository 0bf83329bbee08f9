#include "account/profile/profile_menu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "account/profile/account_deletion_dialog.h"
#include "foundation/widgets/tinted_icon.h"
#include "account/profile/identities_answer.h"
#include "account/profile/linked_accounts_screen.h"
#include "account/profile/my_profile_screen.h"
#include "account/profile/password_change_dialog.h"
#include "account/profile/profile_menu_texts.h"
#include "foundation/widgets/screen_title_bar.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "account/profile/identity_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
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
    auto *dialog = new QDialog();
    dialog->setObjectName(u"change-password-no-password-dialog"_s);
    dialog->setWindowTitle(profileMenuText::changePassword(l10n));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QLabel(profileMenuText::noPasswordYet(l10n), dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(profileMenuText::ok(l10n), QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"change-password-no-password-ok"_s);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return dialog;
}
} // namespace

ProfileMenu::ProfileMenu(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(u"profile_menu"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar(this, this);
    layout->addWidget(m_titleBar);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(8, 8, 8, 8);
    m_rows->setSpacing(2);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    build();
}

ProfileMenu::~ProfileMenu() = default;

QPushButton *ProfileMenu::addRow(const QString &key, const QIcon &icon, bool chevron)
{
    auto *row = new QPushButton(m_rows->parentWidget());
    row->setObjectName(key);
    row->setIcon(icon);
    row->setIconSize(QSize(22, 22));
    row->setMinimumHeight(48);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(u"QPushButton { text-align: left; border: none; background: transparent; padding: 8px 12px; }"_s);
    if (chevron) {
        auto *arrow = new QLabel(u"›"_s, row);
        arrow->setProperty("role", u"muted"_s);
        auto *inner = new QHBoxLayout(row);
        inner->setContentsMargins(0, 0, 12, 0);
        inner->addStretch(1);
        inner->addWidget(arrow);
    }
    m_rows->addWidget(row);
    return row;
}

void ProfileMenu::build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_titleBar->setTitle(l10n.pick(u"Profiles", u"Profil", u"个人资料", u"個人資料"));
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

    auto *divider = new QFrame(m_rows->parentWidget());
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setProperty("role", u"divider"_s);
    m_rows->addWidget(divider);

    const QColor danger = appliedTheme().error;
    QPushButton *remove = addRow(u"profiles-delete-account"_s, accountIcon(AccountIcon::DeleteForever, danger), false);
    remove->setText(profileMenuText::deleteAccount(l10n));
    remove->setStyleSheet(remove->styleSheet() + u"QPushButton { color: %1; }"_s.arg(danger.name()));
    connect(remove, &QPushButton::clicked, this, [this] { deleteAccountFlow(); });
    m_rows->addStretch(1);
}

QCoro::Task<> ProfileMenu::changePasswordFlow()
{
    QPointer self(this);
    const AppLocalizations &l10n = AppLocalizations::current();
    const std::optional<QString> token = m_services.session.token();
    const ApiClient api;
    const std::optional<QJsonObject> identities = co_await fetchIdentitiesOrNull(api, token);
    if (!self)
        co_return;
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    if (identities && lacksPassword(*identities)) {
        co_await navigator->showDialog(noPasswordDialog(l10n));
        co_return;
    }
    co_await navigator->showDialog(new PasswordChangeDialog(token));
}

QCoro::Task<> ProfileMenu::deleteAccountFlow()
{
    QPointer self(this);
    const std::optional<QString> token = m_services.session.token();
    const ApiClient api;
    const std::optional<QJsonObject> identities = co_await fetchIdentitiesOrNull(api, token);
    if (!self)
        co_return;
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    co_await navigator->showDialog(new AccountDeletionDialog(m_services, decideDeletionMode(identities), token));
}

} // namespace vantorel
