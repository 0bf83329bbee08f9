#pragma once

#include <QString>

namespace vantorel::confluenceText {

// Scanner Confluence's own words, in the language in force; the chip words are the panel's.
QString titleSuffix();
QString early();
QString noRecentData();

} // namespace vantorel::confluenceText
