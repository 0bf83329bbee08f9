/*
 * Builds the list of MACD state codes once, on the first call, and returns a reference to that
 * same list afterwards.
 */
#include "l10n/macd_state_codes.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const QStringList &macdStateCodes()
{
    static const QStringList codes = [] {
        const QStringList stages{u"EARLY"_s, u"SETUP"_s, u"CONFIRM"_s, u"TREND"_s};
        const QStringList states{
            u"NEUTRAL"_s,         u"BULL_EARLY_WATCH"_s, u"BULL_PULLBACK"_s,
            u"BEAR_EARLY_WATCH"_s, u"BULL_ZERO_BREAK"_s,  u"SHORT_EXIT_WATCH"_s,
            u"BEAR_ZERO_BREAK"_s,  u"BEAR_PULLBACK"_s,    u"LONG_EXIT_WATCH"_s,
        };
        QStringList out{u"MACD_NEUTRAL"_s};
        // The stage is the outer loop, so index 1 is "MACD_EARLY_NEUTRAL" and index 10 is
        // "MACD_SETUP_NEUTRAL".
        for (const QString &stage : stages)
            for (const QString &state : states)
                out.append(u"MACD_"_s + stage + u'_' + state);
        return out;
    }();
    return codes;
}

} // namespace vantorel
