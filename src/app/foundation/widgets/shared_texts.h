#pragma once

#include <exception>
#include <functional>

#include <QString>

#include "foundation/servers/server_registry.h"

namespace vantorel {

// Sentences that shared widgets show but whose wording lives in the text catalogues, which sit
// above foundation. The composition root installs them before the first screen.
struct SharedTexts
{
    std::function<QString(const std::exception &)> failure;   // a failure's sentence, no "Error: " prefix
    std::function<QString(RegionChangeOutcome)> regionChange; // what a region change came to
};

void setSharedTexts(SharedTexts texts);

// The installed sentence, or a plain one in the language in force when none is installed.
QString sharedFailureText(const std::exception &error);
QString sharedRegionChangeText(RegionChangeOutcome outcome);
// "Back", the tooltip of every back arrow.
QString sharedBackText();

} // namespace vantorel
