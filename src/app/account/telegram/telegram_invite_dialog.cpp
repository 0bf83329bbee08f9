/*
 * Builds the dialog that lists Telegram invites as open buttons and shows it until it closes. A
 * click passes the invite's link to a callback, which the showing coroutine ties to the
 * controller. The builder itself knows no controller, so it works with any callback or with an
 * empty one.
 */
#include "account/telegram/telegram_invite_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/telegram/telegram_dialog.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_texts.h"
#include "foundation/widgets/modal_dialog.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kTextWidth = 520;
} // namespace

QDialog *buildTelegramInviteDialog(const QList<TelegramInvite> &invites, std::function<void(const QString &link)> open)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(telegramText::inviteText(l10n), body);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMaximumWidth(kTextWidth);
    column->addWidget(text);
    column->addSpacing(8);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // Adds a button for the first invite of the service and then returns, so duplicates add
    // nothing and a service without an invite gets no button.
    const auto addOpen = [&](QStringView service, const QString &label, const QString &key) {
        for (const TelegramInvite &invite : invites) {
            if (invite.service != service)
                continue;
            auto *button = new QPushButton(label, body);
            button->setObjectName(key);
            button->setProperty("role", u"primary"_s);
            // The link and the callback are copied into the handler, since clicks come after this
            // function has returned and its references may be gone.
            QObject::connect(button, &QPushButton::clicked, body, [open, link = invite.link] {
                if (open)
                    open(link);
            });
            row->addWidget(button);
            return;
        }
    };
    // These two calls fix the button order, whatever the order of the list, and an invite for
    // another service is left out.
    addOpen(kTrendSummariesKey, telegramText::openTrendSummaries(l10n), u"telegram-open-trend-summaries"_s);
    addOpen(kTrendStatusKey, telegramText::openTrendStatus(l10n), u"telegram-open-trend-status"_s);
    column->addLayout(row);

    return buildTelegramDialog(ModalDialog{.key = u"telegram-trend-invites-dialog"_s,
                                           .title = telegramText::inviteTitle(l10n),
                                           .body = body,
                                           .mainAction = telegramText::close(l10n)},
                               u"telegram-invites-close"_s);
}

QCoro::Task<> showTelegramInvites(QList<TelegramInvite> invites, QPointer<TelegramTrendInfoController> controller)
{
    // The QPointer turns null when the controller is destroyed, so a click after that does
    // nothing.
    QDialog *dialog = buildTelegramInviteDialog(invites, [controller](const QString &link) {
        if (controller)
            controller->openInvite(link);
    });
    co_await showTelegramDialog(dialog);
}

} // namespace vantorel
