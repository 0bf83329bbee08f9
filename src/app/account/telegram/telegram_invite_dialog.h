#pragma once

#include <functional>

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include "account/telegram/telegram_trend_info_controller.h"

class QDialog;

namespace vantorel {

// "Complete in Telegram": one open button per known service among the invites, then Close.
// The open buttons leave the dialog open, so the user can open both invites.
QDialog *buildTelegramInviteDialog(const QList<TelegramInvite> &invites, std::function<void(const QString &link)> open);

// Shows the invites and resolves when the dialog closes; the buttons open links through the
// controller while it exists.
QCoro::Task<> showTelegramInvites(QList<TelegramInvite> invites, QPointer<TelegramTrendInfoController> controller);

} // namespace vantorel
