#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

namespace vantorel {

class AppLocalizations;
class LocaleSettings;

// One entry of the sign-in screen's language menu.
struct LanguageMenuEntry
{
    QString tag;
    QString label;
    bool operator==(const LanguageMenuEntry &other) const = default;
};

// "EN", "简" ("簡" while the interface is in Traditional Chinese), "繁", "BM".
QList<LanguageMenuEntry> languageMenuEntries(const AppLocalizations &l10n);

// The language drop-down of the sign-in screen's top bar. Choosing an entry changes the app's
// language on this device; nothing is sent to the backend.
class SignInLanguageMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignInLanguageMenu)
public:
    explicit SignInLanguageMenu(LocaleSettings &locale, QWidget *parent = nullptr);

    QComboBox *dropdown() const { return m_dropdown; }
    void rebuild();

private:
    LocaleSettings &m_locale;
    QLabel *m_icon = nullptr;
    QComboBox *m_dropdown = nullptr;
};

} // namespace vantorel
