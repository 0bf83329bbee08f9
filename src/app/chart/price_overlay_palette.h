#pragma once

#include <QColor>

namespace vantorel::overlayPalette {

// The colours of the price pane's overlay lines, shared by the lines and the readout.
inline QColor ma(int j)
{
    static const QColor colours[3] = {QColor(0xFF, 0xA7, 0x26), QColor(0x42, 0xA5, 0xF5), QColor(0xBA, 0x68, 0xC8)};
    return colours[j];
}
// The first EMA takes the rising colour.
inline QColor ema(int j, const QColor &rising)
{
    static const QColor colours[2] = {QColor(0xF0, 0x62, 0x92), QColor(0x26, 0xC6, 0xDA)};
    return j == 0 ? rising : colours[j - 1];
}
inline const QColor kBbi(0xFF, 0xCA, 0x28);
inline const QColor kBoll(0xBD, 0xBD, 0xBD);
inline const QColor kDc(0x95, 0x75, 0xCD);
inline const QColor kKc(0x79, 0x86, 0xCB);
inline const QColor kTenkan(0x44, 0x8A, 0xFF);
inline const QColor kSarUnknown(0xE0, 0xE0, 0xE0);

} // namespace vantorel::overlayPalette
