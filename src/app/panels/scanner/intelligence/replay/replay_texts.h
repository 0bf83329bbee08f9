#pragma once

#include <QString>

namespace vantorel::replayText {

// Signal Replay's own words, in the language in force.
QString noRecentData();
QString noBreakout();
QString openRecord();
// The record page's title: "Scanner Intelligence" and "Details".
QString recordTitle();

} // namespace vantorel::replayText
