/*
 * Wraps one call to the platform's file selector as a coroutine that gives a path or nothing. The
 * offered extensions come from contactAttachmentExtensions(), the same list
 * isContactAttachmentName tests, but the returned path is not tested here.
 */
#include "settings/contact_file_picker.h"

#include <QVariantList>
#include <QVariantMap>

#include "foundation/debug_log.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "l10n/app_localizations.h"
#include "settings/contact_form.h"
#include "settings/contact_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<std::optional<QString>> pickContactFile()
{
    const QVariantMap group{{u"label"_s, contactText::attachmentFilterLabel(AppLocalizations::current())},
                            {u"extensions"_s, contactAttachmentExtensions()}};
    try {
        const PlatformChannel channel(platform::kFileSelector);
        QCoro::Task<QVariant> asking =
            channel.invokeMethod(u"openFile"_s, {{u"acceptedTypeGroups"_s, QVariantList{group}}});
        const QVariant answer = co_await asking;
        // A null answer and an empty path are treated alike, as nothing chosen.
        const QString path = answer.isNull() ? QString() : answer.toString();
        if (!path.isEmpty())
            co_return path;
    } catch (const PlatformException &error) {
        // Only PlatformException ends as "no file"; another exception type reaches the awaiting
        // caller.
        debugLog(u"Error picking a contact attachment: "_s + error.text());
    }
    co_return std::nullopt;
}

} // namespace vantorel
