#include "backend/macd_presets.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
MacdProfileSpec profile(const QString &role, int fast, int slow, int signal)
{
    return {u"%1_%2_%3_%4"_s.arg(role).arg(fast).arg(slow).arg(signal), role, fast, slow, signal};
}
} // namespace

const QList<MacdPreset> &macdPresets()
{
    static const QList<MacdPreset> presets{
        {u"balanced_intraday"_s, u"Balanced Intraday"_s,
         u"Balanced responsiveness and confirmation for routine intraday trading."_s,
         {profile(u"early"_s, 6, 13, 5), profile(u"setup"_s, 8, 21, 5), profile(u"confirm"_s, 12, 26, 9),
          profile(u"trend"_s, 24, 52, 9)}},
        {u"time_to_market"_s, u"Time-to-Market"_s,
         u"Earlier entries with layered confirmation for fast-moving intraday markets."_s,
         {profile(u"early"_s, 3, 10, 16), profile(u"setup"_s, 5, 13, 8), profile(u"confirm"_s, 8, 21, 5),
          profile(u"trend"_s, 12, 26, 9)}},
        {u"volatility_controlled"_s, u"Volatility Controlled"_s,
         u"Slower confirmation designed to reduce false signals during volatile periods."_s,
         {profile(u"early"_s, 8, 21, 5), profile(u"setup"_s, 12, 26, 9), profile(u"confirm"_s, 19, 39, 9),
          profile(u"trend"_s, 34, 72, 12)}},
        {u"aggressive"_s, u"Aggressive"_s, u"Fast response for experienced users who accept more signal noise."_s,
         {profile(u"early"_s, 3, 10, 16), profile(u"setup"_s, 4, 12, 5), profile(u"confirm"_s, 6, 13, 5),
          profile(u"trend"_s, 8, 21, 5)}},
        {u"system_baseline"_s, u"System Baseline"_s, u"The system-tested baseline and default recommendation."_s,
         {profile(u"early"_s, 5, 13, 4), profile(u"setup"_s, 8, 21, 5), profile(u"confirm"_s, 12, 26, 9),
          profile(u"trend"_s, 24, 52, 18)}},
    };
    return presets;
}

const MacdPreset &macdPresetOf(const QString &key)
{
    for (const MacdPreset &preset : macdPresets()) {
        if (preset.key == key)
            return preset;
    }
    return macdPresets().last();
}

} // namespace vantorel::standin
