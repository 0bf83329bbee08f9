#pragma once

#include <functional>

#include <QWidget>

#include "foundation/widgets/form_page.h"

class QVBoxLayout;

namespace vantorel {

class ScreenTitleBar;

// A pushed screen's frame: the title bar with its back arrow over a FormPage body.
class ScreenFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenFrame)
public:
    // Fills `screen`, which has no layout yet; without a screen the frame is the screen itself.
    // The back arrow removes the screen from the navigator.
    explicit ScreenFrame(QWidget *screen = nullptr, int maxColumnWidth = FormPage::kReadableWidth);

    void setTitle(const QString &title);
    // Runs instead of removing the screen (a form that asks before it drops its changes).
    void setBackAction(std::function<void()> action);

    ScreenTitleBar *titleBar() const { return m_titleBar; }
    FormPage *page() const { return m_page; }
    // The column's content, top-aligned, 12 pixels apart.
    QVBoxLayout *body() const { return m_body; }
    // For a list screen: the body takes the window's height, so a stretched item in it (a list
    // that scrolls itself) grows with the window instead of keeping its minimum.
    void fillHeight();

private:
    ScreenTitleBar *m_titleBar = nullptr;
    FormPage *m_page = nullptr;
    QVBoxLayout *m_body = nullptr;
};

} // namespace vantorel
