#pragma once

#include <QObject>
#include <QString>

namespace vantorel {

// The one process-wide broadcaster of drawing writes: after each successful write of a storage
// key's drawings or Fibonacci defaults, the other controllers of that key reload.
class DrawingStorageEvents final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawingStorageEvents)
public:
    // Created on first use.
    static DrawingStorageEvents &instance();
    // Tests start each case with a fresh broadcaster; earlier subscriptions end with the old one.
    static void resetForTests();

    void announce(const QString &storageKey, const QObject *source) { Q_EMIT drawingStorageChanged(storageKey, source); }

Q_SIGNALS:
    void drawingStorageChanged(const QString &storageKey, const QObject *source);

private:
    DrawingStorageEvents() = default;
};

} // namespace vantorel
