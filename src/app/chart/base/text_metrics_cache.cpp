/*
 * Keeps prepared texts in a list ordered by use, with a hash from key to list node. A hit moves
 * its node to the front; a miss lays the text out, adds it there and drops nodes from the back. A
 * returned reference lasts only until its entry is dropped or the cache is cleared.
 */
#include "chart/base/text_metrics_cache.h"

#include <algorithm>

#include <QTextOption>
#include <QTransform>


namespace vantorel {

TextMetricsCache::TextMetricsCache(int bound) : m_bound(std::max(1, bound)) {}

const TextMetricsCache::Entry &TextMetricsCache::get(const QFont &font, const QString &text)
{
    return get(font, font.key(), text);
}

const TextMetricsCache::Entry &TextMetricsCache::get(const QFont &font, const QString &fontKey, const QString &text)
{
    // The separator keeps font key "ab" with text "c" apart from "a" with "bc".
    const QString key = fontKey % QChar(0x1f) % text;
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        // Splicing relinks the node without copying it, so the iterators in the index stay valid.
        m_order.splice(m_order.begin(), m_order, found.value());
        return m_order.front().entry;
    }
    ++m_builds;
    QStaticText staticText(text);
    staticText.setTextFormat(Qt::PlainText);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    staticText.setTextOption(option);
    staticText.setPerformanceHint(QStaticText::AggressiveCaching);
    staticText.prepare(QTransform(), font);
    m_order.push_front(Node{key, Entry{staticText.size(), staticText}});
    m_index.insert(key, m_order.begin());
    while (static_cast<int>(m_order.size()) > m_bound) {
        m_index.remove(m_order.back().key);
        m_order.pop_back();
    }
    return m_order.front().entry;
}

void TextMetricsCache::clear()
{
    m_order.clear();
    m_index.clear();
}

} // namespace vantorel
