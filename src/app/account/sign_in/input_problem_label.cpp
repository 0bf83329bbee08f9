/*
 * Creates the problem line hidden and later fills, shows or hides it from an optional problem.
 */
#include "account/sign_in/input_problem_label.h"

#include <QLabel>

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QLabel *inputProblemLabel(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setProperty("role", u"error"_s);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

void showInputProblem(QLabel *label, const std::optional<InputProblem> &problem)
{
    // The null string for "no problem" also clears the accessible name, so no old message stays
    // behind the hidden label.
    const QString text = problem ? inputProblemText(*problem, AppLocalizations::current()) : QString();
    label->setText(text);
    label->setAccessibleName(text);
    label->setVisible(problem.has_value());
}

} // namespace vantorel
