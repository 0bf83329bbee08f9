/*
 * Adds up a line's width from cached character advances, filling the cache as new characters turn
 * up.
 */
#include "panels/scanner/intelligence/outcomes/character_advances.h"

#include <QString>

namespace vantorel {

CharacterAdvances::CharacterAdvances(const QFont &font)
    : m_metrics(font)
{
}

double CharacterAdvances::width(QStringView text)
{
    double total = 0;
    for (QChar c : text) {
        // A surrogate is half a character with no advance of its own, so the sum so far is
        // dropped.
        if (c.isSurrogate())
            return m_metrics.horizontalAdvance(text.toString());
        auto found = m_advances.constFind(c.unicode());
        if (found == m_advances.constEnd())
            found = m_advances.insert(c.unicode(), m_metrics.horizontalAdvance(c));
        total += *found;
    }
    return total;
}

} // namespace vantorel
