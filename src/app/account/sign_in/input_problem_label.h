#pragma once

#include <optional>

#include "account/sign_in/input_problem.h"

class QLabel;
class QString;
class QWidget;

namespace vantorel {

// The line under a form that says why its inputs were not sent; hidden while there is no problem.
QLabel *inputProblemLabel(const QString &key, QWidget *parent);
// Words the problem in the current language, or hides the line.
void showInputProblem(QLabel *label, const std::optional<InputProblem> &problem);

} // namespace vantorel
