#pragma once

#include <functional>

#include <QWidget>

#include "foundation/observable.h"

class QLabel;

namespace vantorel {

class PanelGuideButton;
class KeyedSlot;

// The frame of the dashboard's open simulated trades: the title with its guide, a refresh control
// that follows the refreshing flag, the disclaimer, then the table the dashboard gives.
class OpenTradesCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenTradesCard)
public:
    OpenTradesCard(Observable<bool> &refreshing, std::function<void()> onRefresh, QWidget *table,
                   QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void renderRefresh();
    void renderTitle();

    Observable<bool> &m_refreshing;
    std::function<void()> m_onRefresh;
    QLabel *m_title = nullptr;
    KeyedSlot *m_refresh = nullptr;
};

} // namespace vantorel
