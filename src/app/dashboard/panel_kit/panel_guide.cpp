/*
 * Reads the panel guides from JSON resources into a catalogue keyed by language and guide id, and
 * finds a guide for a locale. The catalogue is built once, on the first lookup that needs it, and
 * then shared. A lookup turns the locale into a language key, tries that language, then English,
 * and returns a copy of the guide.
 */
#include "dashboard/panel_kit/panel_guide.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/debug_log.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// These keys serve as resource file names and as catalogue keys, so guideLanguageKey has to
// produce the same spelling for a language to be found.
const QStringList &guideLanguages()
{
    static const QStringList languages{u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s};
    return languages;
}

GuideNote noteOf(const QJsonObject &object)
{
    // A missing or non-string value becomes an empty string.
    return {object.value(u"title").toString(), object.value(u"text").toString()};
}

PanelGuide guideOf(const QJsonObject &object)
{
    PanelGuide guide;
    guide.summary = object.value(u"summary").toString();
    guide.flow = object.value(u"flow").toString();
    for (const QJsonValue &step : object.value(u"steps").toArray()) {
        if (step.isObject())
            guide.steps.append(noteOf(step.toObject()));
    }
    for (const QJsonValue &value : object.value(u"fields").toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject field = value.toObject();
        guide.fields.append({field.value(u"name").toString(), field.value(u"meaning").toString(),
                             field.value(u"use").toString()});
    }
    guide.cryptoNote = object.value(u"crypto").toString();
    guide.stocksNote = object.value(u"stocks").toString();
    for (const QJsonValue &value : object.value(u"tabs").toArray()) {
        // A value that is no object converts to an empty one, so its key is empty and the check
        // below drops it.
        const QJsonObject tab = value.toObject();
        const QString key = tab.value(u"key").toString();
        if (!key.isEmpty())
            guide.tabs.append({key, noteOf(tab)});
    }
    return guide;
}
} // namespace

const GuideNote *PanelGuide::tab(const QString &key) const
{
    // The first entry wins if a key occurs twice. The returned pointer leads into this guide's own
    // list, so it must not outlive the guide or a change to its tabs.
    for (const GuideTab &entry : tabs) {
        if (entry.key == key)
            return &entry.note;
    }
    return nullptr;
}

QHash<QString, PanelGuide> parsePanelGuides(const QByteArray &json)
{
    QHash<QString, PanelGuide> guides;
    // Unparsable input yields an empty object here, and so an empty result.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject entries = root.value(u"guides").toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it.value().isObject())
            guides.insert(it.key(), guideOf(it.value().toObject()));
    }
    return guides;
}

const PanelGuideCatalogue &panelGuideCatalogue()
{
    static const PanelGuideCatalogue catalogue = [] {
        PanelGuideCatalogue languages;
        for (const QString &language : guideLanguages()) {
            QFile file(u":/assets/guides/"_s + language + u".json"_s);
            if (!file.open(QIODevice::ReadOnly)) {
                debugLog(u"Panel guides missing for "_s + language);
                // The language stays out of the catalogue, its lookups fall back to English, and
                // the file is not tried again while the program runs.
                continue;
            }
            languages.insert(language, parsePanelGuides(file.readAll()));
        }
        return languages;
    }();
    return catalogue;
}

QString guideLanguageKey(const LocaleTag &locale)
{
    // Chinese in any other script, or with none given, uses "zh".
    if (locale.language == u"zh" && locale.script == u"Hant")
        return u"zh_Hant"_s;
    return locale.language;
}

std::optional<PanelGuide> lookupPanelGuide(const PanelGuideCatalogue &catalogue, const LocaleTag &locale,
                                           const QString &guideId)
{
    // The fallback works per guide, not per language: an id absent from "ms" is still taken from
    // "en", as is every id for a language such as "fr" that has no entry.
    const auto language = catalogue.constFind(guideLanguageKey(locale));
    if (language != catalogue.constEnd()) {
        const auto guide = language->constFind(guideId);
        if (guide != language->constEnd())
            return *guide;
    }
    const auto english = catalogue.constFind(u"en"_s);
    if (english != catalogue.constEnd()) {
        const auto guide = english->constFind(guideId);
        if (guide != english->constEnd())
            return *guide;
    }
    return std::nullopt;
}

std::optional<PanelGuide> lookupPanelGuide(const LocaleTag &locale, const QString &guideId)
{
    return lookupPanelGuide(panelGuideCatalogue(), locale, guideId);
}

LocaleTag currentGuideLocale()
{
    return LocaleTag::parse(appLanguageLocaleName(currentAppLanguage()));
}

} // namespace vantorel
