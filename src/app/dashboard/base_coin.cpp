/*
 * Cuts a symbol to the part before its first slash, or else drops a trailing USDT.
 */
#include "dashboard/base_coin.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString baseCoinOf(const QString &symbol)
{
    const QString text = symbol.trimmed().toUpper();
    QString base;
    if (const qsizetype slash = text.indexOf(u'/'); slash >= 0)
        base = text.left(slash);
    else
        base = text.endsWith(u"USDT"_s) ? text.chopped(4) : text;
    // Outer blanks are already trimmed; "BTC /USDT" still leaves "BTC " and so gives an empty
    // result.
    for (const QChar c : base) {
        if (c.isSpace())
            return {};
    }
    return base;
}

} // namespace vantorel
