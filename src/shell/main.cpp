#include <cstdio>

#include <QApplication>

#include "account/browser_sign_in/browser_callback_relay.h"
#include "foundation/root/app_entry.h"
#include "foundation/build_configuration.h"
#include "main_window.h"
#include "platform_registration.h"
#include "single_instance.h"
#include "startup_probe.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"vantorel"_s);
    QApplication::setOrganizationName(u"vantorel"_s);
    QApplication::setApplicationDisplayName(u"Vantorel"_s);
    QApplication::setDesktopFileName(u"vantorel"_s);
    // Closing the only window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);

    // The browser returning from a sign-in starts the program again: the running one takes over.
    using vantorel::shell::SingleInstance;
    SingleInstance instance;
    if (const std::optional<QString> callback = SingleInstance::callbackArgument(QApplication::arguments())) {
        const SingleInstance::HandOff handOff = SingleInstance::handOff(instance.serverName(), *callback);
        if (handOff != SingleInstance::HandOff::NoInstance)
            return handOff == SingleInstance::HandOff::Delivered ? 0 : 1;
    }
    instance.listen();

    vantorel::shell::MainWindow window;
    QObject::connect(&instance, &SingleInstance::addressReceived, &window, [&window](const QString &address) {
        vantorel::BrowserCallbackRelay::instance().deliver(address);
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.raise();
        window.activateWindow();
    });
    try {
        window.installRoot(vantorel::app::main().release());
    } catch (const vantorel::ConfigurationFailure &failure) {
        // A build whose configuration holds secrets never shows a window.
        std::fprintf(stderr, "%s\n", failure.text().toUtf8().constData());
        return 1;
    }
    vantorel::shell::registerPlatformServices();
    vantorel::shell::installStartupProbe(u"sign_in_screen"_s);
    window.show();
    return QApplication::exec();
}
