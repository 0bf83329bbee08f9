#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "panels/macd/insights/macd_analytics.h"

namespace vantorel {

// What the analytics and the turn test read of the sample rows, read out of the JSON once per
// rows: each nested look-up into a decoded answer costs a few hundred nanoseconds, which over
// 5,000 rows of 8 profiles is tens of milliseconds at every use. The answer itself stays the
// panel's record; this is derived from it and replaced with it.
class MacdSampleTable final
{
public:
    struct Cell
    {
        bool present = false; // the row holds an object at this profile key
        MacdHistogram histogram;
        MacdHistogram previous;
        MacdDirection direction;
        MacdDirectionBias bias = MacdDirectionBias::neutral; // of direction
    };

    static MacdSampleTable of(const QList<QJsonObject> &rows);

    int rowCount() const { return int(m_labels.size()); }
    const QStringList &keys() const { return m_keys; } // every profile key, in order of first use
    int keyIndex(const QString &key) const { return m_keyIndex.value(key, -1); }
    bool hasProfiles(int row) const { return m_hasProfiles[std::size_t(row)] != 0; }
    const Cell &cell(int row, int key) const;
    // truncateLabel of the row's "timestamp".
    const QString &label(int row) const { return m_labels[std::size_t(row)]; }

    // The rule of macdSamplesDiffer for two rows of the table.
    bool rowsDiffer(int a, int b) const;
    // This table's rows at the indices (ascending), and two tables one after the other.
    MacdSampleTable selected(const QList<int> &rows) const;
    static MacdSampleTable joined(const MacdSampleTable &first, const MacdSampleTable &second);

private:
    void addKey(const QString &key);

    QStringList m_keys;
    QHash<QString, int> m_keyIndex;
    std::vector<QString> m_labels;
    std::vector<char> m_hasProfiles;
    // Per row, one per key (rows read before a key came are short); shared, so that picking and
    // joining rows copies no cells.
    std::vector<std::shared_ptr<const std::vector<Cell>>> m_cells;
};

using SharedMacdSampleTable = std::shared_ptr<const MacdSampleTable>;

} // namespace vantorel
