/*
 * Builds the text keys that drawings are stored under, and reads symbol and scope back out of
 * them.
 */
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

// Without an underscore lastIndexOf gives -1, so the whole key comes back.
QString drawingsSymbolOfKey(const QString &storageKey)
{
    return storageKey.mid(storageKey.lastIndexOf(u'_') + 1);
}

bool drawingsSyncedToAccount(const QString &storageKey)
{
    static const QString prefix = u"price_drawings_v2"_s;
    if (!storageKey.startsWith(prefix))
        return false;
    // The scope lies between the prefix and the last underscore: "price_drawings_v2_42_BTCUSDT"
    // gives "_42", while "price_drawings_v2_BTCUSDT" gives an empty scope and false.
    const QString scope = storageKey.mid(prefix.size(), storageKey.lastIndexOf(u'_') - prefix.size());
    return scope.size() > 1 && scope.startsWith(u'_') && scope != u"_public_live";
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
