#pragma once

#include <QLabel>

namespace vantorel {

// Plain text wrapped to at most a number of lines; what does not fit ends in an ellipsis on the
// last one. Its height follows its width, so rows of such labels never run into each other.
class LineClampLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineClampLabel)
public:
    explicit LineClampLabel(int maxLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines the text takes at that width, clamped: the shown text and its line count.
    static QString clamped(const QString &text, const QFont &font, int width, int maxLines, int *lines = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_full;
    int m_maxLines;
};

} // namespace vantorel
