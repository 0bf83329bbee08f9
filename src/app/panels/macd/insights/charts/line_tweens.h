#pragma once

#include <vector>

#include <QObject>

#include "chart/base/series_tween.h"

class QTimer;

namespace vantorel {

class LinePaneView;

// Moves the values of a chart's lines to new ones over 150 ms when an answer replaces one of the
// same length; other changes show at once.
class LineTweens final : public QObject
{
    Q_DISABLE_COPY_MOVE(LineTweens)
public:
    explicit LineTweens(QObject *parent = nullptr);

    // The lines in order; the tweens follow their number.
    void setLines(std::vector<LinePaneView *> lines);
    void setValues(std::size_t line, std::vector<double> values, bool animate);
    bool animating() const;

private:
    void step();

    std::vector<LinePaneView *> m_lines;
    std::vector<SeriesTween> m_tweens;
    std::vector<bool> m_moving;
    QTimer *m_timer;
};

} // namespace vantorel
