#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts of one user's audit log screen.
namespace userAuditLogText {
QString title(const AppLocalizations &language);
QString logTime(const AppLocalizations &language);
QString userAgent(const AppLocalizations &language);
QString adminNote(const AppLocalizations &language);
QString details(const AppLocalizations &language);
QString empty(const AppLocalizations &language);
QString fetchFailed(const AppLocalizations &language);
} // namespace userAuditLogText

} // namespace vantorel
