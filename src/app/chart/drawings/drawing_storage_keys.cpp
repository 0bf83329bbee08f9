#include "chart/drawings/drawing_storage_keys.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString drawingsSymbol(const QString &symbol)
{
    QString s = symbol;
    return s.remove(u'/').toUpper();
}

QString drawingsStorageKey(const QString &scope, const QString &symbol)
{
    return u"price_drawings_v2"_s + scope + u'_' + drawingsSymbol(symbol);
}

QString fibDefaultsStorageKey(const QString &scope)
{
    return u"price_fib_defaults_v2"_s + scope;
}

QString legacyDrawingsPrefix(const QString &scope, const QString &symbol)
{
    return u"price_drawings_v1"_s + scope + u'_' + drawingsSymbol(symbol) + u'_';
}

} // namespace vantorel
