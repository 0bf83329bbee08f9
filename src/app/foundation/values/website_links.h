#pragma once

#include <QString>

namespace vantorel {

enum class AppLanguage;

// The language segment of the product website for a language tag (language, script or region
// joined by "-"): "/ms", "/zh", "/zh-Hant" for "zh-Hant", "zh-TW" and "zh-HK", none otherwise.
QString websiteLocalePrefix(const QString &languageTag);
// The tag of an app language as the website rule reads it: "en", "ms", "zh" or "zh-Hant".
QString websiteLanguageTag(AppLanguage language);

// root + prefix + "/" + page + "/" (page trimmed of blanks and of leading and trailing "/");
// root + prefix + "/" for an empty page.
QString websitePageUrlFor(const QString &root, const QString &languageTag, const QString &page);
// The page on the build's website in the current app language.
QString websitePageUrl(const QString &page);

} // namespace vantorel
