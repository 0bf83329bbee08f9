#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QWidget;

namespace vantorel {

// A caption over a one-line input and the check's message under it (key + "_error", hidden while
// empty). The input carries the key.
struct TradeLineField
{
    QWidget *box = nullptr;
    QLabel *caption = nullptr;
    QLineEdit *edit = nullptr;
    QLabel *message = nullptr;

    void setCaption(const QString &text) const;
    void setMessage(const QString &text) const;
};
// `decimal`: the input offers the keys of unsigned decimal numbers.
TradeLineField tradeLineField(const QString &key, bool decimal, QWidget *parent);

// The description: 3 to 6 lines, at most 2000 characters, with its counter under it.
struct TradeDescriptionField
{
    static constexpr int kMaxLength = 2000;
    QWidget *box = nullptr;
    QLabel *caption = nullptr;
    QPlainTextEdit *edit = nullptr;
    QLabel *counter = nullptr;
};
TradeDescriptionField tradeDescriptionField(const QString &key, QWidget *parent);

// The confidence slider, 0 to 100 in steps of 1, its value as the tooltip.
QSlider *confidenceSlider(const QString &key, QWidget *parent);

} // namespace vantorel
