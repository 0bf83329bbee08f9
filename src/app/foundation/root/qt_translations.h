#pragma once

namespace vantorel {

enum class AppLanguage;

// Loads Qt's own texts (dialog buttons, context menus) for the language, replacing the previous
// ones. Qt ships no Malay texts, so Malay keeps Qt's English.
void applyQtTranslations(AppLanguage language);

} // namespace vantorel
