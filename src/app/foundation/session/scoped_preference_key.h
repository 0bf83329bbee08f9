#pragma once

#include <QString>

namespace vantorel {

// The user part of per-user preference keys: the e-mail trimmed and lower-cased.
QString preferenceUserScope(const QString &email);

// key + "_" + the user scope of the e-mail; the bare key when no e-mail is known.
QString scopedPreferenceKey(const QString &key, const QString &email);

} // namespace vantorel
