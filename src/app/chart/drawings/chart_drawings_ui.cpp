/*
 * Joins a drawing layer, its edit actions, two tools panels and a selection toolbar to one chart
 * pane widget. Pointer events reach the layer through the pane's router, and key presses through
 * an event filter on the widget. In the other direction, sync turns a frame of candles, colours
 * and sizes into the layer's inputs, and the layer's rebuilt signal moves the toolbar. The pane
 * widget is held by reference and must outlive this object; the controller is held by a pointer
 * that turns null when it is deleted.
 */
#include "chart/drawings/chart_drawings_ui.h"

#include <QKeyEvent>
#include <QLabel>

#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_dialogs.h"
#include "chart/drawings/drawing_edit_actions.h"
#include "chart/drawings/drawing_selection_toolbar.h"
#include "chart/drawings/drawing_storage_keys.h"
#include "chart/drawings/drawing_texts.h"
#include "chart/drawings/drawing_tools_panel.h"
#include "chart/drawings/fibonacci_settings_dialog.h"
#include "foundation/navigation/messenger.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/modal_dialog.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Hides the message on show before handing over the new one; with no current messenger the text is
// dropped.
void showDrawingMessage(const QString &text)
{
    if (Messenger *messenger = Messenger::current()) {
        messenger->hideCurrent();
        messenger->tell(text);
    }
}

// Suspends until the dialog is answered. Accepted is the one code that gives true, so closing it
// in another way counts as a refusal.
QCoro::Task<bool> confirmClear(bool synced)
{
    auto *body = new QLabel(drawingText::clearConfirmation(synced));
    body->setWordWrap(true);
    const int code = co_await showModalDialog({.key = u"drawing-clear-dialog"_s,
                                               .title = drawingText::clearAllDrawings(),
                                               .body = body,
                                               .mainAction = drawingText::clearAllDrawings(),
                                               .dismissAction = drawingText::cancel()});
    co_return code == QDialog::Accepted;
}

} // namespace

ChartDrawingsUi::ChartDrawingsUi(ChartDrawingController &controller, ChartPane &pane, ChartPaneWidget &paneWidget,
                                 Hooks hooks, QObject *parent)
    : QObject(parent), m_controller(&controller), m_paneWidget(paneWidget), m_hooks(std::move(hooks))
{
    // The text prompt may be asked for after the widget is gone. The guarded pointer then gives
    // null, and promptForText answers with no text.
    QPointer<ChartPaneWidget> anchor(&paneWidget);
    // The layer's hooks read m_hooks, since the hooks parameter has already been moved from.
    m_layer = std::make_unique<DrawingLayer>(
        controller, pane,
        DrawingLayer::Hooks{
            .showMessage = showDrawingMessage,
            .promptForText = [anchor](QString initial) -> QCoro::Task<std::optional<QString>> {
                return promptForText(anchor.data(), std::move(initial));
            },
            .openFibonacciSettings = [this](const ChartDrawing &drawing) { openFibonacciSettings(drawing); },
            .onHover = {},
            .gestureActiveChanged = m_hooks.gestureActiveChanged,
        });
    m_actions = std::make_unique<DrawingEditActions>(
        controller, DrawingEditActions::Hooks{
                        .pickColor = [](QWidget *a, qint64 color) { return pickDrawingColor(a, color); },
                        .promptText = [](QWidget *a, QString initial) { return promptForText(a, std::move(initial)); },
                        .confirmClear = [this](QWidget *) {
                            // With the controller gone, the question is worded as for drawings
                            // that are not synced.
                            return confirmClear(m_controller && drawingsSyncedToAccount(m_controller->storageKey()));
                        },
                        .openFibonacciSettings = [this](const ChartDrawing &d) { openFibonacciSettings(d); },
                    });
    m_listener = paneWidget.router().addListener([this](const ChartPointerEvent &event) {
        return m_layer->handlePointer(event);
    });
    m_strip = new DrawingToolsPanel(*m_actions, DrawingToolsPanel::Form::Strip);
    m_compact = new DrawingToolsPanel(*m_actions, DrawingToolsPanel::Form::Compact);
    // An explicit hide also stops a layout from showing the panel when it takes it in; sync
    // decides later which of the two appears.
    m_strip->hide();
    m_compact->hide();
    m_toolbar = new DrawingSelectionToolbar(*m_actions, &paneWidget);
    paneWidget.setFocusPolicy(Qt::StrongFocus);
    // Strong focus lets the widget take keys after a click or a Tab, and the filter sees them
    // before the widget does.
    paneWidget.installEventFilter(this);
    connect(m_layer.get(), &DrawingLayer::rebuilt, this, &ChartDrawingsUi::placeToolbar);
    connect(&controller, &ChartDrawingController::changed, this, [this] {
        if (m_hooks.controllerChanged)
            m_hooks.controllerChanged();
    });
}

