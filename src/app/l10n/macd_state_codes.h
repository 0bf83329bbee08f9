#pragma once

#include <QStringList>

namespace vantorel {

// The stored codes of the "tag" column of "macd_states", in order: "MACD_NEUTRAL", then
// "MACD_" + stage + "_" + state for each stage (EARLY, SETUP, CONFIRM, TREND) and each of the nine
// states. 37 codes.
const QStringList &macdStateCodes();

} // namespace vantorel
