#pragma once

#include <functional>

#include <QFont>
#include <QFrame>

namespace vantorel {

// Stands where a part of a screen failed to build; the rest of the screen keeps working.
class AppErrorView final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppErrorView)
public:
    static constexpr int kMaxErrorLines = 12;

    explicit AppErrorView(const QString &errorText, QWidget *parent = nullptr);
    const QString &errorText() const { return m_errorText; }

private:
    QString m_errorText;
};

using WidgetBuilder = std::function<QWidget *()>;

// Builds a screen or a part of one; a failure is reported (see reportWidgetError) and the part
// is replaced by an AppErrorView.
QWidget *buildOrErrorView(const QString &library, const WidgetBuilder &build, QWidget *parent = nullptr);

// The process-wide handler of build failures: the library that built and the failure's text.
using WidgetErrorHandler = std::function<void(const QString &library, const QString &error)>;
// Sets the handler that reports go to and returns the one it replaces; chain that one to keep it.
WidgetErrorHandler setWidgetErrorHandler(WidgetErrorHandler handler);
// Installs, once per process, the hook that logs "Widget error in <library>: <error>" after
// running the handler that was set before it.
void installWidgetErrorHook();
// Hands a failure to the handler, installing the hook first when nothing did yet.
void reportWidgetError(const QString &library, const QString &error);

// The error text cut to at most maxLines lines of the given width, the last one ending in an ellipsis.
QString elideToLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace vantorel
