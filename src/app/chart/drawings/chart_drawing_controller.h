#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "chart/drawings/chart_drawing.h"
#include "chart/drawings/fibonacci_settings.h"

namespace vantorel {

class PendingWrite;
class PreferencesStore;

// Why addDrawing refused a drawing; the drawing layer has a message for each.
enum class AddDrawingResult { Added, StillLoading, TooManyVisible, TooManyStored, InvalidPoints };

// The drawing state of one chart: the tool, the colour for new drawings, every drawing of the
// user's symbol, the selection, the Fibonacci defaults, undo and redo, and the storage flags.
// Every change to the drawings is one commit that keeps an undo step, saves and emits changed().
class ChartDrawingController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartDrawingController)
public:
    static constexpr int kUndoSteps = 50;
    static constexpr int kMaxVisible = 250;
    static constexpr int kMaxStored = 10000;
    static constexpr int kMaxMigratedPerTimeframe = 250;

    explicit ChartDrawingController(PreferencesStore &store, QObject *parent = nullptr);
    ~ChartDrawingController() override;

    DrawingTool activeTool() const { return m_activeTool; }
    qint64 newDrawingColor() const { return m_newDrawingColor; }
    const QList<ChartDrawing> &drawings() const { return m_drawings; }
    const std::optional<QString> &selectedDrawingId() const { return m_selectedDrawingId; }
    const QString &storageKey() const { return m_storageKey; }
    const QString &timeframe() const { return m_timeframe; }
    const std::optional<QString> &fibDefaultsKey() const { return m_fibDefaultsKey; }
    const FibonacciSettings &fibDefaults() const { return m_fibDefaults; }
    const std::optional<ChartDrawing> &previewDrawing() const { return m_previewDrawing; }
    bool drawingGestureActive() const { return m_drawingGestureActive; }
    bool isLoading() const { return m_isLoading; }
    bool storageError() const { return m_storageError; }
    bool applyingRemoteDrawings() const { return m_applyingRemoteDrawings; }
    bool hasStoredDrawings() const { return m_hasStoredDrawings; }
    qint64 modifiedAt() const { return m_modifiedAt; }
    quint64 loadGeneration() const { return m_loadGeneration; }
    bool isDisposed() const { return m_isDisposed; }
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    int undoDepth() const { return static_cast<int>(m_undoStack.size()); }
    // Where the last load set aside a stored value it could not read (another version, or text
    // that does not decode) before anything could write over it; none when it did not.
    const std::optional<QString> &keptStoredCopyKey() const { return m_keptStoredCopyKey; }
    // The drawings shown on the controller's timeframe, in paint order.
    QList<ChartDrawing> visibleDrawings() const;

    void setActiveTool(DrawingTool tool);
    void selectDrawing(const std::optional<QString> &id);
    void setPreviewDrawing(const std::optional<ChartDrawing> &drawing);
    // Written by the drawing layer while it handles a gesture on a drawing; no notification.
    void setDrawingGestureActive(bool active) { m_drawingGestureActive = active; }
    // Set by the account sync while it adopts the account's drawings.
    void setApplyingRemoteDrawings(bool applying) { m_applyingRemoteDrawings = applying; }

    void commitDrawings(QList<ChartDrawing> drawings);
    AddDrawingResult addDrawing(ChartDrawing drawing);
    void replaceDrawing(const ChartDrawing &drawing);
    void deleteSelectedDrawing();
    void clearVisibleDrawings();
    void undoDrawings();
    void redoDrawings();
    void applyDrawingColor(qint64 color);
    // Takes the account's drawings in place of the stored ones: the selection, any preview and
    // the undo history go, the stamp becomes the account's and the load generation moves on, so
    // dialogs opened on the old set do not save into it. Notifies while applyingRemoteDrawings
    // is set. False (and nothing changes) while loading or for a negative stamp.
    bool adoptDrawings(QList<ChartDrawing> drawings, qint64 stamp);
    // Completes when the write has run.
    QCoro::Task<> saveFibonacciDefaults(FibonacciSettings settings, qint64 baseColor);

    // Storage. A load first waits for the queued writes; an overtaken load changes nothing.
    QCoro::Task<> loadChartDrawings(QString storageKey, std::optional<QString> fibDefaultsKey, QString timeframe,
                                    std::optional<QString> legacyPrefix);
    // Stamps, serialises at once and queues the write behind the earlier ones.
    void saveDrawings(std::optional<qint64> stamp = std::nullopt);
    // The drawings list alone, as the canonical JSON text.
    QString encodeDrawingsJson() const;
    // Each drawing's canonical JSON object text, in list order.
    QStringList drawingsToJsonList() const;
    // Completes when every write queued so far has run.
    QCoro::Task<> pendingWrites() const;

    void disposeChartDrawingController();

Q_SIGNALS:
    void changed();

private:
    struct DrawingsWrite
    {
        QString key;
        qint64 stamp = 0;
        QString text;
    };

    void onDrawingStorageChanged(const QString &storageKey, const QObject *source);
    void notify();
    std::shared_ptr<PendingWrite> chainLink();
    static QCoro::Task<> runDrawingsWrite(QPointer<ChartDrawingController> self, PreferencesStore *store,
                                          std::shared_ptr<PendingWrite> previous, std::shared_ptr<PendingWrite> mine,
                                          DrawingsWrite write);
    static QCoro::Task<> runFibDefaultsWrite(QPointer<ChartDrawingController> self, PreferencesStore *store,
                                             std::shared_ptr<PendingWrite> previous,
                                             std::shared_ptr<PendingWrite> mine, QString fibKey, QString storageKey,
                                             QString text);
    void readStoredDrawings(const std::optional<QString> &legacyPrefix);
    void readFibDefaults();
    bool keepUnreadableValue(const QString &raw);
    void migrateLegacyDrawings(const QString &legacyPrefix);

    PreferencesStore &m_store;
    QMetaObject::Connection m_storageSubscription;
    DrawingTool m_activeTool = DrawingTool::Cross;
    qint64 m_newDrawingColor = kDefaultDrawingColor;
    QList<ChartDrawing> m_drawings;
    std::optional<QString> m_selectedDrawingId;
    QString m_storageKey;
    QString m_timeframe;
    std::optional<QString> m_fibDefaultsKey;
    FibonacciSettings m_fibDefaults;
    std::optional<ChartDrawing> m_previewDrawing;
    bool m_drawingGestureActive = false;
    bool m_isLoading = true;
    bool m_storageError = false;
    bool m_applyingRemoteDrawings = false;
    bool m_hasStoredDrawings = false;
    qint64 m_modifiedAt = 0;
    QList<QList<ChartDrawing>> m_undoStack;
    QList<QList<ChartDrawing>> m_redoStack;
    std::shared_ptr<PendingWrite> m_pendingSave;
    bool m_isDisposed = false;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_keptStoredCopyKey;
    // The key's unreadable value could not be set aside: writing the key would lose it.
    std::optional<QString> m_writeBlockedKey;
};

} // namespace vantorel
