#pragma once

#include <memory>

#include <QCoroTask>
#include <QWidget>

namespace vantorel {

class ContactUsController;
struct AppServices;

// The Contact Us page: the support address with its copy button and the support form with an
// optional attachment, rendered from its controller's state. Closes itself once support has the
// request; the confirmation stays in the window's message bar.
class ContactUsScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactUsScreen)
public:
    // Side by side from this available width on, one above the other below it.
    static constexpr int kChoicesSideBySideWidth = 560;

    explicit ContactUsScreen(AppServices &services, QWidget *parent = nullptr);
    ~ContactUsScreen() override;

    ContactUsController &controller() const;

    // Opens the shell's file selector; one pick at a time.
    QCoro::Task<> pickContactAttachment();
    void submitContactRequest();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderAttachmentLine();
    void placeChoices();

    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace vantorel
