/*
 * Declares the text functions that the registry screens and their controllers call when they need
 * wording. Each returns a fresh QString by value, and apart from telegramTitle() each reads the
 * language from the localizations object it is given. The functions hold no state, so a text
 * already shown does not follow a language change until it is requested again.
 */
#pragma once

#include <QString>

namespace vantorel {

// A forward declaration is enough because the class is used here only through references; code
// that includes this header does not pull in the localizations header with it.
class AppLocalizations;

// The texts of the registry screens in the four languages.
namespace registryText {
using L = AppLocalizations;
QString accessRequired(const L &l);
QString refresh(const L &l);
QString save(const L &l);
QString cancel(const L &l);

// Forecast registry.
QString registryTitle(const L &l);
QString registryExplanation(const L &l);
QString unavailable(const L &l);
QString noModels(const L &l);
// The counts are passed as integers and formatted inside, whereas scores, versions and times
// elsewhere in this header are passed as text that the caller has already formatted.
QString registryTotals(const L &l, qint64 promising, qint64 drifting, qint64 horizons);
QString activeLine(const L &l, const QString &version, const QString &trainedAt);
QString recentVersions(const L &l);
QString events(const L &l);
QString noEvents(const L &l);
QString heldOutSkill(const L &l, const QString &brier, const QString &mae);
QString independentTargets(const L &l, const QString &train, const QString &calibration, const QString &heldOut);
QString inputs(const L &l);
QString candlesOnly(const L &l);
QString keptFrom(const L &l, const QString &version);
QString failingChecks(const L &l);

// Price / OI thresholds.
QString thresholdsTitle(const L &l);
QString thresholdsHeading(const L &l);
QString thresholdsExplanation(const L &l);
QString thresholdsReadOnly(const L &l);
QString changed(const L &l);
QString pricePct(const L &l);
QString oiPct(const L &l);
QString defaultsLine(const L &l, const QString &price, const QString &oi);
// Four parameters of one type: a swapped median and top-20% value would still compile.
QString guidanceLine(const L &l, const QString &priceMedian, const QString &priceP80, const QString &oiMedian,
                     const QString &oiP80);
QString resetToDefaults(const L &l);
QString thresholdsSaved(const L &l);

// MACD profile presets.
QString presetsTitle(const L &l);
QString addPreset(const L &l);
QString editPreset(const L &l);
QString addPresetTitle(const L &l);
QString editPresetTitle(const L &l);
QString presetKey(const L &l);
QString name(const L &l);
QString description(const L &l);
QString noiseLevel(const L &l);
QString suggestedUse(const L &l);
QString fastPeriod(const L &l);
QString slowPeriod(const L &l);
QString signalPeriod(const L &l);
QString enabled(const L &l);
QString defaultPreset(const L &l);
QString sortOrder(const L &l);
QString periodsWhole(const L &l);

// Telegram channel settings.
QString telegramTitle();
QString telegramExplanation(const L &l);
QString language(const L &l);
QString saveChanges(const L &l);
QString telegramSaved(const L &l);
// "env", "en", "ms", "zh", "zh_Hant"; any other code as it stands.
QString channelLanguageLabel(const L &l, const QString &code);
} // namespace registryText

} // namespace vantorel
