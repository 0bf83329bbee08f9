/*
 * Runs the same pushes, block appends, drops and assignments on an AggTradeWindow and on a
 * std::deque, and after each step compares the ids in order, the size, the emptiness and both
 * ends. The trades get consecutive ids, so a lost, doubled or misplaced trade shows in the id
 * lists. Alongside, the blocks the window hands out as left behind are counted over a whole row of
 * steps. A separate test checks by address that an appended list is shared, and that a copied
 * window does not follow its original.
 */
#include <deque>

#include <QTest>

#include "chart/market/agg_trade_window.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr int kOwn = int(AggTradeWindow::kOwnBlockTrades);

// The time follows from the id and the rest is constant, so comparing ids is enough to tell two
// trades apart. The id is always set, which idsOf relies on when it dereferences it.
AggTrade tradeOf(qint64 id)
{
    return AggTrade{.id = id, .time = id * 10, .price = 1, .quantity = 1};
}

QList<AggTrade> blockOf(qint64 firstId, int count)
{
    QList<AggTrade> block;
    for (int i = 0; i < count; ++i)
        block.append(tradeOf(firstId + i));
    return block;
}

QList<qint64> idsOf(const AggTradeWindow &window)
{
    QList<qint64> ids;
    for (const AggTrade &trade : window)
        ids.append(*trade.id);
    return ids;
}

QList<qint64> idsOf(const std::deque<AggTrade> &trades)
{
    QList<qint64> ids;
    for (const AggTrade &trade : trades)
        ids.append(*trade.id);
    return ids;
}
} // namespace

class AggTradeWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each step is "push n" (n single trades), "block n" (a decoded block of n), "drop n" or
    // "assign n" (n trades in place of the kept ones).
    void matchesAQueue_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("leftBlocks");
        QTest::newRow("singles, some dropped") << QStringList{u"push 5"_s, u"drop 2"_s} << 0;
        QTest::newRow("a drop up to a block's end")
            << QStringList{u"block 3"_s, u"block 4"_s, u"drop 3"_s} << 1;
        // The drop of 6 takes the block of 3, the two singles and one trade of the last block. Two
        // blocks are left behind; the last one still holds 3 trades and stays.
        QTest::newRow("a drop across blocks, ending inside one")
            << QStringList{u"block 3"_s, u"push 2"_s, u"block 4"_s, u"drop 6"_s} << 2;
        QTest::newRow("a drop of more than is kept") << QStringList{u"push 2"_s, u"block 2"_s, u"drop 9"_s} << 2;
        // The drop takes just the two trades of the appended block. Were the singles kept in that
        // same block, it would still be in use and the count would be 0.
        QTest::newRow("singles after a block start a block of their own")
            << QStringList{u"block 2"_s, u"push 3"_s, u"drop 2"_s} << 1;
        QTest::newRow("singles past a full block of their own")
            << QStringList{u"push %1"_s.arg(kOwn + 1), u"drop %1"_s.arg(kOwn)} << 1;
        QTest::newRow("an empty block adds nothing") << QStringList{u"push 1"_s, u"block 0"_s, u"drop 1"_s} << 1;
        // The block of 2 and the block of the two singles both go at the assignment; the push
        // after it leaves nothing behind.
        QTest::newRow("an assignment lets every block go")
            << QStringList{u"block 2"_s, u"push 2"_s, u"assign 3"_s, u"push 1"_s} << 2;
        QTest::newRow("an empty assignment empties") << QStringList{u"push 2"_s, u"assign 0"_s} << 1;
    }

    void matchesAQueue()
    {
        QFETCH(QStringList, steps);
        AggTradeWindow window;
        std::deque<AggTrade> model;
        qint64 nextId = 1;
        int left = 0;
        for (const QString &step : steps) {
            const QStringList parts = step.split(u' ');
            const int count = parts.at(1).toInt();
            if (parts.at(0) == u"push"_s) {
                for (int i = 0; i < count; ++i) {
                    window.push_back(tradeOf(nextId));
                    model.push_back(tradeOf(nextId++));
                }
            } else if (parts.at(0) == u"block"_s) {
                const QList<AggTrade> block = blockOf(nextId, count);
                nextId += count;
                window.append(block);
                model.insert(model.end(), block.cbegin(), block.cend());
            } else if (parts.at(0) == u"drop"_s) {
                window.dropFront(std::size_t(count));
                // Erasing past the end of a deque is undefined, so the count is cut to what the
                // model holds, as for the row that drops 9 of 4.
                model.erase(model.begin(), model.begin() + std::min<std::ptrdiff_t>(count, std::ptrdiff_t(model.size())));
            } else {
                const QList<AggTrade> trades = blockOf(nextId, count);
                nextId += count;
                window.assign(trades);
                model.assign(trades.cbegin(), trades.cend());
            }
            // Taken after each step and summed, so a block handed out twice would also spoil the
            // total.
            left += int(window.takeLeftBlocks().size());
            QCOMPARE(idsOf(window), idsOf(model));
            QCOMPARE(window.size(), model.size());
            QCOMPARE(window.empty(), model.empty());
            if (!model.empty()) {
                QCOMPARE(*window.front().id, *model.front().id);
                QCOMPARE(*window.back().id, *model.back().id);
            }
        }
        QTEST(left, "leftBlocks");
    }

    // A decoded block is kept as it is, also with single trades after it, and a copy of the window
    // stays as it was.
    void sharesABlockRatherThanCopyingIt()
    {
        const QList<AggTrade> block = blockOf(1, 3);
        AggTradeWindow window;
        window.append(block);
        window.push_back(tradeOf(4));
        // Equal addresses prove the sharing; equal values would not. constData() does not detach
        // the list, so asking for the address makes no copy.
        QCOMPARE(&window.front(), block.constData());
        QCOMPARE(block.size(), 3);

        const AggTradeWindow copy = window;
        window.push_back(tradeOf(5));
        window.dropFront(1);
        QCOMPARE(idsOf(copy), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(idsOf(window), (QList<qint64>{2, 3, 4, 5}));
    }
};

QTEST_GUILESS_MAIN(AggTradeWindowTest)
#include "test_agg_trade_window.moc"
