#pragma once

#include <QPointer>
#include <QWidget>

#include "foundation/settings/rising_color_settings.h"

class QVBoxLayout;

namespace vantorel {

class ScreenFrame;

// "Colour preferences": one row per rising colour with its own sample and a radio mark on the
// current choice. Taps change the holder of the screen's scope; outside a scope they do nothing.
class ColourPreferenceScreen final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourPreferenceScreen)
public:
    explicit ColourPreferenceScreen(QWidget *parent = nullptr);
    ~ColourPreferenceScreen() override;

    // Makes the rows from the scope's present choice.
    void render();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ScreenFrame *m_frame = nullptr;
    QWidget *m_rows = nullptr;
    QPointer<RisingColorSettings> m_watched;
    RisingColor m_shown = RisingColor::Green;
};

} // namespace vantorel
