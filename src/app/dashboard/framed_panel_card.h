#pragma once

#include <optional>

#include <QWidget>

class QVBoxLayout;

namespace vantorel {

// An elevated, rounded card around one panel. Its height follows fitPanelHeight of the minimum
// and the available height at the window's width, and is fitted again when the window resizes.
class FramedPanelCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramedPanelCard)
public:
    FramedPanelCard(int minimum, QWidget *panel, QWidget *parent = nullptr);

    void setAvailableHeight(std::optional<int> available);
    QWidget *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refit();

    const int m_minimum;
    std::optional<int> m_available;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace vantorel
