#pragma once

#include <functional>

#include <QUrl>

namespace vantorel {

// Opens web links in the default browser, never inside the application. Only http and https
// links with a host are handed on; anything else (file:, custom schemes) is refused.
class ExternalLinkOpener final
{
public:
    using Launcher = std::function<bool(const QUrl &)>;

    // The system's handler (QDesktopServices) unless a test passes its own.
    explicit ExternalLinkOpener(Launcher launcher = {});

    // Whether the platform reports that the link opened; false for a refused link.
    bool openExternalLink(const QUrl &uri) const;

    static bool isOpenableLink(const QUrl &uri);

private:
    Launcher m_launcher;
};

} // namespace vantorel
