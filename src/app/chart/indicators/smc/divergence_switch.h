#pragma once

#include <functional>

#include <QLabel>

#include "foundation/settings/app_language.h"

namespace vantorel {

// The staff's "Div" switch in the taker-flow panel's header (key "price-takerFlow-divergences"):
// filled in the primary colour while on, outlined while off; a tap flips the preference.
class DivergenceSwitch final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DivergenceSwitch)
public:
    explicit DivergenceSwitch(std::function<void()> toggle, QWidget *parent = nullptr);

    // Follows the state, the language, the text size and the theme.
    void present(bool on, AppLanguage language, double fontSize);
    bool isOn() const { return m_on; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_toggle;
    bool m_on = false;
    QString m_look;
};

} // namespace vantorel
