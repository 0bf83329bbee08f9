#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "chart/base/chart_zoom_config.h"
#include "chart/base/frame_scheduler.h"
#include "chart/base/pointer_phase_classifier.h"
#include "chart/base/pointer_router.h"

class QMouseEvent;
class QTouchEvent;

namespace vantorel {

class ChartGestureHandler;
class ChartPane;
class ChartScrollZoomFilter;
class ViewTransformController;

// Shows one pane of a chart model. The base layer is kept in an image (lines and dots are written
// straight into its pixels) at the pixel ratio of the device painted into and is repainted only after a Light or Full invalidation, a new size, ratio
// or theme generation; the overlay is painted over it every frame. Raises of the pane coalesce
// into one update() per event-loop turn. Mouse, touch and the leave are classified into pointer
// phases and handed to router(); with gestures set, a wheel zooms and a drag pans the transform.
//
// The pane belongs to its model: the widget lets go of it when the model is destroyed, but a
// pane removed from a living model must lose its widget first.
class ChartPaneWidget final : public QWidget, public FrameScheduler
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartPaneWidget)

public:
    // The mouse is pointer 0; touch points follow from 1 on.
    static constexpr int kMousePointer = 0;
    static constexpr int kFirstTouchPointer = 1;

    explicit ChartPaneWidget(ChartPane &pane, QWidget *parent = nullptr);
    ~ChartPaneWidget() override;

    // Null once the pane's model is gone.
    ChartPane *pane() const { return m_pane; }
    PointerRouter &router() { return m_router; }

    // Zoom on the wheel and pan on a drag of this transform; the widget then takes the wheel,
    // leaving to its scroll-or-zoom filter the steps that scroll the page. Without gestures the
    // wheel goes on to the page.
    void setGestures(ViewTransformController &controller, const ChartZoomConfig &config = {});
    void clearGestures();
    ChartGestureHandler *gestures() const { return m_gestures.get(); }

    std::optional<QRectF> itemRect(const QString &key) const;

    // After the next paint, from the event loop. A hidden or empty widget paints no frame, so
    // its callbacks run on the next turn of the loop instead.
    void afterNextFrame(std::function<void()> callback) override;

    // How often each layer was painted; tests prove the caching with them.
    int baseRepaints() const { return m_baseRepaints; }
    int overlayPaints() const { return m_overlayPaints; }

Q_SIGNALS:
    // The laid-out size after every resize: the pane's width for the chart state.
    void measured(QSizeF size);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void paintBase(double dpr);
    void frameDone();
    void runFinishedFrame();

    ChartPointerEvent mousePointer(const QMouseEvent *event) const;
    void touch(QTouchEvent *event);
    void pressed(const ChartPointerEvent &raw);
    void released(const ChartPointerEvent &raw);
    void cancelled(const ChartPointerEvent &raw);
    void dispatch(const ChartPointerEvent &event);
    void cancelAll();
    void stopLongPress(int pointer);

    bool pan(const ChartPointerEvent &event);
    void endPan();
    void syncPlotSize();

    ChartPane *m_pane = nullptr;
    QImage m_base;
    quint64 m_baseGeneration = 0;
    int m_baseRepaints = 0;
    int m_overlayPaints = 0;

    // Queued for the next paint, then handed over to the turn after it.
    std::vector<std::function<void()>> m_afterFrame;
    std::vector<std::function<void()>> m_finishedFrame;
    bool m_finishPosted = false;

    PointerRouter m_router;
    PointerPhaseClassifier m_classifier;
    // Pointer id to the id of its long-press timer.
    std::map<int, int> m_longPress;
    std::set<int> m_touches;
    QPointF m_lastMouse;

    std::unique_ptr<ChartGestureHandler> m_gestures;
    ChartScrollZoomFilter *m_wheelFilter = nullptr;
    int m_panListener = 0;
    std::optional<int> m_panPointer;
    QPointF m_panFrom;
};

} // namespace vantorel
