#pragma once

#include <QPushButton>

namespace vantorel {

class BusyIndicator;

// A form's primary button that gives way to a busy indicator of its own size while its task runs,
// so nothing around it moves.
class SubmitButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubmitButton)
public:
    static constexpr int kHeight = 40;

    // `key` is the button's objectName; the indicator's is key + "_busy".
    explicit SubmitButton(const QString &key, QWidget *parent = nullptr);

    // While busy only the indicator shows, and the user's clicks and keys do nothing.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    BusyIndicator *indicator() const { return m_indicator; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeIndicator();

    BusyIndicator *m_indicator = nullptr;
    bool m_busy = false;
};

} // namespace vantorel
