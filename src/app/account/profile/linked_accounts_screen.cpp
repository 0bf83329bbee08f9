/*
 * Shows the controller's linked-identity state as one column that is thrown away and rebuilt on
 * each render: a note and, unless the user is an administrator, tiles, a busy indicator or an
 * unavailable text. A click on a tile's button starts a coroutine of the controller, whose changed
 * signal leads back to render() and whose messages go to the messenger. A removal first passes
 * through confirmDisconnect(), which the constructor hands to the controller. No widget of the
 * column is kept in a member, so state that must outlast a render belongs in the controller.
 */
#include "account/profile/linked_accounts_screen.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/browser_sign_in/browser_sign_in_provider_icon.h"
#include "account/browser_sign_in/browser_sign_in_system_window.h"
#include "account/profile/identities_answer.h"
#include "account/profile/linked_accounts_controller.h"
#include "foundation/app_services.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/tinted_icon.h"
#include "l10n/api_message_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString connectLabel(const AppLocalizations &l10n, const QString &name)
{
    // The name goes in through %1 rather than by joining strings, so each translation decides
    // where it stands.
    return l10n.pick(u"Connect %1", u"Sambung %1", u"关联 %1", u"連結 %1").arg(name);
}

// Shared by the tile's button, the dialog's title and its confirming button, so all three read the
// same.
QString disconnectLabel(const AppLocalizations &l10n, const QString &name)
{
    return l10n.pick(u"Disconnect %1", u"Putuskan %1", u"解除关联 %1", u"解除連結 %1").arg(name);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel would otherwise guess the format from the content. Names and email addresses pass
    // through here, and one holding "<b>" must show those characters rather than turn bold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The confirmation of a removal; true only for the confirming button.
QCoro::Task<bool> confirmDisconnect(QString name)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    Navigator *navigator = Navigator::current();
    // With nowhere to show the question the answer is no, and disconnectIdentity() then ends
    // before it sends a request.
    if (!navigator)
        co_return false;
    auto *dialog = new QDialog();
    dialog->setObjectName(u"linked-account-disconnect-dialog"_s);
    dialog->setWindowTitle(disconnectLabel(l10n, name));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(plainLabel(
        l10n.pick(u"Disconnect %1? You will sign in with your email address and password.",
                  u"Putuskan %1? Anda akan log masuk dengan alamat e-mel dan kata laluan anda.",
                  u"解除关联 %1？您将使用电子邮件地址和密码登录。", u"解除連結 %1？您將使用電子郵件地址和密碼登入。")
            .arg(name),
        dialog));
    auto *buttons = new QDialogButtonBox(dialog);
    // Named here: Qt has no Malay texts for its standard buttons.
    QPushButton *cancel =
        buttons->addButton(l10n.pick(u"Cancel", u"Batal", u"取消", u"取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"linked-account-disconnect-cancel"_s);
    QPushButton *confirm = buttons->addButton(disconnectLabel(l10n, name), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(u"linked-account-disconnect-confirm"_s);
    // The button box only reports which role was clicked; these two connections turn that into the
    // dialog's result code, which the last line compares.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The coroutine waits here while the dialog is open. Cancel and the Escape key both end in
    // reject(), giving Rejected (0), so the comparison with Accepted (1) yields false for either.
    const int answer = co_await navigator->showDialog(dialog);
    co_return answer == QDialog::Accepted;
}
} // namespace

// The order matters: the confirmation and the connections are in place before the first render()
// creates a button and before loading can report anything. The controller is a child of the screen
// and goes with it, while the browser window is shared and can live on in a running link.
LinkedAccountsScreen::LinkedAccountsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(new LinkedAccountsController(services.session, std::make_shared<SystemBrowserSignInWindow>(), this))
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"linked_accounts_screen"_s);
    m_frame->body()->setSpacing(8);
    // Must be set before a removal can start: without a callback disconnectIdentity() counts the
    // removal as confirmed and sends it unasked.
    m_controller->setConfirmDisconnect([](QString name) { return confirmDisconnect(std::move(name)); });
    connect(m_controller, &LinkedAccountsController::changed, this, &LinkedAccountsScreen::render);
    connect(m_controller, &LinkedAccountsController::messageRequested, this, &Messenger::tellCurrent);
    // The administrator note follows a change of the role.
    connect(&services.session, &SessionStore::changed, this, &LinkedAccountsScreen::render);
    // Texts are picked while the widgets are built, so a new language needs a full rebuild.
    connect(&services.locale, &LocaleSettings::changed, this, &LinkedAccountsScreen::render);
    // Nothing is loaded yet, so this first pass shows the busy indicator, or only the note for an
    // administrator.
    render();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, and the outcome arrives through changed.
    m_controller->loadIdentities();
}

LinkedAccountsScreen::~LinkedAccountsScreen() = default;

const std::optional<QJsonObject> &LinkedAccountsScreen::data() const
{
    return m_controller->data();
}

bool LinkedAccountsScreen::hasFailed() const
{
    return m_controller->hasFailed();
}

const std::optional<QString> &LinkedAccountsScreen::runningProvider() const
{
    return m_controller->runningProvider();
}

