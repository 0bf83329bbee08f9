#include <cstdio>

#include <QApplication>

#include "foundation/app_entry.h"
#include "foundation/build_configuration.h"
#include "main_window.h"
#include "platform_registration.h"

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

    vantorel::shell::MainWindow window;
    try {
        window.installRoot(vantorel::app::main().release());
    } catch (const vantorel::ConfigurationFailure &failure) {
        // A build whose configuration holds secrets never shows a window.
        std::fprintf(stderr, "%s\n", failure.text().toUtf8().constData());
        return 1;
    }
    vantorel::shell::registerPlatformServices();
    window.show();
    return QApplication::exec();
}
