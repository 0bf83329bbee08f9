/*
 * Gives the shared words two ways out: as a table of catalogue rows and as ready strings for a few
 * of them. The rows and the string functions take their text from the same header constants, so a
 * wording changed there changes in both. The string functions go straight to the constant and need
 * no key lookup.
 */
#include "l10n/common_words.h"

namespace vantorel {
namespace {
using namespace words;

constexpr CatalogueEntry kEntries[] = {
    {u"long", kLong},
    {u"short", kShort},
    {u"neutral", kNeutral},
    {u"bullish", kBullish},
    {u"bearish", kBearish},
    {u"not_set", kNotSet},
    {u"yes", kYes},
    {u"no", kNo},
    {u"none", kNone},
    {u"up", kUp},
    {u"down", kDown},
    {u"error", kError},
    {u"buy", kBuy},
    {u"sell", kSell},
    {u"strong_buy", kStrongBuy},
    {u"strong_sell", kStrongSell},
    {u"reversal", kReversal},
    {u"divergence", kDivergence},
    {u"momentum", kMomentum},
    {u"volume", kVolume},
    {u"trend", kTrend},
    {u"early", kEarly},
    {u"setup", kSetup},
    {u"confirm", kConfirm},
    {u"active", kActive},
    {u"confirmed", kConfirmed},
    {u"watch", kWatch},
    {u"failed", kFailed},
    {u"conflict", kConflict},
    {u"wait", kWait},
    {u"pullback", kPullback},
    {u"early_watch", kEarlyWatch},
};
} // namespace

CatalogueSpan commonWordEntries()
{
    // The array converts to a span without a copy; it has static storage, so callers may keep the
    // span.
    return kEntries;
}

QString notSetText(const AppLocalizations &language)
{
    return kNotSet.in(language);
}

QString yesText(const AppLocalizations &language)
{
    return kYes.in(language);
}

QString noText(const AppLocalizations &language)
{
    return kNo.in(language);
}

QString errorWord(const AppLocalizations &language)
{
    return kError.in(language);
}

} // namespace vantorel
