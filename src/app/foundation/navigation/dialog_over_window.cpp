#include "foundation/navigation/dialog_over_window.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vantorel {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The widget an event is meant for: the receiver itself, or the widget a shortcut or action
// belongs to.
const QWidget *widgetOf(const QObject *receiver)
{
    for (const QObject *object = receiver; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<const QWidget *>(object);
    }
    return nullptr;
}

constexpr auto kBlockName = "dialog_input_block";

// One per window with a dialog over it: eats input meant for the window, hands the activation
// back to the newest dialog when the user clicks the window, and hides the dialogs when the
// program hides the window (its close), so that no dialog outlives it on screen.
class InputBlock final : public QObject
{
public:
    explicit InputBlock(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QString::fromLatin1(kBlockName));
        qApp->installEventFilter(this);
    }

    void add(QDialog *dialog)
    {
        m_dialogs.append(dialog);
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Hide || type == QEvent::Destroy) && m_dialogs.contains(watched)) {
            m_dialogs.removeAll(watched);
            m_dialogs.removeAll(nullptr);
            if (m_dialogs.isEmpty()) {
                // Keys go back to the window, to the control that had them before the dialog.
                if (m_window && m_window->isVisible())
                    m_window->activateWindow();
                setParent(nullptr); // a dialog shown before the deletion gets a block of its own
                deleteLater();
            }
            return false;
        }
        if (type == QEvent::Resize && m_dialogs.contains(watched) && !watched->property("sheet").toBool()) {
            // After the turn: a dialog that places itself does so right after its resize.
            QTimer::singleShot(0, this, [this, dialog = QPointer<QDialog>(static_cast<QDialog *>(watched))] {
                if (dialog)
                    keepInsideWindow(dialog);
            });
            return false;
        }
        if (type == QEvent::Resize && watched == m_window) {
            // A window made smaller under its dialogs takes them along.
            QTimer::singleShot(0, this, [this] {
                for (const QPointer<QObject> &dialog : std::as_const(m_dialogs)) {
                    if (dialog && !dialog->property("sheet").toBool())
                        keepInsideWindow(static_cast<QDialog *>(dialog.data()));
                }
            });
            return false;
        }
        if (type == QEvent::Hide && watched == m_window && !event->spontaneous()) {
            const QList<QPointer<QObject>> dialogs = m_dialogs; // each hide takes its dialog off the list
            for (const QPointer<QObject> &dialog : dialogs) {
                if (dialog)
                    static_cast<QDialog *>(dialog.data())->hide();
            }
            return false;
        }
        if (type == QEvent::WindowActivate && watched == m_window) {
            QTimer::singleShot(0, this, [this] { activateNewest(); });
            return false;
        }
        if (!isUserInput(type))
            return false;
        const QWidget *target = widgetOf(watched);
        return target && target->window() == m_window;
    }

private:
    // Qt centres a dialog once, when it shows: one whose content arrives later grows downwards and
    // could leave its buttons below the window. It is moved back inside, centred on the side
    // that spilled over; dialogs already inside stay where they are, and sheets place themselves.
    void keepInsideWindow(QDialog *dialog) const
    {
        if (!m_window || !dialog->isVisible())
            return;
        const QRect area = m_window->geometry();
        const QRect frame = dialog->frameGeometry();
        QPoint to = frame.topLeft();
        if (frame.bottom() > area.bottom() || frame.top() < area.top())
            to.setY(std::max(area.top(), area.top() + (area.height() - frame.height()) / 2));
        if (frame.right() > area.right() || frame.left() < area.left())
            to.setX(std::max(area.left(), area.left() + (area.width() - frame.width()) / 2));
        if (to != frame.topLeft())
            dialog->move(to);
    }

    void activateNewest()
    {
        m_dialogs.removeAll(nullptr);
        if (m_dialogs.isEmpty())
            return;
        QDialog *dialog = static_cast<QDialog *>(m_dialogs.constLast().data());
        dialog->raise();
        dialog->activateWindow();
    }

    QPointer<QWidget> m_window;
    QList<QPointer<QObject>> m_dialogs;
};

} // namespace

void showDialogOverWindow(QDialog *dialog)
{
    QWidget *parent = dialog->parentWidget();
    QWidget *window = parent ? parent->window() : nullptr;
    dialog->setWindowModality(Qt::NonModal);
    dialog->setResult(0);
    if (window) {
        auto *block = dynamic_cast<InputBlock *>(
            window->findChild<QObject *>(QString::fromLatin1(kBlockName), Qt::FindDirectChildrenOnly));
        if (!block)
            block = new InputBlock(window);
        block->add(dialog);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace vantorel
