/*
 * Builds addresses of website pages from a root, a language segment and a page name. The app's
 * language is turned into a tag, the tag into a segment, and the segment is joined between root
 * and page.
 */
#include "foundation/values/website_links.h"

#include "build_config.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString websiteLocalePrefix(const QString &languageTag)
{
    if (languageTag == u"ms"_s)
        return u"/ms"_s;
    if (languageTag == u"zh"_s)
        return u"/zh"_s;
    if (languageTag == u"zh-Hant"_s || languageTag == u"zh-TW"_s || languageTag == u"zh-HK"_s)
        return u"/zh-Hant"_s;
    return {};
}

QString websiteLanguageTag(AppLanguage language)
{
    switch (language) {
    case AppLanguage::Malay: return u"ms"_s;
    case AppLanguage::SimplifiedChinese: return u"zh"_s;
    case AppLanguage::TraditionalChinese: return u"zh-Hant"_s;
    // Leaves the switch for the shared return below, which also serves any value without a case.
    case AppLanguage::English: break;
    }
    return u"en"_s;
}

QString websitePageUrlFor(const QString &root, const QString &languageTag, const QString &page)
{
    QString name = page.trimmed();
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    while (name.endsWith(u'/'))
        name.chop(1);
    // Root "R", tag "zh" and page "/help/" give "R/zh/help/". The root must come without a
    // trailing slash, or the result has two in a row.
    const QString base = root + websiteLocalePrefix(languageTag) + u'/';
    return name.isEmpty() ? base : base + name + u'/';
}

QString websitePageUrl(const QString &page)
{
    return websitePageUrlFor(QString::fromUtf16(build::kWebsiteUrl), websiteLanguageTag(currentAppLanguage()),
                             page);
}

} // namespace vantorel
