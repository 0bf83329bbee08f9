/*
 * Builds the entries of the language, theme and text size dropdowns. Labels are picked in the
 * current language at the time of the call, so the lists must be requested again after a language
 * change; the values do not depend on the language.
 */
#include "settings/preference_choices.h"

#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QList<ChoiceOption> languageOptions()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return {
        {u"en"_s, l10n.pick(u"English", u"English", u"英语", u"英語")},
        {u"zh"_s, l10n.pick(u"Simplified Chinese", u"Cina Ringkas", u"简体中文", u"簡體中文")},
        {u"zh_Hant"_s, l10n.pick(u"Traditional Chinese", u"Cina Tradisional", u"繁体中文", u"繁體中文")},
        {u"ms"_s, l10n.pick(u"Bahasa Malaysia", u"Bahasa Malaysia", u"马来语", u"馬來語")},
    };
}

// The values come from themeModeName rather than literals, so they stay equal to the names the
// theme settings use.
QList<ChoiceOption> themeOptions()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return {
        {themeModeName(AppThemeMode::System), l10n.pick(u"System Theme", u"Tema Sistem", u"跟随系统", u"跟隨系統")},
        {themeModeName(AppThemeMode::Light), l10n.pick(u"Light Theme", u"Tema Cerah", u"浅色主题", u"淺色主題")},
        {themeModeName(AppThemeMode::Dark), l10n.pick(u"Dark Theme", u"Tema Gelap", u"深色主题", u"深色主題")},
    };
}

// Listed from smallest to largest, with values from textSizeName for the same reason as the
// themes.
QList<ChoiceOption> textSizeOptions()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return {
        {textSizeName(AppTextSize::Small), l10n.pick(u"Small", u"Kecil", u"小", u"小")},
        {textSizeName(AppTextSize::Medium), l10n.pick(u"Medium", u"Sederhana", u"中", u"中")},
        {textSizeName(AppTextSize::Large), l10n.pick(u"Large", u"Besar", u"大", u"大")},
        {textSizeName(AppTextSize::ExtraLarge), l10n.pick(u"Extra large", u"Sangat besar", u"特大", u"特大")},
    };
}

} // namespace vantorel
