#include <QApplication>

#include "foundation/app_entry.h"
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
    window.installRoot(vantorel::app::main().release());
    vantorel::shell::registerPlatformServices();
    window.show();
    return QApplication::exec();
}
