/*
 * Builds user cards from small JSON objects and reads back what they show: chip labels, button
 * tooltips, icon colours and heights. Parts are found through their object names or their widget
 * type, so renaming an object breaks the lookups here. Theme and language are set once before the
 * first test, because the expected texts are English and the expected colours are read from the
 * applied theme. Cards get a callback for their actions, which most tests leave empty.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "admin/user_admin_card.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/rising_color_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/rising_color_scope.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Text that is not a JSON object gives an empty object, so a typing mistake shows up as a card
// without any flags and not as a parse error.
QJsonObject user(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The colour an icon is drawn in: that of its most opaque pixel.
QColor iconColor(const QIcon &icon)
{
    // Edge pixels are blended and only partly opaque, so they would give a washed-out match. The
    // strict comparison keeps the first pixel of the highest alpha; an icon without any visible
    // pixel gives black. The fixed size and the ratio of 1.0 keep the result independent of the
    // screen.
    const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    // The alpha is dropped so that the result can be compared with an opaque theme colour.
    return QColor(qRed(best), qGreen(best), qBlue(best));
}
} // namespace

// The user card: its chips, expiry row and buttons for the user object it shows.
class UserAdminCardTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before any _data slot, which colours_data relies on: it reads the applied theme while
    // it builds its rows.
    void initTestCase()
    {
        applyTheme(ThemeMode::Light);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // The vip cell is a raw piece of JSON, so "\"1\"" is a text and 1 a number. The button follows
    // a simple rule, a number above 0 or true offers removal, while the chip also tells the level:
    // 1 is PREMIUM, 2 and above are Free.
    void participation_data()
    {
        QTest::addColumn<QString>("vip");
        QTest::addColumn<QString>("chip"); // empty: none
        QTest::addColumn<QString>("button");
        QTest::newRow("true") << u"true"_s << u"PREMIUM"_s << u"Remove PREMIUM"_s;
        QTest::newRow("1") << u"1"_s << u"PREMIUM"_s << u"Remove PREMIUM"_s;
        QTest::newRow("2") << u"2"_s << u"Free"_s << u"Remove PREMIUM"_s;
        QTest::newRow("3, above 1") << u"3"_s << u"Free"_s << u"Remove PREMIUM"_s;
        // A fraction counts by its whole part, so 1.5 acts as 1 and not as 2.
        QTest::newRow("1.5") << u"1.5"_s << u"PREMIUM"_s << u"Remove PREMIUM"_s;
        QTest::newRow("false") << u"false"_s << QString() << u"Grant PREMIUM"_s;
        QTest::newRow("0") << u"0"_s << QString() << u"Grant PREMIUM"_s;
        QTest::newRow("-1") << u"-1"_s << QString() << u"Grant PREMIUM"_s;
        QTest::newRow("a text") << u"\"1\""_s << QString() << u"Grant PREMIUM"_s;
        QTest::newRow("absent") << QString() << QString() << u"Grant PREMIUM"_s;
    }
    void participation()
    {
        QFETCH(QString, vip);
        QFETCH(QString, chip);
        QFETCH(QString, button);
        // An empty cell leaves the key out altogether, which is the "absent" row.
        const QString json = vip.isEmpty() ? u"{\"id\":1}"_s : u"{\"id\":1,\"is_vip\":"_s + vip + u'}';
        UserAdminCard card(user(json), [](UserCardAction) {});
        const QStringList labels = chipLabels(card);
        QCOMPARE(labels.contains(u"PREMIUM"_s) ? u"PREMIUM"_s : labels.contains(u"Free"_s) ? u"Free"_s : QString(),
                 chip);
        // The expiry row must exist exactly when there is a participation chip, whichever of the
        // two it is.
        QCOMPARE(card.findChild<QWidget *>(u"user-card-expiry"_s) != nullptr, !chip.isEmpty());
        QCOMPARE(card.findChild<QToolButton *>(u"user-action-premium"_s)->toolTip(), button);
    }

    // Both lists are compared in order, so the rows also fix the sequence in which chips and
    // buttons appear. "Reset Authenticator" is there only with totp_enabled, and the other buttons
    // change their wording with the state they would switch.
    void chipsAndButtons_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("plain inactive user")
            << uR"({"id":2,"email":"a@example.com"})"_s << QStringList{u"In-Active"_s, u"User"_s}
            << QStringList{u"Device Risk Signals"_s, u"Audit Log"_s, u"Grant PREMIUM"_s, u"Grant SubAdmin"_s,
                           u"Activate User"_s};
        QTest::newRow("every chip, in order")
            << uR"({"id":3,"email":"b@example.com","is_active":true,"telegram_subscribed":true,"is_subadmin":true,
                    "is_vip":1,"approval_pending":true,"totp_enabled":true,"device_risk_level":"low",
                    "device_risk_score":9})"_s
            << QStringList{u"Active"_s, u"User"_s, u"Telegram"_s, u"SubAdmin"_s, u"PREMIUM"_s, u"Waiting for Approval"_s,
                           u"Authenticator enabled"_s, u"Low Risk (9)"_s}
            << QStringList{u"Device Risk Signals"_s, u"Audit Log"_s, u"Reset Authenticator"_s, u"Remove PREMIUM"_s,
                           u"Remove SubAdmin"_s, u"Deactivate User"_s};
        // An administrator keeps the SubAdmin chip but gets no button to grant or remove that
        // role.
        QTest::newRow("administrator who is also SubAdmin")
            << uR"({"id":4,"is_admin":true,"is_subadmin":true,"is_active":true})"_s
            << QStringList{u"Active"_s, u"Administrator"_s, u"SubAdmin"_s}
            << QStringList{u"Device Risk Signals"_s, u"Audit Log"_s, u"Grant PREMIUM"_s, u"Deactivate User"_s};
        // Here 1, "true" and "yes" all count as false. This is stricter than is_vip, where the
        // number 1 does count.
        QTest::newRow("flags count only as true")
            << uR"({"id":5,"is_active":1,"is_admin":"true","totp_enabled":1,"telegram_subscribed":"yes"})"_s
            << QStringList{u"In-Active"_s, u"User"_s}
            << QStringList{u"Device Risk Signals"_s, u"Audit Log"_s, u"Grant PREMIUM"_s, u"Grant SubAdmin"_s,
                           u"Activate User"_s};
    }
    void chipsAndButtons()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, chips);
        QFETCH(QStringList, buttons);
        UserAdminCard card(user(json), [](UserCardAction) {});
        QCOMPARE(chipLabels(card), chips);
        QStringList tips;
        for (QToolButton *button : card.buttons())
            tips.append(button->toolTip());
        QCOMPARE(tips, buttons);
    }

    void missingEmailKeepsTheChips()
    {
        UserAdminCard card(user(u"{\"id\":6,\"is_active\":true}"_s), [](UserCardAction) {});
        // The label has to exist even without an address, since the pointer is used unchecked.
        // Plain text matters because an address is user input: Qt would otherwise guess the format
        // and could render markup in it.
        auto *email = card.findChild<LineClampLabel *>(u"user-card-email"_s);
        QCOMPARE(email->fullText(), QString());
        QCOMPARE(email->textFormat(), Qt::PlainText);
        QCOMPARE(chipLabels(card), (QStringList{u"Active"_s, u"User"_s}));
    }

    // totp_enabled is set so that the reset button exists and all six actions are covered. The
    // list is declared before the card, so the reference held by the callback stays valid for the
    // card's whole life.
    void buttonsHandTheirAction()
    {
        QList<UserCardAction> taken;
        UserAdminCard card(user(uR"({"id":7,"totp_enabled":true})"_s), [&taken](UserCardAction a) { taken.append(a); });
        for (QToolButton *button : card.buttons())
            button->click();
        QCOMPARE(taken, (QList<UserCardAction>{UserCardAction::DeviceRisk, UserCardAction::AuditLog,
                                               UserCardAction::ResetAuthenticator, UserCardAction::Premium,
                                               UserCardAction::Subadmin, UserCardAction::Activation}));
    }

    // The active chip takes the rising colour and the inactive one the falling colour, so the two
    // swap when red rises. The switch icon takes the rising colour only while the user is active
    // and is neutral otherwise. Red is theme.error on the chip but cardColor::kRed on the icon.
    void colours_data()
    {
        QTest::addColumn<RisingColor>("rising");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QColor>("chip");
        QTest::addColumn<QColor>("switchIcon");
        const ThemeTokens &theme = appliedTheme();
        QTest::newRow("green rises, active") << RisingColor::Green << true << cardColor::kGreen << cardColor::kGreen;
        QTest::newRow("green rises, inactive") << RisingColor::Green << false << theme.error << theme.outline;
        QTest::newRow("red rises, active") << RisingColor::Red << true << theme.error << cardColor::kRed;
        QTest::newRow("red rises, inactive") << RisingColor::Red << false << cardColor::kGreen << theme.outline;
    }
    void colours()
    {
        QFETCH(RisingColor, rising);
        QFETCH(bool, active);
        QFETCH(QColor, chip);
        QFETCH(QColor, switchIcon);
        // The order of these locals matters: they are destroyed in reverse, so the scope goes
        // first and takes its child card with it, then the settings, then the store, then the
        // directory. The preferences go to a temporary file, which keeps the user's own settings
        // out of the test.
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(u"preferences.json"_s));
        RisingColorSettings settings(store);
        settings.setRisingColor(rising);
        QWidget scope;
        setRisingColorScope(&scope, &settings);
        const QString json = active ? u"{\"id\":8,\"is_active\":true}"_s : u"{\"id\":8}"_s;
        // The card is created under the scope widget after the scope is set, so it can find the
        // rising colour through its parent. The parent also owns it.
        auto *card = new UserAdminCard(user(json), [](UserCardAction) {}, &scope);
        const QList<AppChip *> chips = card->findChildren<AppChip *>();
        // Relies on the activity chip being the card's first chip, as the expected lists in
        // chipsAndButtons_data also demand.
        QCOMPARE(chips.first()->tone(), chip);
        QCOMPARE(iconColor(card->findChild<QToolButton *>(u"user-action-activation"_s)->icon()), switchIcon);
    }

    // Its height follows its width, and every part stays inside it.
    void heightFollowsWidth()
    {
        // The long address and the full set of chips make sure that the content needs more lines
        // at 320 than at 1200; a short user could fit both widths at one height.
        UserAdminCard card(user(uR"({"id":9,"email":"a.very.long.address.for.wrapping@example.com","is_active":true,
            "telegram_subscribed":true,"is_subadmin":true,"is_vip":2,"approval_pending":true,"totp_enabled":true,
            "device_risk_level":"critical","device_risk_score":88})"_s),
                           [](UserCardAction) {});
        const int narrow = card.heightForWidth(320);
        const int wide = card.heightForWidth(1200);
        QVERIFY(narrow > wide);
        // On a wide card the text may need less room than the buttons, and the button column then
        // sets the lower limit.
        QVERIFY(wide >= UserAdminCard::actionColumnHeight(card.user()));
        card.resize(320, narrow);
        // A hidden widget gets its resize event only when it is shown, so the parts have no final
        // geometry before this call.
        card.show();
        // Only direct children are checked, because geometry() is relative to the parent and a
        // deeper widget's numbers could not be compared with the card's rectangle.
        for (QWidget *part : card.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(card.rect().contains(part->geometry()), qPrintable(part->objectName()));
    }

private:
    // Lists the labels in the order findChildren meets the chips, which is what lets the tests
    // check their sequence.
    static QStringList chipLabels(const UserAdminCard &card)
    {
        QStringList labels;
        for (AppChip *chip : card.findChildren<AppChip *>())
            labels.append(chip->label());
        return labels;
    }
};

// Widgets and pixmaps need a full QApplication, so the variant without a GUI would not do here.
QTEST_MAIN(UserAdminCardTest)
#include "test_user_admin_card.moc"
