#pragma once

#include <list>

#include <QFont>
#include <QHash>
#include <QSizeF>
#include <QStaticText>
#include <QString>

namespace vantorel {

// Laid-out chart texts by (font, text): their size and a prepared QStaticText, so a frame neither
// measures nor shapes a label it has drawn before. Least recently used entries go past the bound;
// the owner clears it when the font, the text scale or the locale changes.
class TextMetricsCache
{
public:
    static constexpr int kDefaultBound = 1024;

    struct Entry
    {
        QSizeF size;
        QStaticText text;
    };

    explicit TextMetricsCache(int bound = kDefaultBound);
    TextMetricsCache(const TextMetricsCache &) = delete;
    TextMetricsCache &operator=(const TextMetricsCache &) = delete;

    const Entry &get(const QFont &font, const QString &text);
    // The same with font.key() worked out once by the caller: building it costs more than the lookup.
    const Entry &get(const QFont &font, const QString &fontKey, const QString &text);
    QSizeF size(const QFont &font, const QString &text) { return get(font, text).size; }

    void clear();
    int size() const { return static_cast<int>(m_order.size()); }
    int bound() const { return m_bound; }
    // How many texts were laid out so far; tests prove with it that a text is laid out once.
    int builds() const { return m_builds; }

private:
    struct Node
    {
        QString key;
        Entry entry;
    };

    int m_bound;
    int m_builds = 0;
    // Most recently used first.
    std::list<Node> m_order;
    QHash<QString, std::list<Node>::iterator> m_index;
};

} // namespace vantorel
