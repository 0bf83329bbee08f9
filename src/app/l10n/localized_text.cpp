/*
 * Looks up catalogue rows by key and handles the "{name}" markers inside their texts. The index
 * stores only views and pointers into the caller's rows, so lookups copy no text. Filling and
 * listing markers scan in the same way, so both agree on what counts as a marker.
 */
#include "l10n/localized_text.h"

namespace vantorel {

// The entries must outlive the index, because both the hash keys and the row pointers refer to
// them.
CatalogueIndex::CatalogueIndex(CatalogueSpan entries)
{
    m_byKey.reserve(qsizetype(entries.size()));
    for (const CatalogueEntry &entry : entries) {
        // The first row of a key wins, as when a table is read top to bottom.
        if (!m_byKey.contains(entry.key))
            m_byKey.insert(entry.key, &entry);
    }
}

const CatalogueEntry *CatalogueIndex::find(QStringView key) const
{
    return m_byKey.value(key, nullptr);
}

const LocalizedText *CatalogueIndex::text(QStringView key) const
{
    const CatalogueEntry *entry = find(key);
    return entry ? &entry->text : nullptr;
}

QString fillTemplate(QStringView pattern, TemplateValues values)
{
    QString out;
    out.reserve(pattern.size() + 32);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', i);
        if (open < 0) {
            out += pattern.mid(i);
            break;
        }
        const qsizetype close = pattern.indexOf(u'}', open + 1);
        if (close < 0) {
            out += pattern.mid(i);
            break;
        }
        // With n = "{x}", "Hi {n}!" has open 3 and close 5: "Hi " and "{x}" are appended, then i =
        // 6 continues at "!", giving "Hi {x}!".
        out += pattern.mid(i, open - i);
        const QStringView name = pattern.mid(open + 1, close - open - 1);
        bool replaced = false;
        for (const auto &[key, value] : values) {
            if (key == name) {
                out += value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += pattern.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

QStringList templateMarkers(QStringView pattern)
{
    QStringList names;
    qsizetype i = 0;
    while (true) {
        const qsizetype open = pattern.indexOf(u'{', i);
        if (open < 0)
            break;
        const qsizetype close = pattern.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        names.append(pattern.mid(open + 1, close - open - 1).toString());
        i = close + 1;
    }
    return names;
}

} // namespace vantorel
