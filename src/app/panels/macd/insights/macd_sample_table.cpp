/*
 * Reads sample rows out of JSON into cells addressed by row and key index, and answers questions
 * about them without going back to the JSON. Reading hands out key indices as keys turn up, and an
 * index stays valid for the life of its table. The cells of a row are fixed once read, which lets
 * selected() and joined() share them between tables.
 */
#include "panels/macd/insights/macd_sample_table.h"

#include "panels/macd/insights/macd_answer_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// What cell() hands out for a key the row lacks, so that it can return a reference in that case
// too.
const MacdSampleTable::Cell kAbsent;
} // namespace

void MacdSampleTable::addKey(const QString &key)
{
    m_keyIndex.insert(key, int(m_keys.size()));
    m_keys.append(key);
}

// A row gets as many cells as there are keys known by then. If row 0 holds A and row 1 holds A and
// B, row 0 keeps one cell and cell(0, 1) reads as absent.
MacdSampleTable MacdSampleTable::of(const QList<QJsonObject> &rows)
{
    // The last direction read at one key, as raw JSON and as worked out from it. The known flag
    // tells a key not read yet from one whose last direction was missing.
    struct LastDirection
    {
        bool known = false;
        QJsonValue value;
        MacdDirection text;
        MacdDirectionBias bias = MacdDirectionBias::neutral;
    };
    std::vector<LastDirection> lastDirection;
    MacdSampleTable table;
    table.m_labels.reserve(std::size_t(rows.size()));
    table.m_hasProfiles.reserve(std::size_t(rows.size()));
    table.m_cells.reserve(std::size_t(rows.size()));
    for (const QJsonObject &row : rows) {
        table.m_labels.push_back(truncateLabel(row.value(u"timestamp"_s)));
        const QJsonValue profiles = row.value(u"macd_profiles"_s);
        // An empty object counts as having profiles; a missing or other value doesn't.
        table.m_hasProfiles.push_back(profiles.isObject() ? 1 : 0);
        std::vector<Cell> cells(std::size_t(table.m_keys.size()));
        if (profiles.isObject()) {
            const QJsonObject byKey = profiles.toObject();
            for (auto it = byKey.constBegin(); it != byKey.constEnd(); ++it) {
                const QString key = it.key();
                int index = table.keyIndex(key);
                if (index < 0) {
                    // The key is added before its value is looked at, so a key without an object
                    // still gets an index while its cell stays absent.
                    table.addKey(key);
                    index = int(table.m_keys.size()) - 1;
                    // The row's cells were sized before this key came. They have to grow before
                    // the reference to the cell is taken below.
                    cells.resize(std::size_t(table.m_keys.size()));
                }
                if (!it.value().isObject())
                    continue;
                const QJsonObject values = it.value().toObject();
                Cell &cell = cells[std::size_t(index)];
                cell.present = true;
                cell.histogram = macdNumberOf(values.value(u"histogram"_s));
                cell.previous = macdNumberOf(values.value(u"prev_histogram"_s));
                const QJsonValue direction = values.value(u"direction"_s);
                // The key's last direction usually repeats: share its text and bias.
                if (std::size_t(index) >= lastDirection.size())
                    lastDirection.resize(std::size_t(index) + 1);
                LastDirection &last = lastDirection[std::size_t(index)];
                if (last.known && direction == last.value) {
                    cell.direction = last.text;
                    cell.bias = last.bias;
                } else {
                    cell.direction = macdTextOf(direction);
                    cell.bias = macdDirectionBiasOf(cell.direction);
                    last = {true, direction, cell.direction, cell.bias};
                }
            }
        }
        table.m_cells.push_back(std::make_shared<const std::vector<Cell>>(std::move(cells)));
    }
    return table;
}

// The row must be in range. The key may be -1 or lie past the end of a short row.
const MacdSampleTable::Cell &MacdSampleTable::cell(int row, int key) const
{
    const std::vector<Cell> &cells = *m_cells[std::size_t(row)];
    return key >= 0 && std::size_t(key) < cells.size() ? cells[std::size_t(key)] : kAbsent;
}

bool MacdSampleTable::rowsDiffer(int a, int b) const
{
    if (!hasProfiles(a) || !hasProfiles(b))
        return false;
    for (int k = 0; k < int(m_keys.size()); ++k) {
        const Cell &x = cell(a, k);
        const Cell &y = cell(b, k);
        if (!x.present || !y.present)
            continue; // keys only one row holds cannot differ
        // A direction that one row has and the other lacks is a difference; a difference in letter
        // case isn't.
        if (x.direction.has_value() != y.direction.has_value()
            || (x.direction && x.direction->compare(*y.direction, Qt::CaseInsensitive) != 0))
            return true;
        if (x.histogram && y.histogram && crossoverOf(x.histogram, y.histogram))
            return true;
    }
    return false;
}

// The keys are kept whole, even those no picked row holds, so indices mean the same in both
// tables.
MacdSampleTable MacdSampleTable::selected(const QList<int> &rows) const
{
    MacdSampleTable table;
    table.m_keys = m_keys;
    table.m_keyIndex = m_keyIndex;
    table.m_labels.reserve(std::size_t(rows.size()));
    table.m_hasProfiles.reserve(std::size_t(rows.size()));
    table.m_cells.reserve(std::size_t(rows.size()));
    for (const int row : rows) {
        table.m_labels.push_back(m_labels[std::size_t(row)]);
        table.m_hasProfiles.push_back(m_hasProfiles[std::size_t(row)]);
        table.m_cells.push_back(m_cells[std::size_t(row)]);
    }
    return table;
}

// Key indices of the first table stay valid in the result; those of the second may move. With keys
// A, B and then B, C the result has A, B, C, and the second table's 0 and 1 become 1 and 2.
MacdSampleTable MacdSampleTable::joined(const MacdSampleTable &first, const MacdSampleTable &second)
{
    MacdSampleTable table = first;
    // The second table's keys map onto the first's, new ones after them.
    QList<int> mapped;
    for (const QString &key : second.m_keys) {
        if (table.keyIndex(key) < 0)
            table.addKey(key);
        mapped.append(table.keyIndex(key));
    }
    // If each key of the second table keeps its index, its rows can be shared as they are, even
    // when the first table has further keys: such rows merely read as short.
    bool sameKeys = true;
    for (qsizetype k = 0; k < mapped.size(); ++k)
        sameKeys = sameKeys && mapped[k] == int(k);
    for (int row = 0; row < second.rowCount(); ++row) {
        table.m_labels.push_back(second.m_labels[std::size_t(row)]);
        table.m_hasProfiles.push_back(second.m_hasProfiles[std::size_t(row)]);
        if (sameKeys) {
            table.m_cells.push_back(second.m_cells[std::size_t(row)]);
            continue;
        }
        std::vector<Cell> cells(std::size_t(table.m_keys.size()));
        const std::vector<Cell> &source = *second.m_cells[std::size_t(row)];
        // Runs over the row's own cells rather than the key list, since the row may be short.
        for (std::size_t k = 0; k < source.size(); ++k)
            cells[std::size_t(mapped[qsizetype(k)])] = source[k];
        table.m_cells.push_back(std::make_shared<const std::vector<Cell>>(std::move(cells)));
    }
    return table;
}

} // namespace vantorel
