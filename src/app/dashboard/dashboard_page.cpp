#include "dashboard/dashboard_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/first_login_dialog.h"
#include "foundation/after_frame.h"
#include "foundation/api_client.h"
#include "foundation/api_error.h"
#include "foundation/app_services.h"
#include "foundation/debug_log.h"
#include "foundation/home_route.h"
#include "foundation/navigator.h"
#include "foundation/session_store.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

DashboardPage::DashboardPage(AppServices &services, QString identity, bool showFirstLoginTips,
                             std::optional<QString> supportEmail, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_identity(std::move(identity))
    , m_showFirstLoginTips(showFirstLoginTips)
    , m_supportEmail(std::move(supportEmail))
{
    setObjectName(u"dashboard_page"_s);
    setProperty("identity", m_identity);
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *title = new QLabel(l10n.pick(u"Dashboard", u"Papan Pemuka", u"仪表板", u"儀表板"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    auto *who = new QLabel(services.session.email().value_or(QString()), this);
    who->setObjectName(u"dashboard_user_email"_s);
    who->setTextFormat(Qt::PlainText);
    who->setProperty("role", u"muted"_s);
    auto *signOut = new QPushButton(l10n.pick(u"Logout", u"Log keluar", u"退出登录", u"登出"), this);
    signOut->setObjectName(u"dashboard_logout_button"_s);
    connect(signOut, &QPushButton::clicked, this, [this] { logoutToSignIn(); });
    layout->addWidget(title);
    layout->addWidget(who);
    layout->addStretch();
    layout->addWidget(signOut, 0, Qt::AlignLeft);
    showFirstLoginDialogIfNeeded();
}

DashboardPage::~DashboardPage() = default;

QCoro::Task<> DashboardPage::showFirstLoginDialogIfNeeded()
{
    QPointer self(this);
    bool required = false;
    if (const std::optional<QString> token = m_services.session.token()) {
        try {
            const QJsonObject status = co_await ApiClient().fetchAgreementStatus(*token);
            required = status.value(u"agreement_required"_s) == QJsonValue(true);
        } catch (const std::exception &error) {
            debugLog(u"Unable to check agreement status: "_s + failureText(error));
        }
    }
    if (!self || (!required && !m_showFirstLoginTips))
        co_return;
    runAfterFrame(this, [this, required] { openFirstLoginDialog(required); });
}

QCoro::Task<> DashboardPage::openFirstLoginDialog(bool requiresAgreement)
{
    QPointer self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator || !isVisible())
        co_return;
    FirstLoginDialog::Actions actions;
    actions.supportEmail = m_supportEmail;
    actions.requiresAgreement = requiresAgreement;
    if (requiresAgreement) {
        actions.onAcceptAgreement = [self]() -> QCoro::Task<> {
            if (!self)
                co_return;
            if (const std::optional<QString> token = self->m_services.session.token())
                co_await ApiClient().sendAgreementAcceptance(*token);
        };
        actions.onDisagree = [self] {
            if (self)
                self->logoutToSignIn();
        };
    }
    auto *dialog = new FirstLoginDialog(std::move(actions));
    co_await navigator->showDialog(dialog);
}

QCoro::Task<> DashboardPage::logoutToSignIn()
{
    QPointer self(this);
    co_await m_services.session.signOut();
    if (self)
        openSignIn(m_services);
}

} // namespace vantorel
