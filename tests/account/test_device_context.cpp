/*
 * Checks how an installation identifier is accepted, created, found and stored, and which device
 * facts end up in the JSON built from it. An in-memory secure store and a preferences file in a
 * temporary directory are made anew before each test row, so a row sees just the values it puts
 * there itself. A DeviceContext is built over the two stores, its asynchronous calls are run to
 * their end with test::runTask, and then the result and the contents of the stores are compared.
 * Values have to be seeded before the first call on the context, because that call may write.
 */
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "account/device_context.h"
#include "await.h"
#include "build_config.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Both stores are seeded and checked under this one key, so the tests pass only while the context
// uses the same name in each.
const QString kKey = u"registration_installation_id_v1"_s;
const QString kStoredId = u"AbCdEfGhIjKlMnOpQrStUvWxYz012345-_abcdefgh"_s; // 42 characters

// No field is left empty, so a test makes a fact unknown by clearing that field in its own copy.
DeviceFacts someFacts()
{
    return DeviceFacts{.platform = u"linux"_s, .deviceType = u"desktop"_s, .appVersion = u"1.0.0"_s,
                       .appBuild = u"17"_s, .osName = u"debian"_s, .osVersion = u"12"_s,
                       .deviceModel = u"ThinkPad X1"_s};
}
// The QString parameter turns a concatenation into a plain string before it is wrapped;
// std::optional deducing from the + expression itself could end up holding another type.
std::optional<QString> text(const QString &value)
{
    return value;
}
} // namespace

Q_DECLARE_METATYPE(vantorel::DeviceFacts)

class DeviceContextTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // The directory comes first because the path of the preferences file is taken from it.
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_secure = std::make_unique<MemorySecureStore>();
    }

    void validIdentifiers_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("none") << std::optional<QString>() << false;
        // The four length rows use legal letters only, so length alone decides: 32 and 128 pass,
        // 31 and 129 do not.
        QTest::newRow("31 characters") << std::optional(QString(31, u'a')) << false;
        QTest::newRow("32 characters") << std::optional(QString(32, u'a')) << true;
        QTest::newRow("128 characters") << std::optional(QString(128, u'Z')) << true;
        QTest::newRow("129 characters") << std::optional(QString(129, u'Z')) << false;
        // From here to the newline row the lengths are 43, 41, 41 and 41, all within range, so the
        // one foreign character must be what causes the refusal.
        QTest::newRow("with padding") << text(QString(42, u'a') + u'=') << false;
        QTest::newRow("with plus") << text(QString(20, u'a') + u'+' + QString(20, u'b')) << false;
        QTest::newRow("with slash") << text(QString(20, u'a') + u'/' + QString(20, u'b')) << false;
        QTest::newRow("with newline") << text(QString(40, u'a') + u'\n') << false;
        QTest::newRow("url-safe marks") << std::optional(kStoredId) << true;
    }
    void validIdentifiers()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(bool, valid);
        QCOMPARE(DeviceContext::isValidInstallationId(value), valid);
    }

    void freshIdentifierShape()
    {
        const QString id = DeviceContext::newInstallationId();
        // A fresh identifier is one character longer than kStoredId, so the two cannot be mistaken
        // for each other.
        QCOMPARE(id.size(), 43);
        QVERIFY(!id.contains(u'='));
        QVERIFY(DeviceContext::isValidInstallationId(id));
    }

    // Which store the identifier comes from, and what is written, for every state of the stores.
    void installationIdSources_data()
    {
        QTest::addColumn<std::optional<QString>>("secureValue");
        QTest::addColumn<std::optional<QString>>("preferenceValue");
        QTest::addColumn<bool>("secureReadFails");
        QTest::addColumn<bool>("secureWriteFails");
        QTest::addColumn<QString>("expected"); // "secure", "preference" or "fresh"
        QTest::addColumn<QString>("writtenTo"); // "", "secure" or "preference"

        const std::optional<QString> none;
        const std::optional<QString> valid = kStoredId;
        const std::optional<QString> tooShort = QString(31, u'x');
        QTest::newRow("secure value") << valid << none << false << false << u"secure"_s << QString();
        // Replacing the single capital A gives the preference a value of its own ("BbCd..."
        // against "AbCd..."), so the comparison shows which store answered. Nothing is written: a
        // valid preference is used where it is and not copied to the secure store.
        QTest::newRow("secure invalid, preference valid")
            << tooShort << std::optional(QString(kStoredId).replace(u'A', u'B')) << false << false
            << u"preference"_s << QString();
        // The secure store does hold a valid value here, but reading it fails. That has to lead to
        // the preference, not to a fresh identifier.
        QTest::newRow("secure read fails, preference valid")
            << valid << std::optional(QString(kStoredId).replace(u'A', u'C')) << true << false << u"preference"_s
            << QString();
        // The preference has 43 characters, the length of a fresh identifier, but its padding sign
        // makes it invalid.
        QTest::newRow("both invalid") << tooShort << text(kStoredId + u'=') << false << false << u"fresh"_s
                                      << u"secure"_s;
        QTest::newRow("nothing stored") << none << none << false << false << u"fresh"_s << u"secure"_s;
        QTest::newRow("secure write fails") << none << none << false << true << u"fresh"_s << u"preference"_s;
    }
    void installationIdSources()
    {
        QFETCH(std::optional<QString>, secureValue);
        QFETCH(std::optional<QString>, preferenceValue);
        QFETCH(bool, secureReadFails);
        QFETCH(bool, secureWriteFails);
        QFETCH(QString, expected);
        QFETCH(QString, writtenTo);

        // Seeding goes straight into the entries, so it does not raise writeCount, which is
        // checked below.
        if (secureValue)
            m_secure->entries.insert(kKey, *secureValue);
        if (preferenceValue)
            m_preferences->setString(kKey, *preferenceValue);
        m_secure->failReads = secureReadFails;
        m_secure->failWrites = secureWriteFails;
        const DeviceContext context(*m_secure, *m_preferences, someFacts());

        const QString id = test::runTask(context.installationId());
        if (expected == u"secure"_s)
            QCOMPARE(id, *secureValue);
        else if (expected == u"preference"_s)
            QCOMPARE(id, *preferenceValue);
        else
            QCOMPARE(id.size(), 43);

        // An attempted write that fails may be counted too, so the count proves a stored value
        // only when writes were allowed to succeed.
        QCOMPARE(m_secure->writeCount > 0 && !secureWriteFails, writtenTo == u"secure"_s);
        if (writtenTo == u"secure"_s)
            QCOMPARE(m_secure->entries.value(kKey), id);
        if (writtenTo == u"preference"_s) {
            // A second store opened on the same file shows that the identifier reached the disk
            // and not just the memory of the first one.
            PreferencesStore reread(m_preferences->filePath());
            QCOMPARE(reread.getString(kKey), std::optional(id));
        } else {
            // In the other rows the preference stays as it was, even when its value is invalid.
            QCOMPARE(m_preferences->getString(kKey), preferenceValue);
        }

        // Every later call reads the stores again and finds the same identifier.
        QCOMPARE(test::runTask(context.installationId()), id);
    }

    void contextLeavesOutWhatIsNotKnown_data()
    {
        QTest::addColumn<DeviceFacts>("facts");
        QTest::addColumn<QStringList>("keys");
        // QJsonObject returns its keys sorted, so the expected lists must stay in alphabetical
        // order for the comparison to hold.
        const QStringList all{u"app_build"_s,   u"app_version"_s, u"device_model"_s, u"device_type"_s,
                              u"installation_id"_s, u"os_name"_s, u"os_version"_s,   u"platform"_s};
        QTest::newRow("everything known") << someFacts() << all;
        DeviceFacts noBuild = someFacts();
        // An empty fact must drop its key altogether, not send the key with an empty string.
        noBuild.appBuild.clear();
        QStringList withoutBuild = all;
        withoutBuild.removeAll(u"app_build"_s);
        QTest::newRow("empty build number") << noBuild << withoutBuild;
        DeviceFacts noDevice = someFacts();
        noDevice.osName.clear();
        noDevice.osVersion.clear();
        noDevice.deviceModel.clear();
        QTest::newRow("no device information")
            << noDevice
            << QStringList{u"app_build"_s, u"app_version"_s, u"device_type"_s, u"installation_id"_s, u"platform"_s};
    }
    void contextLeavesOutWhatIsNotKnown()
    {
        QFETCH(DeviceFacts, facts);
        QFETCH(QStringList, keys);
        const DeviceContext context(*m_secure, *m_preferences, facts);
        const QJsonObject object = test::runTask(context.build());
        QCOMPARE(object.keys(), keys);
        QVERIFY(DeviceContext::isValidInstallationId(object.value(u"installation_id"_s).toString()));
        // toString() gives an empty string for a value that is not a string, so this also catches
        // a key of the wrong type.
        for (const QString &key : keys)
            QVERIFY2(!object.value(key).toString().isEmpty(), qPrintable(key));
    }

    void thisDeviceReportsItsPlatform()
    {
        const DeviceFacts facts = DeviceFacts::ofThisDevice();
#ifdef Q_OS_MACOS
        QCOMPARE(facts.platform, u"macOS"_s);
        QCOMPARE(facts.osName, u"macOS"_s);
#else
        QCOMPARE(facts.platform, u"linux"_s);
        // The name depends on the distribution, so the test can only ask that there is one.
        QVERIFY(!facts.osName.isEmpty());
#endif
        QCOMPARE(facts.deviceType, u"desktop"_s);
        QCOMPARE(facts.appVersion, QString::fromUtf16(build::kVersion));
        QCOMPARE(facts.appBuild, QString::fromUtf16(build::kBuildNumber));
    }

    // The sign-in requests use the installed context, so tests never reach the keychain.
    void installedContextIsCurrent()
    {
        const DeviceContext context(*m_secure, *m_preferences, someFacts());
        DeviceContext::install(&context);
        const QJsonObject object = test::runTask(buildDeviceContext());
        // The installed pointer refers to a local object, and a failing QCOMPARE returns at once.
        // Uninstalling before the comparisons keeps later code from meeting a dangling pointer.
        DeviceContext::install(nullptr);
        QCOMPARE(object.value(u"device_model"_s).toString(), u"ThinkPad X1"_s);
        QCOMPARE(object.value(u"installation_id"_s).toString(), m_secure->entries.value(kKey));
    }

private:
    // Members are destroyed in reverse order, so the preferences go before the directory that
    // holds their file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<MemorySecureStore> m_secure;
};

QTEST_GUILESS_MAIN(DeviceContextTest)
#include "test_device_context.moc"
