#pragma once

#include <optional>

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vantorel {

// One field of a form: its caption, the input and the check's message under it.
// The input carries the key; the message is key + "_error", hidden while the field passes.
class FormField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormField)
public:
    enum Kind { Line, Email, Lines };
    static constexpr int kMinLines = 6;
    static constexpr int kMaxLines = 10;

    FormField(const QString &key, Kind kind, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setCaption(const QString &caption);
    void setMaxLength(int length);
    void setError(const std::optional<QString> &error);
    // Enter in a one-line input moves the focus to this field.
    void setNext(FormField *next);
    QWidget *input() const;

private:
    void keepWithinLimit();

    QLabel *m_caption = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    QLabel *m_error = nullptr;
    int m_maxLength = -1;
};

} // namespace vantorel
