#pragma once

#include <functional>

#include <QFont>
#include <QFrame>

namespace vantorel {

// Stands where a part of a screen failed to build; the rest of the screen keeps working.
class AppErrorView final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxErrorLines = 12;

    explicit AppErrorView(const QString &errorText, QWidget *parent = nullptr);
    const QString &errorText() const { return m_errorText; }

private:
    QString m_errorText;
};

// Builds a part of a screen; a failure is logged as "Widget error in <library>: <error>" and the
// part is replaced by an AppErrorView.
QWidget *buildOrErrorView(const QString &library, const std::function<QWidget *()> &build, QWidget *parent = nullptr);

// The error text cut to at most maxLines lines of the given width, the last one ending in an ellipsis.
QString elideToLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace vantorel
