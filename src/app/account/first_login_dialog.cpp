/*
 * Builds the dialog shown at first login in one of two forms, fixed at construction by
 * requiresAgreement: a prompt with an agree and a disagree button, or a hint with one closing
 * button. Agreeing awaits the caller's callback and closes the dialog only if that succeeds.
 * Disagreeing closes it first and then runs its callback.
 */
#include "account/first_login_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/api_error.h"
#include "foundation/messenger.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

FirstLoginDialog::FirstLoginDialog(Actions actions, QWidget *parent)
    : QDialog(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"first_login_dialog"_s);
    const AppLocalizations &l10n = AppLocalizations::current();
    setWindowTitle(l10n.pick(u"Welcome to Vantorel", u"Selamat datang ke Vantorel", u"欢迎使用 Vantorel", u"歡迎使用 Vantorel"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(m_actions.requiresAgreement
                                ? l10n.pick(u"Please read and accept the user agreement to continue.",
                                            u"Sila baca dan terima perjanjian pengguna untuk meneruskan.",
                                            u"请阅读并接受用户协议以继续。", u"請閱讀並接受使用者協議以繼續。")
                                : l10n.pick(u"Add your coins in My Coins to see them across the dashboard.",
                                            u"Tambah syiling anda dalam Syiling Saya untuk melihatnya di seluruh papan pemuka.",
                                            u"在「我的币种」中添加币种，即可在仪表板中查看。",
                                            u"在「我的幣種」中新增幣種，即可在儀表板中查看。"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    if (m_actions.requiresAgreement) {
        // In this block the name accept means the button and hides QDialog::accept, so the
        // dialog's own slot can't be called by that name here.
        auto *accept = new QPushButton(l10n.pick(u"I agree", u"Saya setuju", u"我同意", u"我同意"), this);
        accept->setObjectName(u"first_login_accept_agreement"_s);
        accept->setProperty("role", u"primary"_s);
        auto *disagree = new QPushButton(l10n.pick(u"I disagree", u"Saya tidak setuju", u"我不同意", u"我不同意"), this);
        disagree->setObjectName(u"first_login_disagree"_s);
        // The returned task is dropped; a QCoro coroutine carries on without it.
        connect(accept, &QPushButton::clicked, this, [this] { accept_(); });
        connect(disagree, &QPushButton::clicked, this, [this] {
            // Copied before reject(), so the callback can still run if closing leads to the
            // dialog's deletion and m_actions goes with it.
            const auto onDisagree = m_actions.onDisagree;
            reject();
            if (onDisagree)
                onDisagree();
        });
        layout->addWidget(accept);
        layout->addWidget(disagree);
    } else {
        auto *close = new QPushButton(l10n.pick(u"Got it", u"Faham", u"知道了", u"知道了"), this);
        close->setObjectName(u"first_login_close"_s);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(close);
    }
}

QCoro::Task<> FirstLoginDialog::accept_()
{
    // The dialog can be destroyed while the callback is awaited; self then turns null, and it is
    // tested before the dialog is used again.
    QPointer self(this);
    try {
        // Without a callback there is nothing to wait for, and the dialog closes at once.
        if (m_actions.onAcceptAgreement)
            co_await m_actions.onAcceptAgreement();
    } catch (const std::exception &error) {
        // A failure leaves the dialog open, so the user can try again or disagree.
        if (self && Messenger::current()) {
            const AppLocalizations &l10n = AppLocalizations::current();
            Messenger::current()->showMessage(l10n.pick(u"Error", u"Ralat", u"错误", u"錯誤") + u": "_s
                                              + localizeApiError(l10n, error));
        }
        co_return;
    }
    if (self)
        accept();
}

} // namespace vantorel
