/*
 * Runs the value functions behind two admin forms as plain calls, with no widget built. The rule
 * tests start from a struct that passes, change one or two fields and compare the map of errors
 * that comes back. The body tests turn a struct into JSON and read it twice, once parsed for the
 * values and once as raw text for the order of the members. Expected messages are English, so the
 * language is set before the first test, and the one test that changes it puts it back.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "admin/operations/api_server_form_values.h"
#include "admin/operations/app_release_form_values.h"
#include "admin/operations/operations_texts.h"
#include "foundation/settings/app_language.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The messages are spelled out instead of being looked up, so a changed English wording fails here
// too. They match only while English is the current language.
const QString kCodeRule = u"Use lowercase letters, numbers, and underscores, starting with a letter."_s;
const QString kUrlRule = u"Enter a valid HTTPS root URL."_s;
const QString kOrderRule = u"Enter a number from 0 to 10000."_s;
const QString kRequired = u"This field is required"_s;
const QString kAmount = u"Enter a valid amount"_s;

// Passes every server rule. serverRules depends on that: it expects no error at all for a good
// text, so a field that failed here would break its passing rows.
ApiServerFormValues validServer()
{
    return ApiServerFormValues{.regionCode = u"tokyo"_s,
                               .nameEn = u"Tokyo"_s,
                               .nameMs = u"Tokyo"_s,
                               .nameZh = u"东京"_s,
                               .nameZhHant = u"東京"_s,
                               .baseUrl = u"https://tokyo.example.com"_s,
                               .sortOrder = u"20"_s};
}

// Passes the release rules and the checksum check. The tests replace only the fields they are
// about, so a failure points to those fields.
AppReleaseFormValues validRelease()
{
    AppReleaseFormValues values;
    values.platform = u"linux"_s;
    values.channel = u"website"_s;
    values.version = u"2.1.0"_s;
    values.buildNumber = u"210"_s;
    values.minimumBuild = u"0"_s;
    values.downloadUrl = u"https://downloads.example.com/v.tar.gz"_s;
    // 64 letters "a" are 64 hex digits, the length the website channel asks for. releaseChecksum
    // shows 63 being refused.
    values.checksum = QString(64, u'a');
    return values;
}

// Text that doesn't parse, or isn't an object, gives an empty object, so the comparisons that
// follow fail on missing members instead of crashing.
QJsonObject bodyOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The member names of a JSON object text in the order written.
QStringList memberOrder(const QByteArray &text)
{
    // QJsonObject hands its members back sorted by key, so the written order can only be read from
    // the text itself. For {"b":{"c":1},"a":2} the scan gives b and a: c sits at depth 2 and is
    // passed over.
    QStringList names;
    int depth = 0;
    bool inString = false;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString) {
            // Skips the backslash and the character after it, so an escaped quote doesn't end the
            // string. Neither character is kept, which matters only for a name that holds an
            // escape.
            if (c == '\\') {
                ++i;
                continue;
            }
            if (c == '"') {
                inString = false;
                // At depth 1 a string is a member name if a colon follows its closing quote
                // directly; otherwise it is a value. A blank before the colon would hide the name.
                // The size check keeps the look ahead inside the text.
                if (depth == 1 && i + 1 < text.size() && text.at(i + 1) == ':')
                    names.append(current);
            } else {
                // Bytes are taken one at a time as Latin-1, so names must be ASCII to come out
                // right. Chinese text in values does no harm, because no byte of a multi-byte
                // UTF-8 character equals a quote or a backslash.
                current.append(QLatin1Char(c));
            }
        } else if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == '{' || c == '[') {
            // Arrays count towards the depth as objects do, so names of objects inside a top-level
            // array stay out of the list as well.
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return names;
}
} // namespace

// The rules of the API server and release forms: what they open with, what they refuse and the
// bodies they close with.
class TestAdminOperationsForms final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the data functions and the tests, so messages made from here on are the English
    // ones the constants hold.
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    // Each row puts one text into one field of a valid server. An empty error column means the
    // text must pass.
    void serverRules_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // The fields travel through the table as int and are cast back to ApiServerField in
        // serverRules.
        const int code = int(ApiServerField::RegionCode);
        const int url = int(ApiServerField::BaseUrl);
        const int order = int(ApiServerField::SortOrder);
        // Capitals pass although the message asks for lowercase letters, because the code is
        // lowered when the body is made: serverBody turns " Tokyo_2 " into "tokyo_2".
        QTest::newRow("code in capitals") << code << u"TOKYO_2"_s << QString();
        QTest::newRow("code of one character") << code << u"t"_s << kCodeRule;
        QTest::newRow("code starting with a digit") << code << u"2tokyo"_s << kCodeRule;
        QTest::newRow("code with a hyphen") << code << u"tokyo-2"_s << kCodeRule;
        // This row and the next pin the upper limit: 32 characters pass and 33 don't. The single
        // "t" above shows that one character is too short.
        QTest::newRow("code of 32 characters") << code << QString(32, u'a') << QString();
        QTest::newRow("code of 33 characters") << code << QString(33, u'a') << kCodeRule;
        // Blanks count as empty, so the answer is the required message and not the one about the
        // format.
        QTest::newRow("code of blanks") << code << u"   "_s << kRequired;
        // One trailing slash still counts as a root address, and serverBody shows it being dropped
        // before sending. Two slashes are refused further down.
        QTest::newRow("address with a trailing slash") << url << u"https://tokyo.example.com/"_s << QString();
        QTest::newRow("address with a port") << url << u"https://127.0.0.1:8443"_s << QString();
        QTest::newRow("address with a path") << url << u"https://tokyo.example.com/api"_s << kUrlRule;
        QTest::newRow("address with a query") << url << u"https://tokyo.example.com?a=1"_s << kUrlRule;
        QTest::newRow("address with a fragment") << url << u"https://tokyo.example.com#top"_s << kUrlRule;
        QTest::newRow("address with user information") << url << u"https://me@tokyo.example.com"_s << kUrlRule;
        QTest::newRow("http address") << url << u"http://tokyo.example.com"_s << kUrlRule;
        QTest::newRow("address ending in two slashes") << url << u"https://tokyo.example.com//"_s << kUrlRule;
        QTest::newRow("address empty") << url << QString() << kRequired;
        // Both ends of the range belong to it: 0 and 10000 pass, while -1 and 10001 get the range
        // message.
        QTest::newRow("sort order 0") << order << u"0"_s << QString();
        QTest::newRow("sort order 10000") << order << u"10000"_s << QString();
        QTest::newRow("sort order with blanks") << order << u" 30 "_s << QString();
        QTest::newRow("sort order -1") << order << u"-1"_s << kOrderRule;
        QTest::newRow("sort order 10001") << order << u"10001"_s << kOrderRule;
        QTest::newRow("sort order 12.5") << order << u"12.5"_s << kOrderRule;
        // An empty order gets the range message, unlike an empty code or address, which get the
        // required one.
        QTest::newRow("sort order empty") << order << QString() << kOrderRule;
    }
    void serverRules()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        ApiServerFormValues values = validServer();
        // A field other than the code and the address is taken as the sort order, so a row for
        // another field needs a branch of its own here.
        if (field == int(ApiServerField::RegionCode))
            values.regionCode = text;
        else if (field == int(ApiServerField::BaseUrl))
            values.baseUrl = text;
        else
            values.sortOrder = text;
        const QMap<ApiServerField, QString> errors = apiServerFormErrors(values);
        // A field without an entry gives an empty string, which is what the passing rows hold in
        // their error column.
        QCOMPARE(errors.value(ApiServerField(field)), error);
        // Makes sure the changed field is the only one reported, and that a passing field leaves
        // no empty entry in the map.
        QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
    }

    void everyNameIsRequired()
    {
        ApiServerFormValues values = validServer();
        // One blank in all four names at once: each must be trimmed to nothing and reported on its
        // own, so a filled name in one language can't stand in for another.
        values.nameEn = values.nameMs = values.nameZh = values.nameZhHant = u" "_s;
        const QMap<ApiServerField, QString> errors = apiServerFormErrors(values);
        for (ApiServerField field : {ApiServerField::NameEn, ApiServerField::NameMs, ApiServerField::NameZh,
                                     ApiServerField::NameZhHant})
            QCOMPARE(errors.value(field), kRequired);
    }

    // Sends texts that need tidying, so one body shows the steps together: blanks trimmed, the
    // code lowered, the trailing slash dropped and the order turned into a number.
    void serverBody()
    {
        ApiServerFormValues values = validServer();
        values.regionCode = u" Tokyo_2 "_s;
        values.nameEn = u" Tokyo "_s;
        values.baseUrl = u" https://tokyo.example.com/ "_s;
        // A plus sign and blanks are accepted, and " +30 " goes out as the number 30, not as text.
        values.sortOrder = u" +30 "_s;
        values.isDefault = true;
        const QByteArray body = apiServerBody(values);
        // Compares the raw text, since the parsed object below would give the names sorted. The
        // language keys inside display_names are at depth 2 and so are not in the list.
        QCOMPARE(memberOrder(body), (QStringList{u"region_code"_s, u"display_name"_s, u"display_names"_s, u"base_url"_s,
                                                 u"sort_order"_s, u"is_enabled"_s, u"is_default"_s}));
        const QJsonObject sent = bodyOf(body);
        QCOMPARE(sent.value(u"region_code"_s).toString(), u"tokyo_2"_s);
        QCOMPARE(sent.value(u"display_name"_s).toString(), u"Tokyo"_s);
        QCOMPARE(sent.value(u"display_names"_s).toObject(),
                 (QJsonObject{{u"en"_s, u"Tokyo"_s}, {u"ms"_s, u"Tokyo"_s}, {u"zh"_s, u"东京"_s}, {u"zh_Hant"_s, u"東京"_s}}));
        QCOMPARE(sent.value(u"base_url"_s).toString(), u"https://tokyo.example.com"_s);
        QCOMPARE(sent.value(u"sort_order"_s).toInteger(), 30);
        QCOMPARE(sent.value(u"is_default"_s).toBool(), true);
    }

    void serverOpensWith_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QStringList>("texts"); // code, en, ms, zh, zh_Hant, url, order
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("isDefault");
        // An empty entry is what adding starts from: blank texts, order 100, enabled and not the
        // default.
        QTest::newRow("adding") << QJsonObject() << QStringList{{}, {}, {}, {}, {}, {}, u"100"_s} << true << false;
        // Without an "en" name the English field falls back to display_name, so it opens with
        // Singapore, while Malay takes its own name. Chinese has no such fallback and stays empty.
        QTest::newRow("names without en: display_name")
            << QJsonObject{{u"region_code"_s, u"sg"_s}, {u"display_name"_s, u"Singapore"_s},
                           {u"display_names"_s, QJsonObject{{u"ms"_s, u"Singapura"_s}}}, {u"sort_order"_s, 7},
                           {u"is_enabled"_s, true}, {u"is_default"_s, true}}
            << QStringList{u"sg"_s, u"Singapore"_s, u"Singapura"_s, {}, {}, {}, u"7"_s} << true << true;
        // A display_names that is a string is treated as holding no names, so English again comes
        // from display_name. The number 1 is not a JSON true, so the entry opens as not enabled. A
        // missing sort_order gives 100.
        QTest::newRow("names not an object")
            << QJsonObject{{u"display_name"_s, u"Tokyo"_s}, {u"display_names"_s, u"Tokyo"_s}, {u"is_enabled"_s, 1}}
            << QStringList{{}, u"Tokyo"_s, {}, {}, {}, {}, u"100"_s} << false << false;
    }
    void serverOpensWith()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QStringList, texts);
        QFETCH(bool, enabled);
        QFETCH(bool, isDefault);
        const ApiServerFormValues values = apiServerFormValues(entry);
        // The seven texts are compared as one list, so their order here must be the one noted at
        // the "texts" column.
        QCOMPARE((QStringList{values.regionCode, values.nameEn, values.nameMs, values.nameZh, values.nameZhHant,
                              values.baseUrl, values.sortOrder}),
                 texts);
        QCOMPARE(values.enabled, enabled);
        QCOMPARE(values.isDefault, isDefault);
    }

    void serverNames_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        // Has no Malay name on purpose, for the row that falls back to English.
        const QJsonObject valid{{u"region_code"_s, u"tokyo"_s},
                                {u"display_name"_s, u"Tokyo"_s},
                                {u"display_names"_s, QJsonObject{{u"en"_s, u"Tokyo"_s}, {u"zh"_s, u"东京"_s},
                                                                {u"zh_Hant"_s, u"東京"_s}}},
                                {u"base_url"_s, u"https://tokyo.example.com"_s}};
        // Differs from the valid entry in its address alone. That is enough for the names by
        // language to be ignored: asked for "zh" it gives Tokyo from display_name and not 东京.
        QJsonObject http = valid;
        http.insert(u"base_url"_s, u"http://tokyo.example.com"_s);
        // Takes display_name away as well, which leaves the region code as the last name to fall
        // back on. With no code either, the result is an empty string.
        QJsonObject bare = http;
        bare.remove(u"display_name"_s);
        // "zh_TW" has to find the name stored under "zh_Hant", so the lookup can't be a plain
        // match of the locale text against the keys.
        QTest::newRow("valid, Traditional Chinese") << valid << u"zh_TW"_s << u"東京"_s;
        QTest::newRow("valid, Malay falls back to English") << valid << u"ms"_s << u"Tokyo"_s;
        QTest::newRow("http: display_name") << http << u"zh"_s << u"Tokyo"_s;
        QTest::newRow("http, no name: the code") << bare << u"en"_s << u"tokyo"_s;
        QTest::newRow("nothing at all") << QJsonObject() << u"en"_s << QString();
    }
    void serverNames()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, locale);
        QFETCH(QString, name);
        QCOMPARE(apiServerDisplayName(entry, LocaleTag::parse(locale)), name);
    }

    // Covers both ways a form opens: from an empty entry, which gives the defaults, and from a
    // stored release, whose values are copied into text fields.
    void releaseOpensWith()
    {
        const AppReleaseFormValues fresh = appReleaseFormValues({});
        QCOMPARE(fresh.platform, u"android"_s);
        QCOMPARE(fresh.channel, u"website"_s);
        QCOMPARE(fresh.minimumBuild, u"0"_s);
        QVERIFY(fresh.version.isEmpty() && fresh.buildNumber.isEmpty() && fresh.downloadUrl.isEmpty()
                && fresh.checksum.isEmpty() && !fresh.mandatory);
        for (const QString &key : releaseNoteKeys())
            QVERIFY(fresh.notes.value(key).isEmpty());
        // Saving it unchanged stops at the version, the build and the address.
        const QMap<AppReleaseField, QString> errors = appReleaseFormErrors(fresh);
        QCOMPARE(errors.value(AppReleaseField::Version), kRequired);
        QCOMPARE(errors.value(AppReleaseField::DownloadUrl), kRequired);
        // An empty build gets the amount message and not the required one.
        QCOMPARE(errors.value(AppReleaseField::BuildNumber), kAmount);
        // The count shows that the defaults pass. It also shows that the checksum has no part in
        // this map: it is empty on the website channel here, which releaseChecksumFits refuses in
        // its own check.
        QCOMPARE(errors.size(), 3);

        // The number 42 has to arrive as the text "42", and the notes keep the language keys they
        // had in the entry.
        const AppReleaseFormValues copied = appReleaseFormValues(
            {{u"platform"_s, u"macos"_s}, {u"build_number"_s, 42}, {u"mandatory"_s, true},
             {u"release_notes"_s, QJsonObject{{u"en"_s, u"Fixes"_s}, {u"zh_Hant"_s, u"修正"_s}}}});
        QCOMPARE(copied.platform, u"macos"_s);
        QCOMPARE(copied.buildNumber, u"42"_s);
        QVERIFY(copied.mandatory);
        QCOMPARE(copied.notes.value(u"zh_Hant"_s), u"修正"_s);
    }

    // A build passes if its text is a whole number once trimmed. Negative numbers pass too, while
    // "12.0" and "1e3" are refused although their values are whole. The sent column is read only
    // for passing rows.
    void releaseBuilds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<qint64>("sent");
        QTest::newRow("-3") << u"-3"_s << true << qint64(-3);
        QTest::newRow("blanks around 12") << u" 12 "_s << true << qint64(12);
        QTest::newRow("12.0") << u"12.0"_s << false << qint64(0);
        QTest::newRow("1e3") << u"1e3"_s << false << qint64(0);
        QTest::newRow("letters") << u"abc"_s << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
    }
    void releaseBuilds()
    {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QFETCH(qint64, sent);
        AppReleaseFormValues values = validRelease();
        // Both build fields get the same text, so each row shows that they follow one rule.
        values.buildNumber = text;
        values.minimumBuild = text;
        const QMap<AppReleaseField, QString> errors = appReleaseFormErrors(values);
        QCOMPARE(errors.value(AppReleaseField::BuildNumber), passes ? QString() : kAmount);
        QCOMPARE(errors.value(AppReleaseField::MinimumBuild), passes ? QString() : kAmount);
        // Only a text that passed has a number to look for in the body. The missing second
        // argument stands for a release that isn't being edited.
        if (passes) {
            const QJsonObject body = bodyOf(appReleaseBody(values, std::nullopt));
            QCOMPARE(body.value(u"build_number"_s).toInteger(), sent);
            QCOMPARE(body.value(u"minimum_build_number"_s).toInteger(), sent);
        }
    }

    void releaseChecksum_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("checksum");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QJsonValue>("sent");
        // 16 digits repeated 4 times make the 64 that the website channel needs; left(63) below is
        // one short.
        const QString hex = u"0123456789abcdef"_s.repeated(4);
        QTest::newRow("website, 63 characters") << u"website"_s << hex.left(63) << false << QJsonValue();
        // The channel is trimmed and lowered before its rule is chosen, so " WebSite " is held to
        // the website rule. The checksum goes out in lowercase.
        QTest::newRow("website, 64 hex in capitals") << u" WebSite "_s << hex.toUpper() << true << QJsonValue(hex);
        QTest::newRow("website, 64 non-hex") << u"website"_s << QString(64, u'g') << false << QJsonValue();
        QTest::newRow("website, empty") << u"website"_s << QString() << false << QJsonValue();
        // On this channel the checksum may be left empty and is then sent as null, not as an empty
        // string. The next row shows that a filled one isn't held to 64 digits.
        QTest::newRow("app_store, empty: null") << u"app_store"_s << QString() << true << QJsonValue(QJsonValue::Null);
        QTest::newRow("app_store, any length") << u"app_store"_s << u"abc"_s << true << QJsonValue(u"abc"_s);
    }
    void releaseChecksum()
    {
        QFETCH(QString, channel);
        QFETCH(QString, checksum);
        QFETCH(bool, fits);
        QFETCH(QJsonValue, sent);
        AppReleaseFormValues values = validRelease();
        values.channel = channel;
        values.checksum = checksum;
        QCOMPARE(releaseChecksumFits(values), fits);
        // A checksum that doesn't fit has no body to compare, so its sent column is never read.
        if (!fits)
            return;
        const QJsonObject body = bodyOf(appReleaseBody(values, std::nullopt));
        QCOMPARE(body.value(u"distribution_channel"_s).toString(), channel.trimmed().toLower());
        // A missing member reads as undefined, which is not equal to null, so the row that expects
        // null also proves that the member is there.
        QCOMPARE(body.value(u"sha256_checksum"_s), sent);
    }

    void releaseBodies_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QJsonValue>("releasedAt");
        // The members both bodies share, in the order they are written. A new release adds status
        // after them, while an edit ends at released_at.
        const QStringList common{u"platform"_s, u"distribution_channel"_s, u"version_name"_s, u"build_number"_s,
                                 u"minimum_build_number"_s, u"mandatory"_s, u"download_url"_s, u"sha256_checksum"_s,
                                 u"release_notes"_s, u"released_at"_s};
        QTest::newRow("adding or cloning: null and DRAFT") << false << (common + QStringList{u"status"_s})
                                                           << QJsonValue(QJsonValue::Null);
        QTest::newRow("editing: its released_at, no status") << true << common
                                                             << QJsonValue(u"2026-01-02T03:04:05Z"_s);
    }
    void releaseBodies()
    {
        QFETCH(bool, editing);
        QFETCH(QStringList, order);
        QFETCH(QJsonValue, releasedAt);
        AppReleaseFormValues values = validRelease();
        // One note with text around which blanks must go, one of blanks only and two empty ones.
        // Only "en" may be sent, trimmed to "First".
        values.notes = {{u"en"_s, u" First "_s}, {u"ms"_s, u"   "_s}, {u"zh"_s, QString()}, {u"zh_Hant"_s, QString()}};
        // The edited release carries a status so that the order check can show it is left out of
        // the body. Its released_at is the one value here that must be sent back as it was.
        const std::optional<QJsonObject> edited =
            editing ? std::optional(QJsonObject{{u"id"_s, 4}, {u"released_at"_s, u"2026-01-02T03:04:05Z"_s},
                                                {u"status"_s, u"ENABLED"_s}})
                    : std::nullopt;
        const QByteArray text = appReleaseBody(values, edited);
        QCOMPARE(memberOrder(text), order);
        const QJsonObject body = bodyOf(text);
        QCOMPARE(body.value(u"released_at"_s), releasedAt);
        QCOMPARE(body.value(u"release_notes"_s).toObject(), (QJsonObject{{u"en"_s, u"First"_s}}));
        if (!editing)
            QCOMPARE(body.value(u"status"_s).toString(), u"DRAFT"_s);
        // With no notes the member is still sent, as an empty object and not as null.
        values.notes.clear();
        QCOMPARE(bodyOf(appReleaseBody(values, edited)).value(u"release_notes"_s), QJsonValue(QJsonObject()));
    }

    void countTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("limit");
        QTest::newRow("English, 42.6") << int(AppLanguage::English) << 42.6 << u"43 px/sec"_s << u"43 per side"_s;
        // 12.5 tells the ways of rounding apart: away from zero gives 13, whereas rounding a half
        // to the even number would give 12.
        QTest::newRow("English, 12.5 rounds away from zero") << int(AppLanguage::English) << 12.5 << u"13 px/sec"_s
                                                              << u"13 per side"_s;
        QTest::newRow("Malay") << int(AppLanguage::Malay) << 13.0 << u"13 px/saat"_s << u"13 setiap pihak"_s;
        QTest::newRow("Simplified Chinese") << int(AppLanguage::SimplifiedChinese) << 13.0 << u"13 像素/秒"_s
                                            << u"每个方向 13 个"_s;
        QTest::newRow("Traditional Chinese") << int(AppLanguage::TraditionalChinese) << 13.0 << u"13 像素/秒"_s
                                             << u"每個方向 13 個"_s;
    }
    void countTexts()
    {
        QFETCH(int, language);
        QFETCH(double, value);
        QFETCH(QString, speed);
        QFETCH(QString, limit);
        // The current language is shared by the whole program, so each row sets its own before
        // asking for a text, and English is restored afterwards.
        AppLocalizations::setCurrent(AppLanguage(language));
        QCOMPARE(tickerSpeedText(AppLocalizations::current(), value), speed);
        QCOMPARE(summaryLimitText(AppLocalizations::current(), value), limit);
        AppLocalizations::setCurrent(AppLanguage::English);
    }
};

// Starts a core application without a GUI, so a test that builds a widget can't go in here. The
// moc include below is needed because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestAdminOperationsForms)
#include "test_admin_operations_forms.moc"
