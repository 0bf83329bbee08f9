/*
 * Checks the services that hold the language, theme, text size and rising colour over a
 * PreferencesStore, plus the functions that work out text scales and market colours. A typical
 * test sets a value through a service, looks at its changed signal and the stored key, then builds
 * a new store and service over the same file to see what a restart brings back. Other tests write
 * keys directly, to play old, unknown or missing values. The services differ in when they announce
 * and whether they load by themselves, and the tests pin those differences down. One holder is
 * shared by the whole process, so the order of the tests that touch it matters.
 */
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/settings/locale_settings.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/rising_color_settings.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// A path below a device file: no folder can be made there, so every write fails.
const QString kUnwritablePath = u"/dev/null/x/prefs.json"_s;

// Names the service that a row of failedWriteStillAnnouncesAndLogs drives, so one test body can
// cover the four of them.
enum class Service { Locale, Theme, TextSize, RisingColor };
} // namespace

// Lets these enums travel through QVariant as columns of test data. The macro has to stand at
// global scope, outside the namespace above.
Q_DECLARE_METATYPE(Service)
Q_DECLARE_METATYPE(AppThemeMode)
Q_DECLARE_METATYPE(AppTextSize)
Q_DECLARE_METATYPE(RisingColor)

class SettingsServicesTest final : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, deleted together with this object.
    QTemporaryDir m_dir;
    // The preferences file of the running test, set in init(). reopen() relies on it to reach the
    // same file again.
    QString m_path;

    // Each test gets a fresh file; a "restart" is a new store and service over the same file.
    std::unique_ptr<PreferencesStore> reopen() { return std::make_unique<PreferencesStore>(m_path); }

