/*
 * Shows the offer of a newer build and carries the user's answer through to quitting.
 * runUpdateCheck awaits the checker and hands an offer to showUpdatePrompt, which picks the
 * release notes and waits until an UpdatePromptDialog closes. Choosing to update opens the
 * download and then asks, through confirmQuitBeforeInstall, whether to quit. Both dialogs are
 * created with new and passed to awaitDialog, which shows them, waits for their result code and
 * schedules their deletion.
 */
#include "foundation/update/update_prompt_dialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <QCoroSignal>

#include "foundation/navigation/dialog_over_window.h"
#include "foundation/navigation/messenger.h"
#include "foundation/update/update_checker.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QIcon themedIcon(const QString &name, QStyle::StandardPixmap fallback, const QWidget *widget)
{
    // The widget's style supplies the icon when the desktop theme has none of that name.
    return QIcon::fromTheme(name, widget->style()->standardIcon(fallback, nullptr, widget));
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from detecting markup, so release notes containing tags appear
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QCoro::Task<int> awaitDialog(QDialog *dialog)
{
    // The guard turns null if the dialog is destroyed, for instance along with its parent, so
    // deleteLater reaches only a live dialog. Deletion is deferred because the code after the wait
    // may still run inside the dialog's own finished signal.
    QPointer guard(dialog);
    showDialogOverWindow(dialog);
    const int code = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    co_return code;
}
} // namespace

UpdatePromptDialog::UpdatePromptDialog(UpdateChecker &checker, UpdateInfo info, const QString &notes,
                                       QWidget *parent)
    : QDialog(parent)
    , m_checker(checker)
    , m_info(std::move(info))
{
    setObjectName(u"update_dialog"_s);
    QPointer<QWidget> host(parent);
    // The window is tracked weakly: without a parent, or once it is gone, the default action does
    // nothing.
    m_quit = [host] {
        if (host)
            host->window()->close();
    };
    setWindowTitle(m_info.mandatory ? pickText(u"Update required", u"Kemas kini diperlukan", u"需要更新", u"需要更新")
                                    : pickText(u"Update available", u"Kemas kini tersedia", u"有可用更新", u"有可用更新"));
    // Set before the dialog is shown, since changing window flags hides a visible widget. Escape
    // is not covered by the flag; reject() handles it.
    if (m_info.mandatory)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    setMinimumWidth(420);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    const QString versions = pickText(u"Installed: ", u"Dipasang: ", u"已安装: ", u"已安裝: ")
        + versionLabel(m_info.installedVersion, m_info.installedBuild)
        + pickText(u"  •  Latest: ", u"  •  Terkini: ", u"  •  最新: ", u"  •  最新: ")
        + versionLabel(m_info.latestVersion, m_info.latestBuild);
    QLabel *versionLine = plainLabel(versions, content);
    versionLine->setObjectName(u"update_version_line"_s);
    contentLayout->addWidget(versionLine);
    // Without notes the heading is left out too, so the dialog shows just the version line.
    if (!notes.isEmpty()) {
        contentLayout->addSpacing(16);
        QLabel *heading = plainLabel(pickText(u"What's new", u"Apa yang baharu", u"更新内容", u"更新內容"), content);
        QFont headingFont = heading->font();
        headingFont.setBold(true);
        // A 10-point label font gives an 11.5-point heading.
        headingFont.setPointSizeF(headingFont.pointSizeF() * 1.15);
        heading->setFont(headingFont);
        contentLayout->addWidget(heading);
        contentLayout->addSpacing(4);
        QLabel *notesLabel = plainLabel(notes, content);
        notesLabel->setObjectName(u"update_notes"_s);
        contentLayout->addWidget(notesLabel);
    }
    // Keeps the text at the top when the scroll area is taller than its content.
    contentLayout->addStretch();

    auto *scroll = new QScrollArea;
    // The content follows the width of the scroll area, so wrapped lines reflow. The buttons sit
    // outside it and stay in view however long the notes are.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!m_info.mandatory) {
        auto *skip = new QPushButton(themedIcon(u"media-skip-forward"_s, QStyle::SP_MediaSkipForward, this),
                                     pickText(u"Skip this version", u"Langkau versi ini", u"跳过此版本", u"跳過此版本"));
        skip->setObjectName(u"update_skip_button"_s);
        // Buttons in a QDialog are auto-default, so Enter on a focused one would press it. Turning
        // that off here and for "Later" leaves Enter to "Update now".
        skip->setAutoDefault(false);
        connect(skip, &QPushButton::clicked, this, &UpdatePromptDialog::skipVersion);
        buttons->addWidget(skip);
        auto *later = new QPushButton(pickText(u"Later", u"Nanti", u"稍后", u"稍後"));
        later->setObjectName(u"update_later_button"_s);
        later->setAutoDefault(false);
        // The slot is virtual, so this click runs the override below, which lets a non-mandatory
        // offer close.
        connect(later, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(later);
    }
    auto *update = new QPushButton(themedIcon(u"download"_s, QStyle::SP_ArrowDown, this),
                                   pickText(u"Update now", u"Kemas kini sekarang", u"立即更新", u"立即更新"));
    update->setObjectName(u"update_now_button"_s);
    update->setDefault(true);
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on without its
    // handle.
    connect(update, &QPushButton::clicked, this, [this] { updateNow(); });
    buttons->addWidget(update);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
}

