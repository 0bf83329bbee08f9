/*
 * Holds the application's screens as a list of entries kept in step with a QStackedLayout, and
 * shows dialogs over the window. Each entry pairs a screen with a RouteResult. Removal goes
 * through removeAt(), which takes the screen out of the layout, schedules its deletion and
 * finishes the result, and that lets a coroutine waiting in pushForResult() go on. Builder
 * overloads first pass through build(), so a screen that could not be made arrives as an error
 * view.
 */
#include "foundation/navigation/navigator.h"

#include <optional>

#include <QCoroSignal>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "foundation/navigation/back_action.h"
#include "foundation/navigation/dialog_over_window.h"
#include "foundation/widgets/app_error_view.h"
#include "foundation/widgets/screen_title_bar.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Carries the end of a screen to whoever awaits it. The entry and the waiting coroutine share
// ownership, so it outlives the entry for as long as the waiter needs it.
class RouteResult final : public QObject
{
    Q_OBJECT
public:
    void finish(const QVariant &value)
    {
        // The first value stands: later calls are ignored, so finished is emitted at most once.
        if (m_done)
            return;
        m_done = true;
        Q_EMIT finished(value);
    }
    bool done() const { return m_done; }
Q_SIGNALS:
    void finished(const QVariant &value);

private:
    bool m_done = false;
};

namespace {
QPointer<Navigator> &currentNavigator()
{
    static QPointer<Navigator> value;
    return value;
}

// Holds at most one prepared answer, which showDialog() takes out again, so it serves a single
// dialog.
std::optional<int> &nextDialogAnswer()
{
    static std::optional<int> value;
    return value;
}
} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    currentNavigator() = this;
    // Alt+Left as a shortcut, so a list that moves its cursor on Left cannot swallow it; Escape
    // comes up unhandled (keyPressEvent), so a view that cancels something with it keeps it.
    auto *back = new QShortcut(QKeySequence::Back, this);
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { goBack(); });
    // Dialogs are windows of their own: each shown one gets its Alt+Left there.
    qApp->installEventFilter(this);
}

Navigator::~Navigator()
{
    // Screens still on the stack end with an invalid variant, so their waiters are told before the
    // navigator is gone.
    for (Entry &entry : m_entries)
        entry.result->finish({});
    if (currentNavigator() == this)
        currentNavigator() = nullptr;
}

Navigator *Navigator::current()
{
    return currentNavigator();
}

int Navigator::depth() const
{
    return static_cast<int>(m_entries.size());
}

QWidget *Navigator::top() const
{
    // Null for an empty stack, and also when the top screen was deleted elsewhere while its entry
    // remains.
    return m_entries.empty() ? nullptr : m_entries.back().screen.data();
}

QWidget *Navigator::screenAt(int index) const
{
    if (index < 0 || index >= depth())
        return nullptr;
    return m_entries.at(static_cast<size_t>(index)).screen.data();
}

void Navigator::push(QWidget *screen)
{
    // The focus widget is recorded before the calls below move the focus to the new screen.
    m_entries.push_back({screen, std::make_shared<RouteResult>(), QApplication::focusWidget()});
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    screen->setFocus();
    Q_EMIT stackChanged();
}

QWidget *Navigator::build(const Builder &build, const QString &library, bool pushed)
{
    QWidget *screen = buildOrErrorView(library, build);
    // Only a pushed screen gets the frame with a title bar; replaceAll() leaves no screen below to
    // return to.
    if (!pushed || !qobject_cast<AppErrorView *>(screen))
        return screen;
    // Without a way back the failed screen would hold the window.
    auto *frame = new QWidget();
    frame->setObjectName(u"failed_screen"_s);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *titleBar = new ScreenTitleBar(frame, frame);
    titleBar->setTitle(QString());
    layout->addWidget(titleBar);
    screen->setParent(frame);
    layout->addWidget(screen, 1);
    return frame;
}

void Navigator::push(const Builder &build, const QString &library)
{
    push(Navigator::build(build, library, true));
}

QCoro::Task<QVariant> Navigator::pushForResult(const Builder &build, const QString &library)
{
    // This overload is not a coroutine, so the builder runs here, before the task exists, and the
    // reference to it need not last across a suspension.
    return pushForResult(Navigator::build(build, library, true));
}

void Navigator::replaceAll(const Builder &build, const QString &library)
{
    replaceAll(Navigator::build(build, library, false));
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget *screen)
{
    push(screen);
    // A reference of its own: removeAt() drops the entry, and the signal's sender must live until
    // its value has arrived.
    const std::shared_ptr<RouteResult> result = m_entries.back().result;
    const QVariant value = co_await qCoro(result.get(), &RouteResult::finished);
    co_return value;
}

