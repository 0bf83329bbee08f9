#pragma once

#include "l10n/localized_text.h"

namespace vantorel {

// The backend's result and error codes, one row per code ("{name}" marks an inserted parameter).
// Rows that name a sign-in provider carry "{provider}"; their wording without a provider is among
// the variants.
CatalogueSpan apiMessageRows();
// Second wordings of some rows, keyed by code and a suffix that no backend code has:
// ":neutral" (no provider known), ":rolling" (coin deletion without both times) and the
// "http_" status rule under "http_:status".
CatalogueSpan apiMessageVariants();
// Codes that share the row of another code.
struct ApiCodeAlias
{
    QStringView code;
    QStringView rowCode;
};
std::span<const ApiCodeAlias> apiMessageAliases();

} // namespace vantorel
