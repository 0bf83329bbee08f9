#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <QHash>
#include <QString>

namespace vantorel {

// The computed indicator results of one chart, by key, each computed once per candle list.
// Values are immutable once stored; a reader may keep the pointer it got for as long as it needs.
class IndicatorResultCache
{
public:
    // Ties the cache to the candle list it was computed from (for example the payload's
    // address); another identity clears it. Returns whether the identity changed.
    bool bindSource(const void *identity);
    const void *source() const { return m_source; }

    // The value under key; on a miss, compute() runs and its result is stored. compute may
    // return a T or a std::shared_ptr<const T> (to share a part of another stored value), and
    // may itself read other keys of this cache.
    template<class T, class Compute>
    std::shared_ptr<const T> cachedIndicator(const QString &key, Compute &&compute)
    {
        const auto found = m_entries.constFind(key);
        // A key read under another type is computed afresh, never reinterpreted.
        if (found != m_entries.cend() && *found->type == typeid(T))
            return std::static_pointer_cast<const T>(found->value);
        std::shared_ptr<const T> value = share<T>(std::forward<Compute>(compute)());
        m_entries.insert(key, Entry{value, &typeid(T)});
        return value;
    }

    bool contains(const QString &key) const { return m_entries.contains(key); }
    qsizetype size() const { return m_entries.size(); }
    void remove(const QString &key);
    void clear();

private:
    struct Entry
    {
        std::shared_ptr<const void> value;
        const std::type_info *type = nullptr;
    };

    template<class T, class Result>
    static std::shared_ptr<const T> share(Result &&result)
    {
        if constexpr (std::is_convertible_v<Result, std::shared_ptr<const T>>)
            return std::forward<Result>(result);
        else
            return std::make_shared<const T>(std::forward<Result>(result));
    }

    QHash<QString, Entry> m_entries;
    const void *m_source = nullptr;
};

} // namespace vantorel
