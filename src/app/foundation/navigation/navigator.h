#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QDialog;
class QKeyEvent;
class QStackedLayout;

namespace vantorel {

class RouteResult;

// The root stack of screens. One exists while the root application does; actions that run
// outside any screen reach it through current().
class Navigator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Navigator)
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The application's navigator (the root's), or null when none exists.
    static Navigator *current();

    int depth() const;
    QWidget *top() const;
    QWidget *screenAt(int index) const;

    // Builds a screen; when building throws, the error view takes the screen's place and the
    // failure is reported as a widget error of `library`.
    using Builder = std::function<QWidget *()>;

    // The navigator owns every screen it shows. A pushed screen that failed to build keeps a
    // back arrow over its error view.
    void push(QWidget *screen);
    void push(const Builder &build, const QString &library = QStringLiteral("screens"));
    // Resolves with the value the screen was popped with (an invalid variant when it was removed).
    QCoro::Task<QVariant> pushForResult(QWidget *screen);
    QCoro::Task<QVariant> pushForResult(const Builder &build, const QString &library = QStringLiteral("screens"));
    // Pops the top screen; the first screen stays.
    void pop(const QVariant &result = {});
    // Removes the given screen wherever it stands (it may be the first).
    void remove(QWidget *screen, const QVariant &result = {});
    void replaceAll(QWidget *screen);
    void replaceAll(const Builder &build, const QString &library = QStringLiteral("screens"));
    void popToFirst();

    // Modal dialogs and sheets over the window; each resolves with the dialog's result code.
    QCoro::Task<int> showDialog(QDialog *dialog);
    QCoro::Task<int> showSheet(QDialog *sheet);
    // Test seam: the next dialog or sheet is not shown and answers with this code.
    static void setNextDialogAnswer(int answer);

    // Escape and Alt+Left: the back action nearest the focus (setBackAction), else the top screen
    // goes. False when there was nothing to leave.
    bool goBack();

Q_SIGNALS:
    void stackChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QWidget> screen;
        std::shared_ptr<RouteResult> result;
        // What had the keyboard focus when this screen was pushed: it gets it back when the
        // screen goes, so a keyboard user returns to the control that opened it.
        QPointer<QWidget> returnFocus = {};
    };
    void removeAt(int index, const QVariant &result);
    static QWidget *build(const Builder &build, const QString &library, bool pushed);

    QStackedLayout *m_stack = nullptr;
    std::vector<Entry> m_entries;
};

} // namespace vantorel