ChartDrawingsUi::~ChartDrawingsUi()
{
    // The panels act through the edit actions that go with this object.
    delete m_strip;
    delete m_compact;
    delete m_toolbar;
    // The filter and the listener both call into m_layer, so they are taken off here, before the
    // members are destroyed.
    m_paneWidget.removeEventFilter(this);
    m_paneWidget.router().removeListener(m_listener);
}

void ChartDrawingsUi::sync(const Frame &frame)
{
    // Comparing addresses is enough to spot a new set: m_candles shares ownership of the old one,
    // so its address cannot be reused meanwhile. The same set again skips both copies.
    if (frame.candles && frame.candles != m_candles) {
        m_candles = frame.candles;
        m_times = QList<double>(m_candles->openTime.begin(), m_candles->openTime.end());
        m_volumes = QList<std::optional<double>>(m_candles->volume.begin(), m_candles->volume.end());
    }
    DrawingLayerInputs inputs;
    inputs.candleTimes = m_times;
    inputs.candleVolumes = m_volumes;
    inputs.candleHighs = frame.highs;
    inputs.candleLows = frame.lows;
    inputs.userTimeZone = frame.userTimeZone;
    // The font function outlives this call inside the layer's inputs, so it captures copies and
    // not the frame, which is only a reference.
    const QSizeF screen = frame.screen;
    const double textScale = frame.textScale;
    inputs.fontSize = [screen, textScale](double base) { return scaledFontSize(screen, base) * textScale; };
    // An invalid colour leaves the default of DrawingLayerInputs in place.
    if (frame.rising.isValid())
        inputs.rising = frame.rising;
    if (frame.falling.isValid())
        inputs.falling = frame.falling;
    // Without candle times the layer stays hidden, even when the frame asks for it.
    m_layer->setShown(frame.shown && !m_times.isEmpty());
    m_layer->setInputs(std::move(inputs));
    m_strip->setVisible(frame.wide);
    m_compact->setVisible(!frame.wide);
}

void ChartDrawingsUi::placeToolbar()
{
    // Without a pane the rectangle is empty and the toolbar is given 0, 0; otherwise it gets the
    // plot's top right corner, with fractions cut off, so 812.7 becomes 812.
    const QRectF plot = m_paneWidget.pane() ? m_paneWidget.pane()->geometry().plotRect() : QRectF();
    m_toolbar->showFor(m_layer->selectedVisibleDrawing(), static_cast<int>(plot.right()), static_cast<int>(plot.top()));
}

void ChartDrawingsUi::openFibonacciSettings(const ChartDrawing &drawing)
{
    if (!m_controller)
        return;
    const DrawingLayerInputs &in = m_layer->inputs();
    // A QCoro task starts at once and runs on when its task object is destroyed, so dropping it
    // here neither waits for the dialog nor cancels it.
    auto task = openFibonacciSettingsDialog(&m_paneWidget, *m_controller, drawing,
                                            FibonacciCandles{in.candleTimes, in.candleHighs, in.candleLows},
                                            in.userTimeZone);
    Q_UNUSED(task);
}

bool ChartDrawingsUi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_paneWidget && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key the layer handles stops here; the others go on to the widget as usual.
        if (m_layer->handleKey(key->key(), key->modifiers()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantorel
