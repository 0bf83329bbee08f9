/*
 * Filters links by scheme and host before handing them to a launcher function, and words the
 * message for one that did not open.
 */
#include "foundation/values/external_link_opener.h"

#include <QDesktopServices>

#include "foundation/debug_log.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// An empty launcher is replaced here, so openExternalLink can call m_launcher without a test.
ExternalLinkOpener::ExternalLinkOpener(Launcher launcher)
    : m_launcher(launcher ? std::move(launcher) : Launcher([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
}

bool ExternalLinkOpener::isOpenableLink(const QUrl &uri)
{
    const QString scheme = uri.scheme().toLower();
    return uri.isValid() && (scheme == u"https"_s || scheme == u"http"_s) && !uri.host().isEmpty();
}

bool ExternalLinkOpener::openExternalLink(const QUrl &uri) const
{
    if (!isOpenableLink(uri)) {
        // Only the scheme is logged, not the address.
        debugLog(u"Refused to open a link with the scheme \""_s + uri.scheme() + u"\""_s);
        return false;
    }
    return m_launcher(uri);
}

QString linkNotOpenedText(const QUrl &address)
{
    // toDisplayString leaves out a password contained in the address.
    return pickText(u"The browser could not open this page. Copy its address: ",
                    u"Pelayar tidak dapat membuka halaman ini. Salin alamatnya: ", u"浏览器无法打开此页面。请复制其地址：",
                    u"瀏覽器無法開啟此頁面。請複製其網址：")
           + address.toDisplayString();
}

} // namespace vantorel
