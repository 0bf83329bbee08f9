#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

namespace vantorel {

// Widths of many short lines from each character's advance, measured once per character, so a
// list of thousands of cards is sized without shaping every line. Kerning is left out: callers
// round up and keep a pixel to spare. A line with characters outside the basic plane is measured
// whole.
class CharacterAdvances final
{
public:
    explicit CharacterAdvances(const QFont &font);

    double width(QStringView text);
    // Distinct characters measured so far.
    qsizetype measured() const { return m_advances.size(); }

private:
    QFontMetricsF m_metrics;
    QHash<char16_t, double> m_advances;
};

} // namespace vantorel
