/*
 * Builds the input widgets of a trade form: a captioned line field with an error message, a
 * captioned description box with a length counter, and a 0 to 100 slider. The two field builders
 * return a struct of widgets whose box is a child of the given parent and holds the rest, so
 * deleting the box deletes them all. Captions start empty and are set afterwards, and the key
 * given to a builder becomes the object name of its input.
 */
#include "panels/trends/trade_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTextBlock>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void TradeLineField::setCaption(const QString &text) const
{
    caption->setText(text);
    // The caption is also the name a screen reader announces for the input, so both are set
    // together.
    edit->setAccessibleName(text);
}

void TradeLineField::setMessage(const QString &text) const
{
    message->setText(text);
    // A hidden label takes no room in the layout, so an empty text closes the gap below the input.
    message->setVisible(!text.isEmpty());
}

TradeLineField tradeLineField(const QString &key, bool decimal, QWidget *parent)
{
    TradeLineField field;
    field.box = new QWidget(parent);
    auto *column = new QVBoxLayout(field.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    field.caption = new QLabel(field.box);
    field.caption->setProperty("role", u"muted"_s);
    field.edit = new QLineEdit(field.box);
    field.edit->setObjectName(key);
    field.caption->setBuddy(field.edit);
    if (decimal)
        field.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field.message = new QLabel(field.box);
    // Derived from the key, so a field built with "price" has its message under "price_error".
    field.message->setObjectName(key + u"_error"_s);
    field.message->setWordWrap(true);
    field.message->setStyleSheet(u"color: %1;"_s.arg(appliedTheme().error.name()));
    field.message->hide();
    column->addWidget(field.caption);
    column->addWidget(field.edit);
    column->addWidget(field.message);
    return field;
}

TradeDescriptionField tradeDescriptionField(const QString &key, QWidget *parent)
{
    TradeDescriptionField field;
    field.box = new QWidget(parent);
    auto *column = new QVBoxLayout(field.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    field.caption = new QLabel(field.box);
    field.caption->setProperty("role", u"muted"_s);
    field.edit = new QPlainTextEdit(field.box);
    field.edit->setObjectName(key);
    field.edit->setTabChangesFocus(true);
    const int line = field.edit->fontMetrics().lineSpacing();
    // Frame and document margin count twice, for top and bottom, so that whole lines fit. With a
    // line spacing of 16, a frame of 1 and a margin of 4, this is 10, and the box may be 58 to 106
    // pixels high.
    const int frame = 2 * (field.edit->frameWidth() + int(field.edit->document()->documentMargin()));
    field.edit->setMinimumHeight(3 * line + frame);
    field.edit->setMaximumHeight(6 * line + frame);
    field.counter = new QLabel(field.box);
    field.counter->setProperty("role", u"muted"_s);
    field.counter->setAlignment(Qt::AlignRight);
    QPlainTextEdit *edit = field.edit;
    QLabel *counter = field.counter;
    const auto count = [edit, counter] {
        QString text = edit->toPlainText();
        if (text.size() > TradeDescriptionField::kMaxLength) {
            text.truncate(TradeDescriptionField::kMaxLength);
            // Setting the text emits textChanged and runs this function again, but the text is now
            // within the limit, so the nested call only updates the counter. It also resets the
            // cursor, hence the move to the end.
            edit->setPlainText(text);
            edit->moveCursor(QTextCursor::End);
        }
        counter->setText(u"%1/%2"_s.arg(text.size()).arg(TradeDescriptionField::kMaxLength));
    };
    // With the counter as context, the connection ends when the counter is destroyed, so the
    // lambda does not run on a deleted label.
    QObject::connect(edit, &QPlainTextEdit::textChanged, counter, count);
    // Shows the count before the first edit, since no signal has been emitted yet.
    count();
    column->addWidget(field.caption);
    column->addWidget(field.edit);
    column->addWidget(field.counter);
    return field;
}

QSlider *confidenceSlider(const QString &key, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(key);
    // QSlider clamps to this range, so setting 150 gives 100.
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [slider](int value) { slider->setToolTip(QString::number(value)); });
    return slider;
}

} // namespace vantorel
