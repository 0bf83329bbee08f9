#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "l10n/localized_text.h"

namespace vantorel {

class AppLocalizations;

inline constexpr QStringView kTrendSummariesKey = u"trend_summaries";
inline constexpr QStringView kTrendStatusKey = u"trend_status";

// One of the two Telegram trend services, in the order the screen shows them.
struct TelegramService
{
    QStringView key;
    LocalizedText title;
    LocalizedText description;
    QStringList sampleFiles;
};

const std::vector<TelegramService> &telegramServices();
// The service of a key, or null for any other key.
const TelegramService *findTelegramService(QStringView key);

// The username field's check: none when the trimmed text is a Telegram username (an optional
// "@", a letter, then 4 to 31 letters, digits or underscores), else the text shown under the field.
std::optional<QString> isValidTelegramUsername(const std::optional<QString> &text, const AppLocalizations &l10n);

// "assets/telegram/<language folder>/<file>" for each sample image of the service, in order;
// none for an unknown key. The folder is "en", "ms", "zh" or "zh_Hant" after the language.
QStringList telegramSampleAsset(QStringView serviceKey, const AppLocalizations &l10n);

// The sample images are packaged as resources under the same path: an asset path "assets/..."
// is read from ":/assets/...".
QString telegramSampleResource(const QString &assetPath);

} // namespace vantorel
