#pragma once

#include <QWidget>

namespace vantorel {

class ScreenFrame;
struct AppServices;

// The My Coins page; for now only its frame and title, until the user's coin list is built here.
class MyCoinsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyCoinsScreen)
public:
    explicit MyCoinsScreen(AppServices &services, QWidget *parent = nullptr);
    ~MyCoinsScreen() override;

private:
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
