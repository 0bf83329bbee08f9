#pragma once

namespace vantorel {

enum class AppLanguage;

// Loads Qt's own texts (dialog buttons, context menus) for the language, replacing the previous
// ones. Qt ships no Malay texts, so Malay keeps Qt's English. Every call announces a
// LanguageChange to the application's widgets, also when no translator came or went.
void applyQtTranslations(AppLanguage language);

} // namespace vantorel
