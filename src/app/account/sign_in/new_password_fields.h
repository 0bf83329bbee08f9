#pragma once

#include <functional>

#include <QWidget>

class QLabel;

namespace vantorel {

class PasswordField;

// The new password and its confirmation under their captions, 16 apart, as the registration and
// the account reset ask for them; Enter in the confirmation submits.
class NewPasswordFields final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewPasswordFields)
public:
    struct Options
    {
        QString passwordKey;      // the inputs' objectNames
        QString confirmationKey;
        std::function<void(const QString &)> onPasswordChanged;
        std::function<void(const QString &)> onConfirmationChanged;
        std::function<void()> onSubmit;
    };

    explicit NewPasswordFields(Options options, QWidget *parent = nullptr);

    // The captions in the current language, the icons in the current theme.
    void retranslate();

private:
    QLabel *m_passwordCaption = nullptr;
    PasswordField *m_password = nullptr;
    QLabel *m_confirmationCaption = nullptr;
    PasswordField *m_confirmation = nullptr;
};

} // namespace vantorel
