/*
 * Picks the value that explains a refusal and has it localized: [{"msg": "x"}] yields "x", while
 * an empty list or a list of plain texts is passed on whole.
 */
#include "account/sign_in/sign_in_error_text.h"

#include <QJsonArray>
#include <QJsonObject>

#include "l10n/api_error_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString signInErrorText(const AppLocalizations &language, const QJsonValue &detail, const QString &fallback)
{
    QJsonValue reason = detail;
    if (detail.isArray()) {
        const QJsonArray list = detail.toArray();
        if (!list.isEmpty() && list.first().isObject())
            reason = list.first().toObject().value(u"msg"_s);
    }
    return localizeApiError(language, reason.toVariant(), fallback);
}

} // namespace vantorel
