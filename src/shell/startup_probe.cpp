/*
 * Measures one start of the program through an event filter on the whole application. The first
 * matching paint queues a recording, which writes two "key=value" lines and then ends the event
 * loop.
 */
#include "startup_probe.h"

#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace vantorel::shell {
namespace {

// VmHWM of /proc/self/status in KiB, 0 where the file does not exist.
qint64 peakResidentKib()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For example "VmHWM:   51200 kB" loses its six-character label, is trimmed to "51200 kB"
        // and gives 51200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Sees the events of the application's objects, hence the check of the object name; its parent
// owns it.
class StartupProbe final : public QObject
{
public:
    StartupProbe(QString widgetName, QString outputPath, QObject *parent)
        : QObject(parent)
        , m_widgetName(std::move(widgetName))
        , m_outputPath(std::move(outputPath))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The flag is set before the recording runs, so a second paint in between queues nothing.
        if (!m_done && event->type() == QEvent::Paint && watched->objectName() == m_widgetName) {
            m_done = true;
            // Record once the paint has been handled, not before it.
            QTimer::singleShot(0, this, [this] { record(); });
        }
        // The event is never consumed, so the widget still paints.
        return false;
    }

private:
    void record()
    {
        using namespace std::chrono;
        const qint64 paintedAt = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        // The target appears only on commit, so a reader never finds it half written.
        QSaveFile file(m_outputPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("painted_epoch_us=" + QByteArray::number(paintedAt) + '\n');
            file.write("peak_rss_kib=" + QByteArray::number(peakResidentKib()) + '\n');
            file.commit();
        }
        // Quits even when the file could not be written.
        QCoreApplication::quit();
    }

    const QString m_widgetName;
    const QString m_outputPath;
    bool m_done = false;
};

} // namespace

void installStartupProbe(const QString &widgetName)
{
    const QString path = qEnvironmentVariable("VANTOREL_STARTUP_PROBE");
    if (path.isEmpty() || !qApp)
        return;
    qApp->installEventFilter(new StartupProbe(widgetName, path, qApp));
}

} // namespace vantorel::shell
