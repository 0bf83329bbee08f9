#pragma once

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

    void render(bool compact);
    CollapsibleControls *bar() const { return m_bar; }
    QWidget *lifecycleChips() const { return m_lifecycle; }
    QWidget *statusChips() const { return m_status; }
    QString summaryLine() const;

private:
    QWidget *buildInline() const;
    QWidget *chipRow(const QString &key, QWidget **row) const;
    void fillLifecycleChips(bool compact);
    void fillStatusChips(bool compact);

    TrendTrackerController &m_controller;
    CollapsibleControls *m_bar;
    QScrollArea *m_lifecycleArea;
    QScrollArea *m_statusArea;
    QWidget *m_lifecycle = nullptr;
    QWidget *m_status = nullptr;
    QString m_chipKey;
};

} // namespace vantorel