private Q_SLOTS:
    // Test mode is switched on first, since it changes where QStandardPaths points. The default
    // file is then removed so that a choice left by an earlier run can't reach a test that uses
    // the process-wide holder.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QFile::remove(PreferencesStore::defaultFilePath());
    }

    // The file is named after the test function, such as firstStartUsesDefaults.json. Rows of one
    // test share that name, so without the removal a row would start with the values its
    // predecessor stored.
    void init()
    {
        m_path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u".json"_s);
        QFile::remove(m_path);
    }

    // Runs before anything creates the process-wide holder.
    void marketColorsAreGreenBeforeTheHolderExists()
    {
        // existing() only looks, while instance() would create the holder. QtTest runs the
        // functions in the order they are declared, so this check holds only as long as no earlier
        // test calls instance().
        QVERIFY(RisingColorSettings::existing() == nullptr);
        const MarketColors colors;
        QCOMPARE(colors.choice(), RisingColor::Green);
        QCOMPARE(colors.risingColor(Qt::green, Qt::red), QColor(Qt::green));
    }

    // The defaults are there before load() as well as after it. Loading from an empty store must
    // not write them back, or a default could no longer be told from a choice the user made.
    void firstStartUsesDefaults()
    {
        PreferencesStore store(m_path);
        LocaleSettings locale(store);
        ThemeSettings theme(store);
        TextSizeSettings textSize(store);
        QCOMPARE(locale.currentLocaleTag(), u"en"_s);
        QCOMPARE(theme.themeMode(), AppThemeMode::Dark);
        QCOMPARE(textSize.textSize(), AppTextSize::Medium);

        QSignalSpy themeSpy(&theme, &ThemeSettings::changed);
        locale.load();
        theme.load();
        textSize.load();
        // Built without a call to load(), because this service reads its value when it is created.
        RisingColorSettings rising(store);
        QCOMPARE(locale.currentLocaleTag(), u"en"_s);
        QCOMPARE(theme.themeMode(), AppThemeMode::Dark);
        QCOMPARE(textSize.textSize(), AppTextSize::Medium);
        QCOMPARE(rising.choice(), RisingColor::Green);
        // load() announces once even though the theme stayed dark, so listeners can rely on a
        // signal after loading.
        QCOMPARE(themeSpy.count(), 1);
        QVERIFY(store.keys().isEmpty());
    }

    // The tag keeps the script while the language column holds only the first part, so zh_Hant is
    // stored beside zh. A tag that is not supported is not refused here but replaced by English.
    void localeTagSurvivesRestart_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("storedTag");
        QTest::addColumn<QString>("storedLanguage");
        QTest::newRow("traditional chinese") << u"zh_Hant"_s << u"zh_Hant"_s << u"zh"_s;
        QTest::newRow("simplified chinese") << u"zh"_s << u"zh"_s << u"zh"_s;
        QTest::newRow("malay") << u"ms"_s << u"ms"_s << u"ms"_s;
        QTest::newRow("german selects english") << u"de"_s << u"en"_s << u"en"_s;
        QTest::newRow("tag with region selects english") << u"zh_TW"_s << u"en"_s << u"en"_s;
    }

    void localeTagSurvivesRestart()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, storedTag);
        {
            // The inner block destroys the service and the store before the file is opened again,
            // so the second half can only see what was saved.
            PreferencesStore store(m_path);
            LocaleSettings settings(store);
            QSignalSpy spy(&settings, &LocaleSettings::changed);
            settings.setLocaleTag(chosen);
            // One signal comes even in the German row, where the tag was English before and stays
            // English.
            QCOMPARE(spy.count(), 1);
            QCOMPARE(settings.currentLocaleTag(), storedTag);
        }
        const auto store = reopen();
        QCOMPARE(store->getString(u"locale_tag"_s), std::optional<QString>(storedTag));
        // QTEST compares with the column of that name in the current row, so the value needs no
        // fetch of its own.
        QTEST(store->getString(u"language_code"_s).value_or(QString()), "storedLanguage");
        LocaleSettings restarted(*store);
        restarted.load();
        QCOMPARE(restarted.currentLocaleTag(), storedTag);
    }

    // The sources are asked in a fixed order: stored tag, older language code, device tags, then
    // English. An invalid QVariant means the key is not written at all, which differs from storing
    // an empty text.
    void localeLoadPicksTheFirstSource_data()
    {
        QTest::addColumn<QVariant>("localeTag");
        QTest::addColumn<QVariant>("languageCode");
        QTest::addColumn<QStringList>("deviceTags");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        QTest::newRow("nothing anywhere") << none << none << QStringList() << u"en"_s;
        QTest::newRow("legacy code only") << none << QVariant(u"ms"_s) << QStringList() << u"ms"_s;
        QTest::newRow("tag beats legacy code") << QVariant(u"zh_Hant"_s) << QVariant(u"ms"_s) << QStringList() << u"zh_Hant"_s;
        QTest::newRow("stored tag beats device") << QVariant(u"zh"_s) << none << QStringList{u"ms-MY"_s} << u"zh"_s;
        // French is passed over and zh-Hant is the first tag that can be used, so it wins over the
        // Malay tag after it.
        QTest::newRow("first supported device tag")
            << none << none << QStringList{u"fr-FR"_s, u"zh-Hant"_s, u"ms"_s} << u"zh_Hant"_s;
        QTest::newRow("no supported device tag") << none << none << QStringList{u"fr-FR"_s, u"de"_s} << u"en"_s;
        // A stored tag is taken as it stands. zh_TW is no supported tag, so the result is English;
        // it is neither reduced to zh, as a device tag would be, nor passed over in favour of the
        // Malay device tag.
        QTest::newRow("stored tag is not normalised") << QVariant(u"zh_TW"_s) << none << QStringList{u"ms"_s} << u"en"_s;
        QTest::newRow("stored unknown language") << QVariant(u"fr"_s) << none << QStringList() << u"en"_s;
    }

    void localeLoadPicksTheFirstSource()
    {
        QFETCH(QVariant, localeTag);
        QFETCH(QVariant, languageCode);
        QFETCH(QStringList, deviceTags);
        PreferencesStore store(m_path);
        if (localeTag.isValid())
            store.setString(u"locale_tag"_s, localeTag.toString());
        if (languageCode.isValid())
            store.setString(u"language_code"_s, languageCode.toString());
        LocaleSettings settings(store);
        QSignalSpy spy(&settings, &LocaleSettings::changed);
        settings.load(deviceTags);
        QTEST(settings.currentLocaleTag(), "expected");
        // Loading announces exactly once whichever source was used, also when the result is the
        // default.
        QCOMPARE(spy.count(), 1);
    }

    // A file with only the older key still loads. The next choice writes both keys together, so
    // the two can't disagree afterwards.
    void legacyLanguageCodeIsRewrittenWithBothKeys()
    {
        PreferencesStore store(m_path);
        store.setString(u"language_code"_s, u"ms"_s);
        LocaleSettings settings(store);
        settings.load();
        QCOMPARE(settings.locale().language, u"ms"_s);
        settings.setLocaleTag(u"zh_Hant"_s);
        QCOMPARE(store.getString(u"locale_tag"_s), std::optional<QString>(u"zh_Hant"_s));
        QCOMPARE(store.getString(u"language_code"_s), std::optional<QString>(u"zh"_s));
    }

    // The locale is parsed first and its region dropped, so zh_Hant_TW becomes zh_Hant and the
    // older code zsm becomes ms. zh_Hans is refused because plain zh is the tag for simplified
    // Chinese.
    void setLocaleTakesOnlySupportedTags_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expectedTag"); // empty: refused
        QTest::newRow("region is dropped from the tag") << u"zh_Hant_TW"_s << u"zh_Hant"_s;
        QTest::newRow("english with region") << u"en_GB"_s << u"en"_s;
        QTest::newRow("deprecated malay code") << u"zsm"_s << u"ms"_s;
        QTest::newRow("simplified script is no supported tag") << u"zh_Hans"_s << QString();
        QTest::newRow("french") << u"fr"_s << QString();
    }

    void setLocaleTakesOnlySupportedTags()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expectedTag);
        PreferencesStore store(m_path);
        LocaleSettings settings(store);
        QSignalSpy spy(&settings, &LocaleSettings::changed);
        settings.setLocale(LocaleTag::parse(locale));
        // A refused locale leaves no trace: no signal, no stored key, and the language stays as it
        // was. setLocaleTag() behaves differently and selects English for a tag it does not know.
        if (expectedTag.isEmpty()) {
            QCOMPARE(spy.count(), 0);
            QCOMPARE(settings.currentLocaleTag(), u"en"_s);
            QVERIFY(store.keys().isEmpty());
        } else {
            // In the en_GB row the tag is English before and after, yet the choice is still
            // announced and stored.
            QCOMPARE(spy.count(), 1);
            QCOMPARE(settings.currentLocaleTag(), expectedTag);
            QCOMPARE(store.getString(u"locale_tag"_s), std::optional<QString>(expectedTag));
        }
    }

    // Outer blanks, letter case and the kind of separator do not matter. Only Chinese with the
    // Hant script and nothing after it gives zh_Hant; the other Chinese tags here give plain zh,
    // even zh-Hant-TW, whose script setLocale() would have kept.
    void normalizesDeviceTags_data()
    {
        QTest::addColumn<QString>("deviceTag");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("hant with dash") << u"zh-Hant"_s << u"zh_Hant"_s;
        QTest::newRow("hant any case") << u" ZH_hant "_s << u"zh_Hant"_s;
        QTest::newRow("hant with region is plain chinese") << u"zh-Hant-TW"_s << u"zh"_s;
        QTest::newRow("taiwan region") << u"zh_TW"_s << u"zh"_s;
        QTest::newRow("hans with region") << u"zh-Hans-CN"_s << u"zh"_s;
        QTest::newRow("malay with region") << u"ms-MY"_s << u"ms"_s;
        QTest::newRow("upper-case english") << u"EN-us"_s << u"en"_s;
        QTest::newRow("french") << u"fr-FR"_s << QString();
        QTest::newRow("blank") << u"   "_s << QString();
        QTest::newRow("none") << QString() << QString();
    }

    void normalizesDeviceTags()
    {
        QFETCH(QString, deviceTag);
        QFETCH(QString, expected);
        const std::optional<QString> tag = LocaleSettings::normalizeLocaleTag(deviceTag);
        // An empty expected text stands for nullopt, so this line settles whether there is a tag
        // and the next compares it only if there is one.
        QCOMPARE(tag.has_value(), !expected.isEmpty());
        if (tag)
            QCOMPARE(*tag, expected);
    }

    // No row uses dark or medium, the defaults. A default would pass after the restart even if
    // nothing had been saved. The last two columns fix the exact names in the file, which older
    // files depend on.
    void themeAndTextSizeSurviveRestart_data()
    {
        QTest::addColumn<AppThemeMode>("mode");
        QTest::addColumn<AppTextSize>("size");
        QTest::addColumn<QString>("modeName");
        QTest::addColumn<QString>("sizeName");
        QTest::newRow("system, small") << AppThemeMode::System << AppTextSize::Small << u"system"_s << u"small"_s;
        QTest::newRow("light, large") << AppThemeMode::Light << AppTextSize::Large << u"light"_s << u"large"_s;
        QTest::newRow("light, extra large") << AppThemeMode::Light << AppTextSize::ExtraLarge << u"light"_s << u"extraLarge"_s;
    }

    void themeAndTextSizeSurviveRestart()
    {
        QFETCH(AppThemeMode, mode);
        QFETCH(AppTextSize, size);
        {
            // Closed before the file is opened again, so the values below come from the file and
            // not from memory.
            PreferencesStore store(m_path);
            ThemeSettings theme(store);
            TextSizeSettings textSize(store);
            QSignalSpy themeSpy(&theme, &ThemeSettings::changed);
            QSignalSpy sizeSpy(&textSize, &TextSizeSettings::changed);
            theme.setThemeMode(mode);
            textSize.setTextSize(size);
            QCOMPARE(themeSpy.count(), 1);
            QCOMPARE(sizeSpy.count(), 1);
        }
        const auto store = reopen();
        QTEST(store->getString(u"theme_mode"_s).value_or(QString()), "modeName");
        QTEST(store->getString(u"text_size"_s).value_or(QString()), "sizeName");
        ThemeSettings theme(*store);
        TextSizeSettings textSize(*store);
        // Theme and text size stay at their defaults until load() is called, so a restart has to
        // call it for both.
        theme.load();
        textSize.load();
        QCOMPARE(theme.themeMode(), mode);
        QCOMPARE(textSize.textSize(), size);
    }

    // Stored names are matched with their letter case, so "Light" is as unknown as "sepia". The
    // colour has its own column so that it too gets a near miss, "Red" for "red".
    void unknownStoredNamesFallBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedColour");
        QTest::newRow("other case") << u"Light"_s << u"Red"_s;
        QTest::newRow("unknown word") << u"sepia"_s << u"purple"_s;
        QTest::newRow("empty") << QString(u""_s) << QString(u""_s);
    }

    void unknownStoredNamesFallBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, storedColour);
        PreferencesStore store(m_path);
        ThemeSettings theme(store);
        TextSizeSettings textSize(store);
        // Both services are first moved off their defaults. load() then has to go back to the
        // default by itself; if it merely ignored the unknown name, light and large would remain
        // and the test would fail.
        theme.setThemeMode(AppThemeMode::Light);
        textSize.setTextSize(AppTextSize::Large);
        // Written straight to the store, because the setters take enums and could not produce such
        // a name.
        store.setString(u"theme_mode"_s, stored);
        store.setString(u"text_size"_s, stored);
        theme.load();
        textSize.load();
        QCOMPARE(theme.themeMode(), AppThemeMode::Dark);
        QCOMPARE(textSize.textSize(), AppTextSize::Medium);
        store.setString(u"rising_color"_s, storedColour);
        // A temporary object is enough, since the colour is read while it is being created.
        QCOMPARE(RisingColorSettings(store).choice(), RisingColor::Green);
    }

    // These three setters stop early when the value is already current, even if it was never
    // stored. The file therefore stays empty, and a default chosen again is not recorded as a
    // choice.
    void choosingTheCurrentValueStoresAndAnnouncesNothing()
    {
        PreferencesStore store(m_path);
        ThemeSettings theme(store);
        TextSizeSettings textSize(store);
        RisingColorSettings rising(store);
        QSignalSpy themeSpy(&theme, &ThemeSettings::changed);
        QSignalSpy sizeSpy(&textSize, &TextSizeSettings::changed);
        QSignalSpy risingSpy(&rising, &RisingColorSettings::changed);
        theme.setThemeMode(AppThemeMode::Dark);
        textSize.setTextSize(AppTextSize::Medium);
        rising.setRisingColor(RisingColor::Green);
        QCOMPARE(themeSpy.count() + sizeSpy.count() + risingSpy.count(), 0);
        QVERIFY(store.keys().isEmpty());
    }

    void risingColorLoadsOnCreationAndSurvivesRestart()
    {
        {
            PreferencesStore store(m_path);
            RisingColorSettings rising(store);
            QSignalSpy spy(&rising, &RisingColorSettings::changed);
            // The change is announced before it is stored.
            connect(&rising, &RisingColorSettings::changed, this, [&store] {
                // The slot runs inside setRisingColor(), as sender and receiver share a thread, so
                // it sees the store as it is at the moment of the signal. A listener must not read
                // the new colour from the store but from the service.
                QVERIFY(!store.contains(u"rising_color"_s));
            });
            rising.setRisingColor(RisingColor::Red);
            QCOMPARE(spy.count(), 1);
            QCOMPARE(store.getString(u"rising_color"_s), std::optional<QString>(u"red"_s));
        }
        const auto store = reopen();
        RisingColorSettings restarted(*store);
        QCOMPARE(restarted.choice(), RisingColor::Red);
        QSignalSpy spy(&restarted, &RisingColorSettings::changed);
        restarted.load();
        // Loading the same colour again is silent, unlike the theme's load(), which announces even
        // without a change.
        QCOMPARE(spy.count(), 0);
    }

    void failedWriteStillAnnouncesAndLogs_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QString>("key");
        QTest::newRow("locale") << Service::Locale << u"locale_tag"_s;
        QTest::newRow("theme") << Service::Theme << u"theme_mode"_s;
        QTest::newRow("text size") << Service::TextSize << u"text_size"_s;
        QTest::newRow("rising colour") << Service::RisingColor << u"rising_color"_s;
    }

    // A choice that can't be saved still takes effect for the running program: the value changes,
    // listeners are told once, and the log names the key that was not written.
    void failedWriteStillAnnouncesAndLogs()
    {
        QFETCH(Service, service);
        QFETCH(QString, key);
        test::LogCapture log;
        PreferencesStore store(kUnwritablePath);
        // Proves first that writes to this path do fail, or the rest of the test would show
        // nothing.
        QVERIFY(!store.setString(u"probe"_s, u"x"_s));
        store.reload();
        // Drops what the probe logged, so the lines searched at the end come from the service
        // under test.
        log.lines.clear();
        LocaleSettings locale(store);
        ThemeSettings theme(store);
        TextSizeSettings textSize(store);
        RisingColorSettings rising(store);
        int announced = 0;
        bool applied = false;
        // The four services exist in every row, but only the chosen one is connected and changed.
        // The slots capture the local counter by reference, which holds because the services that
        // call them end with this function too.
        switch (service) {
        case Service::Locale:
            connect(&locale, &LocaleSettings::changed, this, [&] { ++announced; });
            locale.setLocaleTag(u"ms"_s);
            applied = locale.currentLocaleTag() == u"ms"_s;
            break;
        case Service::Theme:
            connect(&theme, &ThemeSettings::changed, this, [&] { ++announced; });
            theme.setThemeMode(AppThemeMode::Light);
            applied = theme.themeMode() == AppThemeMode::Light;
            break;
        case Service::TextSize:
            connect(&textSize, &TextSizeSettings::changed, this, [&] { ++announced; });
            textSize.setTextSize(AppTextSize::Small);
            applied = textSize.textSize() == AppTextSize::Small;
            break;
        case Service::RisingColor:
            connect(&rising, &RisingColorSettings::changed, this, [&] { ++announced; });
            rising.setRisingColor(RisingColor::Red);
            applied = rising.choice() == RisingColor::Red;
            break;
        }
        QVERIFY(applied);
        QCOMPARE(announced, 1);
        // Looks for the key's name in the log and prints the whole log if it is missing.
        QVERIFY2(!log.lines.filter(key).isEmpty(), qPrintable(log.lines.join(u'\n')));
    }

    // A screen is wide when it is at least 1100 wide, at most 800 high and has a ratio of 1.55 or
    // more; it is compact when its shorter side is below 600. 1240x800 gives 1.55 and is wide,
    // 1239x800 gives about 1.549 and is not. Each size has its own scale per kind of screen: large
    // goes from 1.15 to 1.22, medium from 1.0 to 1.08, so no common factor can replace the table.
    void textScaleFollowsTheScreen_data()
    {
        QTest::addColumn<AppTextSize>("size");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("expected");
        QTest::newRow("1280x720 is wide") << AppTextSize::Medium << QSizeF(1280, 720) << 1.08;
        QTest::newRow("1000x720 is neither") << AppTextSize::Medium << QSizeF(1000, 720) << 1.0;
        QTest::newRow("900x500 is compact") << AppTextSize::Medium << QSizeF(900, 500) << 0.96;
        QTest::newRow("shorter side 600 is not compact") << AppTextSize::Small << QSizeF(1000, 600) << 0.9;
        QTest::newRow("shorter side 599 is compact") << AppTextSize::ExtraLarge << QSizeF(599, 1000) << 1.2;
        QTest::newRow("ratio exactly 1.55 is wide") << AppTextSize::Large << QSizeF(1240, 800) << 1.22;
        QTest::newRow("ratio below 1.55 is not wide") << AppTextSize::Large << QSizeF(1239, 800) << 1.15;
        // The ratio is almost 2 and the width is ample, so the height of 801 alone keeps this
        // screen from being wide.
        QTest::newRow("801 high is not wide") << AppTextSize::ExtraLarge << QSizeF(1600, 801) << 1.3;
        QTest::newRow("1099 wide is not wide") << AppTextSize::Small << QSizeF(1099, 600) << 0.9;
        QTest::newRow("1100 wide is wide") << AppTextSize::ExtraLarge << QSizeF(1100, 600) << 1.38;
    }

    void textScaleFollowsTheScreen()
    {
        QFETCH(AppTextSize, size);
        QFETCH(QSizeF, screen);
        QTEST(appTextScaleFor(size, screen), "expected");
    }

    // The two scales are multiplied and the product is held between 0.8 and 2.0. 1.3 times 3.0 is
    // 3.9 and becomes 2.0, 0.88 times 0.5 is 0.44 and becomes 0.8, while 0.9 times 0.9 stays 0.81.
    void effectiveTextScaleIsClamped_data()
    {
        QTest::addColumn<double>("appScale");
        QTest::addColumn<double>("systemScale");
        QTest::addColumn<double>("expected");
        QTest::newRow("large system scale") << 1.3 << 3.0 << 2.0;
        QTest::newRow("just inside the top") << 1.0 << 1.99 << 1.99;
        QTest::newRow("small system scale") << 0.88 << 0.5 << 0.8;
        QTest::newRow("just inside the bottom") << 0.9 << 0.9 << 0.81;
        QTest::newRow("no system scaling") << 1.08 << 1.0 << 1.08;
    }

    void effectiveTextScaleIsClamped()
    {
        QFETCH(double, appScale);
        QFETCH(double, systemScale);
        // QtTest compares doubles with a tolerance, which matters here because a product such as
        // 0.9 times 0.9 is not exactly 0.81 in binary.
        QTEST(effectiveTextScale(appScale, systemScale), "expected");
    }

    void marketColorsSwapWithTheChoice_data()
    {
        QTest::addColumn<RisingColor>("choice");
        QTest::addColumn<QColor>("rising");
        QTest::addColumn<QColor>("falling");
        const QColor green(u"#4CAF50"_s);
        const QColor red(u"#F44336"_s);
        QTest::newRow("green") << RisingColor::Green << green << red;
        QTest::newRow("red") << RisingColor::Red << red << green;
    }

    // The colours are passed in the same order in both rows, green first. The choice alone decides
    // which one means rising, and the falling colour has to be the other one.
    void marketColorsSwapWithTheChoice()
    {
        QFETCH(RisingColor, choice);
        const MarketColors colors(choice);
        QTEST(colors.risingColor(QColor(u"#4CAF50"_s), QColor(u"#F44336"_s)), "rising");
        QTEST(colors.fallingColor(QColor(u"#4CAF50"_s), QColor(u"#F44336"_s)), "falling");
    }

    void marketColorsReadTheProcessWideHolder()
    {
        // The first call creates the holder, which then stays for the rest of the process. From
        // here on existing() returns it.
        RisingColorSettings &holder = RisingColorSettings::instance();
        QCOMPARE(RisingColorSettings::existing(), &holder);
        holder.setRisingColor(RisingColor::Red);
        // Built without a choice and after the holder was set to red, so it takes the red from
        // there. The same default object gave green at the start of the run, when there was no
        // holder.
        const MarketColors colors;
        QCOMPARE(colors.risingColor(Qt::green, Qt::red), QColor(Qt::red));
        QCOMPARE(colors.fallingColor(Qt::green, Qt::red), QColor(Qt::green));
        // Puts the shared holder back to green, so the red does not stay with whatever runs later
        // in this process.
        holder.setRisingColor(RisingColor::Green);
        QCOMPARE(MarketColors().choice(), RisingColor::Green);
    }

    // The default file lies outside the temporary folder and is not removed with it, so it is
    // deleted here for the next run.
    void cleanupTestCase() { QFile::remove(PreferencesStore::defaultFilePath()); }
};

// QColor is a plain value type, so the colour tests need no GUI application.
QTEST_GUILESS_MAIN(SettingsServicesTest)
#include "test_settings_services.moc"
