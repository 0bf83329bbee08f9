#pragma once

#include <QColor>
#include <QString>

namespace vantorel {

class AppLocalizations;
struct ThemeTokens;

// The texts of the administrators' reports: the audit trail, the devices report and one user's
// device risk signals.
namespace reportText {
QString auditTrailTitle(const AppLocalizations &language);
QString auditSearchHint(const AppLocalizations &language);

QString devicesTitle(const AppLocalizations &language);
QString totalInstallations(const AppLocalizations &language);
QString newIn24h(const AppLocalizations &language);
QString newIn7d(const AppLocalizations &language);
QString byPlatform(const AppLocalizations &language);
QString byAppVersion(const AppLocalizations &language);
QString devicesSearchHint(const AppLocalizations &language);
QString noInstallations(const AppLocalizations &language);
QString appVersion(const AppLocalizations &language);
QString firstSeen(const AppLocalizations &language);
QString lastSeen(const AppLocalizations &language);
QString linkedAccounts30d(const AppLocalizations &language);
QString linkedUsers(const AppLocalizations &language);
QString devicesFetchFailed(const AppLocalizations &language);

QString deviceRiskTitle(const AppLocalizations &language);
QString deviceRisk(const AppLocalizations &language);
QString riskScore(const AppLocalizations &language);
QString advisory(const AppLocalizations &language);
QString noDeviceActivity(const AppLocalizations &language);
QString installationReference(const AppLocalizations &language);
QString linkedAccounts30days(const AppLocalizations &language);
QString platform(const AppLocalizations &language);
QString deviceType(const AppLocalizations &language);
QString operatingSystem(const AppLocalizations &language);
QString deviceModel(const AppLocalizations &language);
QString browser(const AppLocalizations &language);
QString securityEvents(const AppLocalizations &language);
QString ipAddress(const AppLocalizations &language);
QString deviceRiskFetchFailed(const AppLocalizations &language);
} // namespace reportText

// A risk level upper-cased: "Low Risk" .. "Critical Risk", else "No Risk Detected".
QString riskLevelLabel(const AppLocalizations &language, const QString &level);
// Blue, amber, deep orange, the theme's error colour; else its outline colour.
QColor riskLevelColor(const QString &level, const ThemeTokens &theme);
// The sentence of a risk flag code, compared exactly; another code as it stands.
QString riskFlagText(const AppLocalizations &language, const QString &code);
// "Account registered", "Login succeeded"; another code as it stands.
QString deviceEventTypeLabel(const AppLocalizations &language, const QString &code);

} // namespace vantorel
