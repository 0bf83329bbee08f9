#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// Why a form's inputs cannot be sent. Controllers keep the problem itself, so the screen words
// it in whatever language is current when it renders.
enum class InputProblem {
    EmailRequired,
    NameRequired,
    PasswordEmpty,
    PasswordTooShort,
    PasswordsDiffer,
    ResetCodeRequired,
};

QString inputProblemText(InputProblem problem, const AppLocalizations &l10n);

} // namespace vantorel
