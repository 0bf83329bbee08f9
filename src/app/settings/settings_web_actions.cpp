/*
 * Reaches outside the application for the settings hub: it opens website pages, copies the site
 * link and passes it to the platform's share channel. Sharing falls back to copying when the
 * channel throws or answers with an unexpected outcome. The screen pointer only decides whether a
 * message appears; the action itself goes ahead without it.
 */
#include "settings/settings_web_actions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>
#include <QWidget>

#include "foundation/debug_log.h"
#include "foundation/navigation/link_not_opened.h"
#include "foundation/navigation/messenger.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "foundation/values/external_link_opener.h"
#include "foundation/values/website_links.h"
#include "settings/settings_hub_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void openWebsitePage(const QString &page, const ExternalLinkOpener &opener, const QWidget *screen)
{
    const QUrl address(websitePageUrl(page));
    if (!opener.openExternalLink(address) && screen)
        tellLinkNotOpened(address);
}

void copyWebsiteLink(const QWidget *screen)
{
    QGuiApplication::clipboard()->setText(websitePageUrl(QString()));
    if (screen)
        Messenger::tellCurrent(hubText::websiteLinkCopied());
}

std::optional<QRect> shareOriginOf(const QWidget *entry)
{
    // A row that was deleted, hidden or never given a size has no usable box, so the caller shares
    // without an origin.
    if (!entry || !entry->isVisible() || entry->size().isEmpty())
        return std::nullopt;
    // A row 600 by 56 placed 16 right of and 480 below the window's corner gives the box (16, 480,
    // 600, 56).
    return QRect(entry->mapTo(entry->window(), QPoint(0, 0)), entry->size());
}

QCoro::Task<> shareWebsite(std::optional<QRect> origin, QPointer<QWidget> screen)
{
    const QString address = websitePageUrl(QString());
    QVariantMap arguments{{u"text"_s, hubText::shareText(address)},
                          {u"subject"_s, hubText::shareSubject()},
                          {u"title"_s, u"Vantorel"_s}};
    if (origin) {
        arguments.insert(u"origin"_s, QVariantMap{{u"x"_s, origin->x()}, {u"y"_s, origin->y()},
                                                   {u"width"_s, origin->width()}, {u"height"_s, origin->height()}});
    }
    QString outcome;
    try {
        const PlatformChannel channel(platform::kShare);
        QCoro::Task<QVariant> sharing = channel.invokeMethod(u"share"_s, arguments);
        outcome = (co_await sharing).toString();
    } catch (const std::exception &error) {
        debugLog(u"Share sheet failed: "_s + QString::fromUtf8(error.what()));
        outcome = u"unavailable"_s;
    }
    // Anything else, an empty answer included, leads to the copy.
    if (outcome == u"success" || outcome == u"dismissed")
        co_return;
    // The pointer is read only now, after the wait, and is null if the screen closed meanwhile.
    copyWebsiteLink(screen.data());
}

} // namespace vantorel
