#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <utility>
#include <vector>

#include <QList>

#include "chart/market/agg_trade.h"

namespace vantorel {

// A feed's kept raw trades, oldest first, in blocks. A live batch's trades join as the block the
// decoder made, shared rather than copied; single trades gather in blocks of the window's own.
// Blocks that leave the front are kept aside for the owner to free where it costs least.
class AggTradeWindow
{
    struct Run
    {
        QList<AggTrade> block;
        qsizetype first = 0; // the run is [first, block.size())
        bool own = false;    // made here for single trades
    };

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AggTrade;
        using difference_type = std::ptrdiff_t;
        using pointer = const AggTrade *;
        using reference = const AggTrade &;

        const_iterator() = default;
        reference operator*() const { return (*m_runs)[m_run].block.constData()[m_at]; }
        pointer operator->() const { return &**this; }
        const_iterator &operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_run == other.m_run && m_at == other.m_at; }

    private:
        friend class AggTradeWindow;
        const_iterator(const std::deque<Run> *runs, std::size_t run, qsizetype at)
            : m_runs(runs)
            , m_run(run)
            , m_at(at)
        {
        }
        const std::deque<Run> *m_runs = nullptr;
        std::size_t m_run = 0;
        qsizetype m_at = 0;
    };

    AggTradeWindow() = default;
    // The trades as one block.
    explicit AggTradeWindow(QList<AggTrade> trades);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const AggTrade &front() const { return m_runs.front().block.constData()[m_runs.front().first]; }
    const AggTrade &back() const { return m_runs.back().block.constLast(); }
    const_iterator begin() const;
    const_iterator end() const { return const_iterator(&m_runs, m_runs.size(), 0); }

    void push_back(const AggTrade &trade);
    // Every trade of the block, which is shared, not copied.
    void append(const QList<AggTrade> &block);
    void pop_front() { dropFront(1); }
    void dropFront(std::size_t count);
    // Puts the trades in place of the kept ones.
    void assign(QList<AggTrade> trades);
    // The blocks no kept trade is in any more.
    std::vector<QList<AggTrade>> takeLeftBlocks() { return std::exchange(m_left, {}); }

    // Single trades gather in blocks of this many: small enough to free at once.
    static constexpr qsizetype kOwnBlockTrades = 1024;

private:
    std::deque<Run> m_runs; // none empty
    std::size_t m_size = 0;
    std::vector<QList<AggTrade>> m_left;
};

} // namespace vantorel
