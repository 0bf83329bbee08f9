#pragma once

#include <optional>

#include <QCoroTask>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

namespace vantorel {

class ExternalLinkOpener;

// The hub's reach outside the application. Messages show only while `screen` still exists.

// Opens the website page in the current language in the browser; "Unable to open this link."
// when nothing opened.
void openWebsitePage(const QString &page, const ExternalLinkOpener &opener, const QWidget *screen);

// The site root in the current language on the clipboard, then "Website link copied.".
void copyWebsiteLink(const QWidget *screen);

// Hands the site root to the shell's share sheet; when the sheet is unavailable or fails, the
// link is copied instead. A dismissed sheet copies nothing.
QCoro::Task<> shareWebsite(std::optional<QRect> origin, QPointer<QWidget> screen);

// The entry's box in window coordinates, or none while it is not laid out.
std::optional<QRect> shareOriginOf(const QWidget *entry);

} // namespace vantorel