// Expects an index inside the stack. It leaves stackChanged to the caller, so a loop of removals
// emits it once.
void Navigator::removeAt(int index, const QVariant &result)
{
    // Copied before the erase, because the screen, the focus widget and the result are still
    // needed afterwards.
    Entry entry = m_entries.at(static_cast<size_t>(index));
    m_entries.erase(m_entries.begin() + index);
    if (entry.screen) {
        m_stack->removeWidget(entry.screen);
        entry.screen->hide();
        // Deferred, since the call may come from a handler of this very screen, such as a button
        // that closes it.
        entry.screen->deleteLater();
    }
    if (QWidget *shown = top()) {
        m_stack->setCurrentWidget(shown);
        // The erase has already lowered depth(), so the two match only when the last entry went:
        // of three screens, removing index 2 leaves depth 2 and may restore focus, while removing
        // index 0 does not.
        const bool wasTop = index == depth();
        if (wasTop && entry.returnFocus && shown->isAncestorOf(entry.returnFocus) && entry.returnFocus->isVisible())
            entry.returnFocus->setFocus(Qt::OtherFocusReason);
    }
    // Finished last, so the stack already shows the next screen when the result goes out.
    entry.result->finish(result);
}

void Navigator::pop(const QVariant &result)
{
    if (depth() <= 1)
        return;
    removeAt(depth() - 1, result);
    Q_EMIT stackChanged();
}

// A screen that is not on the stack changes nothing and emits nothing. Removing the only screen
// leaves the stack empty.
void Navigator::remove(QWidget *screen, const QVariant &result)
{
    for (int i = 0; i < depth(); ++i) {
        if (m_entries.at(static_cast<size_t>(i)).screen == screen) {
            removeAt(i, result);
            Q_EMIT stackChanged();
            return;
        }
    }
}

void Navigator::replaceAll(QWidget *screen)
{
    // Add the new screen first so the stack is never empty.
    m_entries.push_back({screen, std::make_shared<RouteResult>()});
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    // The new entry is last, so taking index 0 removes the old ones from the bottom: with three of
    // them the depth goes 4, 3, 2, 1. No old focus is restored on the way, as none of these was
    // the top entry.
    while (depth() > 1)
        removeAt(0, {});
    screen->setFocus();
    Q_EMIT stackChanged();
}

void Navigator::popToFirst()
{
    if (depth() <= 1)
        return;
    while (depth() > 1)
        removeAt(depth() - 1, {});
    Q_EMIT stackChanged();
}

bool Navigator::goBack()
{
    if (runNearestBackAction(QApplication::focusWidget(), this))
        return true;
    if (depth() <= 1)
        return false;
    remove(top());
    return true;
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    // Alt+Left also comes this way when no focus in here could trigger the shortcut.
    if ((escape || event->matches(QKeySequence::Back)) && goBack()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Installed on the application, so it sees the events of all its objects; it acts on Show alone
// and consumes nothing.
bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    static const char *const kTagged = "vantorelBackKey";
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        // The tag keeps a dialog that is shown again from getting a second shortcut. Two equal
        // shortcuts in one window are ambiguous, and Qt then does not emit activated.
        if (dialog && !dialog->property(kTagged).toBool()) {
            dialog->setProperty(kTagged, true);
            // Alt+Left does what Escape does there, which the dialog may refuse.
            auto *back = new QShortcut(QKeySequence::Back, dialog);
            back->setContext(Qt::WindowShortcut);
            connect(back, &QShortcut::activated, dialog, [dialog] {
                // Sent to the focused child first, so it can use Escape itself; if it ignores the
                // key, Qt passes it up to the dialog.
                QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(target, &escape);
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Navigator::setNextDialogAnswer(int answer)
{
    nextDialogAnswer() = answer;
}

QCoro::Task<int> Navigator::showDialog(QDialog *dialog)
{
    // Taking the answer also clears it, so the following dialog is shown normally. The dialog is
    // deleted on this path too: callers give it up either way.
    if (const std::optional<int> answer = std::exchange(nextDialogAnswer(), std::nullopt)) {
        dialog->deleteLater();
        co_return *answer;
    }
    // The dialog becomes a child of the window and may be destroyed with it, so the later deletion
    // goes through this guard.
    QPointer<QDialog> guard(dialog);
    // Without the Qt::Dialog flag, setParent() would embed the dialog in the window as a plain
    // child widget.
    dialog->setParent(window(), Qt::Dialog);
    showDialogOverWindow(dialog);
    const int code = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    co_return code;
}

QCoro::Task<int> Navigator::showSheet(QDialog *sheet)
{
    // A sheet otherwise takes the same path as a dialog, prepared answer included.
    sheet->setProperty("sheet", true);
    const int code = co_await showDialog(sheet);
    co_return code;
}

} // namespace vantorel

#include "navigator.moc"
