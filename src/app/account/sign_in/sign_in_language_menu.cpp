/*
 * Shows the language choices in a drop-down and keeps it in step with the locale settings. A
 * choice goes to the settings as a tag, and their change signal leads back to rebuild, which fills
 * the list again. The labels therefore follow the current language without the widget keeping a
 * state of its own.
 */
#include "account/sign_in/sign_in_language_menu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "foundation/widgets/tinted_icon.h"
#include "foundation/settings/locale_settings.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QList<LanguageMenuEntry> languageMenuEntries(const AppLocalizations &l10n)
{
    const bool traditional = l10n.language() == AppLanguage::TraditionalChinese;
    return {
        {u"en"_s, u"EN"_s},
        {u"zh"_s, traditional ? u"簡"_s : u"简"_s},
        {u"zh_Hant"_s, u"繁"_s},
        {u"ms"_s, u"BM"_s},
    };
}

SignInLanguageMenu::SignInLanguageMenu(LocaleSettings &locale, QWidget *parent)
    : QWidget(parent)
    , m_locale(locale)
    , m_icon(new QLabel(this))
    , m_dropdown(new QComboBox(this))
{
    setObjectName(u"sign_in_language_menu"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setFixedSize(20, 20);
    m_dropdown->setObjectName(u"sign_in_language_dropdown"_s);
    // Sized by character count, not by measuring every entry: measuring the Chinese entries would
    // load a CJK font before the first paint of the sign-in screen.
    m_dropdown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_dropdown->setMinimumContentsLength(3);
    row->addWidget(m_icon);
    row->addWidget(m_dropdown);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so rebuild cannot
    // set the language by itself.
    connect(m_dropdown, &QComboBox::activated, this, [this](int index) {
        m_locale.setLocaleTag(m_dropdown->itemData(index).toString());
    });
    connect(&m_locale, &LocaleSettings::changed, this, &SignInLanguageMenu::rebuild);
    rebuild();
}

void SignInLanguageMenu::rebuild()
{
    m_icon->setPixmap(accountIcon(AccountIcon::Language, accountIconColor()).pixmap(20, 20));
    const QString current = m_locale.currentLocaleTag();
    // Clearing and refilling moves the current index several times; listeners of the drop-down
    // hear none of it.
    const QSignalBlocker blocker(m_dropdown);
    m_dropdown->clear();
    for (const LanguageMenuEntry &entry : languageMenuEntries(AppLocalizations::current())) {
        m_dropdown->addItem(entry.label, entry.tag);
        // The entry just added sits at count() - 1, for example 2 for "zh_Hant". If no tag
        // matches, Qt's selection of the first entry, "EN", remains.
        if (entry.tag == current)
            m_dropdown->setCurrentIndex(m_dropdown->count() - 1);
    }
}

} // namespace vantorel
