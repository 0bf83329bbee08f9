/*
 * Turns a column key or table id into header text in the reader's language. The catalogue rows are
 * split once into one hash per language, a language key picks the hash, and the column key is
 * tried in three forms of growing looseness. Both columnLabel overloads trim the key and end in
 * the same lookup; a key that misses all three forms gets a title built from its own characters.
 */
#include "l10n/column_labels.h"

#include <QRegularExpression>
#include <QStringList>

#include "l10n/column_label_catalogue.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

struct LabelTables
{
    QHash<QString, QString> en;
    QHash<QString, QString> ms;
    QHash<QString, QString> zh;
    QHash<QString, QString> zhHant;
};

// Built on the first call and kept until the program ends, so the references columnLabelTable
// hands out stay usable. If a key stands twice in the catalogue, the later row wins.
const LabelTables &tables()
{
    static const LabelTables value = [] {
        LabelTables out;
        for (const CatalogueEntry &entry : columnLabelEntries()) {
            const QString key = entry.key.toString();
            out.en.insert(key, entry.text.en.toString());
            out.ms.insert(key, entry.text.ms.toString());
            out.zh.insert(key, entry.text.zh.toString());
            out.zhHant.insert(key, entry.text.zhHant.toString());
        }
        return out;
    }();
    return value;
}

std::optional<QString> lookupLoosely(const QHash<QString, QString> &labels, const QString &key)
{
    static const QRegularExpression whiteSpace(u"\\s+"_s);
    if (const auto it = labels.constFind(key); it != labels.constEnd())
        return *it;
    const QString lower = key.toLower();
    if (const auto it = labels.constFind(lower); it != labels.constEnd())
        return *it;
    // A whole run of white space becomes one "_": "Entry  Price" with two blanks is tried as
    // "entry_price".
    QString joined = lower;
    joined.replace(whiteSpace, u"_"_s);
    if (const auto it = labels.constFind(joined); it != labels.constEnd())
        return *it;
    return std::nullopt;
}

} // namespace

QString columnLabelLanguageKey(const LocaleTag &locale)
{
    const QString code = canonicalLanguageCode(locale.language);
    if (code == u"zh"_s && locale.script == u"Hant"_s)
        return u"zh_Hant"_s;
    return code;
}

const QHash<QString, QString> &columnLabelTable(const QString &languageKey)
{
    const LabelTables &all = tables();
    if (languageKey == u"ms"_s)
        return all.ms;
    if (languageKey == u"zh"_s)
        return all.zh;
    if (languageKey == u"zh_Hant"_s)
        return all.zhHant;
    return all.en;
}

std::optional<QString> lookupColumnLabel(const QString &languageKey, const QString &key)
{
    return lookupLoosely(columnLabelTable(languageKey), key);
}

QString columnLabel(const LocaleTag &locale, const QString &key)
{
    const QString trimmed = key.trimmed();
    return lookupColumnLabel(columnLabelLanguageKey(locale), trimmed).value_or(titleCaseFromSnake(trimmed));
}

QString columnLabel(const AppLocalizations &language, const QString &key)
{
    const QString trimmed = key.trimmed();
    // The locale name serves as the language key unchanged, so it has to be spelled like the
    // catalogue keys ("zh_Hant"), or the English labels are read.
    return lookupColumnLabel(language.localeName(), trimmed).value_or(titleCaseFromSnake(trimmed));
}

QString titleCaseFromSnake(const QString &text)
{
    QString spaced = text;
    spaced.replace(u'_', u' ');
    QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    // Empty parts were skipped in the split, so each word has a character at index 0.
    for (QString &word : words)
        word[0] = word.at(0).toUpper();
    return words.join(u' ');
}

} // namespace vantorel
