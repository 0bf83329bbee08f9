#pragma once

#include <functional>

#include <QLabel>

namespace vantorel {

// Stands where a part of a screen failed to build, showing the failure's text.
class ErrorView final : public QLabel
{
    Q_OBJECT
public:
    explicit ErrorView(const QString &errorText, QWidget *parent = nullptr);
};

// Builds a part of a screen; a failure is logged as "Widget error in <library>: <error>" and the
// part is replaced by an ErrorView.
QWidget *buildOrErrorView(const QString &library, const std::function<QWidget *()> &build, QWidget *parent = nullptr);

} // namespace vantorel
