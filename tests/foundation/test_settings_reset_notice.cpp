#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/root/app_entry.h"
#include "foundation/settings/preferences_store.h"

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
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(R"({"version":1,"values":{"locale_tag":{"type":"string","value":"en")");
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
        QCOMPARE(messenger->currentText(), preferencesResetText(AppLanguage::Malay));
        QCOMPARE(messenger->queuedCount(), 0);
        QVERIFY(PreferencesStore::shared().recoveredFromUnreadableFile());
        QVERIFY(QFileInfo::exists(PreferencesStore::shared().unreadableFileCopy()));
        messenger->onDisplayTimeout();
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
