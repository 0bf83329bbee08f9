#pragma once

#include <functional>

#include <QToolButton>

namespace vantorel {

// The icon button of a panel header that shows or hides the panel's legends: a crossed-out label
// while they are shown, a plain label while they are hidden.
class LegendToggleButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegendToggleButton)
public:
    explicit LegendToggleButton(bool showLegend, QWidget *parent = nullptr);

    bool showLegend() const { return m_showLegend; }
    void setShowLegend(bool showLegend);
    void setOnPress(std::function<void()> onPress);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    bool m_showLegend;
    std::function<void()> m_onPress;
};

} // namespace vantorel
