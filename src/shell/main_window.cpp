/*
 * Builds the program's window, takes the root widget in as its content and brings the window
 * forward on request.
 */
#include "main_window.h"

using namespace Qt::StringLiterals;

namespace vantorel::shell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"vantorel_main_window"_s);
    setWindowTitle(u"Vantorel"_s);
    setMinimumSize(400, 480);
    resize(kInitialSize);
}

void MainWindow::installRoot(QWidget *root)
{
    // Read first, so that whatever the root's layout does to the window's size is undone below.
    const QRect frame = geometry();
    setCentralWidget(root);
    setGeometry(frame);
}

void MainWindow::bringToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace vantorel::shell
