#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "chart/base/pinch_tracker.h"

class QScrollArea;
class QTouchEvent;

namespace vantorel {

class ViewTransformController;

// Wraps a chart column and zooms its transform with two fingers, also when the first finger
// was taken by the page's scrolling or by the drawing layer: while touches are tracked it
// watches every touch of the application, and during a pinch it holds the enclosing scroll
// areas where they stand, releasing them without a fling.
class ChartPinchArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartPinchArea)
public:
    struct Options
    {
        double maxScale = 1.0;
        double leftInset = 0.0;
        double rightInset = 0.0;
        std::function<void()> onPinchStart;
        std::function<void()> onPinchEnd;
        std::function<bool()> isChildGestureActive;
    };

    // `chartBox` is the widget whose rectangle is the pinch geometry (the price pane).
    ChartPinchArea(ViewTransformController &controller, QWidget *chartBox, Options options,
                   QWidget *parent = nullptr);
    ~ChartPinchArea() override;

    void setContent(QWidget *content);
    void setMaxScale(double maxScale);
    void setInsets(double left, double right);

    const PinchTracker &tracker() const { return *m_tracker; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onAreaTouch(QTouchEvent *touch);
    void onGlobalTouch(QTouchEvent *touch);
    QList<QScrollArea *> enclosingScrollAreas() const;
    bool anyScrolling() const;
    void holdScrolls();
    void releaseScrolls();

    QPointer<QWidget> m_chartBox;
    Options m_options;
    std::unique_ptr<PinchTracker> m_tracker;
    TwoFingerRecognizer m_recognizer;
    struct Hold
    {
        QPointer<QScrollArea> area;
        int value = 0;
        QMetaObject::Connection keep;
    };
    QList<Hold> m_holds;
    bool m_filterInstalled = false;
};

} // namespace vantorel
