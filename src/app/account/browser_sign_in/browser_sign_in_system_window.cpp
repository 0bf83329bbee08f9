/*
 * Opens the sign-in address in the browser and keeps a dialog up until the relay delivers the
 * callback or the user gives up. The relay's handler stores the address in a shared slot and
 * accepts the dialog, which wakes the waiting coroutine. The connection belongs to the dialog, so
 * listening ends when the dialog is destroyed. An accepted dialog with a stored address is the one
 * successful outcome; any other raises the cancelled exception.
 */
#include "account/browser_sign_in/browser_sign_in_system_window.h"

#include <memory>
#include <optional>

#include <QClipboard>
#include <QCoroSignal>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
// Returns a reference to one process-wide launcher, through which setDefaultLauncher replaces it.
// It starts out empty, which authenticate takes as a wish for the desktop's own browser.
SystemBrowserSignInWindow::Launcher &defaultLauncher()
{
    static SystemBrowserSignInWindow::Launcher launcher;
    return launcher;
}

// What the dialog says: where to finish, and the address to copy when the browser shows nothing
// (or could not be opened at all).
QString waitingText(const AppLocalizations &l10n, bool browserOpened)
{
    if (browserOpened)
        return l10n.pick(u"Finish signing in in your browser. If nothing happens, copy this address into your "
                         u"browser:",
                         u"Selesaikan log masuk dalam pelayar anda. Jika tiada apa-apa berlaku, salin alamat ini ke "
                         u"dalam pelayar anda:",
                         u"请在浏览器中完成登录。如果没有任何反应，请将此地址复制到浏览器中：",
                         u"請在瀏覽器中完成登入。如果沒有任何反應，請將此網址複製到瀏覽器中：");
    return l10n.pick(u"Your browser could not be opened. To sign in, copy this address into a browser on this "
                     u"computer:",
                     u"Pelayar anda tidak dapat dibuka. Untuk log masuk, salin alamat ini ke dalam pelayar pada "
                     u"komputer ini:",
                     u"无法打开您的浏览器。要登录，请将此地址复制到这台电脑上的浏览器中：",
                     u"無法開啟您的瀏覽器。若要登入，請將此網址複製到這台電腦上的瀏覽器中：");
}

// Builds the dialog without a parent and without showing it, so its lifetime is left to
// authenticate.
QDialog *waitingDialog(const QUrl &address)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *dialog = new QDialog();
    dialog->setObjectName(u"oidc-waiting-dialog"_s);
    dialog->setWindowTitle(l10n.pick(u"Sign in with your browser", u"Log masuk dengan pelayar anda",
                                     u"使用浏览器登录", u"使用瀏覽器登入"));
    dialog->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(12);
    // The text first assumes that the browser opens. After a failed launch authenticate looks this
    // label up by its object name and rewrites it, so the name must be the same there.
    auto *text = new QLabel(waitingText(l10n, true), dialog);
    text->setObjectName(u"oidc-waiting-text"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);

    // Read-only and selectable: a long address scrolls in one line instead of stretching the dialog.
    auto *addressRow = new QHBoxLayout;
    addressRow->setSpacing(8);
    // The fully encoded form keeps percent escapes, so the copied text can be pasted into a
    // browser as it stands.
    auto *field = new QLineEdit(address.toString(QUrl::FullyEncoded), dialog);
    field->setObjectName(u"oidc-waiting-address"_s);
    field->setReadOnly(true);
    // Setting a text leaves the cursor at its end; moving it to 0 shows the start of a long
    // address, with the host.
    field->setCursorPosition(0);
    field->setAccessibleName(l10n.pick(u"Sign-in address", u"Alamat log masuk", u"登录地址", u"登入網址"));
    addressRow->addWidget(field, 1);
    auto *copy = new QPushButton(l10n.pick(u"Copy", u"Salin", u"复制", u"複製"), dialog);
    copy->setObjectName(u"oidc-waiting-copy"_s);
    QObject::connect(copy, &QPushButton::clicked, field, [field] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(field->text());
        // The selection shows what was copied, and lets the user copy by hand if there was no
        // clipboard.
        field->selectAll();
    });
    addressRow->addWidget(copy);
    layout->addLayout(addressRow);

    layout->addWidget(new BusyIndicator(28, 3, dialog), 0, Qt::AlignHCenter);
    auto *buttons = new QDialogButtonBox(dialog);
    // The reject role makes a click emit rejected, which closes the dialog with Rejected and so
    // ends in the cancelled exception.
    QPushButton *cancel = buttons->addButton(l10n.pick(u"Cancel", u"Batal", u"取消", u"取消"),
                                             QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"oidc-waiting-cancel"_s);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

PlatformException cancelled()
{
    // BrowserSignIn compares this code to tell a cancelled sign-in from a browser that is
    // unavailable, so both must use the same constant.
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
    // This window's own launcher comes first, then the process-wide one, then the desktop service.
    // The choice is copied into the coroutine, so a later change of the default does not affect a
    // sign-in under way.
    const Launcher launch = m_launcher   ? m_launcher
                            : defaultLauncher() ? defaultLauncher()
                                                : Launcher([](const QUrl &url) { return QDesktopServices::openUrl(url); });

    // Listening starts before the browser opens, so even a quick return is not missed.
    QDialog *dialog = waitingDialog(address);
    // Shared because the handler and the coroutine each need it and either may be destroyed first.
    auto callback = std::make_shared<std::optional<QUrl>>();
    QObject::connect(&BrowserCallbackRelay::instance(), &BrowserCallbackRelay::callbackReceived, dialog,
                     [dialog, callback, callbackScheme](const QUrl &url) {
                         // The first matching address wins; a second one arriving before the
                         // dialog is gone is ignored, and so is an address of a scheme other than
                         // the caller's.
                         if (url.scheme() != callbackScheme || callback->has_value())
                             return;
                         *callback = url;
                         dialog->accept();
                     });
    // A browser that cannot be opened leaves the address to copy by hand; the return is awaited
    // the same.
    if (!launch(address))
        dialog->findChild<QLabel *>(u"oidc-waiting-text"_s)->setText(waitingText(AppLocalizations::current(), false));

    int result = QDialog::Rejected;
    if (Navigator *navigator = Navigator::current()) {
        result = co_await navigator->showDialog(dialog);
    } else {
        QPointer<QDialog> guard(dialog);
        // open returns at once, unlike exec, so the coroutine can wait for finished without a
        // nested event loop.
        dialog->open();
        result = co_await qCoro(dialog, &QDialog::finished);
        // The dialog may have been destroyed during the wait, hence the guard. Deletion is
        // deferred because the coroutine can resume from within the dialog's own finished signal.
        if (guard)
            guard->deleteLater();
    }
    // Both are checked because a dialog accepted without a stored address has nothing to return.
    if (result != QDialog::Accepted || !callback->has_value())
        throw cancelled();
    // The first star reaches through the shared pointer, the second takes the address out of the
    // optional, which the check above has shown to be filled.
    co_return **callback;
}

} // namespace vantorel
