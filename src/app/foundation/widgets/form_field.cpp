/*
 * Stacks a caption, an input and an error label in one column. The kind given to the constructor
 * decides whether m_line or m_lines is created; the other stays null, and later methods test
 * m_line to find the live one. Validation is left to the caller, which hands its message, or
 * nullopt, to setError.
 */
#include "foundation/widgets/form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/widgets/form_page.h"

using namespace Qt::StringLiterals;

namespace vantorel {

FormField::FormField(const QString &key, Kind kind, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_caption = fieldCaption(this);
    layout->addWidget(m_caption);
    if (kind == Lines) {
        m_lines = new QPlainTextEdit(this);
        m_lines->setObjectName(key);
        m_lines->setTabChangesFocus(true);
        const int line = m_lines->fontMetrics().lineSpacing();
        // Two frame edges, two document margins and 4 spare pixels. With a frame of 1, a margin of
        // 4 and 16-pixel lines this is 14, so the height runs from 6 * 16 + 14 = 110 to 174.
        const int frame = 2 * (m_lines->frameWidth() + int(m_lines->document()->documentMargin())) + 4;
        m_lines->setMinimumHeight(kMinLines * line + frame);
        m_lines->setMaximumHeight(kMaxLines * line + frame);
        m_lines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(m_lines, &QPlainTextEdit::textChanged, this, &FormField::keepWithinLimit);
        m_caption->setBuddy(m_lines);
        layout->addWidget(m_lines);
    } else {
        m_line = new QLineEdit(this);
        m_line->setObjectName(key);
        if (kind == Email)
            m_line->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
        m_caption->setBuddy(m_line);
        layout->addWidget(m_line);
    }
    m_error = new QLabel(this);
    m_error->setObjectName(key + u"_error"_s);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setProperty("role", u"error"_s);
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
}

QString FormField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void FormField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

void FormField::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void FormField::setMaxLength(int length)
{
    // Stored first because keepWithinLimit reads it; text already too long is cut at once.
    m_maxLength = length;
    if (m_line)
        m_line->setMaxLength(length);
    else
        keepWithinLimit();
}

void FormField::setError(const std::optional<QString> &error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

void FormField::setNext(FormField *next)
{
    // Multi-line inputs are left out, since Enter there breaks the line. Passing next as context
    // drops the connection when next is destroyed.
    if (m_line)
        connect(m_line, &QLineEdit::returnPressed, next, [next] { next->input()->setFocus(Qt::TabFocusReason); });
}

QWidget *FormField::input() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_lines;
}

// QPlainTextEdit has no length limit of its own; a paste past it is cut at the limit.
void FormField::keepWithinLimit()
{
    if (m_maxLength < 0 || m_lines->toPlainText().size() <= m_maxLength)
        return;
    // Without this, setPlainText would emit textChanged and re-enter this slot.
    const QSignalBlocker quiet(m_lines);
    m_lines->setPlainText(m_lines->toPlainText().left(m_maxLength));
    // setPlainText leaves the cursor at the start, which would throw off someone still typing.
    m_lines->moveCursor(QTextCursor::End);
}

} // namespace vantorel
