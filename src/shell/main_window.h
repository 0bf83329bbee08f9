#pragma once

#include <QMainWindow>

namespace vantorel::shell {

// The program's only window. Its initial frame is set here, and kept when App's root goes in.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    static constexpr QSize kInitialSize{1280, 820};

    explicit MainWindow(QWidget *parent = nullptr);

    // Puts the root in as the window's content without changing the window's frame.
    void installRoot(QWidget *root);
    // Shows the window in front, restored from the task bar, keeping it maximised or full screen.
    void bringToFront();
};

} // namespace vantorel::shell
