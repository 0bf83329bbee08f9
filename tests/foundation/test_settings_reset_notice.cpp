#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/root/app_entry.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "layout_check.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The user's folders live here for the whole run, so the shared store never sees the real ones.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

bool showsSignIn(RootView *root)
{
    const QWidget *base = root && root->navigator() ? root->navigator()->screenAt(0) : nullptr;
    return base && base->objectName() == u"sign_in_screen"_s;
}
} // namespace

// Drives the real start-up over a damaged preferences file, in a language other than English.
class SettingsResetNoticeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home().isValid());
        const QString file = PreferencesStore::defaultFilePath();
        QVERIFY2(file.startsWith(home().path()), qPrintable(file));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        // The last good save is the backup; of the damaged file one entry is still whole.
        QFile backup(file + u".backup"_s);
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write(R"({"values":{"theme_mode":{"type":"string","value":"light"}},"version":1})");
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{\n    \"values\": {\n        \"text_size\": {\"type\": \"string\", \"value\": \"large\"},\n"
                      "        \"locale_tag\": {\"type\": \"string\", \"val");
    }

    void toldOnceAfterTheFirstScreen()
    {
        QMainWindow window;
        window.setCentralWidget(app::main().release());
        window.show();
        auto *root = qobject_cast<RootView *>(window.centralWidget());
        QVERIFY(root);
        QTRY_VERIFY_WITH_TIMEOUT(showsSignIn(root), 30000);
        // The program is named once: the desktop appends the display name unless the title ends with it.
        QVERIFY(window.windowTitle().endsWith(QGuiApplication::applicationDisplayName()));
        QCOMPARE(window.windowTitle().count(u"Vantorel"_s), 1);
        Messenger *messenger = Messenger::current();
        QVERIFY(messenger);
        QTRY_VERIFY(messenger->isShowingMessage());
        PreferencesStore &store = PreferencesStore::shared();
        QVERIFY(store.recoveredFromUnreadableFile());
        QVERIFY(QFileInfo::exists(store.unreadableFileCopy()));
        const PreferencesRecovery told{
            .damagedCopy = store.unreadableFileCopy(), .fromBackup = 1, .salvaged = 1, .restored = 2};
        QCOMPARE(messenger->currentText(), preferencesRecoveryText(told, AppLanguage::Malay));
        QCOMPARE(messenger->queuedCount(), 0);
        QCOMPARE(store.getString(u"theme_mode"_s), std::optional<QString>(u"light"_s));
        QCOMPARE(store.getString(u"text_size"_s), std::optional<QString>(u"large"_s));
        // It waits to be read: the 4 s of a plain bar do not end it, its button does.
        messenger->onDisplayTimeout();
        QVERIFY(messenger->isShowingMessage());
        auto *dismiss = messenger->findChild<QPushButton *>(u"app_message_bar_action"_s);
        QVERIFY(dismiss);
        QCOMPARE(dismiss->text(), preferencesRecoveryDismiss(AppLanguage::Malay));
        dismiss->click();
        QVERIFY(!messenger->isShowingMessage());
    }

    // A later start in the same process has nothing more to tell.
    void notToldAgain()
    {
        QMainWindow window;
        window.setCentralWidget(app::main().release());
        window.show();
        auto *root = qobject_cast<RootView *>(window.centralWidget());
        QVERIFY(root);
        QTRY_VERIFY_WITH_TIMEOUT(showsSignIn(root), 30000);
        // The notice would come one turn of the event loop after the first screen.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(Messenger::current());
        QVERIFY(!Messenger::current()->isShowingMessage());
        QCOMPARE(Messenger::current()->queuedCount(), 0);
    }

    // The message bar holds the long text with its path in both languages' scripts, both themes,
    // narrow and wide; VANTOREL_SHOTS keeps pictures of it.
    void theMessageFitsEveryLayout_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, name] : {std::pair{AppLanguage::English, "en"}, {AppLanguage::SimplifiedChinese, "zh"}}) {
            for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                for (const int width : {600, 1400})
                    QTest::addRow("%s_%s_%d", name, theme == ThemeMode::Dark ? "dark" : "light", width)
                        << int(language) << int(theme) << width;
            }
        }
    }
    void theMessageFitsEveryLayout()
    {
        QFETCH(int, language);
        QFETCH(int, theme);
        QFETCH(int, width);
        setCurrentAppLanguage(AppLanguage(language));
        applyTheme(ThemeMode(theme));
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(width, 640);
        Messenger messenger(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const PreferencesRecovery recovery{
            .damagedCopy = u"/home/ana/.config/Vantorel/preferences.json.corrupt-20261218-004000"_s,
            .fromBackup = 210, .salvaged = 4, .restored = 214};
        messenger.show({.text = preferencesRecoveryText(recovery), .actionLabel = preferencesRecoveryDismiss(),
                        .action = [] {}});
        QVERIFY(messenger.isShowingMessage());
        QCoreApplication::processEvents();
        const QStringList problems = test::layoutProblems(&host);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // Every line of the wrapped text is on the bar.
        auto *label = messenger.findChild<QLabel *>();
        QVERIFY(label);
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        if (const QString shots = qEnvironmentVariable("VANTOREL_SHOTS"); !shots.isEmpty()) {
            QVERIFY(QDir().mkpath(shots));
            QVERIFY(host.grab().save(shots + u"/preferences_recovery_"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));
        }
        setCurrentAppLanguage(AppLanguage::Malay);
        applyTheme(ThemeMode::Dark);
    }
};

int main(int argc, char *argv[])
{
    // Before the application exists: the system locale is read once, and the store's folder with it.
    qputenv("LC_ALL", "ms_MY.UTF-8");
    qputenv("LANGUAGE", "ms");
    const QString path = home().path();
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, (path + u'/' + QString::fromLatin1(variable)).toUtf8());
    // No session bus: nothing reaches the user's key store or desktop.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.toUtf8() + "/no-bus");
    QApplication application(argc, argv);
    SettingsResetNoticeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings_reset_notice.moc"
