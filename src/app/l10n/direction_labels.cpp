/*
 * Turns a stored direction value into a word by comparing an upper-case copy with known codes,
 * where the first match returns.
 */
#include "l10n/direction_labels.h"

#include "l10n/common_words.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString directionLabel(const AppLocalizations &language, const QVariant &value, const std::optional<QString> &fallback)
{
    const QString text = valueText(value).trimmed();
    // A fallback holding an empty string still counts as given, so it is returned instead of
    // Neutral.
    if (text.isEmpty())
        return fallback ? *fallback : words::kNeutral.in(language);
    const QString code = text.toUpper();
    // Long and short must match whole: "LONG_EXIT" passes every test and comes back unchanged.
    if (code == u"LONG"_s)
        return words::kLong.in(language);
    if (code == u"SHORT"_s)
        return words::kShort.in(language);
    // Compound codes ("MOSTLY_BULLISH") read by their direction; the bullish test comes first.
    if (code == u"BULL"_s || code.contains(u"BULLISH"_s))
        return words::kBullish.in(language);
    if (code == u"BEAR"_s || code.contains(u"BEARISH"_s))
        return words::kBearish.in(language);
    if (code == u"NEUTRAL"_s)
        return words::kNeutral.in(language);
    return text;
}

} // namespace vantorel
