/*
 * Builds the links of a rating store and tries them in turn until a launcher accepts one.
 * StoreReviewLauncher keeps its optional store and its launcher from construction on, and
 * openReviewPage builds both links afresh from that store on each call. With no store, which is
 * what ratingStoreForChannel answers, it gives false before a link is built or the launcher is
 * called.
 */
#include "settings/app_rating_store.h"

#include <QDesktopServices>

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Store identifiers of the application; no store build exists yet.
const QString kStorePackageId = u"com.vantorel.app"_s;
const QString kStoreProductId = u"9VANTOREL000"_s;
} // namespace

QString appRatingStoreText(AppRatingStore store)
{
    return store == AppRatingStore::GooglePlay ? u"AppRatingStore.googlePlay"_s : u"AppRatingStore.microsoftStore"_s;
}

QString appRatingStoreAppLink(AppRatingStore store)
{
    return store == AppRatingStore::GooglePlay ? u"market://details?id="_s + kStorePackageId
                                               : u"ms-windows-store://review/?productid="_s + kStoreProductId;
}

QString appRatingStoreWebLink(AppRatingStore store)
{
    return store == AppRatingStore::GooglePlay ? u"https://play.google.com/store/apps/details?id="_s + kStorePackageId
                                               : u"https://apps.microsoft.com/detail/"_s + kStoreProductId;
}

std::optional<AppRatingStore> ratingStoreForChannel(const QString &)
{
    return std::nullopt;
}

StoreReviewLauncher::StoreReviewLauncher(std::optional<AppRatingStore> store, Launcher launcher)
    : m_store(store)
    , m_launcher(launcher ? std::move(launcher) : Launcher([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
}

bool StoreReviewLauncher::openReviewPage() const
{
    // Must stay ahead of the loop, whose list dereferences m_store: doing that on an empty
    // optional is undefined.
    if (!m_store)
        return false;
    for (const QString &link : {appRatingStoreAppLink(*m_store), appRatingStoreWebLink(*m_store)}) {
        // StrictMode makes a malformed link invalid instead of repairing it. The scheme test is
        // separate because QUrl accepts a relative address as valid.
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            continue;
        // A throw counts like a refusal, so a failing app link still leaves the web link its turn.
        try {
            if (m_launcher(url))
                return true;
        } catch (const std::exception &error) {
            debugLog(u"Store link failed: "_s + QString::fromUtf8(error.what()));
        }
    }
    return false;
}

} // namespace vantorel
