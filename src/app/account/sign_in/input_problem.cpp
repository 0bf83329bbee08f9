/*
 * Maps an InputProblem to its sentence in the given language, leaving the wording itself to
 * accountText.
 */
#include "account/sign_in/input_problem.h"

#include "account/sign_in/account_texts.h"

namespace vantorel {

QString inputProblemText(InputProblem problem, const AppLocalizations &l10n)
{
    // Without a default case, compilers can warn about an enumerator that has no text.
    switch (problem) {
    case InputProblem::EmailRequired:
        return accountText::emailRequired(l10n);
    case InputProblem::NameRequired:
        return accountText::nameRequired(l10n);
    case InputProblem::PasswordEmpty:
        return accountText::passwordEmpty(l10n);
    case InputProblem::PasswordTooShort:
        return accountText::passwordTooShort(l10n);
    case InputProblem::PasswordsDiffer:
        return accountText::passwordsDiffer(l10n);
    case InputProblem::ResetCodeRequired:
        return accountText::resetCodeRequired(l10n);
    }
    // Reached just for a value outside the enumerators; yields a null string.
    return {};
}

} // namespace vantorel
