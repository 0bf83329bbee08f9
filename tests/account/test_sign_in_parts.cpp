/*
 * Runs the sign-in helpers on plain values and small throwaway widgets, with no server behind
 * them. Where a slot has a partner ending in _data, Qt Test calls the partner first to fill a
 * table and then runs the slot once per row. The chosen language and the reported messages outlive
 * a slot, so cleanup() resets both between rows. The two focus tests need a window the platform
 * can activate, and browser calls are replaced by lambdas that record or refuse the address.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "account/sign_in/legal_links_row.h"
#include "foundation/widgets/password_field.h"
#include "account/sign_in/sign_in_error_text.h"
#include "account/sign_in/sign_in_language_menu.h"
#include "account_flow_helpers.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/navigation/root_view.h"
#include "l10n/app_localizations.h"
#include "build_config.h"
#include "foundation/values/website_links.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

// The small pieces of the sign-in screens: the error text of a refusal, the password field, the
// language menu and the legal links.
class SignInPartsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each slot and after each data row, even when the row failed, so a
    // row may change the language without restoring it.
    void cleanup()
    {
        // The returned list is dropped. legalLinks() expects no message and linkThatDoesNotOpen()
        // exactly one, so leftovers from an earlier slot would fail them.
        takeMessages();
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void signInErrorText_data()
    {
        // The type streamed into a row must match the column's type exactly, which is why the rows
        // wrap arrays and strings in QJsonValue.
        QTest::addColumn<QJsonValue>("detail");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("text");
        const QJsonValue known = u"Incorrect email or password"_s;
        QTest::newRow("known sentence") << known << AppLanguage::English << u"Incorrect email or password"_s;
        QTest::newRow("known sentence in Malay") << known << AppLanguage::Malay << u"E-mel atau kata laluan salah"_s;
        // The first entry decides. Both sentences are in the list, but the expected text
        // translates "Email already registered" and shows nothing of the timezone one.
        QTest::newRow("first msg of a list")
            << QJsonValue(QJsonArray{QJsonObject{{u"msg"_s, u"Email already registered"_s}},
                                     QJsonObject{{u"msg"_s, u"Invalid timezone"_s}}})
            << AppLanguage::SimplifiedChinese << u"该电子邮件已注册"_s;
        // The same sentence that is recognised as a plain string gives the fallback here: a list
        // entry has to be an object with a msg, not bare text.
        QTest::newRow("list of texts") << QJsonValue(QJsonArray{u"Incorrect email or password"_s})
                                       << AppLanguage::English << u"Fallback"_s;
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << AppLanguage::English << u"Fallback"_s;
        // QJsonObject::value() returns Undefined for an absent key, so this row equals an answer
        // that has no detail at all.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << AppLanguage::English << u"Fallback"_s;
        QTest::newRow("unknown sentence") << QJsonValue(u"The moon is full"_s) << AppLanguage::English
                                          << u"Fallback"_s;
        // The number is carried over from the English sentence into the translation: "2 attempts
        // remaining" becomes "還剩 2 次".
        QTest::newRow("attempts left")
            << QJsonValue(u"Incorrect email or password. 2 attempts remaining."_s) << AppLanguage::TraditionalChinese
            << u"電子郵件或密碼錯誤，還剩 2 次嘗試機會。"_s;
    }
    void signInErrorText()
    {
        QFETCH(QJsonValue, detail);
        QFETCH(AppLanguage, language);
        QFETCH(QString, text);
        // The namespace is needed: inside this class the bare name finds the test slot first,
        // which takes no arguments, and the call would not compile.
        QCOMPARE(vantorel::signInErrorText(AppLocalizations::of(language), detail, u"Fallback"_s), text);
    }

    void passwordToggle()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The window owns both inputs through their parent and lives on the stack, so they are
        // deleted when the slot returns, also when a failed check returns early.
        auto *password = new PasswordField({.key = u"pw"_s, .icon = AccountIcon::Lock}, &window);
        auto *next = new QLineEdit(&window);
        layout->addWidget(password);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        // Keyboard focus is given inside an active window. Without this wait, focusWidget() could
        // still be null or stale when it is compared below.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->toggleAction()->toolTip(), u"Show password"_s);
        // trigger() fires the action as a click would. The tooltip names what the next click does,
        // so it turns to "Hide password" once the echo mode is Normal.
        password->toggleAction()->trigger();
        QVERIFY(!password->isObscured());
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(password->toggleAction()->toolTip(), u"Hide password"_s);

        // Tab goes on to the next input, never to the toggle.
        password->setFocus();
        // The Tab order follows the order of creation, so the field made right after the password
        // is the expected target.
        QTest::keyClick(password, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // Return means different things by keyboardAction: Next moves the focus on without submitting,
    // Done runs onSubmit.
    void keyboardActions()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        int submitted = 0;
        auto *first = new PasswordField({.key = u"first"_s, .keyboardAction = KeyboardAction::Next}, &window);
        auto *last = new PasswordField(
            {.key = u"last"_s, .keyboardAction = KeyboardAction::Done, .onSubmit = [&submitted] { ++submitted; }},
            &window);
        layout->addWidget(first);
        layout->addWidget(last);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), last);
        // Checked between the two key presses, so that a submit wrongly fired by the first field
        // is not mistaken for the one from the last.
        QCOMPARE(submitted, 0);
        QTest::keyClick(last, Qt::Key_Return);
        QCOMPARE(submitted, 1);
    }

    void languageMenu_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("current");
        QTest::newRow("English") << u"en"_s << AppLanguage::English
                                 << QStringList{u"EN"_s, u"简"_s, u"繁"_s, u"BM"_s} << 0;
        QTest::newRow("Simplified Chinese") << u"zh"_s << AppLanguage::SimplifiedChinese
                                            << QStringList{u"EN"_s, u"简"_s, u"繁"_s, u"BM"_s} << 1;
        // The labels depend on the language in force: the second entry is written 簡 here and 简 in
        // the other three rows. The order of entries stays the same, so the index still identifies
        // the language.
        QTest::newRow("Traditional Chinese") << u"zh_Hant"_s << AppLanguage::TraditionalChinese
                                             << QStringList{u"EN"_s, u"簡"_s, u"繁"_s, u"BM"_s} << 2;
        QTest::newRow("Malay") << u"ms"_s << AppLanguage::Malay << QStringList{u"EN"_s, u"简"_s, u"繁"_s, u"BM"_s}
                               << 3;
    }
    void languageMenu()
    {
        QFETCH(QString, tag);
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, labels);
        QFETCH(int, current);
        // A new directory for each row, so a language stored by one row is not read by the next.
        QTemporaryDir dir;
        PreferencesStore preferences(dir.filePath(u"preferences.json"_s));
        LocaleSettings locale(preferences);
        // The root applies the language before screens rebuild; so does this listener, made first.
        connect(&locale, &LocaleSettings::changed, this,
                [&locale] { AppLocalizations::setCurrent(lookupAppLocalizations(locale.locale()).language()); });
        // Must come after the connect above. Qt calls slots in the order they were connected, so
        // whatever the menu hooks to the same signal runs once the new language is in force. Made
        // earlier, it could build its labels in the previous one.
        SignInLanguageMenu menu(locale);
        locale.setLocaleTag(tag);
        QCOMPARE(AppLocalizations::current().language(), language);
        QStringList shown;
        // Read after setLocaleTag(), so this checks the labels following a change, not those the
        // menu was built with.
        for (int i = 0; i < menu.dropdown()->count(); ++i)
            shown.append(menu.dropdown()->itemText(i));
        QCOMPARE(shown, labels);
        QCOMPARE(menu.dropdown()->currentIndex(), current);

        // Choosing an entry sets the app's language on this device.
        const int english = 0;
        // Emits the signal by hand, because setCurrentIndex() does not send activated(), which
        // QComboBox keeps for choices by the user. In the Malay row this stands for moving from
        // entry 3 to entry 0.
        menu.dropdown()->activated(english);
        QCOMPARE(locale.currentLocaleTag(), u"en"_s);
        QCOMPARE(preferences.getString(u"locale_tag"_s), std::optional(u"en"_s));
    }

    // An address is the root, a language folder if the tag has one, then the page between single
    // slashes. English has no folder.
    void websiteAddress_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        const QString root = u"https://www.example.com"_s;
        QTest::newRow("English") << u"en"_s << u"privacy-policy"_s << root + u"/privacy-policy/"_s;
        QTest::newRow("Malay") << u"ms"_s << u"privacy-policy"_s << root + u"/ms/privacy-policy/"_s;
        QTest::newRow("Simplified Chinese") << u"zh"_s << u"account-deletion"_s << root + u"/zh/account-deletion/"_s;
        QTest::newRow("Traditional Chinese") << u"zh-Hant"_s << u"account-deletion"_s
                                             << root + u"/zh-Hant/account-deletion/"_s;
        // Taiwan and Hong Kong tags share the zh-Hant folder; the region itself does not appear in
        // the address.
        QTest::newRow("Taiwan") << u"zh-TW"_s << u"x"_s << root + u"/zh-Hant/x/"_s;
        QTest::newRow("Hong Kong") << u"zh-HK"_s << u"x"_s << root + u"/zh-Hant/x/"_s;
        // Matching is not by the leading "zh": plain zh gives /zh/, while zh-CN gets no folder, as
        // English does.
        QTest::newRow("Chinese of China has no rule") << u"zh-CN"_s << u"x"_s << root + u"/x/"_s;
        // Outer blanks go before outer slashes: "  /privacy-policy// " is cut to "privacy-policy"
        // and then set between one slash on either side.
        QTest::newRow("blanks and slashes") << u"ms"_s << u"  /privacy-policy// "_s
                                            << root + u"/ms/privacy-policy/"_s;
        // An empty page must not leave a double slash: the result ends in /zh-Hant/, not
        // /zh-Hant//.
        QTest::newRow("site root") << u"zh-Hant"_s << QString() << root + u"/zh-Hant/"_s;
    }
    void websiteAddress()
    {
        QFETCH(QString, tag);
        QFETCH(QString, page);
        QFETCH(QString, address);
        QCOMPARE(websitePageUrlFor(u"https://www.example.com"_s, tag, page), address);
    }

    void legalLinks_data()
    {
        QTest::addColumn<AppLanguage>("language");
        // The prefix starts with a slash and ends without one, so the empty English prefix still
        // joins cleanly with "/privacy-policy/".
        QTest::addColumn<QString>("prefix");
        QTest::newRow("English") << AppLanguage::English << QString();
        QTest::newRow("Malay") << AppLanguage::Malay << u"/ms"_s;
        QTest::newRow("Simplified Chinese") << AppLanguage::SimplifiedChinese << u"/zh"_s;
        QTest::newRow("Traditional Chinese") << AppLanguage::TraditionalChinese << u"/zh-Hant"_s;
    }
    void legalLinks()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, prefix);
        // Set before the row is built, so the links are made and clicked under the language of
        // this data row.
        AppLocalizations::setCurrent(language);
        RootView root;
        QList<QUrl> opened;
        // The lambda takes the browser's place. Returning true reports the page as opened, which
        // is why no message may be left at the end.
        auto *row = new LegalLinksRow(&root, [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        row->show();
        const QString site = QString::fromUtf16(build::kWebsiteUrl);
        for (const QString &key : {u"public_privacy_policy_link"_s, u"public_terms_risk_link"_s,
                                  u"public_account_deletion_link"_s})
            QTest::mouseClick(child<QPushButton>(row, key), Qt::LeftButton);
        // Comparing whole lists also checks the count and the order: three clicks, three
        // addresses, in the order of the keys above.
        QCOMPARE(opened, (QList<QUrl>{QUrl(site + prefix + u"/privacy-policy/"_s),
                                      QUrl(site + prefix + u"/software-license-agreement-and-risk-disclosure/"_s),
                                      QUrl(site + prefix + u"/account-deletion/"_s)}));
        QVERIFY(takeMessages().isEmpty());
    }

    void linkThatDoesNotOpen()
    {
        RootView root;
        // Returning false reports that the page could not be opened, the case in which the row has
        // to tell the user.
        LegalLinksRow row(&root, [](const QUrl &) { return false; });
        row.openProductWebPage(u"privacy-policy"_s);
        // In words, with the address to copy.
        const QStringList messages = takeMessages();
        // Also guards the first() calls below, which must not run on an empty list.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(u"The browser could not open this page. Copy its address: "_s),
                 qPrintable(messages.first()));
        // Start and end are compared separately because the site address between them comes from
        // the build configuration.
        QVERIFY2(messages.first().endsWith(u"/privacy-policy/"_s), qPrintable(messages.first()));
    }
};

// Creates a QApplication, which widgets need. The moc file is included after it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(SignInPartsTest)
#include "test_sign_in_parts.moc"
