#pragma once

#include <functional>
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
    // A minimum that depends on the window's width, a reserve kept out of the available height,
    // and the inner margin (by default 8 below a window width of 600, else 12).
    FramedPanelCard(std::function<int(int windowWidth)> minimum, int reserve, std::optional<int> innerMargin,
                    QWidget *panel, QWidget *parent = nullptr);

    void setAvailableHeight(std::optional<int> available);
    // Takes all the height its layout gives it instead of a fitted one (the full-screen host).
    void setFillsHeight(bool fills);
    std::optional<int> availableHeight() const { return m_available; }
    QWidget *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refit();

    const std::function<int(int)> m_minimum;
    const int m_reserve = 0;
    const std::optional<int> m_innerMargin;
    bool m_fillsHeight = false;
    std::optional<int> m_available;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace vantorel
