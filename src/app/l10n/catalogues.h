#pragma once

#include <vector>

#include <QString>

#include "l10n/localized_text.h"

namespace vantorel {

struct CatalogueInfo
{
    QString name;
    CatalogueSpan entries;
};

// Every text table of the message and code catalogues, so that a check can walk them all.
std::vector<CatalogueInfo> allCatalogues();

} // namespace vantorel
