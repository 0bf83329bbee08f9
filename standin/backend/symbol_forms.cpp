/*
 * Turns symbols into the exchange's form and back into the slashed display form.
 */
#include "backend/symbol_forms.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kQuote = u"USDT"_s;
} // namespace

QString exchangeSymbolOf(const QString &symbol)
{
    QString plain = symbol.trimmed().toUpper().remove(u'/');
    if (!plain.endsWith(kQuote))
        plain.append(kQuote);
    return plain;
}

// Expects a symbol ending in "USDT": the last four characters are cut without a look.
QString displaySymbolOf(const QString &exchangeSymbol)
{
    return exchangeSymbol.chopped(kQuote.size()) + u'/' + kQuote;
}

} // namespace vantorel::standin
