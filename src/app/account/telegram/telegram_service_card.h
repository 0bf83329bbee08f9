#pragma once

#include <QFrame>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace vantorel {

class AppChip;
class CheckBox;
struct TelegramService;

// One service of the Telegram screen: its check mark, title, "Active" chip, description and the
// samples and unsubscribe buttons. From 520 wide the buttons stand right of the text, narrower
// they move under it below a thin divider.
class TelegramServiceCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramServiceCard)
public:
    static constexpr int kWideLayoutWidth = 520;

    TelegramServiceCard(const TelegramService &service, QWidget *parent = nullptr);

    void render(bool selected, bool active, bool submitting);
    void retranslate();
    bool isWideLayout() const;

Q_SIGNALS:
    void toggleRequested(bool selected);
    void viewSamplesRequested();
    void unsubscribeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    const TelegramService &m_service;
    QBoxLayout *m_layout = nullptr;
    CheckBox *m_check = nullptr;
    QLabel *m_title = nullptr;
    AppChip *m_activeChip = nullptr;
    QLabel *m_description = nullptr;
    QFrame *m_divider = nullptr;
    QWidget *m_buttons = nullptr;
    QPushButton *m_viewSamples = nullptr;
    QPushButton *m_unsubscribe = nullptr;
    bool m_active = false;
};

} // namespace vantorel