void LinkedAccountsScreen::render()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_frame->setTitle(l10n.pick(u"Linked accounts", u"Akaun dipautkan", u"已关联账户", u"已連結帳戶"));
    QVBoxLayout *list = m_frame->body();
    QWidget *column = m_frame->page()->column();
    // Taking an item from the layout passes its ownership here but leaves the widget alive under
    // the column, so both must be freed. The widget goes through deleteLater() because render()
    // can run inside the click of a button in this same column: connectIdentity() emits changed
    // before it first waits, and an immediate delete would destroy that button during its own
    // signal.
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }

    const bool admin = m_services.session.isAdmin();
    QLabel *note = plainLabel(
        admin ? l10n.pick(u"Administrator accounts sign in with email and password only.",
                          u"Akaun pentadbir hanya boleh log masuk dengan e-mel dan kata laluan.",
                          u"管理员账户只能使用电子邮件和密码登录。", u"管理員帳戶只能使用電子郵件和密碼登入。")
              : l10n.pick(u"Sign in with these accounts as well as with your email address and password.",
                          u"Log masuk dengan akaun ini serta dengan alamat e-mel dan kata laluan anda.",
                          u"除电子邮件地址和密码外，也可使用这些账户登录。",
                          u"除電子郵件地址和密碼外，也可使用這些帳戶登入。"),
        column);
    note->setObjectName(u"linked-accounts-note"_s);
    note->setProperty("role", u"muted"_s);
    list->addWidget(note);
    // Returns before the identities are looked at. They are loaded for administrators too, so when
    // the role is dropped the next render can show the tiles from data already held.
    if (admin)
        return;

    const std::optional<QJsonObject> &data = m_controller->data();
    // Three cases: no answer and no failure means still loading; no answer after a failure means
    // unavailable; any answer means tiles. Since a failed reload keeps the earlier answer, the
    // tiles then stay rather than give way to the unavailable text.
    if (!data && !m_controller->hasFailed()) {
        list->addWidget(new BusyIndicator(28, 3, column), 0, Qt::AlignHCenter);
    } else if (!data) {
        QLabel *unavailable = plainLabel(l10n.pick(u"Unavailable", u"Tidak tersedia", u"不可用", u"無法使用"), column);
        unavailable->setObjectName(u"linked-accounts-unavailable"_s);
        list->addWidget(unavailable);
    } else {
        for (const QString &provider : providersShown(*data))
            list->addWidget(linkedAccountTile(provider, column));
        if (lacksPassword(*data)) {
            QLabel *noPassword = plainLabel(
                l10n.pick(u"This account has no password yet. To sign in with your email address too, set one "
                          u"with Reset on the sign-in screen.",
                          u"Akaun ini belum mempunyai kata laluan. Untuk log masuk dengan alamat e-mel anda juga, "
                          u"tetapkan satu melalui Tetapkan Semula di skrin log masuk.",
                          u"此账户尚未设置密码。如需同时使用电子邮件地址登录，请在登录界面通过“重置”设置密码。",
                          u"此帳戶尚未設定密碼。如需同時使用電子郵件地址登入，請在登入畫面透過「重設」設定密碼。"),
                column);
            noPassword->setObjectName(u"linked-accounts-no-password"_s);
            list->addWidget(noPassword);
        }
    }
}

// Builds one provider's row: icon, name with its link state, and either a button or a busy
// indicator. The controller must already hold an answer, because data() is dereferenced unchecked;
// render() calls this only in the branch where it does.
QWidget *LinkedAccountsScreen::linkedAccountTile(const QString &provider, QWidget *parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString name = signInProviderLabel(provider);
    const std::optional<LinkedIdentity> identity = identityOf(*m_controller->data(), provider);
    const std::optional<QString> &running = m_controller->runningProvider();

    auto *tile = new QFrame(parent);
    tile->setObjectName(u"linked-account:"_s + provider);
    tile->setProperty("role", u"card"_s);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    auto *icon = new QLabel(tile);
    icon->setPixmap(providerIcon(provider, accountIconColor()).pixmap(24, 24));
    row->addWidget(icon);

    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel *title = plainLabel(name, tile);
    title->setObjectName(u"linked-account-title"_s);
    QLabel *subtitle = plainLabel(identity ? l10n.pick(u"Connected as %1", u"Disambungkan sebagai %1",
                                                       u"已关联为 %1", u"已連結為 %1")
                                                 .arg(identity->email)
                                           : l10n.pick(u"Not connected", u"Tidak disambungkan", u"未关联", u"未連結"),
                                  tile);
    subtitle->setObjectName(u"linked-account-subtitle"_s);
    subtitle->setProperty("role", u"muted"_s);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    // The stretch of 1 gives the texts all spare width and keeps the button or indicator at the
    // right edge.
    row->addLayout(texts, 1);

    // An empty optional equals no provider, so an idle controller never takes this branch. While
    // one of two providers is running, its tile shows the indicator and the other tile a disabled
    // button.
    if (running == provider) {
        row->addWidget(new BusyIndicator(18, 2, tile));
        return tile;
    }
    auto *button = new QPushButton(identity ? disconnectLabel(l10n, name) : connectLabel(l10n, name), tile);
    button->setObjectName(u"linked-account-action"_s);
    button->setProperty("role", u"text"_s);
    // Disabled on every tile while any change runs, matching the controller, which ignores a
    // second one.
    button->setEnabled(!running);
    if (identity) {
        // The id is copied out because the identity is a local that is gone by the time of the
        // click.
        const qint64 id = identity->id;
        connect(button, &QPushButton::clicked, this,
                [this, provider, id] { m_controller->disconnectIdentity(provider, id); });
    } else {
        connect(button, &QPushButton::clicked, this, [this, provider] { m_controller->connectIdentity(provider); });
    }
    row->addWidget(button);
    return tile;
}

} // namespace vantorel
