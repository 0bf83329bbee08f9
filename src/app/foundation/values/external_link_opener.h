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

// "The browser could not open this page. Copy its address: " and the address, in the language in
// force: what the user reads when the browser did not start.
QString linkNotOpenedText(const QUrl &address);

} // namespace vantorel
