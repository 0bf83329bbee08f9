#include "account/browser_sign_in/browser_sign_in_system_window.h"

#include <memory>
#include <optional>

#include <QCoroSignal>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/browser_sign_in/browser_callback_relay.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/navigation/navigator.h"
#include "foundation/platform/platform_channel.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
SystemBrowserSignInWindow::Launcher &defaultLauncher()
{
    static SystemBrowserSignInWindow::Launcher launcher;
    return launcher;
}

QDialog *waitingDialog()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *dialog = new QDialog();
    dialog->setObjectName(u"oidc-waiting-dialog"_s);
    dialog->setWindowTitle(l10n.pick(u"Sign in with your browser", u"Log masuk dengan pelayar anda",
                                     u"使用浏览器登录", u"使用瀏覽器登入"));
    dialog->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(16);
    auto *text = new QLabel(
        l10n.pick(u"Finish signing in on the page that opened in your browser. This window closes by itself when "
                  u"you are done.",
                  u"Selesaikan log masuk pada halaman yang dibuka dalam pelayar anda. Tetingkap ini akan ditutup "
                  u"sendiri apabila anda selesai.",
                  u"请在浏览器中打开的页面上完成登录。完成后此窗口会自动关闭。",
                  u"請在瀏覽器開啟的頁面上完成登入。完成後此視窗會自動關閉。"),
        dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new BusyIndicator(28, 3, dialog), 0, Qt::AlignHCenter);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancel = buttons->addButton(l10n.pick(u"Cancel", u"Batal", u"取消", u"取消"),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"oidc-waiting-cancel"_s);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

PlatformException cancelled()
{
    return PlatformException(BrowserSignInWindow::kCancelledCode.toString(), u"The sign-in was cancelled."_s);
}
} // namespace

SystemBrowserSignInWindow::SystemBrowserSignInWindow(Launcher launcher)
    : m_launcher(std::move(launcher))
{
}

void SystemBrowserSignInWindow::setDefaultLauncher(Launcher launcher)
{
    defaultLauncher() = std::move(launcher);
}

QCoro::Task<QUrl> SystemBrowserSignInWindow::authenticate(QUrl address, QString callbackScheme)
{
    const Launcher launch = m_launcher   ? m_launcher
                            : defaultLauncher() ? defaultLauncher()
                                                : Launcher([](const QUrl &url) { return QDesktopServices::openUrl(url); });

    // Listening starts before the browser opens, so even a quick return is not missed.
    QDialog *dialog = waitingDialog();
    auto callback = std::make_shared<std::optional<QUrl>>();
    QObject::connect(&BrowserCallbackRelay::instance(), &BrowserCallbackRelay::callbackReceived, dialog,
                     [dialog, callback, callbackScheme](const QUrl &url) {
                         if (url.scheme() != callbackScheme || callback->has_value())
                             return;
                         *callback = url;
                         dialog->accept();
                     });

    if (!launch(address)) {
        delete dialog;
        throw PlatformException(u"BROWSER_UNAVAILABLE"_s, u"The browser could not be opened."_s);
    }

    int result = QDialog::Rejected;
    if (Navigator *navigator = Navigator::current()) {
        result = co_await navigator->showDialog(dialog);
    } else {
        QPointer<QDialog> guard(dialog);
        dialog->open();
        result = co_await qCoro(dialog, &QDialog::finished);
        if (guard)
            guard->deleteLater();
    }
    if (result != QDialog::Accepted || !callback->has_value())
        throw cancelled();
    co_return **callback;
}

} // namespace vantorel
