#include <cstdio>

#include <QApplication>

#include "account/browser_sign_in/browser_callback_relay.h"
#include "foundation/root/app_entry.h"
#include "foundation/build_configuration.h"
#include "foundation/debug_log.h"
#include "foundation/platform/allocator_tuning.h"
#include "main_window.h"
#include "platform_registration.h"
#include "scheme_registration.h"
#include "single_instance.h"
#include "startup_probe.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    vantorel::keepFreedMemoryForReuse();
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"vantorel"_s);
    QApplication::setOrganizationName(u"vantorel"_s);
    QApplication::setApplicationDisplayName(u"Vantorel"_s);
    QApplication::setDesktopFileName(u"vantorel"_s);
    // Closing the only window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);

    // A second start hands over to the running program and ends, so that only one writes the
    // user's files: the browser's sign-in callback, or for a plain start a request for the window.
    using vantorel::shell::SingleInstance;
    SingleInstance instance;
    const std::optional<QString> callback = SingleInstance::callbackArgument(QApplication::arguments());
    const auto handOver = [&instance, &callback] {
        return callback ? SingleInstance::handOff(instance.serverName(), *callback)
                        : SingleInstance::requestRaise(instance.serverName());
    };
    SingleInstance::HandOff handOff = handOver();
    // A start at the same moment may have taken the name in between.
    if (handOff == SingleInstance::HandOff::NoInstance && !instance.listen())
        handOff = handOver();
    if (handOff != SingleInstance::HandOff::NoInstance)
        return handOff == SingleInstance::HandOff::Delivered ? 0 : 1;

    vantorel::shell::MainWindow window;
    QObject::connect(&instance, &SingleInstance::addressReceived, &window, [&window](const QString &address) {
        vantorel::BrowserCallbackRelay::instance().deliver(address);
        window.bringToFront();
    });
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window] {
        window.bringToFront();
        vantorel::debugLog(u"A second start brought the window forward"_s);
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
    vantorel::shell::registerSchemeHandlerWhenMissing();
    return QApplication::exec();
}
