/*
 * Converts coin symbols between the pair form, the bare upper-case form and the base coin, and
 * picks one value out of a list of search texts. The symbol functions trim and upper-case first,
 * so their comparisons with the constants need no case handling. The search functions leave the
 * text as it came and only test it.
 */
#include "foundation/values/symbol_helpers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
const QString kQuote = u"USDT"_s;
const QString kSqlMarkerPrefix = u"__SQL_"_s;
} // namespace

std::optional<QString> canonicalPairSymbol(const std::optional<QString> &symbol)
{
    if (!symbol)
        return std::nullopt;
    QString text = symbol->trimmed().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    if (text == kAll || text.contains(u'/'))
        return text;
    // "USDT" alone is a base of its own here, so it keeps its letters.
    if (text.endsWith(kQuote) && text.size() >= 5)
        text.chop(kQuote.size());
    // "BTCUSDT" has lost its last four letters by now and becomes "BTC/USDT". "USDT" fails the
    // length test above and becomes "USDT/USDT", unlike in formatPairSymbol.
    return text + u'/' + kQuote;
}

std::optional<QString> linkedSymbolOrNull(const std::optional<QString> &symbol)
{
    std::optional<QString> pair = canonicalPairSymbol(symbol);
    // An empty optional never equals a text, so none passes through to the return below.
    if (pair == kAll)
        return std::nullopt;
    return pair;
}

std::optional<QString> normalizeUpperSymbol(const std::optional<QString> &symbol)
{
    if (!symbol)
        return std::nullopt;
    QString text = symbol->trimmed().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString formatPairSymbol(const QString &symbol)
{
    const QString text = symbol.trimmed().toUpper();
    if (text == kAll)
        return {};
    if (text.isEmpty() || text.contains(u'/'))
        return text;
    const QString base = text.endsWith(kQuote) ? text.chopped(kQuote.size()) : text;
    // Only "USDT" itself leaves nothing after the cut; without this test it would become "/USDT".
    if (base.isEmpty())
        return text;
    return base + u'/' + kQuote;
}

QString baseCoinOf(const QString &symbol)
{
    const QString text = symbol.trimmed().toUpper();
    QString base;
    if (const qsizetype slash = text.indexOf(u'/'); slash >= 0)
        base = text.left(slash);
    else
        base = text.endsWith(kQuote) ? text.chopped(kQuote.size()) : text;
    // The ends are already trimmed, so this finds blanks inside the text, as in "BTC ETH", or
    // before the slash, as in "BTC /USDT".
    for (const QChar c : base) {
        if (c.isSpace())
            return {};
    }
    return base;
}

bool isNonBlank(const QString &value)
{
    return !value.trimmed().isEmpty();
}

bool isPlainSearchValue(const QString &value)
{
    return !value.startsWith(kSqlMarkerPrefix);
}

std::optional<QString> firstSearchValue(const QStringList &values)
{
    std::optional<QString> first;
    for (const QString &value : values) {
        if (!isNonBlank(value))
            continue;
        if (isPlainSearchValue(value))
            return value;
        // A marker is kept only as the fallback, and the scan goes on: "", "__SQL_x", "btc" gives
        // "btc".
        if (!first)
            first = value;
    }
    return first;
}

} // namespace vantorel
