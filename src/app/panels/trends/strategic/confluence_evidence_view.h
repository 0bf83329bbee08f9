#pragma once

#include <QColor>
#include <QJsonObject>
#include <QWidget>

#include "panels/trends/strategy_signal_filter.h"

namespace vantorel {

// The expanded card's box: the five evidence tiles and the scanner and HTF times.
class ConfluenceEvidenceView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfluenceEvidenceView)
public:
    ConfluenceEvidenceView(const QJsonObject &signal, StrategySignalCategory category, const QColor &color,
                           QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vantorel
