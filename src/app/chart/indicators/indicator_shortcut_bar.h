#pragma once

#include <functional>

#include <QScrollArea>
#include <QString>

namespace vantorel {

class IndicatorSelection;

// The row above the chart: a chip per pinned indicator (overlays, then the offered sub-panels),
// the Indicators button and, on wide windows with a sub-panel on, the wheel hint. It is made
// afresh from the selection whenever what it shows changes; the sideways scroll is kept in the
// selection so that it survives.
class IndicatorShortcutBar final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndicatorShortcutBar)
public:
    IndicatorShortcutBar(IndicatorSelection &selection, std::function<void()> openSheet, QWidget *parent = nullptr);

    // compact: a window narrower than 600.
    void rebuild(bool compact, double fontSize);

private:
    QWidget *chip(const QString &id, bool compact, double fontSize, QWidget *parent);

    IndicatorSelection &m_selection;
    std::function<void()> m_openSheet;
    QString m_key;
    bool m_restoring = false;
};

} // namespace vantorel
