#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/settings/preferences_store.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

class PreferencesStoreTest final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(u"config/preferences.json"_s); }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void keepsTypesAcrossARestart()
    {
        {
            PreferencesStore store(path());
            QVERIFY(store.setBool(u"remember_me"_s, true));
            QVERIFY(store.setInt(u"app_update_last_check_v1"_s, 1'780'000'123'456));
            QVERIFY(store.setDouble(u"text_scale"_s, 1.0));
            QVERIFY(store.setString(u"user_email"_s, u"ana@example.com"_s));
            QVERIFY(store.setStringList(u"pinned"_s, {u"a"_s, u"b"_s}));
        }
        PreferencesStore again(path());
        QCOMPARE(again.getBool(u"remember_me"_s), std::optional<bool>(true));
        QCOMPARE(again.getInt(u"app_update_last_check_v1"_s), std::optional<qint64>(1'780'000'123'456));
        QCOMPARE(again.value(u"text_scale"_s).typeId(), QMetaType::Double);
        QCOMPARE(again.value(u"app_update_last_check_v1"_s).typeId(), QMetaType::LongLong);
        QCOMPARE(again.getString(u"user_email"_s), std::optional<QString>(u"ana@example.com"_s));
        QCOMPARE(again.getStringList(u"pinned"_s), std::optional<QStringList>(QStringList{u"a"_s, u"b"_s}));
    }

    void typeMismatchReadsAsAbsent()
    {
        PreferencesStore store(path());
        store.setString(u"remember_me"_s, u"true"_s);
        QVERIFY(!store.getBool(u"remember_me"_s).has_value());
        store.setInt(u"n"_s, 3);
        QCOMPARE(store.getDouble(u"n"_s), std::optional<double>(3.0));
        QVERIFY(!store.getString(u"n"_s).has_value());
    }

    void listsKeysByPrefixAndRemoves()
    {
        PreferencesStore store(path());
        store.setBool(u"dashboard_a_ana@example.com"_s, true);
        store.setBool(u"dashboard_b_ana@example.com"_s, false);
        store.setBool(u"theme_mode"_s, true);
        QStringList keys = store.keys(u"dashboard_"_s);
        keys.sort();
        QCOMPARE(keys, (QStringList{u"dashboard_a_ana@example.com"_s, u"dashboard_b_ana@example.com"_s}));
        QVERIFY(store.removeAll(keys));
        QVERIFY(store.keys(u"dashboard_"_s).isEmpty());
        QVERIFY(store.remove(u"absent"_s));
        PreferencesStore again(path());
        QCOMPARE(again.keys(), QStringList{u"theme_mode"_s});
    }

    void reloadSeesAnotherWriter()
    {
        PreferencesStore first(path());
        PreferencesStore second(path());
        second.setString(u"user_timezone"_s, u"Asia/Singapore"_s);
        QVERIFY(!first.contains(u"user_timezone"_s));
        first.reload();
        QCOMPARE(first.getString(u"user_timezone"_s), std::optional<QString>(u"Asia/Singapore"_s));
    }

    void damagedFileGivesAnEmptyStore()
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{not json");
        file.close();
        PreferencesStore store(path());
        QVERIFY(store.keys().isEmpty());
        QVERIFY(store.setBool(u"ok"_s, true));
        QCOMPARE(PreferencesStore(path()).getBool(u"ok"_s), std::optional<bool>(true));
    }

    void failedWriteKeepsTheValueAndSaysSo()
    {
        test::LogCapture log;
        PreferencesStore store(u"/dev/null/cannot/preferences.json"_s);
        QVERIFY(!store.setString(u"locale_tag"_s, u"ms"_s));
        QCOMPARE(store.getString(u"locale_tag"_s), std::optional<QString>(u"ms"_s));
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(log.lines.first().startsWith(u"Preferences could not be written"_s));
    }
};

QTEST_GUILESS_MAIN(PreferencesStoreTest)
#include "test_preferences_store.moc"
