#pragma once

#include <QWidget>

namespace vantorel {

class ScreenFrame;
struct AppServices;

// The Contact Us page; for now only its frame and title, until the support contact form is built here.
class ContactUsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactUsScreen)
public:
    explicit ContactUsScreen(AppServices &services, QWidget *parent = nullptr);
    ~ContactUsScreen() override;

private:
    ScreenFrame *m_frame = nullptr;
};

} // namespace vantorel
