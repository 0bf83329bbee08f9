#include <cstdlib>
#include <ctime>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "admin/audit_details_order.h"
#include "admin/audit_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The text is wrapped in an array so that bare values such as 42 or "yesterday" parse as well as
// objects do; the first element is the value wanted. Text that does not parse leaves an empty
// array, whose first() is Undefined, so a typing slip in a row shows up as an absent value and not
// as a parse error.
QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return document.array().first();
}

// Names other than the three tested here give English, so a mistyped language in a row shows up
// only as unexpected English words.
const AppLocalizations &inLanguage(const QString &name)
{
    if (name == u"ms"_s)
        return AppLocalizations::malay();
    if (name == u"zh"_s)
        return AppLocalizations::simplifiedChinese();
    if (name == u"zh_Hant"_s)
        return AppLocalizations::traditionalChinese();
    return AppLocalizations::english();
}
} // namespace

// The words of audit entries: action labels, entry times, the Telegram details, notes and the
// details text.
class AuditTextsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The local time of these rows; CTest sets the same for the whole program.
        qputenv("TZ", "Asia/Kuala_Lumpur");
        // tzset makes the C library read TZ again, so it has to follow qputenv. The zone is eight
        // hours ahead of UTC without daylight saving, and the expected times in logTimes_data are
        // worked out from that.
        tzset();
    }

    void actionLabels_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("label");
        // Each code doubles as the tag of its row, so codes must not repeat. Labels may:
        // participation.changed, participation.confirmed and participation.reverted read the same,
        // which means a label cannot be traced back to one code.
        const std::pair<const char *, const char *> rows[] = {
            {"account.registered", "Account registered"},
            {"account.approved", "Account approved"},
            {"account.status_changed", "Account status changed"},
            {"auth.login", "Signed in"},
            {"auth.login_failed", "Sign-in failed"},
            {"auth.logout", "Signed out"},
            {"auth.app_closed", "App closed"},
            {"session.expired", "Session expired"},
            {"session.revoked", "Session revoked"},
            {"account_reset.requested", "Account reset requested"},
            {"account_reset.completed", "Account reset completed"},
            {"password.changed", "Password changed"},
            {"profile.name_changed", "Profile name changed"},
            {"profile.timezone_changed", "Timezone changed"},
            {"authenticator.enabled", "Authenticator enabled"},
            {"authenticator.reconfiguration_started", "Authenticator setup started"},
            {"authenticator.reconfigured", "Authenticator reconfigured"},
            {"authenticator.reset_by_administrator", "Authenticator reset by administrator"},
            {"participation.changed", "PREMIUM participation changed"},
            {"participation.confirmed", "PREMIUM participation changed"},
            {"participation.reverted", "PREMIUM participation changed"},
            {"participation.expired", "PREMIUM participation expired"},
            {"coin.added", "Coin added"},
            {"coin.deleted", "Coin deleted"},
            {"coin.bulk_deleted", "Coins deleted"},
            {"announcement.created", "Announcement created"},
            {"announcement.status_changed", "Announcement status changed"},
            {"contact_request.submitted", "Contact request submitted"},
            {"donation.invoice_created", "Donation invoice created"},
            {"donation.invoice_cancelled", "Donation invoice cancelled"},
            {"donation.submitted", "Donation submitted for review"},
            {"donation.reviewed", "Donation reviewed"},
            {"agreement.accepted", "User Agreement accepted"},
        };
        for (const auto &[action, label] : rows)
            QTest::newRow(action) << QString::fromLatin1(action) << QString::fromLatin1(label);
        // Codes are matched exactly. One in another letter case or without an entry is returned as
        // its own label, so an entry with a new code still shows something, and an empty code
        // gives an empty label.
        QTest::newRow("other letter case is its own label") << u"AUTH.LOGIN"_s << u"AUTH.LOGIN"_s;
        QTest::newRow("code missing from the table") << u"account.role_changed"_s << u"account.role_changed"_s;
        QTest::newRow("empty code, empty title") << QString() << QString();
        // Of this family, the requested and unsubscribed events have wording of their own; another
        // event, here failed, comes back as its code.
        QTest::newRow("telegram request") << u"telegram_trend_subscription.requested"_s
                                          << u"Telegram subscription requested"_s;
        QTest::newRow("telegram cancel before the table") << u"telegram_trend_subscription.unsubscribed"_s
                                                          << u"Telegram subscription cancelled"_s;
        QTest::newRow("other telegram event") << u"telegram_trend_subscription.failed"_s
                                              << u"telegram_trend_subscription.failed"_s;
    }
    void actionLabels()
    {
        QFETCH(QString, action);
        QFETCH(QString, label);
        QCOMPARE(auditActionLabel(AppLocalizations::english(), action), label);
    }

    // Every known code has its own wording in each language, and none falls back to the code.
    void everyLabelInFourLanguages()
    {
        // Only the codes in this list are checked across the languages, so a new code has to be
        // added here to be covered.
        const QStringList codes{u"account.registered"_s, u"auth.login"_s, u"session.revoked"_s,
                                u"authenticator.reset_by_administrator"_s, u"participation.expired"_s,
                                u"coin.bulk_deleted"_s, u"donation.reviewed"_s, u"agreement.accepted"_s,
                                u"telegram_trend_subscription.unsubscribed"_s};
        for (const QString &code : codes) {
            // A set keeps each distinct wording once, so its size tells how many languages differ.
            QSet<QString> forms;
            for (const char *language : {"en", "ms", "zh", "zh_Hant"}) {
                const QString label = auditActionLabel(inLanguage(QString::fromLatin1(language)), code);
                QVERIFY2(!label.isEmpty() && label != code, qPrintable(code + u' ' + QLatin1String(language)));
                forms.insert(label);
            }
            // Three different forms out of four are enough, because two languages, such as the two
            // Chinese scripts, may write a label with the same characters.
            QVERIFY2(forms.size() >= 3, qPrintable(code));
        }
        // Deleting one coin or several reads the same outside English.
        for (const char *language : {"ms", "zh", "zh_Hant"}) {
            const AppLocalizations &l = inLanguage(QString::fromLatin1(language));
            // English is left out of this loop because it tells "Coin deleted" from "Coins
            // deleted".
            QCOMPARE(auditActionLabel(l, u"coin.deleted"_s), auditActionLabel(l, u"coin.bulk_deleted"_s));
        }
    }

    void logTimes_data()
    {
        QTest::addColumn<QJsonValue>("createdAt");
        QTest::addColumn<QString>("shown");
        // 01:02:03 UTC plus eight hours is 09:02:03 on the same day.
        QTest::newRow("Z, in the device's time") << json("\"2024-03-05T01:02:03Z\"") << u"2024-03-05 09:02:03"_s;
        // 20:02:03 at five hours behind UTC is 01:02:03 UTC on the next day, the same instant as
        // in the row above, so the shown text is the same.
        QTest::newRow("an offset") << json("\"2024-03-04T20:02:03-05:00\"") << u"2024-03-05 09:02:03"_s;
        // 18:00 UTC plus eight hours passes midnight and here the year as well; the fraction of a
        // second is dropped.
        QTest::newRow("across midnight") << json("\"2024-12-31T18:00:00.123Z\"") << u"2025-01-01 02:00:00"_s;
        // Without a zone there is nothing to convert from, so no hours are added; a space is
        // accepted in place of the T.
        QTest::newRow("no zone keeps its digits") << json("\"2024-03-05 01:02:03\"") << u"2024-03-05 01:02:03"_s;
        // Missing seconds are filled in as 00, so the shown times keep one width.
        QTest::newRow("no seconds") << json("\"2024-03-05T07:08\"") << u"2024-03-05 07:08:00"_s;
        QTest::newRow("garbage unchanged") << json("\"yesterday\"") << u"yesterday"_s;
        // Null and absent values both give an empty text, unlike unreadable text, which is shown
        // as it came.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
        // The number is not taken as a count of seconds since 1970; its digits are shown.
        QTest::newRow("a number is its text") << json("42") << u"42"_s;
    }
    void logTimes()
    {
        QFETCH(QJsonValue, createdAt);
        QFETCH(QString, shown);
        QCOMPARE(formatAuditLogTime(createdAt), shown);
    }

    void telegramDetails_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text"); // "<none>" for none
        const QString requested = u"telegram_trend_subscription.requested"_s;
        // Known service and status codes are turned into words and joined with a middle dot.
        QTest::newRow("service and status") << requested << u"{\"service\":\"trend_status\",\"status\":\"SUBSCRIBED\"}"_s
                                            << u"en"_s << u"Trend Status · Subscribed"_s;
        // Without a service, the boolean flags are spelled out. Summaries come before status,
        // although a QJsonObject sorts trend_status ahead of trend_summaries, so the order does
        // not come from walking the keys.
        QTest::newRow("flags without a status") << requested << u"{\"trend_summaries\":true,\"trend_status\":false}"_s
                                                << u"en"_s << u"Trend Summaries: Yes · Trend Status: No"_s;
        QTest::newRow("flags in Malay") << requested << u"{\"trend_summaries\":true,\"trend_status\":false}"_s
                                        << u"ms"_s << u"Ringkasan Trend: Ya · Status Trend: Tidak"_s;
        QTest::newRow("flags in Traditional Chinese")
            << requested << u"{\"trend_summaries\":false,\"trend_status\":true}"_s << u"zh_Hant"_s
            << u"趨勢摘要: 否 · 趨勢狀態: 是"_s;
        // A named service takes precedence: trend_status is true here and still left out.
        QTest::newRow("a service hides the flags")
            << requested << u"{\"service\":\"trend_summaries\",\"trend_status\":true}"_s << u"en"_s
            << u"Trend Summaries"_s;
        QTest::newRow("unknown service and status as they are")
            << u"telegram_trend_subscription.unsubscribed"_s << u"{\"service\":\"alerts\",\"status\":\"PAUSED\"}"_s
            << u"en"_s << u"alerts · PAUSED"_s;
        // The number 1 does not count as true, so the flag is skipped and only the status remains.
        QTest::newRow("flags that are no booleans") << requested << u"{\"trend_summaries\":1,\"status\":\"ACTION_REQUIRED\"}"_s
                                                    << u"en"_s << u"Waiting for Telegram confirmation"_s;
        // A null service does not suppress the flags, and the status follows them.
        QTest::newRow("null service counts as none")
            << requested << u"{\"service\":null,\"trend_status\":true,\"status\":\"PENDING_CONFIGURATION\"}"_s << u"en"_s
            << u"Trend Status: Yes · Telegram configuration pending"_s;
        // An empty status adds no part, and with no parts at all the result is an empty optional
        // and not an empty text.
        QTest::newRow("nothing to show") << requested << u"{\"status\":\"\"}"_s << u"en"_s << u"<none>"_s;
        QTest::newRow("details no object") << requested << u"[1,2]"_s << u"en"_s << u"<none>"_s;
        // The event decides first: outside the Telegram family even a known service gives nothing.
        QTest::newRow("another family") << u"coin.added"_s << u"{\"service\":\"trend_status\"}"_s << u"en"_s
                                        << u"<none>"_s;
    }
    void telegramDetails()
    {
        QFETCH(QString, event);
        QFETCH(QString, details);
        QFETCH(QString, language);
        QFETCH(QString, text);
        const std::optional<QString> shown = telegramAuditDetails(inLanguage(language), event, json(details.toUtf8()));
        // An empty text returned in place of no value would fail here, as it does not equal the
        // marker.
        QCOMPARE(shown.value_or(u"<none>"_s), text);
    }

    // Both lookups are exact in letter case and hand back what they do not know, so "subscribed"
    // and "Trend_Status" stay as written.
    void statusLabels()
    {
        const AppLocalizations &en = AppLocalizations::english();
        QCOMPARE(telegramSubscriptionStatusLabel(en, u"PARTIALLY_SUBSCRIBED"_s), u"Partially subscribed"_s);
        QCOMPARE(telegramSubscriptionStatusLabel(en, u"UNSUBSCRIBED"_s), u"Unsubscribed"_s);
        QCOMPARE(telegramSubscriptionStatusLabel(en, u"subscribed"_s), u"subscribed"_s);
        QCOMPARE(telegramServiceLabel(en, u"trend_summaries"_s), u"Trend Summaries"_s);
        QCOMPARE(telegramServiceLabel(en, u"Trend_Status"_s), u"Trend_Status"_s);
    }

    void notesAndDetails_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("note");  // "<none>" for none
        QTest::addColumn<QString>("text");  // "<none>" for none
        // The note is trimmed, and admin_note is left out of the details text. As it was the only
        // member, no details remain.
        QTest::newRow("note of blanks around a text")
            << u"participation.changed"_s << u"{\"admin_note\":\"  Granted after the webinar  \"}"_s
            << u"Granted after the webinar"_s << u"<none>"_s;
        // An empty note counts as none, yet its key is still dropped from the JSON that shows the
        // other members.
        QTest::newRow("empty note and a further key") << u"account.status_changed"_s
                                                      << u"{\"admin_note\":\"\",\"is_active\":false}"_s << u"<none>"_s
                                                      << u"{\"is_active\":false}"_s;
        QTest::newRow("note of blanks only") << u"auth.login"_s << u"{\"admin_note\":\"   \",\"os\":\"macOS\"}"_s
                                             << u"<none>"_s << u"{\"os\":\"macOS\"}"_s;
        // A note need not be a string: the number 7 is shown as its digits.
        QTest::newRow("a number as note") << u"auth.login"_s << u"{\"admin_note\":7}"_s << u"7"_s << u"<none>"_s;
        // Only an object can carry a note or details; a list or a bare text gives neither.
        QTest::newRow("details a list") << u"auth.login"_s << u"[\"a\"]"_s << u"<none>"_s << u"<none>"_s;
        QTest::newRow("details a text") << u"auth.login"_s << u"\"text\""_s << u"<none>"_s << u"<none>"_s;
        QTest::newRow("empty object") << u"auth.login"_s << u"{}"_s << u"<none>"_s << u"<none>"_s;
        // No key order is passed in this test, so the members come out sorted as QJsonObject holds
        // them, actor before symbols though written after it.
        QTest::newRow("nested values stay JSON")
            << u"coin.bulk_deleted"_s << u"{\"symbols\":[\"BTC\",\"ETH\"],\"actor\":{\"id\":3}}"_s << u"<none>"_s
            << u"{\"actor\":{\"id\":3},\"symbols\":[\"BTC\",\"ETH\"]}"_s;
        // When the Telegram wording has something to say it replaces the JSON, and the note is
        // still returned separately.
        QTest::newRow("telegram words before the JSON")
            << u"telegram_trend_subscription.requested"_s
            << u"{\"trend_summaries\":true,\"admin_note\":\"checked\"}"_s << u"checked"_s
            << u"Trend Summaries: Yes"_s;
        // With no service, flag or status there are no Telegram words, so the raw members are
        // shown and nothing is lost.
        QTest::newRow("telegram with nothing to say falls back to JSON")
            << u"telegram_trend_subscription.requested"_s << u"{\"chat\":\"@member\"}"_s << u"<none>"_s
            << u"{\"chat\":\"@member\"}"_s;
    }
    void notesAndDetails()
    {
        QFETCH(QString, action);
        QFETCH(QString, details);
        QFETCH(QString, note);
        QFETCH(QString, text);
        // Both functions get the same value, so each row also shows how its content is split
        // between note and details.
        const QJsonValue value = json(details.toUtf8());
        QCOMPARE(auditAdminNote(value).value_or(u"<none>"_s), note);
        QCOMPARE(auditDetailsText(AppLocalizations::english(), action, value).value_or(u"<none>"_s), text);
    }

    // The details text keeps the members in the order the answer wrote them.
    void detailsKeepTheirOrder()
    {
        const QString answer = uR"({"total": 2, "data": [
            {"action": "participation.changed", "details": {"previous_is_vip": 0, "is_vip": 1,
              "admin_note": "x", "actor": "admin@vantorel.local", "note": "a \"}\" inside"}},
            {"details": "text"},
            {"action": "auth.login", "details": {"z": {"b": 1, "a": [1, {"q": 2}]}, "a": true}}],
          "page": 1})"_s;
        // One list is returned per element of data, in the same sequence, so that an index fits
        // both the lists and the parsed array.
        const QList<QStringList> orders = auditDetailsKeyOrders(answer);
        QCOMPARE(orders.size(), 3);
        // The quoted brace in the last member does not end the object early, and admin_note is
        // listed although the details text later leaves it out.
        QCOMPARE(orders[0], (QStringList{u"previous_is_vip"_s, u"is_vip"_s, u"admin_note"_s, u"actor"_s, u"note"_s}));
        // An entry whose details are not an object still takes up a place with an empty list;
        // without it the later lists would shift against their entries.
        QVERIFY(orders[1].isEmpty());
        // Only the outer keys are listed: b, a and q inside z do not appear, and the a here is the
        // outer one.
        QCOMPARE(orders[2], (QStringList{u"z"_s, u"a"_s}));
        const QJsonArray data = QJsonDocument::fromJson(answer.toUtf8()).object().value(u"data"_s).toArray();
        // With the order given, previous_is_vip comes first as in the answer; sorted keys would
        // put actor first. The nested quotes are escaped again in the output.
        QCOMPARE(auditDetailsText(AppLocalizations::english(), u"participation.changed"_s,
                                  data[0].toObject().value(u"details"_s), orders[0]),
                 std::optional(uR"({"previous_is_vip":0,"is_vip":1,"actor":"admin@vantorel.local","note":"a \"}\" inside"})"_s));
        // An answer that is no object, or whose data is no array, gives no lists at all.
        QCOMPARE(auditDetailsKeyOrders(u"[1, 2]"_s), QList<QStringList>());
        QCOMPARE(auditDetailsKeyOrders(u"{\"data\": 5}"_s), QList<QStringList>());
    }
};

// Only texts are tested, so a QCoreApplication without a window system is enough.
QTEST_GUILESS_MAIN(AuditTextsTest)
#include "test_audit_texts.moc"
