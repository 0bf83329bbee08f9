/*
 * Builds one timed message for the current Messenger and returns without waiting for the user;
 * with no messenger the call does nothing.
 */
#include "foundation/navigation/link_not_opened.h"

#include <QClipboard>
#include <QGuiApplication>

#include "foundation/navigation/messenger.h"
#include "foundation/settings/app_language.h"
#include "foundation/values/external_link_opener.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void tellLinkNotOpened(const QUrl &address)
{
    Messenger *messenger = Messenger::current();
    if (!messenger)
        return;
    // Long enough to read and copy an address.
    messenger->show(Messenger::Message{.text = linkNotOpenedText(address),
                                       .actionLabel = pickText(u"Copy", u"Salin", u"复制", u"複製"),
                                       .action = [address] {
                                           // The address is captured by value, because the button
                                           // may be pressed long after the caller's URL is gone.
                                           QGuiApplication::clipboard()->setText(address.toString());
                                       },
                                       .durationMs = 10000,
                                       .timedWithAction = true});
}

} // namespace vantorel
