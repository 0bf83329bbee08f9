#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>

namespace vantorel {

// The application stores a build can be rated in.
enum class AppRatingStore { GooglePlay, MicrosoftStore };

// "AppRatingStore.googlePlay", "AppRatingStore.microsoftStore".
QString appRatingStoreText(AppRatingStore store);
// The store application's own link, then the store's https page for this application.
QString appRatingStoreAppLink(AppRatingStore store);
QString appRatingStoreWebLink(AppRatingStore store);

// The rating store of a distribution channel. The desktop build has none, whatever the channel.
std::optional<AppRatingStore> ratingStoreForChannel(const QString &channel);

// Opens the build's store review page: the store's app link first, then its web page.
class StoreReviewLauncher final
{
public:
    using Launcher = std::function<bool(const QUrl &)>;
    // The system's handler unless a test passes its own.
    explicit StoreReviewLauncher(std::optional<AppRatingStore> store, Launcher launcher = {});

    const std::optional<AppRatingStore> &store() const { return m_store; }
    // Whether a store page opened. Links that do not parse, fail or throw are skipped.
    bool openReviewPage() const;

private:
    std::optional<AppRatingStore> m_store;
    Launcher m_launcher;
};

} // namespace vantorel
