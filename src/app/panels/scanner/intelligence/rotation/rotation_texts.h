#pragma once

#include <QString>

namespace vantorel::rotationText {

// The Rotation Map's own words, in the language in force.
QString noRecentData();

} // namespace vantorel::rotationText
