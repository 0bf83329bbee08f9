#pragma once

#include <QHash>
#include <QWidget>

class QScrollArea;

namespace vantorel {

class CollapsibleControls;
class TrendTrackerController;

// The Coins view's "Filter and sort" bar and its two chip rows, drawn from the controller's
// state; every choice goes back to the controller.
class TrendTrackerControls final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrendTrackerControls)
public:
    TrendTrackerControls(TrendTrackerController &controller, QWidget *parent = nullptr);

    void render();
    CollapsibleControls *bar() const { return m_bar; }
    QWidget *lifecycleChips() const { return m_lifecycle; }
    QWidget *statusChips() const { return m_status; }
    QString summaryLine() const;

private:
    QWidget *buildInline() const;
    void fillLifecycleChips(const QHash<QString, int> &counts, int all);
    void fillStatusChips(const QHash<QString, int> &counts);

    TrendTrackerController &m_controller;
    CollapsibleControls *m_bar;
    QScrollArea *m_lifecycleArea;
    QScrollArea *m_statusArea;
    QWidget *m_lifecycle = nullptr;
    QWidget *m_status = nullptr;
    QString m_barKey;
    QString m_chipKey;
};

} // namespace vantorel
