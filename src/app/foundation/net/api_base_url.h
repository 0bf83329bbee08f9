#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

// The backend base address of this process: the applied region's when one is set, else the
// build's own. Every request reads it when it builds its address.
QString defaultApiBaseUrl();
QString currentApiBaseUrl();

// Accepts only an address of the allowed set (after normalisation).
bool setApiBaseUrl(const QString &address);
QString normalizeBaseUrl(const QString &address);
// An absolute https address with a host, and no user-info, path, query or fragment.
bool isAcceptableBaseUrl(const QString &address);
// Replaces (never merges) the allowed set; unacceptable addresses are left out.
void setAllowedBaseUrls(const QStringList &addresses);
QStringList allowedBaseUrls();

// Puts the process back to the build's own address and an empty allowed set (tests).
void resetApiBaseUrlState();

// The exchange's public USD-M futures REST address of this build, without trailing "/".
QString futuresRestBaseUrl();
// The same rule over given addresses: the configured futures address falls back to the exchange's
// default when it is empty, names the spot interface, or contains "/api/".
QString futuresRestBaseUrlFrom(const QString &configured, const QString &spotRestUrl);

} // namespace vantorel