UpdatePromptDialog::~UpdatePromptDialog() = default;

// Replaces the default set in the constructor. updateNow hands on a copy of the action, so a
// change made while the quit question is open affects only the next one.
void UpdatePromptDialog::setQuitAction(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

void UpdatePromptDialog::reject()
{
    // Escape and the window's close button end only an offer that may be postponed.
    if (m_info.mandatory)
        return;
    QDialog::reject();
}

void UpdatePromptDialog::skipVersion()
{
    // The skip is passed to the checker before closing, because the end of the dialog resumes
    // whoever awaits it. The visibility test avoids rejecting a dialog that was closed during this
    // call. The base reject() bypasses the mandatory check, which is fine as only a postponable
    // offer has this button.
    m_checker.skipUpdate(m_info);
    if (isVisible())
        QDialog::reject();
}

QCoro::Task<> UpdatePromptDialog::updateNow()
{
    const bool opened = m_checker.openUpdateDownload(m_info);
    // If the dialog was closed while the page was being opened, neither the error message nor the
    // quit question appears.
    if (!isVisible())
        co_return;
    // On failure the offer stays open, so the user can press the button again. The message is
    // dropped when there is no current messenger.
    if (!opened) {
        if (Messenger *messenger = Messenger::current())
            messenger->showMessage(pickText(u"Unable to open the update page.", u"Tidak dapat membuka halaman kemas kini.",
                                        u"无法打开更新页面。", u"無法開啟更新頁面。"));
        co_return;
    }
    // The offer stays open behind the question; only quitting ends a mandatory one.
    co_await confirmQuitBeforeInstall(this, m_quit);
}

QuitBeforeInstallDialog::QuitBeforeInstallDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"update_quit_dialog"_s);
    setWindowTitle(pickText(u"Quit before installing", u"Keluar sebelum memasang", u"安装前请退出", u"安裝前請退出"));
    setMinimumWidth(380);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(
        pickText(u"The download has started. Quit Vantorel before installing the new version, or the update won't take "
             u"effect until you restart the app.",
             u"Muat turun telah bermula. Keluar daripada Vantorel sebelum memasang versi baharu, atau kemas kini tidak "
             u"akan berkuat kuasa sehingga anda memulakan semula aplikasi.",
             u"下载已开始。请在安装新版本前退出 Vantorel，否则更新要到重新启动应用后才会生效。",
             u"下載已開始。請在安裝新版本前退出 Vantorel，否則更新要到重新啟動應用程式後才會生效。"),
        this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *later = new QPushButton(pickText(u"Later", u"Nanti", u"稍后", u"稍後"));
    later->setObjectName(u"update_quit_later_button"_s);
    later->setAutoDefault(false);
    // The result code is the whole answer: reject() ends with Rejected and accept() with Accepted,
    // and confirmQuitBeforeInstall treats everything but Accepted as "Later".
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(later);
    auto *quit = new QPushButton(themedIcon(u"system-shutdown"_s, QStyle::SP_TitleBarCloseButton, this),
                                 pickText(u"Quit now", u"Keluar sekarang", u"立即退出", u"立即退出"));
    quit->setObjectName(u"update_quit_now_button"_s);
    quit->setDefault(true);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
}

QuitBeforeInstallDialog::~QuitBeforeInstallDialog() = default;

QCoro::Task<bool> confirmQuitBeforeInstall(QWidget *parent, std::function<void()> quit)
{
    const int answer = co_await awaitDialog(new QuitBeforeInstallDialog(parent));
    if (answer != QDialog::Accepted)
        co_return false;
    // Calling an empty std::function would throw, so without an action the answer is still true
    // but nothing is run.
    if (quit)
        quit();
    co_return true;
}

QCoro::Task<> showUpdatePrompt(UpdateChecker &checker, UpdateInfo info, QWidget *parent)
{
    // The notes must be read first, because the next statement moves info into the dialog.
    const QString notes = releaseNotesFor(info, appLanguageLocaleName(currentAppLanguage()));
    co_await awaitDialog(new UpdatePromptDialog(checker, std::move(info), notes, parent));
}

QCoro::Task<> runUpdateCheck(UpdateChecker &checker, QWidget *dialogParent, UpdateCheckHooks hooks)
{
    // The window may be destroyed while the check is pending; the weak pointer lets the code
    // notice that before it calls a hook or uses the window as a parent.
    QPointer<QWidget> parent(dialogParent);
    // The block also covers the hooks and the prompt, so an exception from either ends here as
    // well.
    try {
        std::optional<UpdateInfo> info = co_await checker.checkForUpdate();
        if (!parent)
            co_return;
        // Runs for a check that found no offer too, but not for one that threw.
        if (hooks.checked)
            hooks.checked();
        // stillWanted is asked only when there is an offer, and after the wait, so it judges the
        // state at the moment of showing.
        if (!info || (hooks.stillWanted && !hooks.stillWanted()))
            co_return;
        co_await showUpdatePrompt(checker, std::move(*info), parent);
    } catch (...) {
        // A failed check stays silent; the next session checks again.
    }
}

} // namespace vantorel
