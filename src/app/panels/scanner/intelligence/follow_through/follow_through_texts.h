#pragma once

#include <QString>

namespace vantorel::followThroughText {

// The measured follow-through's own words, in the language in force.
QString title();
QString close();
QString note();
QString leftCensored();
QString selectConfirmed();
QString direction();
QString firstConfirmation();
QString measuredAsOf();
QString originalLevel();
QString firstConfirmationPrice();
QString frozenAtr();
QString episodesHeading();
QString notComplete();
QString lastCandleClose();
QString firstTouchClose();
QString moveInDirection();
QString favorableExcursion();
QString adverseExcursion();
QString reclaimed();
QString noReclaim();
QString smallSample();
QString continuationRate();
QString eligible();
QString excluded();
QString methodology();

} // namespace vantorel::followThroughText

namespace vantorel {

// The label of an outcome code, compared exactly; any other code, or none, is "Reference price /
// ATR unavailable". The minus of "−1 ATR first" is U+2212.
QString followThroughStatusLabel(const QString &code);

} // namespace vantorel
