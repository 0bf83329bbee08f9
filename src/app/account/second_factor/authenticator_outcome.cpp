#include "account/second_factor/authenticator_outcome.h"

#include "account/second_factor/authenticator_texts.h"
#include "account/second_factor/recovery_codes_dialog.h"
#include "account/sign_in/sign_in_error_text.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QStringList recoveryCodesOf(const QJsonObject &answer)
{
    QStringList codes;
    const QJsonValue list = answer.value(u"recovery_codes"_s);
    if (!list.isArray())
        return codes;
    for (const QJsonValue &item : list.toArray())
        codes.append(item.isString() ? item.toString() : item.toVariant().toString());
    return codes;
}

bool isScreenShown(const QPointer<QWidget> &screen)
{
    if (!screen)
        return false;
    const Navigator *navigator = Navigator::current();
    if (!navigator)
        return true;
    for (int i = 0; i < navigator->depth(); ++i) {
        const QWidget *entry = navigator->screenAt(i);
        if (entry && (entry == screen || entry->isAncestorOf(screen)))
            return true;
    }
    return false;
}

QCoro::Task<> finishSecondFactorSignIn(SignInContext context, QJsonObject answer, QString email, bool showCodes)
{
    const QStringList codes = recoveryCodesOf(answer);
    if (showCodes && !codes.isEmpty())
        co_await showRecoveryCodes(codes);
    if (!isScreenShown(context.screen))
        co_return;
    co_await completeSignIn(context, std::move(answer), std::move(email));
}

QString verificationFailureText(const std::exception_ptr &failure)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return authenticatorText::verificationFailed(l10n) + u": "_s + localizeApiError(l10n, failure);
}

QString verificationRefusalText(const QJsonObject &answer)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return signInErrorText(l10n, answer.value(u"detail"_s), authenticatorText::verificationFailed(l10n));
}

void showAuthenticatorMessage(const QString &text)
{
    if (Messenger *messenger = Messenger::current())
        messenger->showMessage(text);
}

} // namespace vantorel
